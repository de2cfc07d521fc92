// The running program's own file, for program_folder and the window layer.
#pragma once

#include <string>

namespace tx58::detail {

// The full path of the running program (Windows: its long name as
// GetModuleFileNameW gives it; Linux: /proc/self/exe); empty when unknown.
std::u16string program_path();

}  // namespace tx58::detail

// The program's command line as text and file names, the same on both
// platforms: main's narrow argv is in the ANSI code page on Windows, which
// cannot hold every name (and is not UTF-8), so the wide line is taken there.
#pragma once

#include <string>
#include <vector>

namespace tx58 {

// Every argument, the program's name first, as paths that the file functions
// (OpenTempFile, SaveTempFile, ...) take. Linux: argv's bytes as
// path_from_arg gives them; Windows: the wide command line, argc and argv
// unused. Empty only when the system cannot give the command line.
std::vector<std::u16string> program_args(int argc, char** argv);

// The folder of the running program, with its trailing separator, as a path
// the file functions take (where a tool keeps its settings beside itself).
// Windows: from GetModuleFileNameW, of any length; Linux: from /proc/self/exe.
// Empty when the system cannot tell.
std::u16string program_folder();

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated

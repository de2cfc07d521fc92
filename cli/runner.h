// tx58-run: the dialog's transformation from the command line, for batch
// work, scripts and tests.
#pragma once

#include <iosfwd>

namespace tx58 {

// Runs the command line argv (UTF-8, argv[0] the program name). Help, the
// summary and the version go to out; progress, the result line and errors to
// err. Returns 0 when done, 1 when FILE cannot be read or the answer cannot
// be written, 2 on a usage error (one line on err naming the bad value, and
// nothing written). Never throws.
int run_cli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tx58

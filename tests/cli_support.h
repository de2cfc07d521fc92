// Runs tx58-run's command line in this process, for the tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/runner.h"

namespace tx58::testing_support {

struct Outcome {
  int rc = -1;
  std::string out, err;
};

// args without the program's name.
inline Outcome run(std::vector<std::string> args) {
  args.insert(args.begin(), "tx58-run");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  Outcome o;
  o.rc = run_cli(static_cast<int>(args.size()), argv.data(), out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

}  // namespace tx58::testing_support

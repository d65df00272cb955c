#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

namespace mxv::test {

// What the command line gave when run in the test's own process.
struct CliRun {
  int Code;
  std::string Out;
  std::string Err;
};

// Runs the command line with --data dataFolder before the arguments.
inline CliRun RunCliOn(const std::string& dataFolder, std::vector<std::string> args) {
  args.insert(args.begin(), {"--data", dataFolder});
  std::ostringstream out, err;
  const int code = RunCli(args, "mxv316-cli", out, err);
  return {code, out.str(), err.str()};
}

}  // namespace mxv::test

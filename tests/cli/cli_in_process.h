#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "support/program_run.h"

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

// The real program, as the user starts it with --data dataFolder, gives what
// the run in this process gives: exit code, standard output and error.
inline void ExpectTheProgramGivesTheSame(const std::string& program, const std::string& dataFolder,
                                         const std::vector<std::string>& args) {
  SCOPED_TRACE(::testing::PrintToString(args));
  const CliRun inside = RunCliOn(dataFolder, args);
  std::vector<std::string> all{"--data", dataFolder};
  all.insert(all.end(), args.begin(), args.end());
  const ProgramRun real = RunProgram(program, all);
  EXPECT_EQ(real.Code, inside.Code);
  EXPECT_EQ(real.Out, inside.Out);
  EXPECT_EQ(real.Err, inside.Err);
}

}  // namespace mxv::test

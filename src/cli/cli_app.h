#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mxv {

// Exit codes of mxv316-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the program's own failure (messages on stderr)
inline constexpr int kExitUsage = 2;
inline constexpr int kExitPlanError = 3;  // plan: the plan check found an error
inline constexpr int kExitNoHit = 3;      // find: no programme holds a text

// Runs the command line program: args without the program name. argv0 finds
// the program folder when neither --data nor MXV316_DATA_DIR is given.
int RunCli(const std::vector<std::string>& args, const char* argv0, std::ostream& out,
           std::ostream& err);

}  // namespace mxv

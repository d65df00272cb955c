#pragma once

#include <string>

namespace mxv {

// The folder that holds the reference data: dataOption when given (--data),
// else the environment variable MXV316_DATA_DIR, else the executable's folder.
std::string ResolveProgramFolder(const std::string& dataOption, const char* argv0);

// The running executable's folder, or the folder of argv0 when the OS cannot tell.
std::string ExecutableFolder(const char* argv0);

}  // namespace mxv

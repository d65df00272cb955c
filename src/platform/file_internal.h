// What the File class (file.cpp), the file replacement (atomic_write.cpp) and
// the old content it keeps (old_content.cpp) share; nothing else includes it.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/app_error.h"

namespace mxv::file_internal {

// The failure of a file call with errno err, its text naming path.
AppError FileError(int err, const std::string& path);

// The status of path as the opening of a file checks it.
std::filesystem::file_status StatusOf(const std::string& path, std::error_code& ec);

}  // namespace mxv::file_internal

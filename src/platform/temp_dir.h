#pragma once

#include <string>

namespace mxv {

// A private per-user scratch folder, ending in a separator: created with mode
// 0700 below the system's temporary folder and refused (empty text) when it is a
// link or another user owns it. A fixed scratch file name in a shared folder
// would let another user plant a link there. Empty text means "current folder".
std::string GetTempDir();

// Checks that folder is a real folder owned by this user and private to it.
bool IsPrivateFolder(const std::string& folder);

}  // namespace mxv

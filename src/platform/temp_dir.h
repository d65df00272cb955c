#pragma once

#include <string>

namespace mxv {

// A private per-user scratch folder, ending in a separator. On Linux it is
// created with mode 0700 below the system's temporary folder and refused
// (empty text) when it is a link or another user owns it: a fixed scratch file
// name in a shared folder would let another user plant a link there. On
// Windows the system's temporary folder is already the user's own; the
// scratch folder is refused only when a link takes its place. Empty text
// means "current folder".
std::string GetTempDir();

// Checks that folder is a real folder owned by this user and private to it
// (on Windows: a real folder, not a link).
bool IsPrivateFolder(const std::string& folder);

}  // namespace mxv

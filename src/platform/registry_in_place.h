// The registry file's fast path for the program's own writes: a value set in
// the file's bytes as they stand, without taking the file apart.
#pragma once

#include <string>

#include "platform/registry_text.h"

namespace mxv::registry_file {

// A value set into a file that stands exactly as the program writes it (the
// header, then each key line with its plain string values and a blank line,
// no key or value named twice), where the key has a key line of its own: its
// value line is replaced or added after the key's last one, and every other
// byte stays, as taking the file apart and writing it again would leave it.
// False for any other file, which is then taken apart, and left as it was.
bool SetInWrittenFile(std::string& file, int root, const std::string& path, const Entry& value);

}  // namespace mxv::registry_file

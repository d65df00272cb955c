// A file's content replaced as a careful editor saves it.
#pragma once

#include <string>

namespace mxv {

// Replaces the file at path with bytes, as a careful editor saves: a new file
// beside it, readable by this user alone until complete, flushed to the disk,
// given the old file's permission bits (without setuid, setgid and sticky),
// owner, access list and user attributes, then renamed over it; where a
// rename would lose something (a second hard link, an owner or group this
// user cannot give, an access list or attribute that cannot be carried over,
// a folder that takes no new file) the file is written in place, its old
// bytes restored on failure.
// A file this user may not write is refused (70) and stays as it was. A link
// to a file replaces the file and keeps the link, but a link another user
// planted in a shared sticky folder is refused, as the kernel refuses to
// follow it, and so is a file or pipe another user planted there, which the
// kernel refuses to open for a save; a dangling link creates the file it
// names. A folder, pipe or device is refused. Success means every byte
// reached the disk. Every failure text names path. Throws AppError.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// The checks WriteFileAtomically makes of what a save of path would replace,
// on their own: an update that reads the file before it saves it makes them
// first, so that it reads nothing the save would refuse. Returns the file the
// save replaces (path, or the file its links name). Throws AppError as
// WriteFileAtomically does.
std::string CheckSaveTarget(const std::string& path);

}  // namespace mxv

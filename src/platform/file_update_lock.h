// One update of a file at a time, among the program's own runs.
#pragma once

#include <string>

namespace mxv {

// While it lives, no other lock of the same file is held, in this program or
// another run of it: an update that reads a file, changes it and saves it
// takes one for the whole of it, so that two updates at once cannot both
// start from the old content and the later save drop the earlier change.
// Advisory: it binds only those that take it. It locks the folder that holds
// the file (a save renames a new file over the old one, which a lock on the
// file itself would not survive), or the nearest folder there is while a
// first save has yet to make it; on Windows it is a named mutex of the
// file's full path. Where no lock can be had (a folder that cannot be
// opened, a file system without locks) or another holds it for longer than a
// save ever takes, the update goes on without one. Locks do not nest: while
// one is held, a second one of a file in the same folder waits, in the same
// program too, so an update never takes another inside it.
class FileUpdateLock {
 public:
  explicit FileUpdateLock(const std::string& file);
  ~FileUpdateLock();
  FileUpdateLock(const FileUpdateLock&) = delete;
  FileUpdateLock& operator=(const FileUpdateLock&) = delete;

  bool Held() const;

 private:
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  int folder_ = -1;
#endif
};

}  // namespace mxv

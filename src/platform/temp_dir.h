#pragma once

#include <string>

namespace mxv {

// The private scratch folder of this run: made fresh (mkdtemp) with mode 0700
// in the user's runtime folder (XDG_RUNTIME_DIR) when there is a private one,
// else below the system's temporary folder; on Windows below the user's own
// temporary folder. Its name holds the user and the process, so that a folder
// left by a run that has ended (killed, or power lost) is removed when the
// next run starts. The folder and all in it go when this object does.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Ends in a separator; empty when no private folder could be made: then
  // there are no scratch files at all, never any in a shared or the current
  // folder.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The start of the name of every scratch folder of this user, below base
// (ends in a separator).
std::string ScratchFolderPrefix(const std::string& base);

// Removes the scratch folders below base of this user's runs that have ended.
void RemoveEndedScratchFolders(const std::string& base);

// Checks that folder is a real folder owned by this user and private to it
// (on Windows: a real folder, not a link).
bool IsPrivateFolder(const std::string& folder);

}  // namespace mxv

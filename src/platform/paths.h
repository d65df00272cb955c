// Paths as the program names files: UTF-8 text, turned into the system's form
// at the edge; joining and taking apart, and what a folder holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mxv {

// Paths are UTF-8 text inside the program; these turn them into the OS form.
std::filesystem::path ToFsPath(const std::string& utf8Path);
std::string FromFsPath(const std::filesystem::path& path);

// folder + separator + name; an empty folder gives the name alone (current folder).
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder part of a path up to and including its last separator ("" when
// none). A separator is '/', and on Windows a backslash too: elsewhere a
// backslash is a character of a name.
std::string FolderOf(const std::string& path);
// What follows the folder part.
std::string FileNameOf(const std::string& path);

// A scratch name beside target: its name, ".tmp" and number, the name cut
// short at a whole character where the result would not fit the 255 bytes
// of a folder entry, so that a long name can still be replaced whole.
std::string BesideTempPath(const std::string& target, unsigned number);

// The process's current folder, without a trailing separator ("" when unknown).
std::string CurrentFolder();

// False for an empty path; true when a file or folder of that name exists. Never throws.
bool FileExists(const std::string& path);

// Names in folder that match pattern ("*" and "?", letter case ignored; "*.*"
// matches every name), sorted by the whole name compared after upper-casing, as
// an NTFS folder lists itself. Folders are listed only when asked for. A missing
// or unreadable folder lists nothing.
std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern,
                                       bool includeFolders = false);
// The order of ListDirectory: true when a comes before b.
bool ListedBefore(const std::string& a, const std::string& b);
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Removes a file; false when it was not there or could not be removed.
bool RemoveFile(const std::string& path);

}  // namespace mxv

#include "platform/paths.h"

#include <algorithm>
#include <system_error>

#include "platform/cp1252.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif

namespace mxv {
namespace fs = std::filesystem;

namespace {

// A name as an NTFS folder compares it: in Windows-1252, letters upper-cased.
std::string FoldedName(const std::string& utf8) { return UpperCp1252(Utf8ToCp1252(utf8)); }

// A backslash is an ordinary character of a name outside Windows: taken for a
// separator there, it would put a file named a\1.svg into a folder "a" that
// does not hold it.
bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

}  // namespace

fs::path ToFsPath(const std::string& utf8Path) {
  return fs::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::string FromFsPath(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (IsSeparator(folder.back())) return folder + name;
  return folder + static_cast<char>(fs::path::preferred_separator) + name;
}

std::string FolderOf(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  }
  return {};
}

std::string FileNameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

std::string BesideTempPath(const std::string& target, unsigned number) {
  constexpr std::size_t kMaxEntryName = 255;
  const std::size_t nameStart = FolderOf(target).size();
  const std::string suffix = ".tmp" + std::to_string(number);
  std::size_t end = target.size();
  if (end - nameStart + suffix.size() > kMaxEntryName) {
    end = nameStart + (kMaxEntryName - suffix.size());
    // Never half a UTF-8 character: continuation bytes are 10xxxxxx.
    while (end > nameStart && (static_cast<unsigned char>(target[end]) & 0xC0) == 0x80) --end;
  }
  return target.substr(0, end) + suffix;
}

std::string CurrentFolder() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? std::string() : FromFsPath(here);
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return fs::exists(ToFsPath(path), ec) && !ec;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  const std::string p = FoldedName(pattern);
  const std::string n = FoldedName(name);
  // Iterative glob with backtracking to the last star.
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::vector<std::string> ListDirectory(const std::string& folder, const std::string& pattern,
                                       bool includeFolders) {
  std::vector<std::string> names;
#ifdef _WIN32
  // Every long name, matched here: the system's own match of "*.txt" would
  // also take "a.txtx" through its 8.3 short name.
  WIN32_FIND_DATAW entry;
  const std::wstring all = WideFromUtf8(JoinPath(folder.empty() ? "." : folder, "*"));
  const HANDLE find =
      ::FindFirstFileExW(all.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view wide = entry.cFileName;
      if (wide == L"." || wide == L"..") continue;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !includeFolders) continue;
      std::string name = Utf8FromWide(wide);
      if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
  }
#else
  std::error_code ec;
  fs::directory_iterator it(ToFsPath(folder.empty() ? "." : folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    const bool isDir = it->is_directory(typeEc);
    if (isDir && !includeFolders) continue;
    if (!isDir && !it->is_regular_file(typeEc)) continue;
    std::string name = FromFsPath(it->path().filename());
    if (WildcardMatch(pattern, name)) names.push_back(std::move(name));
  }
#endif
  std::sort(names.begin(), names.end(), ListedBefore);
  return names;
}

bool ListedBefore(const std::string& a, const std::string& b) {
  // std::string compares its bytes as unsigned char: "É" (0xC9) before "Ë" (0xCB).
  const std::string ua = FoldedName(a), ub = FoldedName(b);
  return ua != ub ? ua < ub : a < b;
}

bool RemoveFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(ToFsPath(path), ec) && !ec;
}

}  // namespace mxv

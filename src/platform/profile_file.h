#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mxv {

// A profile (INI) file's bytes, read and changed as the system's profile-string
// functions do it. Everything here is Windows-1252 bytes: names, values and
// the file alike.
//
// - A section starts with a "[name]" line (blanks inside the brackets are no
//   part of the name) and holds the "key=value" lines up to the next section.
// - Section and key names match without regard to letter case, blanks around
//   them trimmed. Only the first section of a name is searched, and in it the
//   first key of a name counts.
// - A value is everything after the first "=", blanks around it trimmed and
//   one pair of enclosing double or single quotes removed.
// - Comment lines (";"), blank lines and lines without "=" are kept as they are
//   and never match a key.
// - A change rewrites only the lines it concerns; every other line stays byte
//   for byte. Lines end in CR LF; a file with LF line ends reads the same and
//   keeps its own line ends.
class ProfileText {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string bytes);

  // The value of the key, or nullopt when the section or the key is missing.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;

  // Replaces the key's value in its line, or adds the key as the last line of
  // its section, or the section with the key at the end of the file.
  void Write(const std::string& section, const std::string& key, const std::string& value);
  // Removes the key's line; false when there was none.
  bool DeleteKey(const std::string& section, const std::string& key);
  // Removes the section line and all its lines; false when there was none.
  bool DeleteSection(const std::string& section);

  // Key names of a section, or section names of the file, in file order.
  std::vector<std::string> Keys(const std::string& section) const;
  std::vector<std::string> Sections() const;

  const std::string& Bytes() const;

 private:
  struct Line {
    std::string Text;  // without its line end
    std::string End;   // "\r\n", "\n" or "" (the file's last line)
    bool IsKey = false;
  };
  struct Section {
    Line Header;
    std::string Folded;  // the name as names are compared
    std::vector<Line> Lines;
    // Folded key name -> index of its first line; built on the first look-up,
    // so sections that are never asked for cost no index.
    mutable std::unordered_map<std::string, std::size_t> FirstKey;
    mutable bool Indexed = false;
  };

  Section* FindSection(const std::string& section);
  const Section* FindSection(const std::string& section) const;
  // Index of the key's first line in the section, or npos.
  std::size_t FindKey(const Section& s, const std::string& key) const;
  void IndexSections();
  Line* LastLine();
  void Changed() { bytesStale_ = true; }

  std::vector<Line> head_;  // lines before the first section
  std::vector<Section> sections_;
  // Folded section name -> index of its first section.
  std::unordered_map<std::string, std::size_t> firstSection_;
  std::string eol_ = "\r\n";
  mutable std::string bytes_;
  mutable bool bytesStale_ = false;
};

// The same on a file, as the system's functions reach it by name: each call
// reads the file anew. A missing or unreadable file reads as empty.
ProfileText ReadProfileFile(const std::string& path);

// Reads the file (a missing one is empty), applies the change in memory and
// replaces the file in one step, so a failure leaves the old file as it was.
// A change that changes nothing writes nothing. Throws AppError when the file cannot be read or
// written.
void ChangeProfileFile(const std::string& path, const std::function<void(ProfileText&)>& change);

// Names compared as the profile functions compare them: Windows-1252 letters
// without regard to case.
bool SameProfileName(const std::string& a, const std::string& b);

}  // namespace mxv

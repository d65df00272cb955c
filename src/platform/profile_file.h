#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
// - A section, key or value holding CR or LF is refused: it would end its line
//   and make lines of its own.
//
// The text costs time in proportion to the file, whatever its sections and
// keys: a section or key is looked for by the rarest letter of its name, from
// one place of that letter to the next, and every name holding the letter is
// indexed on the way (a project's names share a few letters); a section is
// taken apart into lines only when it changes, and the bytes no change
// concerns are copied out as they are.
class ProfileText {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string bytes);

  // The value of the key, or nullopt when the section or the key is missing.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;

  // Replaces the key's value in its line, or adds the key as the last line of
  // its section, or the section with the key at the end of the file. Throws
  // AppError 5 when the section, the key or the value holds CR or LF, and
  // then changes nothing.
  void Write(const std::string& section, const std::string& key, const std::string& value);
  // Removes the key's line; false when there was none.
  bool DeleteKey(const std::string& section, const std::string& key);
  // Removes the section line and all its lines; false when there was none.
  bool DeleteSection(const std::string& section);

  // Key names of a section, or section names of the file, in file order.
  std::vector<std::string> Keys(const std::string& section) const;
  std::vector<std::string> Sections() const;

  const std::string& Bytes() const;
  // Grows with every change of the bytes; an operation that leaves the text
  // as it was leaves it as it was too.
  std::uint64_t Revision() const { return revision_; }
  // The bytes differ from those the text was made from.
  bool BytesChanged() const;

 private:
  struct Line {
    std::string Text;  // without its line end
    std::string End;   // "\r\n", "\n", "\r" or "" (the file's last line)
    bool IsKey = false;
  };
  // A section taken apart into its lines, once it changes.
  struct Opened {
    Line Header;
    std::vector<Line> Lines;  // up to the last line that is not blank
    std::deque<Line> Blanks;  // the blank lines after it; new keys go before them
    // Folded key name -> index of its first line in Lines; built when needed.
    mutable std::unordered_map<std::string, std::size_t> FirstKey;
    mutable bool Indexed = false;
  };
  // The key lines of a section still in bytes, by name. A key is looked for by
  // its rarest letter: every key line whose name holds that letter is indexed
  // at once, so the keys that share it are found without another search.
  struct KeyTable {
    std::size_t Body = 0;  // where the line after the section line starts
    std::size_t End = 0;
    std::string Letters;  // folded letters whose key lines are indexed
    bool Whole = false;   // every key line is indexed
    // Folded key name -> where its first line starts.
    std::unordered_map<std::string, std::size_t> First;
  };

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A section is known by where its section line starts in the bytes, or,
  // when it was added, by a number past their end.
  bool IsAdded(std::size_t id) const { return id > bytes_->size(); }
  std::size_t AddedId(std::size_t index) const { return bytes_->size() + 1 + index; }
  Opened& AddedAt(std::size_t id) { return added_[id - bytes_->size() - 1]; }
  const Opened& AddedAt(std::size_t id) const { return added_[id - bytes_->size() - 1]; }
  bool IsRemoved(std::size_t id) const { return removed_.count(id) != 0; }
  bool IsOpen(std::size_t id) const { return IsAdded(id) || opened_.count(id) != 0; }
  // Where a section of the bytes ends: where the next section line starts.
  std::size_t EndOf(std::size_t id) const;
  // The first section of the bytes from pos on whose name folds to folded.
  std::size_t FindInBytes(const std::string& folded, std::size_t pos) const;
  std::size_t FindAdded(const std::string& folded) const;
  // Calls visit(id, name) for every section that was not removed, in file order.
  template <typename Visit>
  void ForEachSection(Visit visit) const;
  std::size_t FindSection(const std::string& section) const;
  void IndexAllSections() const;
  // Takes the section apart into lines when it still is bytes.
  Opened& Open(std::size_t id);
  const Opened& OpenedAt(std::size_t id) const;
  static std::size_t FindKey(const Opened& s, const std::string& key);
  // Where the key's first line starts in a section still in bytes, or kNone.
  std::size_t FindKeyInBytes(std::size_t id, const std::string& key) const;
  // The byte of folded that occurs least in the file, by its first bytes.
  std::size_t RarestByte(std::string_view folded) const;
  // Gives the file's last line a line end when it has none, before a new
  // section goes after it.
  void EndLastLine();
  void MarkChanged();

  // The bytes the text was made from; shared by copies, never changed.
  std::shared_ptr<const std::string> bytes_ = std::make_shared<const std::string>();
  std::string eol_ = "\r\n";
  std::vector<Opened> added_;
  std::unordered_set<std::size_t> removed_;
  std::unordered_map<std::size_t, Opened> opened_;
  mutable std::unordered_map<std::size_t, KeyTable> keyTables_;
  // The last line of the bytes, still in bytes, has been given a line end.
  bool tailEnded_ = false;
  // Folded name -> first section of that name, or kNone when there is none:
  // the names holding one of sectionLetters_, the names looked for, and once
  // allIndexed_ every name. A name that is missing and holds one of those
  // letters names no section.
  mutable std::unordered_map<std::string, std::size_t> firstSection_;
  mutable std::string sectionLetters_;
  mutable bool allIndexed_ = false;
  // How often each byte occurs in the first bytes: a name is looked for by its
  // rarest letter.
  mutable std::vector<std::uint32_t> byteCounts_;
  std::uint64_t revision_ = 0;
  mutable std::string out_;
  mutable bool outStale_ = false;
};

// The file's text, read once; a missing file is an empty text. Throws AppError
// when the file exists but cannot be read.
ProfileText LoadProfileFile(const std::string& path);

// The same on a file, as the system's functions reach it by name: each call
// reads the file anew. A missing or unreadable file reads as empty.
ProfileText ReadProfileFile(const std::string& path);

// Reads the file (a missing one is empty), applies the change in memory and
// replaces the file in one step, so a failure leaves the old file as it was.
// A file the save would refuse is refused before it is read, and another
// update of the file (in this program or another run of it) waits until this
// one has saved. A change that changes nothing writes nothing. Throws
// AppError when the file cannot be read or written; what the change throws
// is passed on and nothing is written.
void ChangeProfileFile(const std::string& path, const std::function<void(ProfileText&)>& change);

// Names compared as the profile functions compare them: Windows-1252 letters
// without regard to case.
bool SameProfileName(const std::string& a, const std::string& b);

}  // namespace mxv

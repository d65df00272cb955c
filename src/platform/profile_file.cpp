#include "platform/profile_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/file_update_lock.h"
#include "platform/files.h"
#include "platform/line_search.h"
#include "platform/text.h"

namespace mxv {
namespace {

constexpr const char* kBlanks = " \t";
// The classic "invalid procedure call or argument".
constexpr int kErrInvalidCall = 5;
// The most characters of a refused name that its message shows.
constexpr std::size_t kShownNameLength = 40;
// Different letters that names are looked for by before every section line,
// or every key line of a section, is indexed: a project load looks for three
// section names and nearly a hundred keys, all by two or three letters.
constexpr std::size_t kLettersBeforeWholeIndex = 4;

// A value as the read returns it: trimmed, one pair of enclosing quotes removed.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(kBlanks) == std::string::npos; }

// The name of a section line ("[name]") or of a key line (before "="), trimmed.
std::string_view SectionName(std::string_view text) {
  const std::size_t open = text.find('[');
  const std::size_t close = text.find(']', open);
  return Trim(
      text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1),
      Blanks::kSpaceTab);
}

std::string KeyName(const std::string& text) {
  return std::string(Trim(std::string_view(text).substr(0, text.find('=')), Blanks::kSpaceTab));
}

std::string Folded(std::string_view name) { return UpperCp1252(std::string(name)); }

struct HeaderLine {
  std::string_view Name;
  std::size_t Next = 0;  // where the next line starts
};

// The section line whose "[" is at bracket: its name as SectionName reads it
// from the line's text, and the next line.
HeaderLine HeaderFrom(std::string_view all, const char* bracket) {
  const char* const data = all.data();
  const char* const end = data + all.size();
  const char* p = bracket + 1;
  while (p < end && IsBlank(*p, Blanks::kSpaceTab)) ++p;
  const char* const name = p;
  while (p < end && *p != ']' && *p != '\n') ++p;
  const char* stop = p;
  // Without "]" the name runs to the end of the text, which leaves out the CR
  // of the line end.
  if ((p == end || *p == '\n') && stop > name && stop[-1] == '\r') --stop;
  while (stop > name && IsBlank(stop[-1], Blanks::kSpaceTab)) --stop;
  while (p < end && *p != '\n') ++p;
  return {std::string_view(name, static_cast<std::size_t>(stop - name)),
          p < end ? static_cast<std::size_t>(p - data) + 1 : all.size()};
}

// The same for the section line that starts at start (blanks, then "[").
HeaderLine HeaderAt(std::string_view all, std::size_t start) {
  const char* p = all.data() + start;
  while (*p != '[') ++p;
  return HeaderFrom(all, p);
}

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

bool IsSectionLine(std::string_view all, std::size_t start) {
  while (start < all.size() && IsBlank(all[start], Blanks::kSpaceTab)) ++start;
  return start < all.size() && all[start] == '[';
}

// Where the first section line at or after pos starts (pos is a line start,
// or lies in a line whose start was looked at); kNoLine when none follows.
std::size_t NextHeaderFrom(std::string_view all, std::size_t pos) {
  const char* const data = all.data();
  const std::size_t size = all.size();
  for (;;) {
    // Where a section line ended, a file of them goes on with the next.
    if (pos < size && data[pos] == '[' && (pos == 0 || data[pos - 1] == '\n')) return pos;
    const void* found = pos < size ? std::memchr(data + pos, '[', size - pos) : nullptr;
    if (!found) return kNoLine;
    const char* const bracket = static_cast<const char*>(found);
    const char* start = bracket;
    while (start > data && IsBlank(start[-1], Blanks::kSpaceTab)) --start;
    if (start == data || start[-1] == '\n') return static_cast<std::size_t>(start - data);
    pos = static_cast<std::size_t>(bracket - data) + 1;  // a "[" inside a line
  }
}

struct KeyLine {
  std::string_view Name;  // empty text and no key when IsKey is false
  bool IsKey = false;
  std::size_t Next = 0;
};

// The line at pos, up to end, as a key line: blanks, not ";", an "=" in its text.
KeyLine KeyLineAt(std::string_view all, std::size_t pos, std::size_t end) {
  const char* const data = all.data();
  const char* const line = data + pos;
  const void* lf = std::memchr(line, '\n', end - pos);
  const char* textEnd = lf ? static_cast<const char*>(lf) : data + end;
  KeyLine key;
  key.Next = lf ? static_cast<std::size_t>(textEnd - data) + 1 : end;
  if (textEnd > line && textEnd[-1] == '\r') --textEnd;
  const char* p = line;
  while (p < textEnd && IsBlank(*p, Blanks::kSpaceTab)) ++p;
  if (p == textEnd || *p == ';') return key;
  const void* eq = std::memchr(p, '=', static_cast<std::size_t>(textEnd - p));
  if (!eq) return key;
  key.IsKey = true;
  key.Name =
      Trim(std::string_view(line, static_cast<std::size_t>(static_cast<const char*>(eq) - line)),
           Blanks::kSpaceTab);
  return key;
}

// The text of the line at pos, without its line end.
std::string_view LineTextAt(std::string_view all, std::size_t pos) {
  const void* lf = std::memchr(all.data() + pos, '\n', all.size() - pos);
  std::size_t end =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - all.data()) : all.size();
  if (end > pos && all[end - 1] == '\r') --end;
  return all.substr(pos, end - pos);
}

// The line at pos, as its text, its line end and its kind; pos moves to the next line.
template <typename Line>
Line ReadLine(std::string_view all, std::size_t& pos) {
  const std::string_view text = LineTextAt(all, pos);
  const std::size_t endStart = pos + text.size();
  const void* lf = std::memchr(all.data() + endStart, '\n', all.size() - endStart);
  const std::size_t next =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - all.data()) + 1 : all.size();
  Line line;
  line.Text = std::string(text);
  line.End = std::string(all.substr(endStart, next - endStart));
  const std::size_t first = line.Text.find_first_not_of(kBlanks);
  line.IsKey = first != std::string::npos && line.Text[first] != ';' &&
               line.Text.find('=') != std::string::npos;
  pos = next;
  return line;
}

// A refused name in its message: line breaks written as \r and \n, cut short.
std::string Shown(std::string_view name) {
  std::string shown;
  for (std::size_t i = 0; i < name.size() && i < kShownNameLength; ++i) {
    if (name[i] == '\r') {
      shown += "\\r";
    } else if (name[i] == '\n') {
      shown += "\\n";
    } else {
      shown += name[i];
    }
  }
  if (name.size() > kShownNameLength) shown += "...";
  return "\"" + Cp1252ToUtf8(shown) + "\"";
}

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

void RefuseLineBreaks(const std::string& section, const std::string& key,
                      const std::string& value) {
  std::string what;
  if (HoldsLineBreak(section)) {
    what = "The section name " + Shown(section);
  } else if (HoldsLineBreak(key)) {
    what = "The key name " + Shown(key) + " in section " + Shown(section);
  } else if (HoldsLineBreak(value)) {
    what = "The value of key " + Shown(key) + " in section " + Shown(section);
  } else {
    return;
  }
  throw AppError(kErrInvalidCall, "Profile",
                 what + " holds a line break, which a profile file cannot keep.");
}

}  // namespace

bool SameProfileName(const std::string& a, const std::string& b) { return SameName(a, b); }

ProfileText::ProfileText(std::string bytes)
    : bytes_(std::make_shared<const std::string>(std::move(bytes))) {
  const std::string& all = *bytes_;
  const std::size_t firstLf = all.find('\n');
  if (firstLf != std::string::npos && (firstLf == 0 || all[firstLf - 1] != '\r'))
    eol_.assign(1, '\n');
}

// ---- section lines ----

std::size_t ProfileText::RarestByte(std::string_view folded) const {
  if (byteCounts_.empty()) byteCounts_ = line_search::SampleCounts(*bytes_);
  return line_search::RarestPlace(folded, byteCounts_);
}

std::size_t ProfileText::EndOf(std::size_t id) const {
  const std::string_view all = *bytes_;
  const std::size_t next = NextHeaderFrom(all, HeaderAt(all, id).Next);
  return next == kNoLine ? all.size() : next;
}

// Every section line of that name holds the name's rarest letter.
std::size_t ProfileText::FindInBytes(const std::string& folded, std::size_t pos) const {
  const std::string_view all = *bytes_;
  std::size_t found = kNone;
  const auto visit = [&](std::size_t start, std::size_t place) {
    if (!IsSectionLine(all, start)) return line_search::LineEndAfter(all, place);
    const HeaderLine header = HeaderAt(all, start);
    if (start < pos || IsRemoved(start) || !SameName(header.Name, folded)) return header.Next;
    found = start;
    return all.size();
  };
  if (folded.empty()) {
    for (std::size_t start = NextHeaderFrom(all, pos); start != kNoLine && found == kNone;) {
      start = NextHeaderFrom(all, visit(start, start));
    }
    return found;
  }
  line_search::ForEachLineHolding(all, pos, all.size(),
                                  line_search::Variants(folded[RarestByte(folded)]), visit);
  return found;
}

std::size_t ProfileText::FindAdded(const std::string& folded) const {
  for (std::size_t i = 0; i < added_.size(); ++i) {
    const std::size_t id = AddedId(i);
    if (!IsRemoved(id) && SameName(SectionName(added_[i].Header.Text), folded)) return id;
  }
  return kNone;
}

template <typename Visit>
void ProfileText::ForEachSection(Visit visit) const {
  const std::string_view all = *bytes_;
  for (std::size_t start = NextHeaderFrom(all, 0); start != kNoLine;) {
    const HeaderLine header = HeaderAt(all, start);
    if (!IsRemoved(start)) visit(start, header.Name);
    start = NextHeaderFrom(all, header.Next);
  }
  for (std::size_t i = 0; i < added_.size(); ++i) {
    if (!IsRemoved(AddedId(i))) visit(AddedId(i), SectionName(added_[i].Header.Text));
  }
}

void ProfileText::IndexAllSections() const {
  firstSection_.clear();
  ForEachSection([this](std::size_t id, std::string_view name) {
    firstSection_.try_emplace(Folded(name), id);
  });
  allIndexed_ = true;
}

// A name is looked for by its rarest letter: every section line whose name
// holds that letter is indexed at once, so the names that share it are found
// without another search.
std::size_t ProfileText::FindSection(const std::string& section) const {
  const std::string folded = Folded(Trim(section, Blanks::kSpaceTab));
  if (const auto it = firstSection_.find(folded); it != firstSection_.end()) return it->second;
  if (allIndexed_ || folded.find_first_of(sectionLetters_) != std::string::npos) return kNone;
  if (folded.empty() || sectionLetters_.size() >= kLettersBeforeWholeIndex) {
    IndexAllSections();
  } else {
    const std::string_view all = *bytes_;
    const char letter = folded[RarestByte(folded)];
    const std::string& variants = line_search::Variants(letter);
    line_search::ForEachLineHolding(
        all, 0, all.size(), variants, [&](std::size_t start, std::size_t place) {
          if (!IsSectionLine(all, start)) return line_search::LineEndAfter(all, place);
          const HeaderLine header = HeaderAt(all, start);
          if (!IsRemoved(start) && header.Name.find_first_of(variants) != std::string_view::npos) {
            firstSection_.try_emplace(Folded(header.Name), start);
          }
          return header.Next;
        });
    sectionLetters_ += letter;
  }
  const auto it = firstSection_.find(folded);
  return it == firstSection_.end() ? kNone : it->second;
}

// ---- keys ----

const ProfileText::Opened& ProfileText::OpenedAt(std::size_t id) const {
  return IsAdded(id) ? AddedAt(id) : opened_.at(id);
}

ProfileText::Opened& ProfileText::Open(std::size_t id) {
  if (IsAdded(id)) return AddedAt(id);
  if (const auto it = opened_.find(id); it != opened_.end()) return it->second;
  const std::string_view all = *bytes_;
  const std::size_t end = EndOf(id);
  std::size_t pos = id;
  Opened s;
  s.Header = ReadLine<Line>(all, pos);
  while (pos < end) {
    Line line = ReadLine<Line>(all, pos);
    if (IsBlank(line.Text)) {
      s.Blanks.push_back(std::move(line));
      continue;
    }
    for (Line& blank : s.Blanks) s.Lines.push_back(std::move(blank));
    s.Blanks.clear();
    s.Lines.push_back(std::move(line));
  }
  if (tailEnded_ && end == all.size()) {
    // The line end given to the file's last line while it was still bytes.
    Line& last = !s.Blanks.empty() ? s.Blanks.back() : !s.Lines.empty() ? s.Lines.back() : s.Header;
    last.End = eol_;
    tailEnded_ = false;
  }
  keyTables_.erase(id);
  return opened_.emplace(id, std::move(s)).first->second;
}

std::size_t ProfileText::FindKey(const Opened& s, const std::string& key) {
  if (!s.Indexed) {
    s.FirstKey.clear();
    for (std::size_t i = 0; i < s.Lines.size(); ++i) {
      if (s.Lines[i].IsKey) s.FirstKey.try_emplace(Folded(KeyName(s.Lines[i].Text)), i);
    }
    s.Indexed = true;
  }
  const auto it = s.FirstKey.find(Folded(Trim(key, Blanks::kSpaceTab)));
  return it == s.FirstKey.end() ? kNone : it->second;
}

std::size_t ProfileText::FindKeyInBytes(std::size_t id, const std::string& key) const {
  const std::string_view all = *bytes_;
  KeyTable& table = keyTables_[id];
  if (table.Letters.empty() && !table.Whole) {
    table.End = EndOf(id);
    table.Body = std::min(HeaderAt(all, id).Next, table.End);
  }
  const std::string folded = Folded(Trim(key, Blanks::kSpaceTab));
  const bool known = table.Whole || folded.find_first_of(table.Letters) != std::string::npos;
  if (!known && (folded.empty() || table.Letters.size() >= kLettersBeforeWholeIndex)) {
    // A key without letters to look for, or many different ones: every key line.
    for (std::size_t pos = table.Body; pos < table.End;) {
      const KeyLine line = KeyLineAt(all, pos, table.End);
      if (line.IsKey) table.First.try_emplace(Folded(line.Name), pos);
      pos = line.Next;
    }
    table.Whole = true;
  } else if (!known) {
    // Every key line whose name holds the letter.
    const char letter = folded[RarestByte(folded)];
    const std::string& variants = line_search::Variants(letter);
    line_search::ForEachLineHolding(
        all, table.Body, table.End, variants, [&](std::size_t start, std::size_t) {
          const KeyLine line = KeyLineAt(all, start, table.End);
          if (line.IsKey && line.Name.find_first_of(variants) != std::string_view::npos) {
            table.First.try_emplace(Folded(line.Name), start);
          }
          return line.Next;
        });
    table.Letters += letter;
  }
  const auto it = table.First.find(folded);
  return it == table.First.end() ? kNone : it->second;
}

// ---- changes ----

void ProfileText::EndLastLine() {
  const auto endLines = [this](Opened& s) {
    Line& last = !s.Blanks.empty() ? s.Blanks.back() : !s.Lines.empty() ? s.Lines.back() : s.Header;
    if (last.End.empty()) last.End = eol_;
  };
  for (std::size_t i = added_.size(); i-- > 0;) {
    if (!IsRemoved(AddedId(i))) return endLines(added_[i]);
  }
  // The last section of the bytes that is still there.
  const std::string_view all = *bytes_;
  bool any = false;
  std::size_t last = kNone;
  for (std::size_t start = NextHeaderFrom(all, 0); start != kNoLine;
       start = NextHeaderFrom(all, HeaderAt(all, start).Next)) {
    any = true;
    if (!IsRemoved(start)) last = start;
  }
  if (last != kNone && IsOpen(last)) return endLines(Open(last));
  // Only the file's last line can lack its line end: that of the last section,
  // or of the lines before the first when there is none. Lines before a
  // section line end in a line feed.
  const bool tail = last != kNone ? EndOf(last) == all.size() : !any;
  if (tail && !all.empty() && all.back() != '\n' && all.back() != '\r') tailEnded_ = true;
}

void ProfileText::MarkChanged() {
  ++revision_;
  outStale_ = true;
}

bool ProfileText::BytesChanged() const { return revision_ != 0 && Bytes() != *bytes_; }

const std::string& ProfileText::Bytes() const {
  if (revision_ == 0) return *bytes_;
  if (!outStale_) return out_;
  const std::string& all = *bytes_;
  out_.clear();
  out_.reserve(all.size() + all.size() / 8 + 256);
  const auto append = [this](const Opened& s) {
    out_.append(s.Header.Text).append(s.Header.End);
    for (const Line& line : s.Lines) out_.append(line.Text).append(line.End);
    for (const Line& line : s.Blanks) out_.append(line.Text).append(line.End);
  };
  // The sections of the bytes that were opened or removed, in file order; the
  // bytes between them go out as they are.
  std::vector<std::size_t> touched;
  touched.reserve(opened_.size() + removed_.size());
  for (const auto& entry : opened_) touched.push_back(entry.first);
  for (const std::size_t id : removed_) {
    if (!IsAdded(id)) touched.push_back(id);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  std::size_t pos = 0;
  for (const std::size_t id : touched) {
    out_.append(all, pos, id - pos);
    pos = EndOf(id);
    if (!IsRemoved(id)) append(opened_.at(id));
  }
  out_.append(all, pos, std::string::npos);
  if (tailEnded_) out_ += eol_;
  for (std::size_t i = 0; i < added_.size(); ++i) {
    if (!IsRemoved(AddedId(i))) append(added_[i]);
  }
  outStale_ = false;
  return out_;
}

std::optional<std::string> ProfileText::Read(const std::string& section,
                                             const std::string& key) const {
  const std::size_t id = FindSection(section);
  if (id == kNone) return std::nullopt;
  std::string_view text;
  if (IsOpen(id)) {
    const Opened& s = OpenedAt(id);
    const std::size_t k = FindKey(s, key);
    if (k == kNone) return std::nullopt;
    text = s.Lines[k].Text;
  } else {
    const std::size_t line = FindKeyInBytes(id, key);
    if (line == kNone) return std::nullopt;
    text = LineTextAt(*bytes_, line);
  }
  return Unquote(std::string(Trim(text.substr(text.find('=') + 1), Blanks::kSpaceTab)));
}

void ProfileText::Write(const std::string& section, const std::string& key,
                        const std::string& value) {
  RefuseLineBreaks(section, key, value);
  Line line;
  line.IsKey = true;
  line.Text = key + "=" + value;
  line.End = eol_;

  if (const std::size_t id = FindSection(section); id != kNone) {
    Opened& s = Open(id);
    if (const std::size_t k = FindKey(s, key); k != kNone) {
      Line& existing = s.Lines[k];
      std::string text = KeyName(existing.Text) + "=" + value;
      if (text == existing.Text) return;
      existing.Text = std::move(text);
      MarkChanged();
      return;
    }
    // After the section's last line that is not blank, so blank lines that
    // part it from the next section stay between them.
    Line& before = s.Lines.empty() ? s.Header : s.Lines.back();
    if (before.End.empty()) before.End = eol_;  // the file's last line had no line end
    s.FirstKey.emplace(Folded(Trim(key, Blanks::kSpaceTab)), s.Lines.size());
    s.Lines.push_back(std::move(line));
    MarkChanged();
    return;
  }
  // A last line without its line end gets one before the new section.
  EndLastLine();
  Opened added;
  added.Header.Text = "[" + section + "]";
  added.Header.End = eol_;
  added.Lines.push_back(std::move(line));
  firstSection_[Folded(Trim(section, Blanks::kSpaceTab))] = AddedId(added_.size());
  added_.push_back(std::move(added));
  MarkChanged();
}

bool ProfileText::DeleteKey(const std::string& section, const std::string& key) {
  const std::size_t id = FindSection(section);
  if (id == kNone) return false;
  Opened& s = Open(id);
  const std::size_t k = FindKey(s, key);
  if (k == kNone) return false;
  s.Lines.erase(s.Lines.begin() + static_cast<std::ptrdiff_t>(k));
  s.Indexed = false;
  // Blank lines that now end the section part it from the next one.
  while (!s.Lines.empty() && IsBlank(s.Lines.back().Text)) {
    s.Blanks.push_front(std::move(s.Lines.back()));
    s.Lines.pop_back();
  }
  MarkChanged();
  return true;
}

bool ProfileText::DeleteSection(const std::string& section) {
  const std::size_t id = FindSection(section);
  if (id == kNone) return false;
  removed_.insert(id);
  opened_.erase(id);
  keyTables_.erase(id);
  // A line end given to the file's last line went with it.
  if (!IsAdded(id) && EndOf(id) == bytes_->size()) tailEnded_ = false;
  // A later section of the same name is now the first.
  std::string folded = Folded(Trim(section, Blanks::kSpaceTab));
  std::size_t next = IsAdded(id) ? kNone : FindInBytes(folded, HeaderAt(*bytes_, id).Next);
  if (next == kNone) next = FindAdded(folded);
  firstSection_[std::move(folded)] = next;
  MarkChanged();
  return true;
}

std::vector<std::string> ProfileText::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  const std::size_t id = FindSection(section);
  if (id == kNone) return keys;
  if (IsOpen(id)) {
    for (const Line& line : OpenedAt(id).Lines) {
      if (line.IsKey) keys.push_back(KeyName(line.Text));
    }
    return keys;
  }
  const std::string_view all = *bytes_;
  const std::size_t end = EndOf(id);
  for (std::size_t pos = std::min(HeaderAt(all, id).Next, end); pos < end;) {
    const KeyLine line = KeyLineAt(all, pos, end);
    if (line.IsKey) keys.emplace_back(line.Name);
    pos = line.Next;
  }
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> names;
  ForEachSection([&names](std::size_t, std::string_view name) { names.emplace_back(name); });
  return names;
}

// ---- files ----

ProfileText LoadProfileFile(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const AppError& e) {
    // Only a missing file is an empty one.
    if (e.Number() != kErrFileNotFound) throw;
    bytes.clear();
  }
  return ProfileText(std::move(bytes));
}

ProfileText ReadProfileFile(const std::string& path) {
  try {
    return LoadProfileFile(path);
  } catch (const AppError&) {
    return ProfileText();
  }
}

void ChangeProfileFile(const std::string& path, const std::function<void(ProfileText&)>& change) {
  const FileUpdateLock lock(CheckSaveTarget(path));
  // A file that cannot be read is never replaced.
  ProfileText text = LoadProfileFile(path);
  change(text);
  // Nothing to write: a file is neither touched nor created.
  if (!text.BytesChanged()) return;
  WriteFileAtomically(path, text.Bytes());
}

}  // namespace mxv

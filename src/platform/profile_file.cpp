#include "platform/profile_file.h"

#include <utility>

#include "platform/app_error.h"
#include "platform/cp1252.h"
#include "platform/files.h"

namespace mxv {
namespace {

constexpr const char* kBlanks = " \t";

std::string Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(kBlanks);
  return std::string(s.substr(first, last - first + 1));
}

// A value as the read returns it: trimmed, one pair of enclosing quotes removed.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(kBlanks) == std::string::npos;
}

// The name of a section line ("[name]") or of a key line (before "="), trimmed.
std::string SectionName(const std::string& text) {
  const std::size_t open = text.find('[');
  const std::size_t close = text.find(']', open);
  return Trim(std::string_view(text).substr(
      open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
}

std::string KeyName(const std::string& text) {
  return Trim(std::string_view(text).substr(0, text.find('=')));
}

}  // namespace

bool SameProfileName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCp1252(a) == UpperCp1252(b);
}

// The file is held as its lines, grouped by section, with the first section of
// each name indexed and a section's keys indexed when it is first asked for, so
// a project save of a hundred writes into a large file does not read the file
// anew for each of them.
ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) {
  const std::string_view all = bytes_;
  const std::size_t firstLf = all.find('\n');
  if (firstLf != std::string_view::npos && (firstLf == 0 || all[firstLf - 1] != '\r'))
    eol_.assign(1, '\n');
  std::size_t pos = 0;
  while (pos < all.size()) {
    const std::size_t lf = all.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? all.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? all.size() : lf + 1;
    if (end > pos && all[end - 1] == '\r') --end;
    Line line;
    line.Text = std::string(all.substr(pos, end - pos));
    line.End = std::string(all.substr(end, next - end));
    pos = next;

    const std::size_t first = line.Text.find_first_not_of(kBlanks);
    if (first != std::string::npos && line.Text[first] == '[') {
      Section section;
      section.Folded = UpperCp1252(SectionName(line.Text));
      section.Header = std::move(line);
      firstSection_.try_emplace(section.Folded, sections_.size());
      sections_.push_back(std::move(section));
      continue;
    }
    line.IsKey = first != std::string::npos && line.Text[first] != ';' &&
                 line.Text.find('=') != std::string::npos;
    (sections_.empty() ? head_ : sections_.back().Lines).push_back(std::move(line));
  }
}

void ProfileText::IndexSections() {
  firstSection_.clear();
  for (std::size_t i = 0; i < sections_.size(); ++i)
    firstSection_.try_emplace(sections_[i].Folded, i);
}

const ProfileText::Section* ProfileText::FindSection(const std::string& section) const {
  const auto it = firstSection_.find(UpperCp1252(Trim(section)));
  return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

ProfileText::Section* ProfileText::FindSection(const std::string& section) {
  return const_cast<Section*>(std::as_const(*this).FindSection(section));
}

std::size_t ProfileText::FindKey(const Section& s, const std::string& key) const {
  if (!s.Indexed) {
    s.FirstKey.clear();
    for (std::size_t i = 0; i < s.Lines.size(); ++i) {
      if (s.Lines[i].IsKey) s.FirstKey.try_emplace(UpperCp1252(KeyName(s.Lines[i].Text)), i);
    }
    s.Indexed = true;
  }
  const auto it = s.FirstKey.find(UpperCp1252(Trim(key)));
  return it == s.FirstKey.end() ? std::string::npos : it->second;
}

// The file's last line, or nullptr for an empty file.
ProfileText::Line* ProfileText::LastLine() {
  if (!sections_.empty()) {
    Section& last = sections_.back();
    return last.Lines.empty() ? &last.Header : &last.Lines.back();
  }
  return head_.empty() ? nullptr : &head_.back();
}

const std::string& ProfileText::Bytes() const {
  if (!bytesStale_) return bytes_;
  bytes_.clear();
  const auto append = [this](const Line& line) {
    bytes_ += line.Text;
    bytes_ += line.End;
  };
  for (const Line& line : head_) append(line);
  for (const Section& section : sections_) {
    append(section.Header);
    for (const Line& line : section.Lines) append(line);
  }
  bytesStale_ = false;
  return bytes_;
}

std::optional<std::string> ProfileText::Read(const std::string& section,
                                             const std::string& key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  const std::size_t k = FindKey(*s, key);
  if (k == std::string::npos) return std::nullopt;
  const std::string& text = s->Lines[k].Text;
  return Unquote(Trim(std::string_view(text).substr(text.find('=') + 1)));
}

void ProfileText::Write(const std::string& section, const std::string& key,
                        const std::string& value) {
  Changed();
  Section* s = FindSection(section);
  if (s) {
    if (const std::size_t k = FindKey(*s, key); k != std::string::npos) {
      Line& existing = s->Lines[k];
      existing.Text = KeyName(existing.Text) + "=" + value;
      return;
    }
  }
  Line line;
  line.IsKey = true;
  line.Text = key + "=" + value;
  line.End = eol_;

  if (!s) {
    // A last line without its line end gets one before the new section.
    if (Line* last = LastLine(); last && last->End.empty()) last->End = eol_;
    Section added;
    added.Header.Text = "[" + section + "]";
    added.Header.End = eol_;
    added.Folded = UpperCp1252(Trim(section));
    added.Lines.push_back(std::move(line));
    firstSection_.try_emplace(added.Folded, sections_.size());
    sections_.push_back(std::move(added));
    return;
  }
  // After the section's last line that is not blank, so blank lines that part
  // it from the next section stay between them. Only blank lines follow, so
  // no key's index moves.
  std::size_t at = s->Lines.size();
  while (at > 0 && IsBlank(s->Lines[at - 1].Text)) --at;
  Line& before = at > 0 ? s->Lines[at - 1] : s->Header;
  if (before.End.empty()) before.End = eol_;  // the file's last line had no line end
  s->FirstKey.emplace(UpperCp1252(Trim(key)), at);
  s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

bool ProfileText::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return false;
  const std::size_t k = FindKey(*s, key);
  if (k == std::string::npos) return false;
  Changed();
  s->Lines.erase(s->Lines.begin() + static_cast<std::ptrdiff_t>(k));
  s->Indexed = false;
  return true;
}

bool ProfileText::DeleteSection(const std::string& section) {
  const auto it = firstSection_.find(UpperCp1252(Trim(section)));
  if (it == firstSection_.end()) return false;
  Changed();
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  IndexSections();
  return true;
}

std::vector<std::string> ProfileText::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  const Section* s = FindSection(section);
  if (!s) return keys;
  for (const Line& line : s->Lines) {
    if (line.IsKey) keys.push_back(KeyName(line.Text));
  }
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) names.push_back(SectionName(section.Header.Text));
  return names;
}

ProfileText ReadProfileFile(const std::string& path) {
  try {
    return ProfileText(ReadFileBytes(path));
  } catch (const AppError&) {
    return ProfileText();
  }
}

void ChangeProfileFile(const std::string& path, const std::function<void(ProfileText&)>& change) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const AppError& e) {
    // Only a missing file starts empty; one that cannot be read is never replaced.
    if (e.Number() != kErrFileNotFound) throw;
  }
  ProfileText text(bytes);
  change(text);
  // Nothing to write: a file is neither touched nor created.
  if (text.Bytes() == bytes) return;
  WriteFileAtomically(path, text.Bytes());
}

}  // namespace mxv

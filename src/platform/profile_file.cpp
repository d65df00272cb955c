#include "platform/profile_file.h"

#include <cstring>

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

}  // namespace

bool SameProfileName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCp1252(a) == UpperCp1252(b);
}

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) {}

std::vector<ProfileText::Line> ProfileText::Parse() const {
  std::vector<Line> lines;
  const std::string_view all = bytes_;
  std::size_t pos = 0;
  while (pos < all.size()) {
    Line line;
    line.Begin = pos;
    const std::size_t lf = all.find('\n', pos);
    line.Next = lf == std::string_view::npos ? all.size() : lf + 1;
    line.End = lf == std::string_view::npos ? all.size() : lf;
    if (line.End > line.Begin && all[line.End - 1] == '\r') --line.End;
    const std::string_view text = all.substr(line.Begin, line.End - line.Begin);
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first != std::string_view::npos && text[first] == '[') {
      const std::size_t close = text.find(']', first);
      line.IsSection = true;
      line.Name = Trim(text.substr(
          first + 1, close == std::string_view::npos ? std::string_view::npos : close - first - 1));
    } else if (first != std::string_view::npos && text[first] != ';') {
      const std::size_t eq = text.find('=');
      if (eq != std::string_view::npos) {
        line.IsKey = true;
        line.Name = Trim(text.substr(0, eq));
      }
    }
    lines.push_back(std::move(line));
    pos = lines.back().Next;
  }
  return lines;
}

std::optional<ProfileText::SectionSpan> ProfileText::FindSection(const std::vector<Line>& lines,
                                                                 const std::string& section) const {
  const std::string name = Trim(section);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].IsSection || !SameProfileName(lines[i].Name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !lines[end].IsSection) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileText::FindKey(const std::vector<Line>& lines,
                                                const SectionSpan& span,
                                                const std::string& key) const {
  const std::string name = Trim(key);
  for (std::size_t i = span.Header + 1; i < span.End; ++i) {
    if (lines[i].IsKey && SameProfileName(lines[i].Name, name)) return i;
  }
  return std::nullopt;
}

// New lines take the file's own line end: LF when its first line ends so.
std::string ProfileText::LineEnd() const {
  const std::size_t lf = bytes_.find('\n');
  return lf != std::string::npos && (lf == 0 || bytes_[lf - 1] != '\r') ? "\n" : "\r\n";
}

std::optional<std::string> ProfileText::Read(const std::string& section,
                                             const std::string& key) const {
  const std::vector<Line> lines = Parse();
  const auto span = FindSection(lines, section);
  if (!span) return std::nullopt;
  const auto k = FindKey(lines, *span, key);
  if (!k) return std::nullopt;
  const Line& line = lines[*k];
  const std::string_view text = std::string_view(bytes_).substr(line.Begin, line.End - line.Begin);
  return Unquote(Trim(text.substr(text.find('=') + 1)));
}

void ProfileText::Write(const std::string& section, const std::string& key,
                        const std::string& value) {
  const std::vector<Line> lines = Parse();
  const std::string eol = LineEnd();
  const auto span = FindSection(lines, section);
  if (!span) {
    // A last line without its line end gets one before the new section.
    if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += eol;
    bytes_ += "[" + section + "]" + eol + key + "=" + value + eol;
    return;
  }
  if (const auto k = FindKey(lines, *span, key)) {
    const Line& line = lines[*k];
    bytes_.replace(line.Begin, line.End - line.Begin, line.Name + "=" + value);
    return;
  }
  // After the section's last line that is not blank, so blank lines that part
  // it from the next section stay between them.
  std::size_t after = span->Header;
  for (std::size_t i = span->Header + 1; i < span->End; ++i) {
    if (lines[i].End > lines[i].Begin &&
        Trim(std::string_view(bytes_).substr(lines[i].Begin, lines[i].End - lines[i].Begin))
                .size() > 0)
      after = i;
  }
  const Line& last = lines[after];
  std::string insert = key + "=" + value + eol;
  if (last.Next == last.End) insert = eol + insert;  // the file's last line had no line end
  bytes_.insert(last.Next, insert);
}

bool ProfileText::DeleteKey(const std::string& section, const std::string& key) {
  const std::vector<Line> lines = Parse();
  const auto span = FindSection(lines, section);
  if (!span) return false;
  const auto k = FindKey(lines, *span, key);
  if (!k) return false;
  bytes_.erase(lines[*k].Begin, lines[*k].Next - lines[*k].Begin);
  return true;
}

bool ProfileText::DeleteSection(const std::string& section) {
  const std::vector<Line> lines = Parse();
  const auto span = FindSection(lines, section);
  if (!span) return false;
  const std::size_t begin = lines[span->Header].Begin;
  const std::size_t end = span->End < lines.size() ? lines[span->End].Begin : bytes_.size();
  bytes_.erase(begin, end - begin);
  return true;
}

std::vector<std::string> ProfileText::Keys(const std::string& section) const {
  const std::vector<Line> lines = Parse();
  std::vector<std::string> keys;
  const auto span = FindSection(lines, section);
  if (!span) return keys;
  for (std::size_t i = span->Header + 1; i < span->End; ++i) {
    if (lines[i].IsKey) keys.push_back(lines[i].Name);
  }
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> sections;
  for (const Line& line : Parse()) {
    if (line.IsSection) sections.push_back(line.Name);
  }
  return sections;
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

/*
 * Keeps the view's content as Windows-1252 bytes and converts to and from UTF-8 only in the
 * accessors, so every position and length is a byte count. Loading or setting text replaces the
 * content and resets the selection to an empty one at 0. The selection setters clamp their
 * arguments, so the later substr and replace calls stay inside the content. Line queries count LF
 * bytes, and every change calls Changed so that Revision grows.
 */
#include "channellist/list_view_control.h"

#include <algorithm>

#include "channellist/rtf_writer.h"
#include "platform/cp1252.h"
#include "platform/files.h"

namespace mxv {

void ListViewControl::LoadFile(const std::string& path) { LoadBytes(ReadFileBytes(path)); }

void ListViewControl::LoadBytes(std::string bytes) {
  // The old selection could lie past the end of the new content, which SelText and SetSelText
  // would then pass to substr and replace; the reset keeps them in range.
  bytes_ = std::move(bytes);
  selStart_ = 0;
  selLength_ = 0;
  Changed();
}

void ListViewControl::SaveFile(const std::string& path) const {
  WriteFileAtomically(path, RtfDocument(bytes_, FontName, FontSize));
}

std::string ListViewControl::Text() const { return Cp1252ToUtf8(bytes_); }

void ListViewControl::SetText(const std::string& utf8) {
  bytes_ = Utf8ToCp1252(utf8);
  selStart_ = 0;
  selLength_ = 0;
  Changed();
}

void ListViewControl::SetSelStart(int position) {
  // Clamping here is what bounds SetSelLength, which allows at most Length() - selStart_. With 10
  // bytes, SetSelStart(15) gives 10 and a later SetSelLength(5) gives 0.
  selStart_ = std::clamp(position, 0, Length());
  selLength_ = 0;
  Changed();
}

void ListViewControl::SetSelLength(int length) {
  // Set the start first: SetSelStart empties the length again.
  selLength_ = std::clamp(length, 0, Length() - selStart_);
  Changed();
}

std::string ListViewControl::SelText() const {
  return Cp1252ToUtf8(bytes_.substr(selStart_, selLength_));
}

void ListViewControl::SetSelText(const std::string& utf8) {
  const std::string insert = Utf8ToCp1252(utf8);
  bytes_.replace(selStart_, selLength_, insert);
  // The caret ends after the inserted bytes with nothing selected. Inserting "ab" at 0 leaves
  // selStart_ at 2.
  selStart_ += static_cast<int>(insert.size());
  selLength_ = 0;
  Changed();
}

int ListViewControl::Find(const std::string& utf8) const {
  const std::string needle = Utf8ToCp1252(utf8);
  // A character the code page lacks cannot be in the content; its "?" stand-in
  // must not match a real "?".
  if (Cp1252ToUtf8(needle) != utf8) return -1;
  const std::size_t pos = bytes_.find(needle);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int ListViewControl::LineCount() const {
  // One more line than there are LFs. "a\r\nb" has 2 lines, empty content has 1, and a trailing LF
  // adds an empty last line.
  return static_cast<int>(std::count(bytes_.begin(), bytes_.end(), '\n')) + 1;
}

int ListViewControl::LineFromChar(int position) const {
  position = std::clamp(position, 0, Length());
  return static_cast<int>(std::count(bytes_.begin(), bytes_.begin() + position, '\n'));
}

int ListViewControl::LineIndex(int line) const {
  if (line < 0) return -1;
  std::size_t pos = 0;
  for (int i = 0; i < line; ++i) {
    const std::size_t lf = bytes_.find('\n', pos);
    if (lf == std::string::npos) return -1;
    pos = lf + 1;
  }
  return static_cast<int>(pos);
}

std::string ListViewControl::GetLine(int line, int maxChars) const {
  const int start = LineIndex(line);
  if (start < 0) return {};
  std::size_t end = bytes_.find('\n', start);
  if (end == std::string::npos) end = bytes_.size();
  // The end > start test keeps an empty line from reading the byte before it.
  if (end > static_cast<std::size_t>(start) && bytes_[end - 1] == '\r') --end;
  // A negative maxChars yields an empty string.
  const std::size_t count = std::min<std::size_t>(end - start, std::max(0, maxChars));
  return Cp1252ToUtf8(bytes_.substr(start, count));
}

}  // namespace mxv

#pragma once

#include <cstdint>
#include <string>

namespace mxv {

// The read-only text view of the channel plan, without a toolkit: content,
// selection, search and line queries. The content is held as Windows-1252
// bytes, so every character index is a byte index and a character the code page
// lacks cannot enter it; the accessors speak UTF-8. Lines end at LF; a CR before
// it is part of the content but not of the line's text.
class ListViewControl {
 public:
  // Replaces the whole content by a plain-text file's bytes. Throws AppError.
  void LoadFile(const std::string& path);
  // The same from Windows-1252 bytes already in memory.
  void LoadBytes(std::string bytes);
  // Writes the whole content as an RTF document in the control's font, one
  // paragraph per line, beside path and renamed over it when complete.
  // Throws AppError naming path.
  void SaveFile(const std::string& path) const;

  std::string Text() const;
  void SetText(const std::string& utf8);
  int Length() const { return static_cast<int>(bytes_.size()); }

  int SelStart() const { return selStart_; }
  // Moves the caret there with an empty selection (clamped to the content).
  void SetSelStart(int position);
  int SelLength() const { return selLength_; }
  void SetSelLength(int length);
  std::string SelText() const;
  void SetSelText(const std::string& utf8);

  // 0-based position of the first occurrence, or -1.
  int Find(const std::string& utf8) const;

  int LineCount() const;
  int LineFromChar(int position) const;
  // Index of the line's first character, or -1 beyond the last line.
  int LineIndex(int line) const;
  // The line's text without its line end, at most maxChars characters.
  std::string GetLine(int line, int maxChars = 100) const;

  // The font of the documents made from the content (saved and printed).
  std::string FontName = "Courier New";
  int FontSize = 10;  // points

  // Raw content, for views that mirror it.
  const std::string& Bytes() const { return bytes_; }
  // Grows on every change, so a mirror knows when to redraw.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Changed() { ++revision_; }

  std::string bytes_;
  int selStart_ = 0;
  int selLength_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace mxv

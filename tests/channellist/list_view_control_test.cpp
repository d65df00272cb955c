/*
 * Tests the text control behind the channel list. It loads a file's bytes as text, one character
 * per byte, and gives the text back as UTF-8. It keeps a selection that can be read, replaced and
 * clamped to the content. It answers searches and line queries in character positions, and raises
 * a revision number on each change. Each test loads through the fixture's temporary file.
 */
#include "channellist/list_view_control.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/app_error.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

using test::TempFolder;
using test::WriteBytes;

class ListViewControlTest : public ::testing::Test {
 protected:
  // Writes the bytes to a file in the temporary folder, then loads that file, so every test goes
  // through the real file path.
  void Load(const std::string& bytes) {
    WriteBytes(folder_.Path() / "tmpstream.txt", bytes);
    rtb_.LoadFile(folder_.File("tmpstream.txt"));
  }

  TempFolder folder_;
  ListViewControl rtb_;
};

// A load drops the old text and resets the selection to 0 and 0. An empty file gives empty text.
TEST_F(ListViewControlTest, LoadFileReplacesContentAndKeepsCrLf) {
  rtb_.SetText("old content that is longer");
  rtb_.SetSelStart(4);
  rtb_.SetSelLength(3);
  Load("Ch1: --\r\n\r\nCh2: --\r\n");
  EXPECT_EQ(rtb_.Text(), "Ch1: --\r\n\r\nCh2: --\r\n");
  EXPECT_EQ(rtb_.SelStart(), 0);
  EXPECT_EQ(rtb_.SelLength(), 0);
  Load("");
  EXPECT_EQ(rtb_.Text(), "");
}

// A missing file raises an AppError with kErrFileNotFound and leaves the old text as it was.
TEST_F(ListViewControlTest, LoadOfAMissingFileFailsAndKeepsTheContent) {
  rtb_.SetText("kept");
  try {
    rtb_.LoadFile(folder_.File("absent.txt"));
    FAIL() << "no error for a missing file";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Number(), kErrFileNotFound);
  }
  EXPECT_EQ(rtb_.Text(), "kept");
}

// Moving the start clears the length. Replacing "--" at 5 with "LNB1" puts the caret at 5 + 4 = 9.
TEST_F(ListViewControlTest, SelectionReadAndWrite) {
  Load("Ch1: --\r\n\r\nCh2: --\r\n");
  rtb_.SetSelStart(5);
  EXPECT_EQ(rtb_.SelLength(), 0);
  EXPECT_EQ(rtb_.SelText(), "");
  rtb_.SetSelLength(2);
  EXPECT_EQ(rtb_.SelText(), "--");
  rtb_.SetSelText("LNB1");
  EXPECT_EQ(rtb_.Text(), "Ch1: LNB1\r\n\r\nCh2: --\r\n");
  EXPECT_EQ(rtb_.SelStart(), 9);  // the caret after the inserted text
  EXPECT_EQ(rtb_.SelLength(), 0);
  // Writing with an empty selection inserts.
  rtb_.SetSelStart(0);
  rtb_.SetSelText(">");
  EXPECT_EQ(rtb_.Text(), ">Ch1: LNB1\r\n\r\nCh2: --\r\n");
}

// The content is 9 characters long. A start of 100 clamps to 9 with no room for a length. From 7,
// a length of 50 clamps to 9 - 7 = 2.
TEST_F(ListViewControlTest, SelectionIsClampedToTheContent) {
  Load("Ch1: --\r\n");
  rtb_.SetSelStart(5);
  rtb_.SetSelLength(3);
  rtb_.SetSelStart(100);
  EXPECT_EQ(rtb_.SelStart(), 9);
  EXPECT_EQ(rtb_.SelLength(), 0);
  rtb_.SetSelStart(-3);
  EXPECT_EQ(rtb_.SelStart(), 0);
  rtb_.SetSelStart(7);
  rtb_.SetSelLength(50);
  EXPECT_EQ(rtb_.SelLength(), 2);
  EXPECT_EQ(rtb_.SelText(), "\r\n");
}

// "Ch1" also begins "Ch12" at 11, but Find returns the first match, at 0. "--\r\nCh2" starts at
// 17, the dashes before the CR LF at 19.
TEST_F(ListViewControlTest, Find) {
  Load("Ch1: --\r\n\r\nCh12: --\r\nCh2: --\r\n");
  EXPECT_EQ(rtb_.Find("Ch1"), 0);
  EXPECT_EQ(rtb_.Find("Ch12"), 11);
  EXPECT_EQ(rtb_.Find("Ch2"), 21);
  EXPECT_EQ(rtb_.Find("Ch3"), -1);
  EXPECT_EQ(rtb_.Find("--\r\nCh2"), 17);
}

TEST_F(ListViewControlTest, LineQueriesOnCrLfText) {
  // Lines: "Ch1: --" at 0, "" at 9, "Ch2: --" at 11, and the empty last line at 20.
  Load("Ch1: --\r\n\r\nCh2: --\r\n");
  EXPECT_EQ(rtb_.LineCount(), 4);
  const int starts[] = {0, 9, 11, 20};
  for (int line = 0; line < 4; ++line) EXPECT_EQ(rtb_.LineIndex(line), starts[line]) << line;
  EXPECT_EQ(rtb_.LineIndex(4), -1);
  EXPECT_EQ(rtb_.LineIndex(-1), -1);

  const std::pair<int, int> charToLine[] = {{0, 0},  {6, 0},  {7, 0},  {8, 0},  {9, 1},
                                            {10, 1}, {11, 2}, {19, 2}, {20, 3}, {500, 3}};
  for (const auto& [pos, line] : charToLine) EXPECT_EQ(rtb_.LineFromChar(pos), line) << pos;

  EXPECT_EQ(rtb_.GetLine(0), "Ch1: --");
  EXPECT_EQ(rtb_.GetLine(1), "");
  EXPECT_EQ(rtb_.GetLine(2), "Ch2: --");
  EXPECT_EQ(rtb_.GetLine(3), "");
  EXPECT_EQ(rtb_.GetLine(4), "");
}

TEST_F(ListViewControlTest, LastLineWithoutLineEnd) {
  Load("a\r\nbc");
  EXPECT_EQ(rtb_.LineCount(), 2);
  EXPECT_EQ(rtb_.LineIndex(1), 3);
  EXPECT_EQ(rtb_.LineIndex(2), -1);
  EXPECT_EQ(rtb_.GetLine(1), "bc");
  EXPECT_EQ(rtb_.LineFromChar(5), 1);
}

// GetLine returns at most 100 characters by default. A second argument sets a lower limit, and a
// limit of 0 gives "".
TEST_F(ListViewControlTest, GetLineGivesAtMostOneHundredCharacters) {
  const std::string longLine(150, 'x');
  Load("short\r\n" + longLine + "\r\n");
  EXPECT_EQ(rtb_.GetLine(1), std::string(100, 'x'));
  EXPECT_EQ(rtb_.GetLine(1, 5), "xxxxx");
  EXPECT_EQ(rtb_.GetLine(0), "short");
  EXPECT_EQ(rtb_.GetLine(0, 0), "");
}

TEST_F(ListViewControlTest, WindowsByteIsOneCharacter) {
  // "Ch1 (°C)" then "xéy": 0xB0 and 0xE9 in the file.
  Load(
      "Ch1 (\xB0"
      "C)\r\nx\xE9y\r\n");
  // Length counts characters, not UTF-8 bytes: 8 + 2 + 3 + 2 = 15. Find, GetLine limits and the
  // selection also count in characters.
  EXPECT_EQ(rtb_.Text(), "Ch1 (°C)\r\nxéy\r\n");
  EXPECT_EQ(rtb_.Length(), 15);
  EXPECT_EQ(rtb_.LineIndex(1), 10);
  EXPECT_EQ(rtb_.Find("é"), 11);
  EXPECT_EQ(rtb_.Find("C)"), 6);
  EXPECT_EQ(rtb_.GetLine(0), "Ch1 (°C)");
  EXPECT_EQ(rtb_.GetLine(1), "xéy");
  EXPECT_EQ(rtb_.GetLine(0, 6), "Ch1 (°");
  EXPECT_EQ(rtb_.LineFromChar(11), 1);
  rtb_.SetSelStart(11);
  rtb_.SetSelLength(1);
  EXPECT_EQ(rtb_.SelText(), "é");
  // The new character is also one character long, so the caret after it is at 11 + 1 = 12.
  rtb_.SetSelText("€");
  EXPECT_EQ(rtb_.Text(), "Ch1 (°C)\r\nx€y\r\n");
  EXPECT_EQ(rtb_.SelStart(), 12);
}

TEST_F(ListViewControlTest, CharacterTheCodePageLacks) {
  Load("Ch1 (?)\r\n");
  // Not in the content, even though its Windows-1252 stand-in "?" is.
  EXPECT_EQ(rtb_.Find("中"), -1);
  EXPECT_EQ(rtb_.Find("?"), 5);
  rtb_.SetSelStart(5);
  rtb_.SetSelLength(1);
  rtb_.SetSelText("中");
  EXPECT_EQ(rtb_.Text(), "Ch1 (?)\r\n");
}

// Only the order of revisions is tested. Even a selection move counts as a change.
TEST_F(ListViewControlTest, RevisionGrowsOnEveryChange) {
  const auto r0 = rtb_.Revision();
  Load("a");
  const auto r1 = rtb_.Revision();
  EXPECT_GT(r1, r0);
  rtb_.SetSelStart(0);
  EXPECT_GT(rtb_.Revision(), r1);
}

}  // namespace
}  // namespace mxv

/*
 * Tests clsIni, which reads and writes INI profile files addressed by path, section and key,
 * against files in a temporary folder. Each test builds fresh instances through the fixture's At
 * helper, writes raw bytes with WriteBytes and checks the file byte for byte with ReadBytes, so
 * CRLF endings, section order and other programs' lines are all checked. An instance reads its
 * file once into a copy and writes each change straight through to disk. The return code and
 * Success report refused writes. The last two tests drive SaveFormPosition and LoadFormPosition
 * through FakeWindow, whose sizes are in twips.
 */
#include "storage/cls_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace mxv {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

class ClsIniTest : public ::testing::Test {
 protected:
  // Returns a new instance on each call, so its first read loads the file anew, as a separate
  // command's instance would.
  clsIni At(const std::string& section, const std::string& key) {
    clsIni ini;
    ini.SetPath(path_);
    ini.SetSection(section);
    ini.SetKey(key);
    return ini;
  }
  TempFolder folder_;
  // Set after folder_ because members initialise in declaration order; no file exists at this path
  // until a test writes one.
  std::string path_ = folder_.File("project.cfg");
};

TEST_F(ClsIniTest, MissingFileReadsEmptyAndCreatesNothing) {
  // A missing file is no error: the read just gives the empty string.
  EXPECT_EQ(At("DATA", "LNB_0").Value(), "");
  clsIni withDefault = At("DATA", "LNB_0");
  withDefault.SetDefault("none");
  EXPECT_EQ(withDefault.Value(), "none");
  // Reads, with or without a default, never create the file.
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ClsIniTest, WritesCreateReplaceAndKeepTheRest) {
  clsIni ini = At("DATA", "LNB_0");
  ini.SetValue("1");
  EXPECT_TRUE(ini.Success());
  // A new file gets the section header and then the key, each line ended with CRLF.
  EXPECT_EQ(ReadBytes(path_), "[DATA]\r\nLNB_0=1\r\n");

  // Another program's content, met by the next command's own instance.
  WriteBytes(path_, "[DATA]\r\nLNB_0=1\r\nMine=keep\r\n[Other]\r\nx=y\r\n");
  clsIni next = At("DATA", "LNB_0");
  next.SetValue("4");
  EXPECT_EQ(ReadBytes(path_), "[DATA]\r\nLNB_0=4\r\nMine=keep\r\n[Other]\r\nx=y\r\n");
  // Section and key names match without regard to case.
  EXPECT_EQ(At("data", "lnb_0").Value(), "4");
  EXPECT_EQ(At("DATA", "Missing").Value(), "");
}

// One instance reads its file once: it answers from its copy, also when the
// file has gone, until Path names another file.
TEST_F(ClsIniTest, AnInstanceReadsItsFileOnce) {
  WriteBytes(path_, "[DATA]\r\nLNB_0=1\r\nLNB_1=2\r\n");
  const std::string other = folder_.File("other.cfg");
  WriteBytes(other, "[DATA]\r\nLNB_0=9\r\n");
  clsIni ini = At("DATA", "LNB_0");
  EXPECT_EQ(ini.Value(), "1");
  // Once the file is deleted, reads are still answered from the copy taken at the first read.
  std::filesystem::remove(path_);
  ini.SetKey("LNB_1");
  EXPECT_EQ(ini.Value(), "2");
  // Sections lists the section names, each ended by a NUL, so one section gives five bytes.
  EXPECT_EQ(ini.Sections(), std::string("DATA\0", 5));

  ini.SetPath(other);
  ini.SetKey("LNB_0");
  EXPECT_EQ(ini.Value(), "9");
  // Naming a file in Path drops the old copy, so the deleted file now reads empty, and the read
  // does not create it again.
  ini.SetPath(path_);  // gone now
  EXPECT_EQ(ini.Value(), "");
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// Each write goes through the copy to the file at once, as the profile
// functions write; later reads see it.
TEST_F(ClsIniTest, WritesReachTheFileAtOnceThroughTheCopy) {
  WriteBytes(path_, "; mine\r\n[DATA]\r\nLNB_0=1\r\n");
  clsIni ini = At("DATA", "LNB_0");
  EXPECT_EQ(ini.Value(), "1");
  ini.SetValue("4");
  // The comment line stays, and only the value changes.
  EXPECT_EQ(ReadBytes(path_), "; mine\r\n[DATA]\r\nLNB_0=4\r\n");
  ini.SetSection("SATELLITE");
  ini.SetKey("Name_SAT_0");
  ini.SetValue("Astra");
  // A new section is appended at the end of the file.
  EXPECT_EQ(ReadBytes(path_), "; mine\r\n[DATA]\r\nLNB_0=4\r\n[SATELLITE]\r\nName_SAT_0=Astra\r\n");
  EXPECT_EQ(ini.Value(), "Astra");
  ini.SetSection("DATA");
  // The header and every key of the current section are removed together.
  ini.DeleteSection();
  EXPECT_EQ(ReadBytes(path_), "; mine\r\n[SATELLITE]\r\nName_SAT_0=Astra\r\n");
  EXPECT_TRUE(ini.Success());
}

// A write the profile file cannot keep fails as a refused write does: zero in
// the return code, the file byte for byte as it was, and the instance reads
// what the file holds.
TEST_F(ClsIniTest, AWriteWithALineBreakIsRefused) {
  const std::string file = "[DATA]\r\nLNB_0=1\r\n";
  const struct {
    const char* Name;
    std::string Section, Key, Value;
  } cases[] = {
      {"Value", "DATA", "LNB_0", "7\r\nLNB_1=8"},
      {"NewKey", "DATA", "LNB\n1", "7"},
      {"NewSection", "SAT\rELLITE", "Name_SAT_0", "Astra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(path_, file);
    clsIni ini = At(c.Section, c.Key);
    // Each case puts a CR or LF into the value, the key or the section name, any of which would
    // add lines to the file.
    ini.SetValue(c.Value);
    EXPECT_EQ(ini.LastReturnCode(), 0);
    EXPECT_EQ(ReadBytes(path_), file);
    ini.SetSection("DATA");
    ini.SetKey("LNB_0");
    // The refused write leaves the copy as the file is, and a plain write afterwards succeeds.
    EXPECT_EQ(ini.Value(), "1");
    ini.SetValue("2");
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(ReadBytes(path_), "[DATA]\r\nLNB_0=2\r\n");
  }
}

TEST_F(ClsIniTest, AReadIsCutAt254Characters) {
  clsIni ini = At("S", "k");
  ini.SetValue(std::string(300, 'v'));
  // Whatever length is stored, a read returns at most 254 characters.
  EXPECT_EQ(ini.Value(), std::string(254, 'v'));
}

TEST_F(ClsIniTest, TextIsWindows1252InTheFileAndNulsAreDropped) {
  clsIni ini = At("SATELLITE", "Name_SAT_0");
  // The UTF-8 input's two-byte accented letter becomes one Windows-1252 byte in the file, and the
  // embedded NUL is removed. The read converts back to UTF-8.
  ini.SetValue(std::string("M\xC3\xBCn\0chen", 9));
  EXPECT_EQ(ReadBytes(path_), "[SATELLITE]\r\nName_SAT_0=M\xFCnchen\r\n");
  EXPECT_EQ(ini.Value(), "M\xC3\xBCnchen");
}

TEST_F(ClsIniTest, ARefusedWriteOnlyLeavesZeroInTheReturnCode) {
  // A folder at the file's path makes the write fail.
  std::filesystem::create_directory(path_);
  clsIni ini = At("S", "k");
  ini.SetValue("1");
  EXPECT_EQ(ini.LastReturnCode(), 0);
  EXPECT_FALSE(ini.Success());
  // The failed write neither removes nor replaces the folder.
  EXPECT_TRUE(std::filesystem::is_directory(path_));
}

TEST_F(ClsIniTest, DeletingAndListing) {
  WriteBytes(path_, "[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk3=3\r\n");
  clsIni ini = At("A", "k1");
  // INISection lists the current section's keys, each ended by a NUL.
  EXPECT_EQ(ini.INISection(), std::string("k1\0k2\0", 6));
  EXPECT_EQ(ini.Sections(), std::string("A\0B\0", 4));
  std::vector<std::string> keys;
  std::int32_t count = -1;
  ini.EnumerateCurrentSection(keys, count);
  EXPECT_EQ(count, 2);
  // Both enumerations leave slot zero empty and put names from index 1. The count is the number of
  // names, 2 here, not the vector's size of 3.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "k1", "k2"}));
  ini.EnumerateAllSections(keys, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "A", "B"}));

  ini.DeleteKey();
  EXPECT_TRUE(ini.Success());
  EXPECT_EQ(ReadBytes(path_), "[A]\r\nk2=2\r\n[B]\r\nk3=3\r\n");
  // Setting INISection deletes the whole current section, whatever text is given.
  ini.SetINISection("ignored text");
  EXPECT_EQ(ReadBytes(path_), "[B]\r\nk3=3\r\n");
  ini.SetSection("B");
  ini.DeleteSection();
  // With the last section gone, the file is left with zero bytes.
  EXPECT_EQ(ReadBytes(path_), "");
}

TEST_F(ClsIniTest, LongListsAreCutToTheBuffer) {
  std::string file = "[A]\r\n";
  for (int i = 0; i < 1000; ++i) file += "key_number_" + std::to_string(i) + "=1\r\n";
  WriteBytes(path_, file);
  // The NUL-separated list of 1000 keys needs 130 + 1260 + 13500 = 14890 bytes, and it is cut to
  // 8190.
  EXPECT_EQ(At("A", "").INISection().size(), 8190u);
}

TEST_F(ClsIniTest, CLngDefault) {
  EXPECT_EQ(clsIni::CLngDefault("42", 7), 42);
  // Spaces around the number are allowed. Text that is no number, is empty, or is too large for 32
  // bits gives the default.
  EXPECT_EQ(clsIni::CLngDefault(" -3 ", 7), -3);
  EXPECT_EQ(clsIni::CLngDefault("FAIL", 7), 7);
  EXPECT_EQ(clsIni::CLngDefault("", 7), 7);
  EXPECT_EQ(clsIni::CLngDefault("99999999999", 7), 7);
}

// A window on a screen of 15360 x 11520 twips, 15 twips a pixel.
class FakeWindow : public WindowGeometry {
 public:
  State WindowState() const override { return state; }
  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  void Move(int l, int t, int w, int h) override {
    left = l, top = t, width = w, height = h;
    ++moves;
  }
  void Maximize() override { state = State::kMaximized; }
  // 15360 / 15 = 1024 and 11520 / 15 = 768 pixels.
  int ScreenWidth() const override { return 15360; }
  int ScreenHeight() const override { return 11520; }
  int PixelWidth() const override { return 15; }
  int PixelHeight() const override { return 15; }

  State state = State::kNormal;
  // These values are the ones the round trip saves, and they are what a load keeps when stored
  // values are missing or bad.
  int left = 1000, top = 1000, width = 11400, height = 9000, moves = 0;
};

TEST_F(ClsIniTest, FormPositionRoundTripAndStates) {
  FakeWindow window;
  clsIni ini = At("Window", "kept");
  ini.SaveFormPosition(window);
  EXPECT_TRUE(ini.Success());
  EXPECT_EQ(ini.Key(), "kept");
  // Five keys are written in this order, and the instance's own key stays as it was set.
  EXPECT_EQ(ReadBytes(path_),
            "[Window]\r\nMaximised=0\r\nLeft=1000\r\nTop=1000\r\nWidth=11400\r\nHeight=9000\r\n");

  window.state = WindowGeometry::State::kMaximized;
  ini.SaveFormPosition(window);  // keeps the normal position, marks it maximised
  EXPECT_EQ(At("Window", "Maximised").Value(), "1");
  window.state = WindowGeometry::State::kMinimized;
  const std::string before = ReadBytes(path_);
  ini.SaveFormPosition(window);
  // A minimised window is not saved, and the file keeps its previous bytes.
  EXPECT_EQ(ReadBytes(path_), before);

  FakeWindow other;
  other.left = other.top = 0;
  // The stored normal place is applied and then the window is maximised. The instance's key and
  // default are left as they were before the load.
  ini.LoadFormPosition(other, 11400, 9000);
  EXPECT_EQ(other.left, 1000);
  EXPECT_EQ(other.width, 11400);
  EXPECT_EQ(other.state, WindowGeometry::State::kMaximized);
  EXPECT_EQ(ini.Key(), "kept");
  EXPECT_EQ(ini.Default(), "");
}

TEST_F(ClsIniTest, LoadFormPositionKeepsTheWindowOnTheScreen) {
  const struct {
    const char* Name;
    std::string Stored;
    int MinWidth, Left, Top, Width, Height, Moves;
  } cases[] = {
      // Four pixels (60 twips) from the left and top edges.
      {"OffTheTopLeft", "Left=-500\r\nTop=10\r\nWidth=12000\r\nHeight=9500\r\n", 11400, 60, 60,
       12000, 9500, 1},
      // Moved left and up first, to just inside the right and bottom edges.
      {"OffTheBottomRight", "Left=9000\r\nTop=8000\r\nWidth=12000\r\nHeight=9500\r\n", 11400, 3300,
       1960, 12000, 9500, 1},
      // Then shrunk to the screen.
      {"TooWide", "Left=0\r\nTop=0\r\nWidth=20000\r\nHeight=9000\r\n", 11400, 60, 60, 15240, 9000,
       1},
      // Shrunk below the minimum: not moved at all.
      {"ScreenBelowTheMinimum", "Width=20000\r\n", 16000, 1000, 1000, 11400, 9000, 0},
      // Raised to the minimum size; missing or bad values keep the current ones.
      {"TooSmallAndBad", "Left=x\r\nWidth=100\r\n", 11400, 1000, 1000, 11400, 9000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(path_, "[W]\r\n" + c.Stored);
    FakeWindow window;
    clsIni ini = At("W", "");
    // The minimum size is MinWidth by 9000. In OffTheBottomRight, Left becomes 15360 - 60 - 12000
    // = 3300 and Top becomes 11520 - 60 - 9500 = 1960. In TooWide, Width becomes 15360 - 2 × 60 =
    // 15240.
    ini.LoadFormPosition(window, c.MinWidth, 9000);
    // moves counts Move calls: each case moves once, except when the screen is narrower than the
    // minimum width.
    EXPECT_EQ(window.moves, c.Moves);
    EXPECT_EQ(window.left, c.Left);
    EXPECT_EQ(window.top, c.Top);
    EXPECT_EQ(window.width, c.Width);
    EXPECT_EQ(window.height, c.Height);
    // No case stores a Maximised key, so no window is maximised.
    EXPECT_EQ(window.state, WindowGeometry::State::kNormal);
  }
}

}  // namespace
}  // namespace mxv

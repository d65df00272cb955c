// The help file reader on the help files that the build compiles, and on
// files that are damaged or no help files at all.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "support/not_a_file.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

using test::kDevicePath;
using test::ReadBytes;
using test::TempFolder;
using test::TestPipe;
using test::WriteBytes;

// The folder the build puts the help files in (beside the executables).
std::string HelpPath(const std::string& language) {
  return std::string(MXV316_HELP_DIR) + "/MXV316Config_" + language + ".chm";
}

const std::vector<std::string> kLanguages = {"de", "en", "cz"};
const std::vector<std::string> kTopics = {"MXV316_Kap2.htm", "MXV316_Kap4.htm", "MXV316_Kap5.htm"};

TEST(HelpFileTest, EachBuiltFileNamesItsStartPageAndContents) {
  for (const std::string& language : kLanguages) {
    const auto file = HelpFile::Open(HelpPath(language));
    ASSERT_NE(file, nullptr) << language;
    EXPECT_EQ(file->DefaultTopic(), "/index.htm") << language;
    EXPECT_EQ(file->ContentsFile(), "/toc.hhc") << language;
    EXPECT_FALSE(file->Title().empty()) << language;
    const std::vector<HelpContentsEntry> contents = file->Contents();
    ASSERT_EQ(contents.size(), 8u) << language;
    EXPECT_EQ(contents[0].Local, "/index.htm");
    EXPECT_EQ(contents[0].Depth, 0);
    EXPECT_EQ(contents[2].Local, "/MXV316_Kap2.htm");
    EXPECT_EQ(contents[2].Depth, 1);
  }
}

TEST(HelpFileTest, EachBuiltFileNamesItsLanguage) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"de", 0x407}, {"en", 0x409}, {"cz", 0x405}};
  for (const auto& [language, identifier] : cases) {
    const auto file = HelpFile::Open(HelpPath(language));
    ASSERT_NE(file, nullptr) << language;
    EXPECT_EQ(file->Language(), identifier) << language;
  }
}

TEST(HelpFileTest, EachBuiltFileHoldsTheThreeTopicsAndThePicture) {
  for (const std::string& language : kLanguages) {
    const auto file = HelpFile::Open(HelpPath(language));
    ASSERT_NE(file, nullptr) << language;
    for (const std::string& topic : kTopics) {
      const auto page = file->Read("/" + topic);
      ASSERT_TRUE(page.has_value()) << language << " " << topic;
      EXPECT_NE(page->find("charset=windows-1252"), std::string::npos) << language << " " << topic;
    }
    // Names inside the file match without regard to case, as the viewer's links may.
    EXPECT_TRUE(file->Contains("/mxv316_kap4.HTM")) << language;
    const auto picture = file->Read("/mxv316_signal_path.png");
    ASSERT_TRUE(picture.has_value()) << language;
    EXPECT_EQ(picture->substr(1, 3), "PNG");
    EXPECT_FALSE(file->Read("/no_such_page.htm").has_value());
  }
}

TEST(HelpFileTest, GermanTitleAndContentsAreDecodedFromWindows1252) {
  const auto file = HelpFile::Open(HelpPath("de"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Contents()[1].Name, "Das Hauptfenster im Überblick");
  const auto czech = HelpFile::Open(HelpPath("cz"));
  ASSERT_NE(czech, nullptr);
  EXPECT_EQ(czech->Contents()[0].Name, "Konfigurační program MXV316");
}

TEST(HelpFileTest, ForeignFileDoesNotOpen) {
  TempFolder folder;
  WriteBytes(folder.Path() / "plain.chm", "This is no compiled help file at all.");
  WriteBytes(folder.Path() / "empty.chm", "");
  EXPECT_EQ(HelpFile::Open(folder.File("plain.chm")), nullptr);
  EXPECT_EQ(HelpFile::Open(folder.File("empty.chm")), nullptr);
}

// The number of the AppError that opening throws; 0 when it throws none.
int OpenErrorNumber(const std::string& path) {
  try {
    HelpFile::Open(path);
  } catch (const AppError& e) {
    return e.Number();
  }
  return 0;
}

// What is no file is refused before it is opened, as every reader refuses it:
// a pipe without a writer would keep the open waiting for ever.
TEST(HelpFileTest, MissingFileAndWhatIsNoFileAreRefused) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "folder.chm");
  const TestPipe pipe(folder.Path(), "pipe.chm");
  ASSERT_TRUE(pipe.Made());
  struct Case {
    const char* What;
    std::string Path;
    int Number;
  };
  const std::vector<Case> cases = {
      {"missing", folder.File("missing.chm"), kErrFileNotFound},
      {"folder", folder.File("folder.chm"), kErrPathAccess},
      {"pipe", pipe.Path(), kErrPathAccess},
      {"device", kDevicePath, kErrPathAccess},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenErrorNumber(c.Path), c.Number) << c.What;
  EXPECT_TRUE(pipe.IsPipe());
}

std::uint32_t Le32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A help file whose description leads chmlib astray (a division by zero, a
// directory that runs in a circle) is refused before chmlib reads it.
TEST(HelpFileTest, DamagedFilesAreRefusedBeforeChmlibReadsThem) {
  TempFolder folder;
  const std::string original = ReadBytes(HelpPath("en"));
  ASSERT_GT(original.size(), 0x100u);
  const std::size_t control = original.find("LZXC");
  ASSERT_NE(control, std::string::npos);
  // The listing page the directory starts with: after the ITSP header, at its index head.
  const std::size_t directory = Le32At(original, 0x48);
  ASSERT_EQ(original.substr(directory, 4), "ITSP");
  const std::size_t blocks = directory + Le32At(original, directory + 8);
  const std::size_t blockLength = Le32At(original, directory + 16);
  const std::size_t head = blocks + Le32At(original, directory + 32) * blockLength;
  ASSERT_EQ(original.substr(head, 4), "PMGL");

  struct Damage {
    const char* Name;
    std::size_t At;
    std::uint32_t Value;
  };
  const std::vector<Damage> damages = {
      {"no windows per reset", control + 16, 0},
      {"a reset only every two million blocks", control + 16, 0x100000},
      {"a window of zero", control + 12, 0},
      {"a window that is no power of two", control + 12, 3},
      {"a reset interval of zero", control + 8, 0},
      {"a listing chain that leads back to itself", head + 16,
       static_cast<std::uint32_t>(Le32At(original, directory + 32))},
      {"a listing page with more free space than room", head + 4, 0x7FFFFFFF},
      {"directory blocks of zero bytes", directory + 16, 0},
  };
  for (const Damage& damage : damages) {
    std::string bytes = original;
    PutLe32(bytes, damage.At, damage.Value);
    WriteBytes(folder.Path() / "damaged.chm", bytes);
    EXPECT_EQ(HelpFile::Open(folder.File("damaged.chm")), nullptr) << damage.Name;
  }
  // A cut file opens or not, but whatever it lets read stays within the file.
  for (std::size_t size : {std::size_t{0x60}, original.size() / 2, original.size() - 1}) {
    WriteBytes(folder.Path() / "cut.chm", original.substr(0, size));
    const auto file = HelpFile::Open(folder.File("cut.chm"));
    if (file == nullptr) continue;
    for (const std::string& name : file->FileNames()) {
      const auto object = file->Read(name);
      if (object) {
        EXPECT_LE(object->size(), original.size()) << size << " " << name;
      }
    }
  }
}

struct SitemapCase {
  std::string Text;
  std::vector<HelpContentsEntry> Entries;
};

TEST(SitemapTest, EntriesCarryNameLocalAndDepth) {
  const std::string item =
      R"(<LI><OBJECT type="text/sitemap"><param name="Name" value="A"><param name="Local" value="a.htm"></OBJECT>)";
  const std::vector<SitemapCase> cases = {
      {"<UL>" + item + "</UL>", {{"A", "/a.htm", 0}}},
      {"<UL>" + item + "<UL>" + item + "</UL>" + item + "</UL>",
       {{"A", "/a.htm", 0}, {"A", "/a.htm", 1}, {"A", "/a.htm", 0}}},
      // Lower case, single quotes, unquoted values, spaces around "=".
      {"<ul><li><object type='text/sitemap'><param name = Name value = 'B &amp; C'>"
       "<param NAME=local VALUE=sub\\b.htm#x></object></ul>",
       {{"B & C", "/sub/b.htm", 0}}},
      // Windows-1252 bytes and character references in the name.
      {"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"\xDC"
       "bersicht &#269;esky\"><param name=\"Local\" value=\"u.htm\"></OBJECT></UL>",
       {{"Übersicht česky", "/u.htm", 0}}},
      // A folder without a page, the site properties and a comment are no pages.
      {"<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"X\"></OBJECT>"
       "<!-- <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Y\"></OBJECT> -->"
       "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Folder\"></OBJECT></UL>",
       {{"Folder", "", 0}}},
      // Only the first name counts; a quoted ">" does not end the tag.
      {"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"a > b\">"
       "<param name=\"Name\" value=\"other\"><param name=\"Local\" value=\"c.htm\"></OBJECT></UL>",
       {{"a > b", "/c.htm", 0}}},
      // Unbalanced lists never give a negative depth; broken text gives nothing.
      {"</UL></UL>" + item, {{"A", "/a.htm", 0}}},
      {"<OBJECT type=\"text/sitemap\"><param name=\"Name", {}},
      {"", {}},
  };
  for (const SitemapCase& c : cases) {
    const std::vector<HelpContentsEntry> entries = ParseSitemap(c.Text);
    ASSERT_EQ(entries.size(), c.Entries.size()) << c.Text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Name, c.Entries[i].Name) << c.Text;
      EXPECT_EQ(entries[i].Local, c.Entries[i].Local) << c.Text;
      EXPECT_EQ(entries[i].Depth, c.Entries[i].Depth) << c.Text;
    }
  }
}

TEST(DecodeHtmlTextTest, Windows1252AndReferencesBecomeUtf8) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"Ger\xE4te", "Geräte"},
      {"&amp;&lt;&gt;&quot;", "&<>\""},
      {"p&#345;evodn&#237;k", "převodník"},
      {"&#x10D;&#X10c;", "čČ"},
      {"1&nbsp;MHz", "1\xC2\xA0MHz"},
      {"&unknown; & &; &#;", "&unknown; & &; &#;"},
      {"&#0;&#xD800;&#99999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x80", "€"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeHtmlText(in), out) << in;
}

TEST(ResolveHelpPathTest, LinksResolveAgainstTheirPage) {
  struct Case {
    std::string Base, Link, Path;
  };
  const std::vector<Case> cases = {
      {"/index.htm", "MXV316_Kap2.htm", "/MXV316_Kap2.htm"},
      {"/index.htm", "MXV316_Kap2.htm#band", "/MXV316_Kap2.htm"},
      {"/sub/a.htm", "b.htm", "/sub/b.htm"},
      {"/sub/a.htm", "../b.htm", "/b.htm"},
      {"/sub/a.htm", "/c.htm", "/c.htm"},
      {"/a.htm", "../../x/./y.htm?q=1", "/x/y.htm"},
      {"/a.htm", "sub\\pic.png", "/sub/pic.png"},
      {"/a.htm", "ms-its:MXV316Config_en.chm::/MXV316_Kap4.htm", "/MXV316_Kap4.htm"},
      {"/a.htm", "mk:@MSITStore:C:\\x.chm::/p.htm", "/p.htm"},
      {"/", "MXV316_Kap5.htm", "/MXV316_Kap5.htm"},
      {"", "", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveHelpPath(c.Base, c.Link), c.Path) << c.Link;
}

}  // namespace
}  // namespace mxv

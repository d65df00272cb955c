/*
 * Tests the profile engine, ProfileText, and the file functions built on it. Two parameterized
 * suites feed byte strings into a fresh ProfileText and drive it through test::RunOnEngine: the
 * shared single-operation table from profile_cases.h, and sequences that run several operations in
 * order on one text. Both compare each result string and the final Bytes(). A separate test checks
 * that a write with a line break is refused as an AppError. The fixture tests use a temporary
 * folder to check how ReadProfileFile, ChangeProfileFile and LoadProfileFile treat missing,
 * refused, large and unreadable files.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_error.h"
#include "profile_cases.h"
#include "support/test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

class ProfileEngineTest : public ::testing::TestWithParam<test::EngineCase> {};

// Each row starts from its own copy of File, so no row sees another row's changes.
TEST_P(ProfileEngineTest, GivesTheProfileFunctionsResults) {
  const test::EngineCase& c = GetParam();
  ProfileText text(c.File);
  EXPECT_EQ(test::RunOnEngine(c.Op, text), c.Result);
  // An After of nullopt means the bytes must still equal the input exactly.
  EXPECT_EQ(text.Bytes(), c.After.value_or(c.File));
}

// The row's Name becomes the gtest parameter name, so every Name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ProfileEngineTest, ::testing::ValuesIn(test::ProfileEngineCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Cases of the engine's own: several operations on one text, each giving its
// result, and the bytes after the last. They reach section and key lines past
// look-alikes inside other lines, after removals, and beyond the few names a
// project asks for.
struct SequenceCase {
  const char* Name;
  std::string File;
  std::vector<test::ProfileOperation> Ops;
  // One expected result per operation, in the same order; the assertion in the test body checks
  // the two counts match.
  std::vector<std::string> Results;
  std::optional<std::string> After;  // nullopt: unchanged
};

class ProfileSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// The operations share one ProfileText, so each sees the changes of those before it, and results
// depend on their order.
TEST_P(ProfileSequenceTest, EachOperationGivesItsResult) {
  const SequenceCase& c = GetParam();
  ProfileText text(c.File);
  // Stopping here on a size mismatch keeps the loop from indexing Results past its end.
  ASSERT_EQ(c.Ops.size(), c.Results.size());
  for (std::size_t i = 0; i < c.Ops.size(); ++i) {
    EXPECT_EQ(test::RunOnEngine(c.Ops[i], text), c.Results[i]) << "operation " << i;
  }
  EXPECT_EQ(text.Bytes(), c.After.value_or(c.File));
  // BytesChanged must match whether After is given. In SameValueAgainChangesNothing both writes
  // report "changed", because RunOnEngine always says so for a write, yet the bytes and
  // BytesChanged stay as they were.
  EXPECT_EQ(text.BytesChanged(), c.After.has_value());
}

using test::DeleteKey;
using test::DeleteSection;
using test::Keys;
using test::Read;
using test::Sections;
using test::Write;

// Six keys, so lookups reach past the first few. "y" is absent, and "Q" still finds q=1 because
// names ignore case.
const std::string kSixKeys = "[S]\r\nq=1\r\nw=2\r\nz=3\r\nj=4\r\nx=5\r\nv=6\r\n";
// Six one-key sections, so lookups have to pass earlier sections that hold the same key "a".
const std::string kSixSections =
    "[Q]\r\na=1\r\n[W]\r\na=2\r\n[Z]\r\na=3\r\n[J]\r\na=4\r\n[X]\r\na=5\r\n[V]\r\na=6\r\n";

// Trace of ManySectionsWrittenAndRemoved: b=7 goes after a=2 in [W], [Y] with a=8 is added at the
// end, and then [Q] is removed. After that, "y" removes [Y] again, and writing Q adds a new [Q]
// after [V]. That is why the list ends "V|Q|". In RemovedSectionLeavesTheNextOfItsName, once the
// first [S] is gone the later [s] is the match, so b=2 is found and c=3 joins it.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileSequenceTest,
    ::testing::Values(
        SequenceCase{"SectionLinePastItsNameInsideOtherLines",
                     "k=[DATA]\r\n[X]\r\nv= [DATA]\r\n;[DATA]\r\n[DATA]\r\nLNB_0=1\r\n",
                     {Read("DATA", "LNB_0"), Read("X", "v"), Sections()},
                     {"1", "[DATA]", "X|DATA|"},
                     {}},
        SequenceCase{"SectionLineAfterBlanks",
                     "x=1\r\n \t[S]\r\nk=1\r\n",
                     {Read("S", "k"), Read("s", "K")},
                     {"1", "1"},
                     {}},
        SequenceCase{"SectionLineWithoutItsBracketAndEmptyName",
                     "[S\r\nk=1\r\n[]\r\nk=2\r\n[ ]\r\nk=3\r\n",
                     {Read("S", "k"), Read("", "k"), Read(" ", "k"), Sections()},
                     {"1", "2", "2", "S|||"},
                     {}},
        SequenceCase{"KeyPastItsNameInsideOtherLines",
                     "[S]\r\nx=LNB_0\r\n;LNB_0=3\r\nLNB_0 = 5\r\nLNB_0=6\r\n[T]\r\nLNB_0=7\r\n",
                     {Read("S", "LNB_0"), Read("S", "lnb_0"), Read("T", "LNB_0"), Keys("S")},
                     {"5", "5", "7", "x|LNB_0|LNB_0|"},
                     {}},
        SequenceCase{"ManyKeysOfOneSection",
                     kSixKeys,
                     {Read("S", "q"), Read("S", "w"), Read("S", "z"), Read("S", "j"),
                      Read("S", "x"), Read("S", "v"), Read("S", "y"), Read("S", "Q")},
                     {"1", "2", "3", "4", "5", "6", "<missing>", "1"},
                     {}},
        SequenceCase{"ManySections",
                     kSixSections,
                     {Read("Q", "a"), Read("W", "a"), Read("Z", "a"), Read("J", "a"),
                      Read("X", "a"), Read("V", "a"), Read("Y", "a"), Read("q", "a")},
                     {"1", "2", "3", "4", "5", "6", "<missing>", "1"},
                     {}},
        SequenceCase{
            "ManySectionsWrittenAndRemoved",
            kSixSections,
            {Write("W", "b", "7"), Write("Y", "a", "8"), DeleteSection("Q"), Read("Q", "a"),
             Read("Y", "a"), DeleteSection("y"), Write("Q", "a", "9"), Read("q", "A"), Sections()},
            {"changed", "changed", "changed", "<missing>", "8", "changed", "changed", "9",
             "W|Z|J|X|V|Q|"},
            "[W]\r\na=2\r\nb=7\r\n[Z]\r\na=3\r\n[J]\r\na=4\r\n[X]\r\na=5\r\n[V]\r\na=6\r\n"
            "[Q]\r\na=9\r\n"},
        SequenceCase{"RemovedSectionLeavesTheNextOfItsName",
                     "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n",
                     {DeleteSection("S"), Read("S", "b"), Read("S", "a"), Write("S", "c", "3")},
                     {"changed", "2", "<missing>", "changed"},
                     "[T]\r\n[s]\r\nb=2\r\nc=3\r\n"},
        SequenceCase{"NewKeyAfterTheLastLineLeftBeforeTheBlanks",
                     "[S]\r\na=1\r\n\r\nb=2\r\n\r\n[T]\r\n",
                     {DeleteKey("S", "b"), Write("S", "c", "3"), Read("S", "c")},
                     {"changed", "changed", "3"},
                     "[S]\r\na=1\r\nc=3\r\n\r\n\r\n[T]\r\n"},
        SequenceCase{"NewSectionAfterARemovedLastSectionWithoutLineEnd",
                     "[S]\r\na=1\r\n[T]\r\nb=2",
                     {DeleteSection("T"), Write("U", "c", "3")},
                     {"changed", "changed"},
                     "[S]\r\na=1\r\n[U]\r\nc=3\r\n"},
        SequenceCase{"LastLineEndedOnceForANewSectionAndThenAKey",
                     "[S]\r\na=1",
                     {Write("T", "b", "2"), Write("S", "c", "3"), Write("U", "d", "4")},
                     {"changed", "changed", "changed"},
                     "[S]\r\na=1\r\nc=3\r\n[T]\r\nb=2\r\n[U]\r\nd=4\r\n"},
        SequenceCase{"LinesBeforeTheFirstSectionWithoutLineEnd",
                     "; only a note",
                     {Read("S", "k"), Write("S", "k", "1"), Sections()},
                     {"<missing>", "changed", "S|"},
                     "; only a note\r\n[S]\r\nk=1\r\n"},
        SequenceCase{
            "SameValueAgainChangesNothing",
            "[S]\r\nk=1\r\n",
            {Write("S", "k", "1"), Write("s", "K", "1"), DeleteKey("S", "j"), DeleteSection("T")},
            {"changed", "changed", "unchanged", "unchanged"},
            {}},
        SequenceCase{"KeysAndSectionsOfChangedText",
                     "[S]\r\na=1\r\nb=2\r\n[T]\r\n",
                     {DeleteKey("S", "a"), Write("S", "c", "3"), Keys("S"), Write("N", "d", "4"),
                      Keys("N"), Sections()},
                     {"changed", "changed", "b|c|", "changed", "d|", "S|T|N|"},
                     "[S]\r\nb=2\r\nc=3\r\n[T]\r\n[N]\r\nd=4\r\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A name or value with a line break would make lines of its own: refused with
// the classic "invalid procedure call", naming what was refused, the text
// left as it was.
TEST(ProfileLineBreakTest, AWriteWithALineBreakIsRefused) {
  // Named is the opening of the expected description; control characters in it are written out as
  // backslash escapes.
  const struct {
    const char* Name;
    std::string Section, Key, Value, Named;
  } cases[] = {
      {"ValueWithLf", "S", "k", "a\nb", "The value of key \"k\" in section \"S\""},
      {"ValueWithCr", "S", "k", "a\rb", "The value of key \"k\" in section \"S\""},
      {"KeyWithCrLf", "S", "k\r\nx", "1", "The key name \"k\\r\\nx\" in section \"S\""},
      {"SectionWithLf", "S\n[T]", "k", "1", "The section name \"S\\n[T]\""},
      {"NewSectionWithCr", "N\r", "k", "1", "The section name \"N\\r\""},
  };
  const std::string file = "[S]\r\nk=old\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh text per case, so each refusal is checked against the untouched file.
    ProfileText text(file);
    try {
      text.Write(c.Section, c.Key, c.Value);
      // Reached only if Write returned without throwing.
      ADD_FAILURE() << "no refusal";
    } catch (const AppError& e) {
      // The number must be 5, and the description must be Named followed by the fixed sentence.
      EXPECT_EQ(e.Number(), 5);
      EXPECT_EQ(e.Description(),
                c.Named + " holds a line break, which a profile file cannot keep.");
    }
    // A refused write must leave the bytes, the changed flag and the old value exactly as they
    // were.
    EXPECT_EQ(text.Bytes(), file);
    EXPECT_FALSE(text.BytesChanged());
    EXPECT_EQ(text.Read("S", "k"), "old");
  }
}

// Each test gets its own TempFolder; Path names a file inside it, "p.cfg" unless told otherwise.
class ProfileFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "p.cfg") const { return folder_.File(name); }
  TempFolder folder_;
};

// A missing file reads as empty text, and reading it must not create the file.
TEST_F(ProfileFileTest, MissingFileReadsEmptyAndIsNotCreated) {
  EXPECT_FALSE(ReadProfileFile(Path()).Read("S", "k").has_value());
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// The first change creates the file with CRLF line ends; the second replaces only k's value,
// keeping the comment and the other key.
TEST_F(ProfileFileTest, ChangeCreatesTheFileAndKeepsOtherLines) {
  ChangeProfileFile(Path(), [](ProfileText& p) { p.Write("S", "k", "1"); });
  EXPECT_EQ(ReadBytes(Path()), "[S]\r\nk=1\r\n");
  WriteBytes(Path(), "; kept\r\n[S]\r\nk=1\r\nextra=x\r\n");
  ChangeProfileFile(Path(), [](ProfileText& p) { p.Write("S", "k", "2"); });
  EXPECT_EQ(ReadBytes(Path()), "; kept\r\n[S]\r\nk=2\r\nextra=x\r\n");
}

// The first Write succeeds in memory and the second throws. The file must still hold its original
// LF bytes, so nothing from the callback reaches disk when it throws.
TEST_F(ProfileFileTest, AChangeThatIsRefusedWritesNothing) {
  WriteBytes(Path(), "[S]\nk=1\n");
  EXPECT_THROW(ChangeProfileFile(Path(),
                                 [](ProfileText& p) {
                                   p.Write("S", "j", "2");
                                   p.Write("S", "k", "two\r\nlines");
                                 }),
               AppError);
  EXPECT_EQ(ReadBytes(Path()), "[S]\nk=1\n");
}

// Twenty thousand sections plus the project's section make a text of several hundred kilobytes.
// The test checks that it comes back byte for byte and that reads find both the last site and
// DATA.
TEST_F(ProfileFileTest, LoadReadsTheWholeFileOnce) {
  // Larger than any one read of it, with the project's sections last.
  std::string file;
  for (int i = 0; i < 20000; ++i) file += "[Site" + std::to_string(i) + "]\r\nNote=x\r\n";
  file += "[DATA]\r\nLNB_0=3\r\n";
  WriteBytes(Path(), file);
  const ProfileText text = LoadProfileFile(Path());
  EXPECT_EQ(text.Bytes(), file);
  EXPECT_EQ(text.Read("data", "lnb_0"), "3");
  EXPECT_EQ(text.Read("Site19999", "Note"), "x");
  // A missing file loads as empty bytes, but a directory under that name throws AppError.
  EXPECT_EQ(LoadProfileFile(Path("missing.cfg")).Bytes(), "");
  std::filesystem::create_directory(Path("folder.cfg"));
  EXPECT_THROW(LoadProfileFile(Path("folder.cfg")), AppError);
}

// A directory stands where the file should be, so the change throws, and the directory must still
// be there afterwards.
TEST_F(ProfileFileTest, ChangeOfAFileThatCannotBeReadKeepsIt) {
  std::filesystem::create_directory(Path());
  EXPECT_THROW(ChangeProfileFile(Path(), [](ProfileText& p) { p.Write("S", "k", "1"); }), AppError);
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

}  // namespace
}  // namespace mxv

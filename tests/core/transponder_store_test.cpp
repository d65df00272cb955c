/*
 * Checks that TransponderStore keeps four text groups in a flat file of 84-byte records, each a
 * little-endian 32-bit index followed by four 20-byte fields, and that its counts and reads follow
 * from those bytes. Writing an entry fills any missing records with zero bytes and leaves the
 * other fields of its record as they were. Text goes to disk as Windows-1252 padded with spaces,
 * and comes back as UTF-8 with trailing spaces cut. Expected files are built with Field and Record
 * and compared byte for byte through ReadBytes. Each TEST_F gets a fresh scratch folder, so no
 * file exists before its first write.
 */
#include "core/transponder_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app_error.h"
#include "support/test_folder.h"

namespace mxv {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Builds a written field: the given bytes followed by spaces up to 20, so Field("10714") is the
// five digits plus 15 spaces.
std::string Field(const std::string& bytes) { return bytes + std::string(20 - bytes.size(), ' '); }
// A field no write has touched is 20 zero bytes, and the counts skip such fields.
const std::string kZeroField(20, '\0');

// Builds one 84-byte record: the index as four bytes, then the V0, H0, V22 and H22 fields in that
// order.
std::string Record(std::int32_t index, const std::string& v0, const std::string& h0,
                   const std::string& v22, const std::string& h22) {
  std::string r;
  // Byte i holds bits 8i to 8i+7, lowest first, so index 0x0102 gives 02 01 00 00.
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<char>((index >> (8 * i)) & 0xFF));
  return r + v0 + h0 + v22 + h22;
}

class TransponderStoreTest : public ::testing::Test {
 protected:
  // Declared before path_ and store_ because members are built in declaration order: the path
  // needs the folder, and the store needs the path.
  TempFolder folder_;
  std::string path_ = folder_.File("Test.db");
  TransponderStore store_{path_};
};

// Constructing the store creates no file, and reading an absent entry gives an empty text.
TEST_F(TransponderStoreTest, EmptyStoreWithoutFile) {
  EXPECT_EQ(store_.ListCount(), 0);
  EXPECT_EQ(store_.AnzTP_V0(), 0);
  EXPECT_EQ(store_.AnzTP_H22(), 0);
  EXPECT_EQ(store_.tTp_H0(0), "");
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(TransponderStoreTest, RecordLayoutOnDisk) {
  store_.SetTp_H0(0, "10714");
  store_.SetTp_V22(1, "12188");
  store_.SetTp_H22(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // cut to 20
  store_.SetTp_V0(1, "");                             // an empty text is 20 spaces

  // Record 0 has only H0 and H22 set and record 1 only V0 and V22, so each untouched field stays
  // zero bytes.
  const std::string expected =
      Record(0, kZeroField, Field("10714"), kZeroField, "ABCDEFGHIJKLMNOPQRST") +
      Record(1, Field(""), kZeroField, Field("12188"), kZeroField);
  EXPECT_EQ(ReadBytes(path_), expected);
  EXPECT_EQ(store_.ListCount(), 2);
  EXPECT_EQ(store_.tTp_H22(0), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(store_.tTp_V0(1), "");
  EXPECT_EQ(store_.AnzTP_V0(), 1);  // the space-filled field counts, zero bytes do not
}

TEST_F(TransponderStoreTest, IndexFieldIsLittleEndian) {
  store_.SetTp_V0(0x0102, "x");
  const std::string bytes = ReadBytes(path_);
  // Index 0x0102 is 258, so the file holds records 0 to 258: 259 * 84 = 21756 bytes.
  ASSERT_EQ(bytes.size(), 0x0103u * 84);
  EXPECT_EQ(bytes.substr(0x0102 * 84, 4), std::string("\x02\x01\x00\x00", 4));
  // The records before it were never written: all zero bytes.
  EXPECT_EQ(bytes.substr(0, 84), std::string(84, '\0'));
  EXPECT_EQ(store_.AnzTP_V0(), 1);
  // ListCount counts records, 259 here, while the V0 count only counts fields that are not all
  // zero bytes.
  EXPECT_EQ(store_.ListCount(), 0x0103);
}

TEST_F(TransponderStoreTest, TextIsWindows1252OnDiskAndUtf8Inside) {
  store_.SetTp_V0(0, "Caf\xC3\xA9 \xE2\x82\xAC");  // "Café €"
  store_.SetTp_H0(0, "\xE2\x88\x9E");              // no such character in Windows-1252
  // Offset 4 is the V0 field of record 0; é is stored as byte 0xE9 and € as byte 0x80.
  EXPECT_EQ(ReadBytes(path_).substr(4, 20), Field("Caf\xE9 \x80"));
  EXPECT_EQ(store_.tTp_V0(0), "Caf\xC3\xA9 \xE2\x82\xAC");
  // A character Windows-1252 lacks is stored as '?' and so reads back as '?'.
  EXPECT_EQ(store_.tTp_H0(0), "?");
  // A fresh store over the same file reads the same.
  TransponderStore again(path_);
  EXPECT_EQ(again.tTp_V0(0), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(TransponderStoreTest, ReadingTrimsTrailingSpacesOnly) {
  store_.SetTp_V22(0, "  12 188  ");
  // Leading and inner spaces survive; only the padding end is trimmed.
  EXPECT_EQ(store_.tTp_V22(0), "  12 188");
}

// Writing V0 entry 3 when only H0 entries 0 to 5 exist.
TEST_F(TransponderStoreTest, WriteIntoExistingRecordKeepsOtherGroups) {
  for (int i = 0; i < 6; ++i) store_.SetTp_H0(i, std::to_string(10700 + i));
  store_.SetTp_V0(3, "11000");
  EXPECT_EQ(store_.tTp_H0(3), "10703");
  EXPECT_EQ(store_.tTp_V0(3), "11000");
  EXPECT_EQ(store_.AnzTP_V0(), 1);
  EXPECT_EQ(store_.AnzTP_H0(), 6);
  // The H0 writes made six records, and the V0 write reused record 3 instead of adding one.
  EXPECT_EQ(store_.ListCount(), 6);
  EXPECT_EQ(store_.tTp_V0(0), "");  // never written
  EXPECT_EQ(ReadBytes(path_).substr(3 * 84, 84),
            Record(3, Field("11000"), Field("10703"), kZeroField, kZeroField));
}

// The two trailing bytes make the file 170 bytes long, which still counts as two whole records.
TEST_F(TransponderStoreTest, ReadsAFileItDidNotWrite) {
  WriteBytes(path_, Record(0, Field("10744"), kZeroField, kZeroField, Field("12000")) +
                        Record(1, kZeroField, kZeroField, kZeroField, Field("12100")) +
                        "\x01\x02");  // a partial record is not a record
  EXPECT_EQ(store_.ListCount(), 2);
  EXPECT_EQ(store_.AnzTP_H22(), 2);
  EXPECT_EQ(store_.tTp_H22(1), "12100");
  store_.SetTp_V0(1, "10800");
  // Rewriting V0 of record 1 keeps the H22 bytes that came from the foreign file.
  EXPECT_EQ(store_.tTp_H22(1), "12100");
  EXPECT_EQ(store_.tTp_V0(1), "10800");
}

TEST_F(TransponderStoreTest, ClearDeletesTheFile) {
  store_.SetTp_V0(0, "10744");
  store_.Clear();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(store_.ListCount(), 0);
  EXPECT_EQ(store_.tTp_V0(0), "");
  store_.Clear();  // no file: nothing to do
  store_.SetTp_H0(1, "10900");
  // After Clear, writing index 1 builds records 0 and 1 again, with record 0 all zero.
  EXPECT_EQ(store_.ListCount(), 2);
  EXPECT_EQ(store_.AnzTP_H0(), 1);
}

TEST_F(TransponderStoreTest, NegativeIndexIsRefused) {
  try {
    store_.SetTp_V0(-1, "1");
    FAIL() << "no error";
  } catch (const AppError& e) {
    // A negative index raises AppError 63 for both writing and reading, and neither call makes a
    // file.
    EXPECT_EQ(e.Number(), 63);
  }
  EXPECT_THROW(store_.tTp_V0(-5), AppError);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// Links are Linux's here: Wine makes no symbolic links, and the Windows
// scratch folder is the user's own.
#ifndef _WIN32
TEST_F(TransponderStoreTest, DoesNotFollowALinkPlantedAtItsPath) {
  const std::string target = folder_.File("elsewhere");
  WriteBytes(target, "keep");
  std::filesystem::create_symlink(target, path_);
  // Writing through a symbolic link at the store's path is refused with AppError, and the link
  // target keeps its bytes.
  EXPECT_THROW(store_.SetTp_V0(0, "10744"), AppError);
  EXPECT_EQ(ReadBytes(target), "keep");
}
#endif

// Without its scratch folder (or with a full disk) the store still answers.
TEST(TransponderStoreScratchTest, GroupsAreKeptWhenTheFileCannotBeWritten) {
  TempFolder folder;
  // The parent folder is missing, so the file cannot be written, yet the store must serve the
  // groups from memory and must not create the folder.
  TransponderStore store(folder.File("absent/Test.db"));
  TransponderGroups groups;
  groups[static_cast<std::size_t>(TransponderGroup::kH0)] = {"10714", "10729"};
  store.StoreGroups(groups);
  EXPECT_EQ(store.AnzTP_H0(), 2);
  EXPECT_EQ(store.tTp_H0(1), "10729");
  EXPECT_EQ(store.AnzTP_V0(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("absent")));
}

// name becomes the test name suffix; groups holds one list of texts per TransponderGroup, indexed
// by the group's numeric value.
struct StoreGroupsCase {
  const char* name;
  TransponderGroups groups;
};

class StoreGroupsTest : public ::testing::TestWithParam<StoreGroupsCase> {};

// One write of all groups gives the very bytes of writing entry by entry.
TEST_P(StoreGroupsTest, SameBytesAsEntryByEntry) {
  const TransponderGroups& groups = GetParam().groups;
  TempFolder folder;
  TransponderStore oneByOne(folder.File("one.db"));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t n = 0; n < groups[g].size(); ++n) {
      // Array slot g is the TransponderGroup with value g, and entry n goes to record n.
      oneByOne.SetEntry(static_cast<TransponderGroup>(g), static_cast<std::int32_t>(n),
                        groups[g][n]);
    }
  }
  TransponderStore batch(folder.File("batch.db"));
  // If StoreGroups merged instead of replacing, index 40 would keep 41 records and the ListCount
  // check below would differ.
  batch.SetTp_V0(40, "stale");  // replaced, not merged
  batch.StoreGroups(groups);

  // Byte equality also covers the padding, the zero fields of shorter groups and the record count.
  EXPECT_EQ(ReadBytes(folder.File("batch.db")), ReadBytes(folder.File("one.db")));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto group = static_cast<TransponderGroup>(g);
    EXPECT_EQ(batch.Count(group), oneByOne.Count(group));
    for (std::int32_t n = 0; n < batch.Count(group); ++n) {
      EXPECT_EQ(batch.Entry(group, n), oneByOne.Entry(group, n));
    }
  }
  EXPECT_EQ(batch.ListCount(), oneByOne.ListCount());

  // One entry changed after the whole list: the rest of its record and of the
  // list stays as stored.
  batch.SetTp_H22(1, "edited");
  oneByOne.SetTp_H22(1, "edited");
  EXPECT_EQ(ReadBytes(folder.File("batch.db")), ReadBytes(folder.File("one.db")));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto group = static_cast<TransponderGroup>(g);
    ASSERT_EQ(batch.Count(group), oneByOne.Count(group));
    for (std::int32_t n = 0; n < batch.Count(group); ++n) {
      EXPECT_EQ(batch.Entry(group, n), oneByOne.Entry(group, n));
    }
  }
}

// DifferentLengths gives group 1 four entries, so both stores hold four records, and the shorter
// groups 0 and 3 leave zero fields in the records past their last entry.
INSTANTIATE_TEST_SUITE_P(
    Groups, StoreGroupsTest,
    ::testing::Values(
        StoreGroupsCase{"OneGroup", {{{"10714", "10729"}, {}, {}, {}}}},
        StoreGroupsCase{
            "DifferentLengths",
            {{{"10714"}, {"10729", "10744", "10758", "10773"}, {}, {"12188", "12207", "12226"}}}},
        StoreGroupsCase{"LongAndNonAsciiTexts",
                        {{{"123456789012345678901234567890", "short"},
                          {"\xC3\x84\xC3\x96\xC3\x9C \xE2\x82\xAC 0123456789abcdefgh"},
                          {"", "   ", "x"},
                          {}}}},
        // The file is written in slices of records: a list longer than one.
        StoreGroupsCase{"LongerThanOneSliceOfRecords",
                        [] {
                          TransponderGroups groups;
                          // Group 0 gives 5000 records; group 3 stops at 4097, so every record
                          // from there on has a zero group-3 field.
                          for (int n = 0; n < 5000; ++n) groups[0].push_back(std::to_string(n));
                          for (int n = 0; n < 4097; ++n)
                            groups[3].push_back("H" + std::to_string(n));
                          return groups;
                        }()}),
    [](const auto& info) { return std::string(info.param.name); });

// StoreGroups with every group empty replaces the stored entries and leaves no file at all, as
// Clear does.
TEST_F(TransponderStoreTest, StoringNoEntriesLeavesNoFile) {
  store_.SetTp_V0(0, "10744");
  store_.StoreGroups({});
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(store_.AnzTP_V0(), 0);
  EXPECT_EQ(store_.ListCount(), 0);
}

}  // namespace
}  // namespace mxv

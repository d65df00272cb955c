/*
 * Tests FileRegistryStore, which keeps registry keys and values in a REGEDIT4 text file and hands
 * out RegistryKey handles opened with access bits. The fixture points a store at registry.reg in a
 * temporary folder and wraps OpenKey with the access each call needs, so most tests write raw
 * bytes, call through the store, and compare the file byte for byte. Outside a session every call
 * reads the file again; inside a RegistrySession reads are answered from one reading, while a
 * change still rereads the file first. On non-Windows builds further tests run the store as a user
 * without write rights and check how the file's path follows the environment.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/test_folder.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// In the rights table below, 0x1 allows queries, 0x2 allows setting and deleting values, and 0x4
// allows creating sub-keys; 0x3F covers all of them.
constexpr std::uint32_t kAllRights = 0x3F;
// Every file the store writes starts with these bytes, as the expected outputs show; an empty
// registry written back is just this header.
const std::string kHead = "REGEDIT4\r\n\r\n";
const std::string kTestKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n";

// Data is kept as raw bytes: dword:0000002a reads as "\x2a\0\0\0" and FFFFFFFE as
// "\xFE\xFF\xFF\xFF", so a DWORD is four bytes with the lowest first.
RegistryValue Value(std::uint32_t type, const std::string& data) { return {type, data}; }

class RegistryStoreTest : public ::testing::Test {
 protected:
  // Write and Read go to the bytes on disk directly, bypassing the store, so a test can stand in
  // for another program changing the file.
  std::string File() const { return folder_.File("registry.reg"); }
  void Write(const std::string& bytes) { WriteBytes(File(), bytes); }
  std::string Read() const { return ReadBytes(File()); }

  // Opens with query rights alone; gives nullopt both when the key does not open and when the
  // value is missing.
  std::optional<RegistryValue> Query(const std::string& path, const std::string& name,
                                     int root = kHkeyLocalMachine) {
    const auto key = store_.OpenKey(root, path, kKeyQueryValue);
    return key ? key->QueryValue(name) : std::nullopt;
  }
  // False when the key does not open for setting or when SetValue refuses the name or value.
  bool Set(const std::string& path, const std::string& name, const RegistryValue& value,
           int root = kHkeyLocalMachine) {
    const auto key = store_.OpenKey(root, path, kKeySetValue);
    return key && key->SetValue(name, value);
  }
  // The new key asks for all rights; also true for a key that already exists, even one spelled in
  // other letter case.
  bool Create(const std::string& parent, const std::string& name, int root = kHkeyLocalMachine) {
    const auto key = store_.OpenKey(root, parent, kKeyCreateSubKey);
    return key && key->CreateSubKey(name, kAllRights) != nullptr;
  }
  // A key counts as existing when it opens for query; on a file that is no registry file the root
  // still opens this way.
  bool Exists(const std::string& path, int root = kHkeyLocalMachine) {
    return store_.OpenKey(root, path, kKeyQueryValue) != nullptr;
  }

  TempFolder folder_;
  // Declared after folder_, so the temporary folder is constructed first and its path exists when
  // the store is built.
  FileRegistryStore store_{folder_.File("registry.reg")};
};

// One value line placed under kTestKey, the name to query for it, and the value it must read as.
struct ReadCase {
  const char* Line;
  const char* Name;
  RegistryValue Expected;
};

TEST_F(RegistryStoreTest, ReadsEveryValueForm) {
  using namespace std::string_literals;
  // Of note: a short dword such as 2a is widened to four bytes, hex(n) takes n in hex as the value
  // type, so hex(b) gives type 11, spaces around names, '=' and hex items are allowed, and a
  // trailing backslash continues a hex list on the next line with either line end.
  const ReadCase cases[] = {
      {R"("S"="plain")", "S", Value(kRegString, "plain")},
      {R"("S"="a \"q\" b\\c")", "S", Value(kRegString, R"(a "q" b\c)")},
      {R"("S"="")", "S", Value(kRegString, "")},
      {R"("S"="\x")", "S", Value(kRegString, R"(\x)")},  // any other escape stays
      {"\"S\"=\"caf\xE9\"", "S", Value(kRegString, "caf\xE9")},
      {R"(@="default")", "", Value(kRegString, "default")},
      {R"("Na\"me"="x")", "Na\"me", Value(kRegString, "x")},
      {R"(  "S" = "spaced"  )", "S", Value(kRegString, "spaced")},
      {"\"D\"=dword:0000002a", "D", Value(kRegDword, "\x2a\0\0\0"s)},
      {"\"D\"=DWORD:FFFFFFFE", "D", Value(kRegDword, "\xFE\xFF\xFF\xFF")},
      {"\"D\"=dword:2a", "D", Value(kRegDword, "\x2a\0\0\0"s)},
      {"\"B\"=hex:1a,05", "B", Value(kRegBinary, "\x1a\x05")},
      {"\"B\"=hex: 1A , 5", "B", Value(kRegBinary, "\x1a\x05")},
      {"\"B\"=hex:", "B", Value(kRegBinary, "")},
      {"\"E\"=hex(2):25,50,41,54,48,25,00", "E", Value(kRegExpandString, "%PATH%\0"s)},
      {"\"M\"=hex(7):61,00,e9,00,00", "M", Value(kRegMultiString, "a\0\xE9\0\0"s)},
      {"\"S\"=hex(1):31", "S", Value(kRegString, "1")},
      {"\"Q\"=hex(b):01,00,00,00,00,00,00,00", "Q", Value(11, "\x01\0\0\0\0\0\0\0"s)},
      {"\"B\"=hex:01,02,\\\r\n  03,04", "B", Value(kRegBinary, "\x01\x02\x03\x04")},
      {"\"B\"=hex:01,\\\n  02,\\\n  03", "B", Value(kRegBinary, "\x01\x02\x03")},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // The whole file is rewritten per case, so no case can see a value left by another.
    Write(kHead + kTestKey + c.Line + "\r\n\r\n");
    EXPECT_EQ(Query("SOFTWARE\\Test", c.Name), c.Expected);
  }
}

TEST_F(RegistryStoreTest, LfLineEndsReadTheSame) {
  // Only LF line ends and no blank line after the last value.
  Write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"S\"=\"x\"\n\"D\"=dword:00000001\n");
  EXPECT_EQ(Query("SOFTWARE\\Test", "S"), Value(kRegString, "x"));
  EXPECT_EQ(Query("SOFTWARE\\Test", "D"), Value(kRegDword, std::string("\x01\0\0\0", 4)));
}

TEST_F(RegistryStoreTest, WritesTheExportFormatByteForByte) {
  using namespace std::string_literals;
  // Creating a two-part path under the root in one call also writes a key line for SOFTWARE, which
  // then heads the expected file.
  ASSERT_TRUE(Create("", "SOFTWARE\\Test"));
  ASSERT_TRUE(Create("", "Software", kHkeyCurrentUser));
  const struct {
    const char* Name;
    RegistryValue Value;
  } values[] = {
      {"Text", Value(kRegString, R"(a "q" b\c)")},
      {"Number", Value(kRegDword, "\x2a\0\0\0"s)},
      {"Bytes", Value(kRegBinary, "\x1a\x05")},
      {"Path", Value(kRegExpandString, "%PATH%\0"s)},
      {"List", Value(kRegMultiString, "a\0b\0\0"s)},
      {"", Value(kRegString,
                 "d\xE9"
                 "f")},
      {"Nul", Value(kRegString, "a\0"s)},
      {"Short", Value(kRegDword, "\x01")},
      {"Q", Value(11, "\xFF")},
  };
  // Values the quoted or dword forms cannot hold exactly fall back to hex: a string ending in NUL
  // as hex(1), a one-byte DWORD as hex(4), type 11 as hex(b); the empty name is written as @.
  for (const auto& v : values) ASSERT_TRUE(Set("SOFTWARE\\Test", v.Name, v.Value)) << v.Name;
  // A value set again keeps its place and its spelling.
  ASSERT_TRUE(Set("SOFTWARE\\Test", "TEXT", Value(kRegString, R"(a "q" b\c)")));
  // Each key line is followed by its values and one blank line; the HKEY_CURRENT_USER key, created
  // after the local-machine keys, comes after their whole family.
  EXPECT_EQ(Read(),
            "REGEDIT4\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
            "\"Text\"=\"a \\\"q\\\" b\\\\c\"\r\n"
            "\"Number\"=dword:0000002a\r\n"
            "\"Bytes\"=hex:1a,05\r\n"
            "\"Path\"=hex(2):25,50,41,54,48,25,00\r\n"
            "\"List\"=hex(7):61,00,62,00,00\r\n"
            "@=\"d\xE9"
            "f\"\r\n"
            "\"Nul\"=hex(1):61,00\r\n"
            "\"Short\"=hex(4):01\r\n"
            "\"Q\"=hex(b):ff\r\n"
            "\r\n"
            "[HKEY_CURRENT_USER\\Software]\r\n"
            "\r\n");
}

TEST_F(RegistryStoreTest, EveryValueTypeSurvivesWriteAndReread) {
  using namespace std::string_literals;
  // Every byte value from 0 to 255 once, for the binary and type 11 cases.
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  std::string printable;  // every byte that may stand between quotes
  // Starts at 1, so NUL is left out as well as CR and LF; those are tested in separate values
  // below.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') printable += static_cast<char>(b);
  }
  // Includes data no quoted string can hold (CR LF, a trailing NUL), DWORDs of two and five bytes,
  // and types 0 and 0xFFFFFFFF, so each must come back unchanged whatever form the writer picks.
  const RegistryValue values[] = {
      Value(kRegString, ""),
      Value(kRegString, printable),
      Value(kRegString, R"(\" \\ "" \)"),
      Value(kRegString, "line\r\nbreak"),
      Value(kRegString, "terminated\0"s),
      Value(kRegExpandString, "%TEMP%\\x\0"s),
      Value(kRegExpandString, ""),
      Value(kRegMultiString, "one\0two\0\0"s),
      Value(kRegBinary, allBytes),
      Value(kRegBinary, ""),
      Value(kRegDword, "\x00\x00\x00\x80"s),
      Value(kRegDword, "\x01\x02"s),
      Value(kRegDword, "12345"),
      Value(0, "\0"s),
      Value(11, allBytes),
      Value(0xFFFFFFFF, "x"),
  };
  // The empty name is written as @, the second needs quote and backslash escapes, and the last
  // carries non-ASCII bytes.
  const char* names[] = {"Plain", "", "Quote\" and \\",
                         "Gr\xC3\xB6\xC3\x9F"
                         "e"};
  ASSERT_TRUE(Create("", "SOFTWARE\\Test"));
  for (const char* name : names) {
    for (const RegistryValue& value : values) {
      SCOPED_TRACE(std::string(name) + " type " + std::to_string(value.Type));
      // Setting a name again replaces its earlier value, so each name holds only the latest value
      // of the inner loop.
      ASSERT_TRUE(Set("SOFTWARE\\Test", name, value));
      // A new store object: nothing comes from memory.
      FileRegistryStore again(File());
      const auto key = again.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kKeyQueryValue);
      ASSERT_TRUE(key);
      EXPECT_EQ(key->QueryValue(name), value);
      // Writing what was read gives the same file again.
      const std::string before = Read();
      // Writing back exactly what was read must leave every byte as it was, so the written form is
      // the same each time for the same value.
      ASSERT_TRUE(Set("SOFTWARE\\Test", name, *key->QueryValue(name)));
      EXPECT_EQ(Read(), before);
    }
  }
}

TEST_F(RegistryStoreTest, MissingFileIsAnEmptyRegistryOfSevenRoots) {
  // Roots are numbered from 0 to kRegistryRootCount minus one; any number outside that range does
  // not open.
  for (int root = 0; root < kRegistryRootCount; ++root) EXPECT_TRUE(Exists("", root)) << root;
  EXPECT_FALSE(Exists("", -1));
  EXPECT_FALSE(Exists("", kRegistryRootCount));
  EXPECT_FALSE(Exists("SOFTWARE"));
  EXPECT_FALSE(Query("", "Language"));
  EXPECT_FALSE(fs::exists(File()));  // opening and reading write nothing
}

TEST_F(RegistryStoreTest, FirstWriteCreatesTheFileAndItsFolders) {
  // The folders config/mxv316 do not exist yet; the first change must create them.
  FileRegistryStore nested(folder_.File("config/mxv316/registry.reg"));
  const auto root = nested.OpenKey(kHkeyCurrentUser, "", kKeyCreateSubKey);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->CreateSubKey("Software", kAllRights));
  // Only the written key appears: no key line for an untouched root.
  EXPECT_EQ(ReadBytes(folder_.Path() / "config/mxv316/registry.reg"),
            kHead + "[HKEY_CURRENT_USER\\Software]\r\n\r\n");
}

TEST_F(RegistryStoreTest, NamesIgnoreLetterCase) {
  // The root is in small letters and the names in mixed case, yet queries in other letter cases
  // find them.
  Write(kHead + "[hkey_local_machine\\SOFTWARE\\Quenby]\r\n\"Language\"=\"2\"\r\n\r\n");
  EXPECT_EQ(Query("software\\QUENBY", "LANGUAGE"), Value(kRegString, "2"));
  EXPECT_TRUE(Create("Software", "quenby"));  // exists: nothing to write
  ASSERT_TRUE(Set("SOFTWARE\\quenby", "language", Value(kRegString, "0")));
  // The stored spellings Quenby and Language stay, only the value changes, and the root comes out
  // in capitals.
  EXPECT_EQ(Read(), kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby]\r\n\"Language\"=\"0\"\r\n\r\n");
}

TEST_F(RegistryStoreTest, KeysExistThroughTheirSubKeysAndNewKeyLinesJoinTheirFamily) {
  Write(kHead +
        "[HKEY_LOCAL_MACHINE\\A\\B\\C]\r\n\r\n"
        "[HKEY_CURRENT_USER\\Other]\r\n\r\n");
  // A has no key line of its own; it exists because the line for A\B\C implies every key above it.
  EXPECT_TRUE(Exists("A"));
  EXPECT_TRUE(Exists("a\\b"));
  EXPECT_FALSE(Exists("A\\B\\C\\D"));
  // A key line for A\B does not make A\BB exist: a path matches only up to a backslash.
  EXPECT_FALSE(Exists("A\\BB"));
  EXPECT_FALSE(Query("A", "x"));
  // A key without a key line gets one before its sub-keys.
  ASSERT_TRUE(Set("A", "x", Value(kRegString, "1")));
  // A new sub-key goes after the last key line of its family.
  ASSERT_TRUE(Create("A", "D"));
  // Z goes after the whole A family, including the new A\D keys, and before the HKEY_CURRENT_USER
  // keys.
  ASSERT_TRUE(Create("", "Z"));
  // Several components at once, parent first.
  ASSERT_TRUE(Create("A\\D", "E\\F"));
  EXPECT_EQ(Read(), kHead +
                        "[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=\"1\"\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\B\\C]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\D]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\D\\E]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\D\\E\\F]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\Z]\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Other]\r\n\r\n");
}

TEST_F(RegistryStoreTest, BadNamesAndPathsAreRefused) {
  Write(kHead + kTestKey + "\r\n");
  const std::string before = Read();
  // A leading, trailing or doubled backslash makes an empty component, so each of these paths is
  // refused.
  for (const char* path : {"\\SOFTWARE", "SOFTWARE\\", "SOFTWARE\\\\Test", "SOFTWARE\\Test\\"}) {
    EXPECT_FALSE(Exists(path)) << path;
  }
  // A multi-part name such as "E\F" is allowed (see the test above), but not one with an empty
  // part, CR or LF.
  for (const char* name : {"a\\", "\\a", "a\\\\b", "a\rb", "a\nb"}) {
    EXPECT_FALSE(Create("SOFTWARE", name)) << name;
  }
  EXPECT_FALSE(Set("SOFTWARE\\Test", "line\nbreak", Value(kRegString, "x")));
  // The name has a NUL inside; the string is built with an explicit length so the NUL is not cut
  // off.
  EXPECT_FALSE(Set("SOFTWARE\\Test", std::string("nul\0", 4), Value(kRegString, "x")));
  // None of the refused calls touched the file.
  EXPECT_EQ(Read(), before);
}

// An access mask and which of the four operations it must allow.
struct RightsCase {
  std::uint32_t Access;
  bool Query, SetValue, Delete, Create;
};

TEST_F(RegistryStoreTest, AKeyDoesOnlyWhatItWasOpenedFor) {
  // 0x2 allows both setting and deleting values; 0x8 alone allows none of the four.
  const RightsCase cases[] = {
      {0x3F, true, true, true, true},    {0x1, true, false, false, false},
      {0x2, false, true, true, false},   {0x4, false, false, false, true},
      {0x8, false, false, false, false},
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.Access);
    // Rewritten per case, so a change made under one mask cannot show under the next.
    Write(kHead + kTestKey + "\"V\"=\"old\"\r\n\"W\"=\"w\"\r\n\r\n");
    const auto key = store_.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", c.Access);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->QueryValue("V").has_value(), c.Query);
    EXPECT_EQ(key->SetValue("V", Value(kRegString, "new")), c.SetValue);
    EXPECT_EQ(key->DeleteValue("W"), c.Delete);
    EXPECT_EQ(key->CreateSubKey("Sub", kKeyQueryValue) != nullptr, c.Create);
    // Checked again through fresh handles with query rights, so a refused change is shown to have
    // left the file as it was.
    EXPECT_EQ(Query("SOFTWARE\\Test", "V"), Value(kRegString, c.SetValue ? "new" : "old"));
    EXPECT_EQ(Query("SOFTWARE\\Test", "W").has_value(), !c.Delete);
    EXPECT_EQ(Exists("SOFTWARE\\Test\\Sub"), c.Create);
  }
}

TEST_F(RegistryStoreTest, DeletesValuesAndKeysWithoutSubKeys) {
  Write(kHead + "[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"1\"\r\n\r\n[HKEY_LOCAL_MACHINE\\A\\B]\r\n\r\n");
  const auto key = store_.OpenKey(kHkeyLocalMachine, "A", kKeySetValue);
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->DeleteValue("missing"));
  // The file spells the value "v"; deleting "V" finds it regardless of letter case.
  EXPECT_TRUE(key->DeleteValue("V"));
  EXPECT_FALSE(store_.DeleteKey(kHkeyLocalMachine, "A"));  // has a sub-key
  EXPECT_FALSE(store_.DeleteKey(kHkeyLocalMachine, ""));   // a root stays
  EXPECT_FALSE(store_.DeleteKey(kHkeyLocalMachine, "A\\Missing"));
  // A\B goes first, in small letters; only then can A, now without sub-keys, be deleted.
  EXPECT_TRUE(store_.DeleteKey(kHkeyLocalMachine, "a\\b"));
  EXPECT_TRUE(store_.DeleteKey(kHkeyLocalMachine, "A"));
  // With both keys gone only the header stays: no key lines remain, not even an empty one for A.
  EXPECT_EQ(Read(), kHead);
  // A deleted key's open handle no longer works.
  EXPECT_FALSE(key->SetValue("v", Value(kRegString, "2")));
  EXPECT_EQ(Read(), kHead);
}

// A handle holds no copy of the file: a value read after another program's write shows the new
// data, and a set adds to the file as it is now.
TEST_F(RegistryStoreTest, EveryCallReadsTheFileAgain) {
  Write(kHead + kTestKey + "\"V\"=\"1\"\r\n\r\n");
  const auto key = store_.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kAllRights);
  ASSERT_TRUE(key);
  Write(kHead + kTestKey + "\"V\"=\"2\"\r\n\r\n");  // another program changes the file
  EXPECT_EQ(key->QueryValue("V"), Value(kRegString, "2"));
  ASSERT_TRUE(key->SetValue("W", Value(kRegString, "3")));
  EXPECT_EQ(Read(), kHead + kTestKey + "\"V\"=\"2\"\r\n\"W\"=\"3\"\r\n\r\n");
}

// Within a session the calls are answered from the file as the first of them
// read it; a change still reads the file afresh, so another program's change
// is never lost, and the session's later calls see the file as changed.
TEST_F(RegistryStoreTest, ASessionReadsTheFileOnce) {
  Write(kHead + kTestKey + "\"V\"=\"1\"\r\n\r\n");
  {
    // Sessions nest; the inner one below neither rereads the file nor ends the outer one's
    // reading.
    const std::unique_ptr<RegistrySession> outer = store_.StartSession();
    EXPECT_EQ(Query("SOFTWARE\\Test", "V"), Value(kRegString, "1"));
    {
      const std::unique_ptr<RegistrySession> inner = store_.StartSession();
      Write(kHead + kTestKey + "\"V\"=\"2\"\r\n\r\n");  // another program
      // Still the value from the outer session's reading, though the file now holds 2.
      EXPECT_EQ(Query("SOFTWARE\\Test", "V"), Value(kRegString, "1"));
    }
    EXPECT_EQ(Query("SOFTWARE\\Test", "V"), Value(kRegString, "1"));  // the outer one goes on
    // A change rereads the file first, so V=2 from the other program is kept next to the new W.
    ASSERT_TRUE(Set("SOFTWARE\\Test", "W", Value(kRegString, "3")));
    EXPECT_EQ(Read(), kHead + kTestKey + "\"V\"=\"2\"\r\n\"W\"=\"3\"\r\n\r\n");
    // After the change the session's reading is the changed file.
    EXPECT_EQ(Query("SOFTWARE\\Test", "V"), Value(kRegString, "2"));
    EXPECT_EQ(Query("SOFTWARE\\Test", "W"), Value(kRegString, "3"));
    Write(kHead);  // another program removes the key
    // The removal is not seen while the session is open: its reading still holds the key.
    EXPECT_TRUE(Exists("SOFTWARE\\Test"));
  }
  // With the session over the file is read again and the key is gone.
  EXPECT_FALSE(Exists("SOFTWARE\\Test"));
  // A key opened in a session outlives it and reads the file again.
  Write(kHead + kTestKey + "\"V\"=\"4\"\r\n\r\n");
  std::unique_ptr<RegistryKey> key;
  {
    const std::unique_ptr<RegistrySession> session = store_.StartSession();
    // Opened while the session is open; the handle is kept past its end.
    key = store_.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kAllRights);
    ASSERT_TRUE(key);
  }
  Write(kHead + kTestKey + "\"V\"=\"5\"\r\n\r\n");
  EXPECT_EQ(key->QueryValue("V"), Value(kRegString, "5"));
}

// Values are looked for by their names' rarest letters, from the lines that
// hold them: every name is still found as the registry editor reads it.
TEST_F(RegistryStoreTest, EveryValueIsFoundAmongMany) {
  using namespace std::string_literals;
  // Another key holds a value named Language, and Note holds the word in its data, so a lookup by
  // letters alone would find wrong lines.
  std::string file = kHead +
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Language\"=\"other key\"\r\n\r\n" +
                     kTestKey + "\"Note\"=\"Language Lounge\"\r\n";
  // Filler values Value0 to Value199.
  for (int i = 0; i < 200; ++i) {
    file += "\"Value" + std::to_string(i) + "\"=\"text " + std::to_string(i) + "\"\r\n";
  }
  // After these lines comes a sub-key, then the test key named a second time with one more value.
  file +=
      "\"Language\"=\"1\"\r\n"
      "\"LANGUAGE\"=\"2\"\r\n"  // named again: this one counts
      "\"Lang\"=dword:xyz\r\n"  // no value
      "@=\"default\"\r\n"
      "\"Qu\\\"ote\"=\"q\"\r\n"
      "\"Zed\"=dword:0000002a\r\n"
      "\"Jay\"=hex:01,02\r\n"
      "\"Kay\"=\"k\"\r\n"
      "\"Why\"=\"y\"\r\n"
      "\"Ex\"=\"x\"\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Sub]\r\n\"Kay\"=\"sub\"\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n\"Late\"=\"after the sub-key\"\r\n\r\n";
  Write(file);
  // Lounge appears only in data, Lang's line has no readable value, and Late stands in the second
  // block of the key, after the sub-key.
  const struct {
    const char* Name;
    std::optional<RegistryValue> Expected;
  } cases[] = {
      {"language", Value(kRegString, "2")},
      {"Note", Value(kRegString, "Language Lounge")},
      {"Value0", Value(kRegString, "text 0")},
      {"value199", Value(kRegString, "text 199")},
      {"Value200", std::nullopt},
      {"Lang", std::nullopt},
      {"Lounge", std::nullopt},
      {"", Value(kRegString, "default")},
      {"qu\"ote", Value(kRegString, "q")},
      {"Zed", Value(kRegDword, "\x2a\0\0\0"s)},
      {"JAY", Value(kRegBinary, "\x01\x02")},
      {"Kay", Value(kRegString, "k")},
      {"Why", Value(kRegString, "y")},
      {"Ex", Value(kRegString, "x")},
      {"Late", Value(kRegString, "after the sub-key")},
  };
  // In one session, so that the letters looked for add up, and each alone.
  {
    // One session for every lookup, so the letters looked for by earlier cases are reused by later
    // ones.
    const std::unique_ptr<RegistrySession> session = store_.StartSession();
    for (const auto& c : cases) {
      EXPECT_EQ(Query("SOFTWARE\\Test", c.Name), c.Expected) << "in a session: " << c.Name;
    }
  }
  for (const auto& c : cases) EXPECT_EQ(Query("SOFTWARE\\Test", c.Name), c.Expected) << c.Name;
  // Each key keeps its own values: Language under Other, Kay under Sub, and nothing under SOFTWARE
  // itself.
  EXPECT_EQ(Query("SOFTWARE\\Other", "Language"), Value(kRegString, "other key"));
  EXPECT_EQ(Query("SOFTWARE\\Test\\Sub", "Kay"), Value(kRegString, "sub"));
  EXPECT_FALSE(Query("SOFTWARE", "Language"));
}

// The case name, starting bytes, key path, value name, string data, and the file expected after
// the set.
struct SetCase {
  const char* Name;
  std::string File;
  const char* Key;
  const char* Value;
  std::string Data;
  std::string After;
};

// A value set into a file as the program writes it changes its one line; any
// other file is written again whole in that form. Both give what the registry
// editor's export of the same registry would be.
TEST_F(RegistryStoreTest, ASetValueWritesTheExportFormat) {
  const std::string a = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n";
  const std::string b = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\B]\r\n";
  // Two traces: in SpelledAsItStood "LANG" under "SOFTWARE\a" replaces the data of "Lang" and both
  // spellings stay; in NamedTwiceInAnotherKey B holds V and v, so the file is written again whole,
  // and B keeps one line with the first spelling V and the last data 2. Line ends become CRLF and
  // DWORD becomes dword in the same way.
  const SetCase cases[] = {
      {"ReplacedInItsLine",
       kHead + a + "\"V\"=\"1\"\r\n\"W\"=\"2\"\r\n\r\n" + b + "\"V\"=\"3\"\r\n\r\n", "SOFTWARE\\A",
       "V", "10", kHead + a + "\"V\"=\"10\"\r\n\"W\"=\"2\"\r\n\r\n" + b + "\"V\"=\"3\"\r\n\r\n"},
      {"SpelledAsItStood", kHead + a + "\"Lang\"=\"1\"\r\n\r\n", "SOFTWARE\\a", "LANG", "2",
       kHead + a + "\"Lang\"=\"2\"\r\n\r\n"},
      {"AddedAfterTheKeysLastValue", kHead + a + "\"V\"=\"1\"\r\n\r\n" + b + "\r\n", "SOFTWARE\\A",
       "New", "a \"q\" b\\c",
       kHead + a + "\"V\"=\"1\"\r\n\"New\"=\"a \\\"q\\\" b\\\\c\"\r\n\r\n" + b + "\r\n"},
      {"AddedToAnEmptyKey", kHead + a + "\r\n" + b + "\r\n", "SOFTWARE\\B", "V", "x",
       kHead + a + "\r\n" + b + "\"V\"=\"x\"\r\n\r\n"},
      {"EscapedTextsStay", kHead + a + "\"P\"=\"C:\\\\x \\\"y\\\"\"\r\n\"V\"=\"1\"\r\n\r\n",
       "SOFTWARE\\A", "V", "2", kHead + a + "\"P\"=\"C:\\\\x \\\"y\\\"\"\r\n\"V\"=\"2\"\r\n\r\n"},
      {"LfLineEnds", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"V\"=\"1\"\n", "SOFTWARE\\A",
       "V", "2", kHead + a + "\"V\"=\"2\"\r\n\r\n"},
      {"BlanksAndSpacing", kHead + a + "  \"V\" = \"1\"  \r\n\"W\"=\"2\"\r\n\r\n", "SOFTWARE\\A",
       "W", "3", kHead + a + "\"V\"=\"1\"\r\n\"W\"=\"3\"\r\n\r\n"},
      {"RootInSmallLetters", kHead + "[hkey_local_machine\\SOFTWARE\\A]\r\n\"V\"=\"1\"\r\n\r\n",
       "SOFTWARE\\A", "V", "2", kHead + a + "\"V\"=\"2\"\r\n\r\n"},
      {"NamedTwiceInAnotherKey",
       kHead + a + "\"V\"=\"1\"\r\n\r\n" + b + "\"V\"=\"1\"\r\n\"v\"=\"2\"\r\n\r\n", "SOFTWARE\\A",
       "V", "3", kHead + a + "\"V\"=\"3\"\r\n\r\n" + b + "\"V\"=\"2\"\r\n\r\n"},
      {"KeyNamedTwice", kHead + a + "\"V\"=\"1\"\r\n\r\n" + b + "\r\n" + a + "\"W\"=\"2\"\r\n\r\n",
       "SOFTWARE\\B", "X", "3",
       kHead + a + "\"V\"=\"1\"\r\n\"W\"=\"2\"\r\n\r\n" + b + "\"X\"=\"3\"\r\n\r\n"},
      {"OtherValueForms", kHead + a + "\"D\"=DWORD:0000002A\r\n@=\"d\"\r\n\r\n", "SOFTWARE\\A", "V",
       "1", kHead + a + "\"D\"=dword:0000002a\r\n@=\"d\"\r\n\"V\"=\"1\"\r\n\r\n"},
      {"NoBlankLineAtTheEnd", kHead + a + "\"V\"=\"1\"\r\n", "SOFTWARE\\A", "V", "2",
       kHead + a + "\"V\"=\"2\"\r\n\r\n"},
      {"KeyOnlyThroughItsSubKey", kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\S]\r\n\r\n",
       "SOFTWARE\\A", "V", "1",
       kHead + a + "\"V\"=\"1\"\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\S]\r\n\r\n"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Write(c.File);
    // Every set here is a string value, so the expected file shows the quoted form.
    ASSERT_TRUE(Set(c.Key, c.Value, Value(kRegString, c.Data)));
    EXPECT_EQ(Read(), c.After);
    // The value reads back from the written file as set.
    EXPECT_EQ(Query(c.Key, c.Value), Value(kRegString, c.Data));
  }
}

// Lines the store cannot read, in every place they may stand. They count for
// nothing and are written back where they stood.
TEST_F(RegistryStoreTest, UnreadableLinesAreSkippedAndKept) {
  using namespace std::string_literals;
  // Unreadable lines stand before any key, inside a key, under an unknown root, and as a deletion
  // key line; the test key is named twice, and the last line has no line end.
  const std::string file =
      "REGEDIT4\n"
      "; exported by hand\n"
      "\"Early\"=\"before any key\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
      "\"Good\"=\"1\"\n"
      "junk without equals\n"
      "\"Open\"=\"unterminated\n"
      "\"Word\"=dword:xyz\n"
      "\"Long\"=dword:123456789\n"
      "\"Hex\"=hex:1g\n"
      "\"Comma\"=hex:01,\n"
      "\"Gone\"=-\n"
      "\"Nul\0\"=\"x\"\n"s
      "\"Dup\"=\"first\"\n"
      "\"Wrap\"=hex:01,\\\n"
      "\n"
      "[HKEY_NOWHERE\\X]\n"
      "\"Hidden\"=\"not read\"\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Deleted]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Double]\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
      "\"Dup\"=\"second\"\n"
      "\"More\"=\"2\"";
  Write(file);
  EXPECT_EQ(Query("SOFTWARE\\Test", "Good"), Value(kRegString, "1"));
  EXPECT_EQ(Query("SOFTWARE\\Test", "More"), Value(kRegString, "2"));
  // A key named twice is one key; of a value named twice the last counts.
  EXPECT_EQ(Query("SOFTWARE\\Test", "Dup"), Value(kRegString, "second"));
  // The name with a NUL inside is read from its line, built with an explicit length.
  EXPECT_EQ(Query("SOFTWARE\\Test", "Nul\0"s), Value(kRegString, "x"));
  // Each of these lines fails to read: Early stands before any key, Open has no closing quote,
  // Word's digits are not hex, Long has nine digits, Hex holds a bad digit, Comma ends in a comma,
  // Gone is a deletion mark, and Wrap continues into a blank line.
  for (const char* name : {"Early", "Open", "Word", "Long", "Hex", "Comma", "Gone", "Wrap"}) {
    EXPECT_FALSE(Query("SOFTWARE\\Test", name)) << name;
  }
  // A key line beginning with '-' and one with a doubled backslash define no key.
  EXPECT_FALSE(Exists("SOFTWARE\\Deleted"));
  EXPECT_FALSE(Exists("SOFTWARE\\Double"));
  EXPECT_FALSE(Exists("SOFTWARE\\\\Double"));
  // Reading leaves the bytes alone, LF line ends included.
  EXPECT_EQ(Read(), file);  // reading changes nothing

  // The file is not in the written form, so it is written again whole: CRLF line ends, a blank
  // line before each key line, the two Test blocks merged with Dup holding its last data in its
  // first line's place, and kept lines of unknown or unreadable keys moved after the test key.
  ASSERT_TRUE(Set("SOFTWARE\\Test", "New", Value(kRegString, "3")));
  const std::string rewritten =
      "REGEDIT4\r\n"
      "; exported by hand\r\n"
      "\"Early\"=\"before any key\"\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
      "\"Good\"=\"1\"\r\n"
      "junk without equals\r\n"
      "\"Open\"=\"unterminated\r\n"
      "\"Word\"=dword:xyz\r\n"
      "\"Long\"=dword:123456789\r\n"
      "\"Hex\"=hex:1g\r\n"
      "\"Comma\"=hex:01,\r\n"
      "\"Gone\"=-\r\n"
      "\"Nul\0\"=\"x\"\r\n"s
      "\"Dup\"=\"second\"\r\n"
      "\"Wrap\"=hex:01,\\\r\n"
      "\r\n"  // a kept line ending in a backslash never takes in the next
      "\"More\"=\"2\"\r\n"
      "\"New\"=\"3\"\r\n"
      "\r\n"
      "[HKEY_NOWHERE\\X]\r\n"
      "\"Hidden\"=\"not read\"\r\n"
      "\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Deleted]\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\\Double]\r\n"
      "\r\n";
  EXPECT_EQ(Read(), rewritten);
  // The rewritten file reads the same and is written the same again.
  EXPECT_EQ(Query("SOFTWARE\\Test", "More"), Value(kRegString, "2"));
  // Setting the same value again on the rewritten file changes no byte.
  ASSERT_TRUE(Set("SOFTWARE\\Test", "New", Value(kRegString, "3")));
  EXPECT_EQ(Read(), rewritten);
}

TEST_F(RegistryStoreTest, AFileThatIsNoRegistryFileIsNeverWritten) {
  // Text before the header, anything ahead of REGEDIT4 in the first line, the other editor header,
  // and bare NUL bytes.
  const std::string cases[] = {
      "hello\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n",
      "\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n",
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n",
      std::string("\0\0\0\0", 4),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    Write(bytes);
    // Nothing in such a file is read, yet the roots still open for queries.
    EXPECT_FALSE(Exists("SOFTWARE"));
    EXPECT_TRUE(Exists(""));
    // No root opens with any right to change, so such a file is never overwritten.
    EXPECT_FALSE(store_.OpenKey(kHkeyLocalMachine, "", kAllRights));
    EXPECT_FALSE(store_.OpenKey(kHkeyLocalMachine, "", kKeyCreateSubKey));
    EXPECT_EQ(Read(), bytes);
  }
  // A folder in the file's place: nothing to read, nothing written.
  FileRegistryStore onFolder(folder_.Path().string());
  EXPECT_TRUE(onFolder.OpenKey(kHkeyLocalMachine, "", kKeyQueryValue));
  EXPECT_FALSE(onFolder.OpenKey(kHkeyLocalMachine, "", kKeySetValue));
  // No path at all: the same.
  FileRegistryStore nowhere("");
  EXPECT_FALSE(nowhere.OpenKey(kHkeyLocalMachine, "", kKeyCreateSubKey));
}

#ifndef _WIN32
// As root, the child first becomes "nobody": root may write anywhere.
void DropRootRights() {
  // Only when running as root; an ordinary user already lacks the rights.
  if (::geteuid() != 0) return;
  // Exit code 99 marks a failed drop; the result bits below add up to at most 31 and never reach
  // it.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
}

// What a user without write rights may do with the store, as bits of the exit code.
[[noreturn]] void TryAsUserWithoutRights(const std::string& file) {
  DropRootRights();
  FileRegistryStore store(file);
  int result = 0;
  // Bits: 1 the key opens with all rights, 2 V reads as "1", 4 it opens for setting, 8 the root
  // opens for creating, 16 the key is deleted.
  if (store.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kAllRights)) result |= 1;
  const auto reader = store.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kKeyQueryValue);
  if (reader && reader->QueryValue("V") == RegistryValue{kRegString, "1"}) result |= 2;
  if (store.OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kKeySetValue)) result |= 4;
  if (store.OpenKey(kHkeyLocalMachine, "", kKeyCreateSubKey)) result |= 8;
  if (store.DeleteKey(kHkeyLocalMachine, "SOFTWARE\\Test")) result |= 16;
  ::_exit(result);
}

// Runs each case in a child process through EXPECT_EXIT, so giving up root rights never reaches
// the test process itself.
TEST_F(RegistryStoreTest, AStoreTheUserCannotWriteRefusesEveryChange) {
  const struct {
    const char* What;
    mode_t FileMode, FolderMode;
  } cases[] = {
      {"read-only file", 0444, 0755}, {"read-only folder", 0644, 0555}, {"both", 0444, 0555}};
  const std::string bytes = kHead + kTestKey + "\"V\"=\"1\"\r\n\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Write(bytes);
    // File and folder modes are set per case, so each case tests one way of lacking write rights.
    ASSERT_EQ(::chmod(File().c_str(), c.FileMode), 0);
    ASSERT_EQ(::chmod(folder_.Path().c_str(), c.FolderMode), 0);
    // Only reading works: the key opens for query rights alone.
    EXPECT_EXIT(TryAsUserWithoutRights(File()), ::testing::ExitedWithCode(2), "");
    ::chmod(folder_.Path().c_str(), 0755);
    ::chmod(File().c_str(), 0644);
    EXPECT_EQ(Read(), bytes);
    // No temporary or backup file was left beside the store.
    EXPECT_EQ(ListDirectory(folder_.Path().string(), "*.*"),
              std::vector<std::string>{"registry.reg"});
  }
}

// Values for the three variables, where null means unset, and the path expected from them.
struct PathCase {
  const char* Registry;
  const char* ConfigHome;
  const char* Home;
  const char* Expected;
};

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is saved before the change, so the destructor can put it back or unset the
  // variable if it had none.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Not copyable, so each variable is restored exactly once.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // The name pointer is kept as given, so it must outlive the object; every use here passes a
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RegistryFilePathTest, EnvironmentDecides) {
  // MXV316_REGISTRY wins when set and not empty; otherwise XDG_CONFIG_HOME is used only when
  // absolute, else HOME plus .config, with no doubled slash after a trailing one; with none of
  // them set the path is empty.
  const PathCase cases[] = {
      {"/x/store.reg", "/cfg", "/home/u", "/x/store.reg"},
      {nullptr, "/cfg", "/home/u", "/cfg/mxv316/registry.reg"},
      {"", "/cfg", "/home/u", "/cfg/mxv316/registry.reg"},
      {nullptr, "", "/home/u", "/home/u/.config/mxv316/registry.reg"},
      {nullptr, "relative", "/home/u", "/home/u/.config/mxv316/registry.reg"},
      {nullptr, nullptr, "/home/u/", "/home/u/.config/mxv316/registry.reg"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const PathCase& c : cases) {
    // The three objects restore their variables at the end of each iteration, in reverse order of
    // creation.
    ScopedEnv registry("MXV316_REGISTRY", c.Registry);
    ScopedEnv config("XDG_CONFIG_HOME", c.ConfigHome);
    ScopedEnv home("HOME", c.Home);
    EXPECT_EQ(RegistryFilePath(), c.Expected)
        << (c.Registry ? c.Registry : "-") << " " << (c.ConfigHome ? c.ConfigHome : "-") << " "
        << (c.Home ? c.Home : "-");
  }
}

TEST_F(RegistryStoreTest, TheProgramsRegistryIsTheNamedFile) {
  Write(kHead + kTestKey + "\"V\"=\"1\"\r\n\r\n");
  ScopedEnv registry("MXV316_REGISTRY", File().c_str());
  // Opens the store at the file named by MXV316_REGISTRY, so the value written above is what it
  // reads.
  const auto store = OpenProgramRegistry();
  const auto key = store->OpenKey(kHkeyLocalMachine, "SOFTWARE\\Test", kKeyQueryValue);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->QueryValue("V"), Value(kRegString, "1"));
}
#endif

}  // namespace
}  // namespace mxv

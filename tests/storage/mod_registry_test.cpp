/*
 * Tests the registry helpers, and the reading and saving of the stored language, against
 * FileRegistryStore, a store kept as a REGEDIT4 text file in a temporary folder. RecordingStore
 * sits in front of that store and logs each open, create, query, set and delete with its root
 * number, path and access mask, so tests can check the exact order of calls. ReadStoredLanguage
 * gives 1 when nothing usable is stored. SaveLanguage writes only when the stored number differs,
 * creating the key path step by step and then again within the write. Further tests cover decoding
 * each value type, creating key paths, deleting, damaged files and users without write rights.
 */
#include "storage/mod_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/unused_registry_members.h"
#include "support/test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mxv {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Calls = std::vector<std::string>;

// Every expected file starts with this header and an empty line.
const std::string kHead = "REGEDIT4\r\n\r\n";
// A machine's registry: HKEY_LOCAL_MACHINE\SOFTWARE is always there.
const std::string kMachine = kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n";
// The settings key's header line, shared by Stored and several expected files.
const std::string kSettingsKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n";
// The key present with one "Language" value line.
std::string Stored(const std::string& valueLine) {
  // Parent keys come first, each followed by an empty line, as the store writes them.
  return kMachine + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby]\r\n\r\n" + kSettingsKey + valueLine +
         "\r\n\r\n";
}

// Access masks are logged in upper-case hex, for example 63 as 0x3F.
std::string Hex(std::uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(n));
  return text;
}

// Hands every call on to the file store and writes it down.
class RecordingStore : public RegistryStore {
 public:
  // Keeps only a reference, so the inner store must outlive the recorder. In the fixture, file_ is
  // declared before store_.
  explicit RecordingStore(RegistryStore& inner) : inner_(inner) {}

  // Counts sessions but returns the inner session unwrapped, so nothing done on the session itself
  // is logged.
  std::unique_ptr<RegistrySession> StartSession() override {
    ++sessions_;
    return inner_.StartSession();
  }
  int Sessions() const { return sessions_; }

  std::unique_ptr<RegistryKey> OpenKey(int root, const std::string& path,
                                       std::uint32_t access) override {
    auto key = inner_.OpenKey(root, path, access);
    // The open is logged whether or not it succeeds, and a failed one is marked "failed" and
    // passes null on.
    Log("open " + std::to_string(root) + ":" + path + " " + Hex(access) + (key ? "" : " failed"));
    if (!key) return nullptr;
    // Opened keys are wrapped so that value and sub-key calls on them are logged as well.
    return std::make_unique<Key>(*this, path, std::move(key));
  }
  bool DeleteKey(int root, const std::string& path) override {
    Log("delete key " + std::to_string(root) + ":" + path);
    return inner_.DeleteKey(root, path);
  }

  // Hands over the calls logged since the last Taken and empties the log, so each check sees only
  // the steps after it.
  Calls Taken() {
    Calls taken;
    taken.swap(calls_);
    return taken;
  }

 private:
  // Remembers the path it was opened with, so a create is logged as parent path plus new name.
  class Key : public RegistryKey {
   public:
    Key(RecordingStore& store, std::string path, std::unique_ptr<RegistryKey> inner)
        : store_(store), path_(std::move(path)), inner_(std::move(inner)) {}
    std::optional<RegistryValue> QueryValue(const std::string& name) override {
      store_.Log("query " + name);
      return inner_->QueryValue(name);
    }
    bool SetValue(const std::string& name, const RegistryValue& value) override {
      // The type is logged as its number and the data in quotes, as in: set Language type 1 "1".
      store_.Log("set " + name + " type " + std::to_string(value.Type) + " \"" + value.Data + "\"");
      return inner_->SetValue(name, value);
    }
    bool DeleteValue(const std::string& name) override {
      store_.Log("delete value " + name);
      return inner_->DeleteValue(name);
    }
    std::unique_ptr<RegistryKey> CreateSubKey(const std::string& name,
                                              std::uint32_t access) override {
      store_.Log("create " + path_ + " + " + name + " " + Hex(access));
      // The created sub-key is returned unwrapped, so calls on it are not logged.
      return inner_->CreateSubKey(name, access);
    }

   private:
    RecordingStore& store_;
    std::string path_;
    std::unique_ptr<RegistryKey> inner_;
  };

  void Log(std::string call) { calls_.push_back(std::move(call)); }

  RegistryStore& inner_;
  Calls calls_;
  int sessions_ = 0;
};

class ModRegistryTest : public ::testing::Test {
 protected:
  std::string File() const { return folder_.File("registry.reg"); }
  void Write(const std::string& bytes) { WriteBytes(File(), bytes); }
  std::string Read() const { return ReadBytes(File()); }
  std::optional<RegistryValue> Language() {
    // Reads the Language value straight from the file store, past the recorder, so the check adds
    // nothing to the log.
    const auto key = file_.OpenKey(kHkeyLocalMachine, SettingsKeyPath, kKeyQueryValue);
    return key ? key->QueryValue("Language") : std::nullopt;
  }

  TempFolder folder_;
  // Built from folder_ and used by store_, which is why the three members are declared in this
  // order.
  FileRegistryStore file_{folder_.File("registry.reg")};
  RecordingStore store_{file_};
};

TEST_F(ModRegistryTest, NoKeyReadsEnglishAndTheFirstSelectionCreatesTheKeyInTwoSteps) {
  Write(kMachine);
  // With no key, the read is one failed open and gives 1.
  EXPECT_EQ(ReadStoredLanguage(store_), 1);
  EXPECT_EQ(store_.Taken(), Calls{"open 2:SOFTWARE\\Quenby\\MXV_Configtool 0x3F failed"});

  SaveLanguage(store_, 1);
  // The save first fails to open the key, then creates it one level at a time below SOFTWARE. The
  // write then creates the whole path again from the empty root path, opens the key with another
  // mask and sets a string value.
  EXPECT_EQ(store_.Taken(), (Calls{
                                "open 2:SOFTWARE\\Quenby\\MXV_Configtool 0x3F failed",
                                "open 2:SOFTWARE 0x4",
                                "create SOFTWARE + Quenby 0x3F",
                                "open 2:SOFTWARE\\Quenby 0x4",
                                "create SOFTWARE\\Quenby + MXV_Configtool 0x3F",
                                // the write creates the key path again, from the root
                                "open 2: 0x4",
                                "create  + SOFTWARE 0x3F",
                                "open 2:SOFTWARE 0x4",
                                "create SOFTWARE + Quenby 0x3F",
                                "open 2:SOFTWARE\\Quenby 0x4",
                                "create SOFTWARE\\Quenby + MXV_Configtool 0x3F",
                                "open 2:SOFTWARE\\Quenby\\MXV_Configtool 0x2",
                                "set Language type 1 \"1\"",
                            }));
  EXPECT_EQ(Language(), (RegistryValue{kRegString, "1"}));  // length 1, no NUL
  // The file now holds both parent keys and the value line.
  EXPECT_EQ(Read(), Stored("\"Language\"=\"1\""));
  EXPECT_EQ(ReadStoredLanguage(store_), 1);
}

// Reading the stored language, and storing one, are a session of the store
// each: their look-ups are answered from one reading of it, and the session
// ends with the call.
TEST_F(ModRegistryTest, ReadingAndStoringAreASessionEach) {
  Write(Stored("\"Language\"=\"2\""));
  EXPECT_EQ(ReadStoredLanguage(store_), 2);
  // One read is one session of the store.
  EXPECT_EQ(store_.Sessions(), 1);
  Write(Stored("\"Language\"=\"0\""));  // another program
  EXPECT_EQ(ReadStoredLanguage(store_), 0);
  SaveLanguage(store_, 1);
  // The second read and one save bring the count to three: the save, with all its look-ups, is one
  // session.
  EXPECT_EQ(store_.Sessions(), 3);
  EXPECT_EQ(Read(), Stored("\"Language\"=\"1\""));
  Write(Stored("\"Language\"=\"2\""));
  // A change on disk after the save is seen by the next read, so nothing is kept between sessions.
  EXPECT_EQ(ReadStoredLanguage(store_), 2);
}

TEST_F(ModRegistryTest, TheFirstSelectionStoresTheChosenIndex) {
  // Each index, 1 included, is stored as decimal text when no key exists yet.
  for (const std::int16_t index : {0, 1, 2}) {
    Write(kMachine);
    SaveLanguage(file_, index);
    EXPECT_EQ(Read(), Stored("\"Language\"=\"" + std::to_string(index) + "\"")) << index;
    EXPECT_EQ(ReadStoredLanguage(file_), index);
  }
}

TEST_F(ModRegistryTest, AnEmptyRegistryGetsTheWholeKeyPathFromTheWrite) {
  // Without HKEY_LOCAL_MACHINE\SOFTWARE the two creation steps fail; the write
  // creates every key along the path.
  SaveLanguage(file_, 2);
  // The write also creates SOFTWARE, so the file ends up like a machine file with the settings
  // key.
  EXPECT_EQ(Read(), kHead + "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n" +
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby]\r\n\r\n" + kSettingsKey +
                        "\"Language\"=\"2\"\r\n\r\n");
  EXPECT_EQ(ReadStoredLanguage(file_), 2);
}

TEST_F(ModRegistryTest, StoredCzechStartsCzechAndTheStartUpSelectionWritesNothing) {
  const std::string stored = Stored("\"Language\"=\"2\"");
  Write(stored);
  const std::int16_t language = ReadStoredLanguage(store_);
  EXPECT_EQ(language, 2);
  store_.Taken();
  SaveLanguage(store_, language);
  // Saving the number just read takes three opens and two queries, with no create and no set.
  EXPECT_EQ(store_.Taken(), (Calls{
                                "open 2:SOFTWARE\\Quenby\\MXV_Configtool 0x3F",
                                "open 2:SOFTWARE\\Quenby\\MXV_Configtool 0x3F",
                                "query Language",
                                "open 2:SOFTWARE\\Quenby\\MXV_Configtool 0x3F",
                                "query Language",
                            }));
  // The file is unchanged byte for byte.
  EXPECT_EQ(Read(), stored);
  // Another choice is stored.
  SaveLanguage(store_, 0);
  EXPECT_EQ(Read(), Stored("\"Language\"=\"0\""));
}

TEST_F(ModRegistryTest, AKeyWithoutTheValueStartsEnglishAndIsNeverWritten) {
  const std::string stored = Stored("\"Other\"=\"x\"");
  Write(stored);
  // With the key present but no Language value, the read gives 1.
  EXPECT_EQ(ReadStoredLanguage(file_), 1);
  for (const std::int16_t index : {1, 0, 2}) SaveLanguage(file_, index);
  // No index, not even one differing from the 1 that was read, writes a value when the key has
  // none.
  EXPECT_EQ(Read(), stored);
}

TEST_F(ModRegistryTest, DoubleWordZeroStartsGerman) {
  const std::string stored = Stored("\"Language\"=dword:00000000");
  Write(stored);
  // RegistryReadText turns a DWORD into decimal text, so 0 equals index 0 and the save writes
  // nothing.
  EXPECT_EQ(RegistryReadText(file_, kHkeyLocalMachine, SettingsKeyPath, "Language"), "0");
  EXPECT_EQ(ReadStoredLanguage(file_), 0);
  SaveLanguage(file_, 0);
  EXPECT_EQ(Read(), stored);
  // Another choice replaces it with a string.
  SaveLanguage(file_, 1);
  // The DWORD is replaced by a value of type kRegString.
  EXPECT_EQ(Language(), (RegistryValue{kRegString, "1"}));
}

struct StoredCase {
  const char* ValueLine;
  std::int16_t Read;
};

TEST_F(ModRegistryTest, WhatTheReaderMakesOfEachStoredForm) {
  // Accepted forms are an optional sign and leading zeros, DWORDs read as signed 32-bit numbers,
  // and the string types up to their first NUL. So dword:ffffffff reads as -1, while
  // dword:00008000 is 32768, one past the 16-bit range, and reads as 1. Spaces, decimals, empty
  // text, binary and other types also read as 1.
  const StoredCase cases[] = {
      {"\"Language\"=\"0\"", 0},
      {"\"Language\"=\"2\"", 2},
      {"\"Language\"=\"02\"", 2},
      {"\"Language\"=\"+2\"", 2},
      {"\"Language\"=\"-1\"", -1},
      {"\"Language\"=\"7\"", 7},  // what it means is the language selection's matter
      {"\"Language\"=\"32767\"", 32767},
      {"\"Language\"=\"-32768\"", -32768},
      {"\"Language\"=dword:00000002", 2},
      {"\"Language\"=dword:ffffffff", -1},
      {"\"Language\"=hex(2):32,00", 2},
      {"\"Language\"=hex(7):32,00,31,00,00", 2},
      {"\"Language\"=hex(1):32,00,39", 2},  // the text before the NUL
      // not a whole number in 16 bits: as if nothing were stored
      {"\"Language\"=\"\"", 1},
      {"\"Language\"=\"German\"", 1},
      {"\"Language\"=\" 2\"", 1},
      {"\"Language\"=\"2.0\"", 1},
      {"\"Language\"=\"-\"", 1},
      {"\"Language\"=\"32768\"", 1},
      {"\"Language\"=\"99999999999999999999\"", 1},
      {"\"Language\"=dword:00008000", 1},
      {"\"Language\"=hex:02", 1},  // binary reads as "02 "
      {"\"Language\"=hex(b):02,00,00,00,00,00,00,00", 1},
  };
  for (const StoredCase& c : cases) {
    Write(Stored(c.ValueLine));
    EXPECT_EQ(ReadStoredLanguage(file_), c.Read) << c.ValueLine;
  }
}

struct SaveCase {
  const char* ValueLine;
  std::int16_t Index;
  bool Writes;
};

TEST_F(ModRegistryTest, TheSelectionWritesOnlyWhenTheStoredNumberDiffers) {
  // The comparison is by number, not by text: "01", a DWORD 1 and an expandable string "1" all
  // equal index 1. "65537" is outside 16 bits and is not wrapped to 1, so it differs and gets
  // replaced.
  const SaveCase cases[] = {
      {"\"Language\"=\"1\"", 1, false},
      {"\"Language\"=\"01\"", 1, false},
      {"\"Language\"=dword:00000001", 1, false},
      {"\"Language\"=hex(2):31,00", 1, false},
      {"\"Language\"=\"1\"", 2, true},
      {"\"Language\"=\"x\"", 1, true},  // not a number: differs from every index
      {"\"Language\"=\"\"", 0, true},
      {"\"Language\"=hex:01", 1, true},
      {"\"Language\"=\"65537\"", 1, true},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.ValueLine);
    const std::string stored = Stored(c.ValueLine);
    Write(stored);
    SaveLanguage(file_, c.Index);
    if (c.Writes) {
      // A write always stores the index as a plain decimal string value.
      EXPECT_EQ(Read(), Stored("\"Language\"=\"" + std::to_string(c.Index) + "\""));
    } else {
      EXPECT_EQ(Read(), stored);
    }
  }
}

TEST_F(ModRegistryTest, CreateKeyPathCreatesEachKeyFromTheLeft) {
  Write(kHead);
  // For each level, the parent is opened with one mask and the child created with another. The
  // root itself is opened with an empty path.
  RegistryCreateKeyPath(store_, kHkeyLocalMachine, "A\\B\\C");
  EXPECT_EQ(store_.Taken(), (Calls{
                                "open 2: 0x4",
                                "create  + A 0x3F",
                                "open 2:A 0x4",
                                "create A + B 0x3F",
                                "open 2:A\\B 0x4",
                                "create A\\B + C 0x3F",
                            }));
  EXPECT_EQ(Read(), kHead +
                        "[HKEY_LOCAL_MACHINE\\A]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\B]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\B\\C]\r\n\r\n");
  // Again: everything exists, nothing is written.
  RegistryCreateKeyPath(file_, kHkeyLocalMachine, "A\\B\\C");
  EXPECT_EQ(Read(), kHead +
                        "[HKEY_LOCAL_MACHINE\\A]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\B]\r\n\r\n"
                        "[HKEY_LOCAL_MACHINE\\A\\B\\C]\r\n\r\n");
}

struct CutCase {
  const char* Text;
  const char* Separator;
  const char* Returned;
  const char* Left;
};

TEST(CutAtSeparatorTest, Table) {
  const CutCase cases[] = {
      {"SOFTWARE\\Quenby", "\\", "SOFTWARE", "Quenby"},
      {"Quenby", "\\", "Quenby", ""},
      {"A\\B\\C", "\\", "A", "B\\C"},
      {"\\A", "\\", "", "A"},
      {"A\\", "\\", "A", ""},
      {"", "\\", "", ""},
      {"a::b::c", "::", "a", "b::c"},
      {"abc", "", "", "abc"},  // an empty separator is found at the start
  };
  for (const CutCase& c : cases) {
    std::string text = c.Text;
    // Returns the text before the first separator and leaves the rest, without the separator, in
    // the argument. With no separator found, all of the text is returned and nothing is left.
    EXPECT_EQ(CutAtSeparator(text, c.Separator), c.Returned) << c.Text;
    EXPECT_EQ(text, c.Left) << c.Text;
  }
}

struct TextCase {
  const char* ValueLine;
  const char* Text;
  const char* TypeName;
};

TEST_F(ModRegistryTest, ReadTextAndTypeNameOfEachType) {
  const TextCase cases[] = {
      {"\"V\"=\"plain\"", "plain", "STRING"},
      {"\"V\"=\"caf\xE9\"", "caf\xC3\xA9", "STRING"},  // Windows-1252 in, UTF-8 out
      {"\"V\"=hex(1):61,00,62", "a", "STRING"},
      {"\"V\"=hex(2):25,50,41,54,48,25,00", "%PATH%", "???"},  // not expanded
      {"\"V\"=hex(7):6f,6e,65,00,74,77,6f,00,00", "one", "???"},
      {"\"V\"=hex:1a,05", "1A 05 ", "BINARY"},
      {"\"V\"=hex:", "", "BINARY"},
      {"\"V\"=dword:0000002a", "42", "DWORD"},
      {"\"V\"=dword:fffffffb", "-5", "DWORD"},
      {"\"V\"=hex(4):2a", "42", "DWORD"},  // missing bytes count as zero
      {"\"V\"=hex(b):01,00,00,00,00,00,00,00", "", "???"},
      {"\"V\"=hex(0):", "", "???"},
  };
  for (const TextCase& c : cases) {
    Write(kHead + "[HKEY_CURRENT_USER\\Test]\r\n" + c.ValueLine + "\r\n\r\n");
    // Each case replaces the whole file, so only one value exists at a time.
    EXPECT_EQ(RegistryReadText(file_, kHkeyCurrentUser, "Test", "V"), c.Text) << c.ValueLine;
    EXPECT_EQ(RegistryValueTypeName(file_, kHkeyCurrentUser, "Test", "V"), c.TypeName)
        << c.ValueLine;
    EXPECT_TRUE(RegistryValueExists(file_, kHkeyCurrentUser, "Test", "V"));
  }
}

TEST_F(ModRegistryTest, MissingKeysAndValuesAreEmptyAndFalse) {
  Write(kHead + "[HKEY_CURRENT_USER\\Test]\r\n\"V\"=\"x\"\r\n\r\n");
  const struct {
    int Root;
    const char* Key;
    const char* Value;
  } cases[] = {{kHkeyCurrentUser, "Test", "W"},
               {kHkeyCurrentUser, "Other", "V"},
               {kHkeyLocalMachine, "Test", "V"},
               {7, "Test", "V"},
               {-1, "", "V"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Root) + ":" + c.Key + " " + c.Value);
    EXPECT_EQ(RegistryReadText(file_, c.Root, c.Key, c.Value), "");
    EXPECT_EQ(RegistryValueTypeName(file_, c.Root, c.Key, c.Value), "");
    EXPECT_FALSE(RegistryValueExists(file_, c.Root, c.Key, c.Value));
  }
  // Key names match without regard to case, and a known root with an empty path exists even with
  // no keys under it.
  EXPECT_TRUE(RegistryKeyExists(file_, kHkeyCurrentUser, "Test"));
  EXPECT_TRUE(RegistryKeyExists(file_, kHkeyCurrentUser, "test"));
  EXPECT_TRUE(RegistryKeyExists(file_, kHkeyUsers, ""));
  EXPECT_FALSE(RegistryKeyExists(file_, kHkeyCurrentUser, "Other"));
}

struct LengthCase {
  std::int32_t Length;
  std::optional<std::string> Stored;
};

TEST_F(ModRegistryTest, SetValueWritesExactlyTheGivenNumberOfBytes) {
  using namespace std::string_literals;
  // The text is converted to four Windows-1252 bytes first and then written at exactly the given
  // length: 3 stops before the accented byte, and 6 adds two NULs. -1 and anything above
  // kRegistryMaxValueBytes store no value.
  const LengthCase cases[] = {
      {3, "caf"},          {4, "caf\xE9"},     {0, ""},
      {6, "caf\xE9\0\0"s}, {-1, std::nullopt}, {kRegistryMaxValueBytes + 1, std::nullopt},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.Length);
    Write(kHead + "[HKEY_CURRENT_USER\\Test]\r\n\r\n");
    RegistrySetValue(store_, kHkeyCurrentUser, "Test", "V", 3, "caf\xC3\xA9", c.Length);
    // The key is opened for setting only, never created.
    EXPECT_EQ(store_.Taken().front(), "open 1:Test 0x2");
    const auto key = file_.OpenKey(kHkeyCurrentUser, "Test", kKeyQueryValue);
    const std::optional<RegistryValue> value = key->QueryValue("V");
    EXPECT_EQ(value.has_value(), c.Stored.has_value());
    if (value && c.Stored) {
      EXPECT_EQ(*value, (RegistryValue{3, *c.Stored}));
    }
  }
  // No key: nothing is created.
  RegistrySetValue(file_, kHkeyCurrentUser, "Missing", "V", 1, "x", 1);
  EXPECT_EQ(Read(), kHead + "[HKEY_CURRENT_USER\\Test]\r\n\r\n");
}

TEST_F(ModRegistryTest, WritesOfEachTypeCreateTheKeyPath) {
  // The write creates Software and then Q. The string goes from UTF-8 into Windows-1252 in the
  // file.
  RegistryWriteString(file_, kHkeyCurrentUser, "Software\\Q", "S", "d\xC3\xA9j\xC3\xA0");
  RegistryWriteBinary(file_, kHkeyCurrentUser, "Software\\Q", "B", "\x1A\x05");
  // -2 is stored as the 32-bit pattern fffffffe and read back as -2.
  RegistryWriteDword(file_, kHkeyCurrentUser, "Software\\Q", "D", -2);
  RegistryWriteDword(file_, kHkeyCurrentUser, "Software\\Q", "Z", 0x2a);
  EXPECT_EQ(Read(), kHead +
                        "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Q]\r\n"
                        "\"S\"=\"d\xE9j\xE0\"\r\n"
                        "\"B\"=hex:1a,05\r\n"
                        "\"D\"=dword:fffffffe\r\n"
                        "\"Z\"=dword:0000002a\r\n"
                        "\r\n");
  EXPECT_EQ(RegistryReadText(file_, kHkeyCurrentUser, "Software\\Q", "S"), "d\xC3\xA9j\xC3\xA0");
  EXPECT_EQ(RegistryReadText(file_, kHkeyCurrentUser, "Software\\Q", "D"), "-2");
}

TEST_F(ModRegistryTest, DeletesValuesAndKeys) {
  Write(kHead + "[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"1\"\r\n\r\n[HKEY_CURRENT_USER\\A\\B]\r\n\r\n");
  RegistryDeleteValue(store_, kHkeyCurrentUser, "A", "V");
  // Deleting a value opens its key with the set mask first.
  EXPECT_EQ(store_.Taken(), (Calls{"open 1:A 0x2", "delete value V"}));
  RegistryDeleteValue(store_, kHkeyCurrentUser, "Missing", "V");
  // A missing key stops at the failed open, and no delete is tried.
  EXPECT_EQ(store_.Taken(), (Calls{"open 1:Missing 0x2 failed"}));
  RegistryDeleteKey(file_, kHkeyCurrentUser, "A");  // still has a sub-key
  EXPECT_TRUE(RegistryKeyExists(file_, kHkeyCurrentUser, "A"));
  RegistryDeleteKey(file_, kHkeyCurrentUser, "A\\B");
  RegistryDeleteKey(file_, kHkeyCurrentUser, "A");
  // With both keys gone, only the header is left.
  EXPECT_EQ(Read(), kHead);
}

TEST_F(ModRegistryTest, UnreadableLinesDoNotStopTheLanguage) {
  Write(
      "REGEDIT4\n"
      "garbage\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\n"
      "\"Language\"=\"2\n"  // unterminated: no value
      "\"Language\"=\"1\"\n"
      "!!!\n");
  // The unterminated line gives no value, so the later well-formed line supplies 1.
  EXPECT_EQ(ReadStoredLanguage(file_), 1);
  SaveLanguage(file_, 2);
  EXPECT_EQ(ReadStoredLanguage(file_), 2);
  // The save rewrites the file with CRLF endings and an empty line before and after the key. The
  // unreadable lines are kept as text, and only the parsed value line changes to 2.
  EXPECT_EQ(Read(),
            "REGEDIT4\r\n"
            "garbage\r\n"
            "\r\n" +
                kSettingsKey +
                "\"Language\"=\"2\r\n"
                "\"Language\"=\"2\"\r\n"
                "!!!\r\n"
                "\r\n");
}

TEST_F(ModRegistryTest, AFileThatIsNoRegistryFileStartsEnglishAndIsNeverWritten) {
  const std::string text =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n"
      "\"Language\"=\"2\"\r\n";
  Write(text);
  // Without the REGEDIT4 header, the file is not read as a registry: the read gives 1 and the save
  // writes nothing.
  EXPECT_EQ(ReadStoredLanguage(file_), 1);
  SaveLanguage(file_, 0);
  EXPECT_EQ(Read(), text);
}

#ifdef _WIN32
// On Windows the right to write a file is its read-only attribute (folder
// rights are access lists, which a test cannot take from its own user).
TEST_F(ModRegistryTest, AUserWithoutWriteRightsStartsEnglishAndStoresNothing) {
  // Runs once with the value 2 stored and once with no key at all.
  for (const std::string& stored : {Stored("\"Language\"=\"2\""), kMachine}) {
    SCOPED_TRACE(stored);
    Write(stored);
    const std::wstring wide = WideFromUtf8(File());
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    FileRegistryStore store(File());
    // With the file read-only, the read gives 1, even where 2 is stored.
    EXPECT_EQ(ReadStoredLanguage(store), 1);
    SaveLanguage(store, 1);
    SaveLanguage(store, 0);
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Read(), stored);
    // The refused saves leave no other file in the folder.
    EXPECT_EQ(ListDirectory(folder_.Path().string(), "*.*"),
              std::vector<std::string>{"registry.reg"});
  }
}
#else
// As root, the child first becomes "nobody": root may write anywhere.
void DropRootRights() {
  if (::geteuid() != 0) return;
  // Any failing step exits with 99, which the expected exit code of 1 never matches.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
}

// Starts as the program does and selects German; exits with the start-up language.
[[noreturn]] void StartAndSelectGerman(const std::string& file) {
  // Runs in the death-test child, so the dropped rights end with it.
  DropRootRights();
  FileRegistryStore store(file);
  const std::int16_t language = ReadStoredLanguage(store);
  // Saves the start-up language first and then 0, as a user choosing German would.
  SaveLanguage(store, language);
  SaveLanguage(store, 0);
  ::_exit(language);
}

TEST_F(ModRegistryTest, AUserWithoutWriteRightsStartsEnglishAndStoresNothing) {
  const struct {
    const char* What;
    mode_t FileMode, FolderMode;
  } rights[] = {
      {"read-only file", 0444, 0755}, {"read-only folder", 0644, 0555}, {"both", 0444, 0555}};
  for (const std::string& stored : {Stored("\"Language\"=\"2\""), kMachine}) {
    for (const auto& r : rights) {
      SCOPED_TRACE(std::string(r.What) + "\n" + stored);
      Write(stored);
      ASSERT_EQ(::chmod(File().c_str(), r.FileMode), 0);
      ASSERT_EQ(::chmod(folder_.Path().c_str(), r.FolderMode), 0);
      // Exit code 1 shows the start-up read gave 1, even where 2 is stored. Rights are restored
      // after each case so the folder can be read and removed.
      EXPECT_EXIT(StartAndSelectGerman(File()), ::testing::ExitedWithCode(1), "");
      ::chmod(folder_.Path().c_str(), 0755);
      ::chmod(File().c_str(), 0644);
      EXPECT_EQ(Read(), stored);
      // The refused saves leave no temporary or extra file beside the registry file.
      EXPECT_EQ(ListDirectory(folder_.Path().string(), "*.*"),
                std::vector<std::string>{"registry.reg"});
    }
  }
}
#endif

}  // namespace
}  // namespace mxv

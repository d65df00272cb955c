// The settings functions against the registry the program opens: the registry
// file (MXV316_REGISTRY set) everywhere, and on Windows also the system
// registry. The same cases run against each store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "storage/mod_registry.h"
#include "storage/unused_registry_members.h"
#include "support/test_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace mxv {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Parent of the settings key: the letter-case check opens software\QUENBY\mxv_configtool and finds
// the settings value there. It is deleted last in RemoveSettings, so no empty parent is left
// behind.
constexpr const char* kQuenby = "SOFTWARE\\Quenby";

// An empty value removes the variable on both platforms, so the program falls back to the system
// registry. Any other value names the registry file, overwriting an earlier one.
void SetRegistryVariable(const std::string& value) {
#ifdef _WIN32
  _putenv_s("MXV316_REGISTRY", value.c_str());  // "" removes it
#else
  if (value.empty()) {
    unsetenv("MXV316_REGISTRY");
  } else {
    setenv("MXV316_REGISTRY", value.c_str(), 1);
  }
#endif
}

// Unset reads as "", so saving and later restoring through SetRegistryVariable treats unset and
// empty alike.
std::string RegistryVariable() {
  const char* value = std::getenv("MXV316_REGISTRY");
  return value ? value : "";
}

// The system registry of a test machine belongs to its user; the cases change
// HKEY_LOCAL_MACHINE, so they run only in Wine's own prefix, or when asked for.
bool MayChangeSystemRegistry() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // An ntdll that exports wine_get_version means Wine is running, and its prefix may be changed
  // without asking.
  if (ntdll && GetProcAddress(ntdll, "wine_get_version")) return true;
  const char* asked = std::getenv("MXV316_TEST_SYSTEM_REGISTRY");
  // Only the exact text "1" counts as asking; any other value leaves the system registry alone.
  return asked && std::string(asked) == "1";
#else
  return false;
#endif
}

class ProgramRegistryTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The variable is set before OpenProgramRegistry, so the store that call opens is the one the
  // test parameter chose.
  void SetUp() override {
    saved_ = RegistryVariable();
    if (std::string(GetParam()) == "file") {
      // A machine's registry: HKEY_LOCAL_MACHINE\SOFTWARE is always there.
      WriteBytes(folder_.File("registry.reg"),
                 "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n");
      // The file holds only HKEY_LOCAL_MACHINE\SOFTWARE, so each case starts without any settings
      // key.
      SetRegistryVariable(folder_.File("registry.reg"));
    } else {
      if (!MayChangeSystemRegistry())
        GTEST_SKIP() << "not in Wine: the system registry is left alone";
      SetRegistryVariable("");
    }
    store_ = OpenProgramRegistry();
    // Clearing right after opening removes anything an earlier interrupted run left in the system
    // registry.
    RemoveSettings();
  }
  void TearDown() override {
    // GTEST_SKIP in SetUp returns before the store is opened, yet TearDown still runs, so a null
    // store_ must be skipped here. The variable is restored in every case.
    if (store_) RemoveSettings();
    SetRegistryVariable(saved_);
  }

  void RemoveSettings() {
    // The order matters: a key that still has a sub-key is not deleted (see
    // RightsNamesAndDeletion), so Sub goes before its parent, and the parent before Quenby.
    store_->DeleteKey(kHkeyLocalMachine, std::string(SettingsKeyPath) + "\\Sub");
    store_->DeleteKey(kHkeyLocalMachine, SettingsKeyPath);
    store_->DeleteKey(kHkeyLocalMachine, kQuenby);
  }

  // Returns nullopt when the key cannot be opened with this access or the value is absent. So a
  // key opened only for setting values also yields nullopt.
  std::optional<RegistryValue> Query(const std::string& name, std::uint32_t access = 0x1) {
    const auto key = store_->OpenKey(kHkeyLocalMachine, SettingsKeyPath, access);
    return key ? key->QueryValue(name) : std::nullopt;
  }

  TempFolder folder_;
  std::string saved_;
  std::unique_ptr<RegistryStore> store_;
};

TEST_P(ProgramRegistryTest, AMissingKeyStartsEnglishAndTheFirstSaveStoresAString) {
  EXPECT_FALSE(RegistryKeyExists(*store_, kHkeyLocalMachine, SettingsKeyPath));
  EXPECT_EQ(ReadStoredLanguage(*store_), 1);
  // With no key present, saving creates it and stores the choice as the exact text "2".
  SaveLanguage(*store_, 2);
  EXPECT_EQ(Query("Language"), (RegistryValue{kRegString, "2"}));  // no NUL added
  EXPECT_EQ(ReadStoredLanguage(*store_), 2);
  SaveLanguage(*store_, 0);
  EXPECT_EQ(ReadStoredLanguage(*store_), 0);
}

TEST_P(ProgramRegistryTest, ADoubleWordLanguageIsReadAndKeptUntilAnotherChoice) {
  RegistryWriteDword(*store_, kHkeyLocalMachine, SettingsKeyPath, "Language", 0);
  EXPECT_EQ(RegistryValueTypeName(*store_, kHkeyLocalMachine, SettingsKeyPath, "Language"),
            "DWORD");
  EXPECT_EQ(ReadStoredLanguage(*store_), 0);
  // Saving the number already stored leaves its DWORD type; a different choice (1 below) rewrites
  // it as a string.
  SaveLanguage(*store_, 0);
  EXPECT_EQ(Query("Language"), (RegistryValue{kRegDword, std::string("\0\0\0\0", 4)}));
  SaveLanguage(*store_, 1);
  EXPECT_EQ(Query("Language"), (RegistryValue{kRegString, "1"}));
}

TEST_P(ProgramRegistryTest, AKeyWithoutTheValueStartsEnglishAndIsNeverWritten) {
  RegistryWriteString(*store_, kHkeyLocalMachine, SettingsKeyPath, "Other", "x");
  EXPECT_EQ(ReadStoredLanguage(*store_), 1);
  // The key exists but lacks Language, so saving writes nothing; only a missing key or an existing
  // value gets written.
  SaveLanguage(*store_, 2);
  EXPECT_FALSE(Query("Language"));
  EXPECT_EQ(Query("Other"), (RegistryValue{kRegString, "x"}));
}

// Type is the raw number passed to RegistrySetValue. Bytes is how many bytes are stored, cutting
// or NUL-padding Text. Stored, ReadText and TypeName are what the store and the readers must then
// report.
struct TypeCase {
  const char* Name;
  std::int32_t Type;
  std::string Text;  // UTF-8
  std::int32_t Bytes;
  RegistryValue Stored;
  std::string ReadText;
  std::string TypeName;
};

TEST_P(ProgramRegistryTest, EachTypeIsStoredAsTheGivenBytesAndReadAsText) {
  const TypeCase cases[] = {
      {"Text",
       1,
       "Grüße ÿ€",
       8,
       {kRegString,
        "Gr\xFC\xDF"
        "e \xFF\x80"},
       "Grüße ÿ€",
       "STRING"},
      {"Short", 1, "abcdef", 3, {kRegString, "abc"}, "abc", "STRING"},
      {"Padded", 1, "ab", 4, {kRegString, std::string("ab\0\0", 4)}, "ab", "STRING"},
      {"Expand", 2, "%TEMP%", 6, {kRegExpandString, "%TEMP%"}, "%TEMP%", "???"},
      {"Multi", 7, "a", 3, {kRegMultiString, std::string("a\0\0", 3)}, "a", "???"},
      {"Binary", 3, "AB", 2, {kRegBinary, "AB"}, "41 42 ", "BINARY"},
      {"Word", 4, "\x05", 4, {kRegDword, std::string("\x05\0\0\0", 4)}, "5", "DWORD"},
  };
  RegistryCreateKeyPath(*store_, kHkeyLocalMachine, SettingsKeyPath);
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RegistrySetValue(*store_, kHkeyLocalMachine, SettingsKeyPath, c.Name, c.Type, c.Text, c.Bytes);
    EXPECT_EQ(Query(c.Name), c.Stored);
    EXPECT_EQ(RegistryReadText(*store_, kHkeyLocalMachine, SettingsKeyPath, c.Name), c.ReadText);
    EXPECT_EQ(RegistryValueTypeName(*store_, kHkeyLocalMachine, SettingsKeyPath, c.Name),
              c.TypeName);
  }
  // The DWORD is read back as signed, so -5 gives "-5".
  RegistryWriteDword(*store_, kHkeyLocalMachine, SettingsKeyPath, "Negative", -5);
  EXPECT_EQ(RegistryReadText(*store_, kHkeyLocalMachine, SettingsKeyPath, "Negative"), "-5");
}

TEST_P(ProgramRegistryTest, RightsNamesAndDeletion) {
  RegistryWriteString(*store_, kHkeyLocalMachine, SettingsKeyPath, "Language", "1");
  // A key opened for setting values cannot be read, and one opened for reading
  // values cannot be changed.
  EXPECT_FALSE(Query("Language", kKeySetValue));
  {
    const auto key = store_->OpenKey(kHkeyLocalMachine, SettingsKeyPath, kKeyQueryValue);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->SetValue("Language", {kRegString, "2"}));
    // Wine lets any open key create sub-keys; Windows asks for the right.
    if (std::string(GetParam()) == "file") {
      EXPECT_FALSE(key->CreateSubKey("Sub", kKeyQueryValue));
    }
  }
  EXPECT_EQ(ReadStoredLanguage(*store_), 1);
  // Names are found without regard to letter case.
  {
    // Path and value name differ from the stored ones only in letter case and still match.
    const auto key = store_->OpenKey(kHkeyLocalMachine, "software\\QUENBY\\mxv_configtool", 0x1);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->QueryValue("LANGUAGE"), (RegistryValue{kRegString, "1"}));
  }
  // Unknown roots and keys open nothing.
  EXPECT_FALSE(store_->OpenKey(kRegistryRootCount, "SOFTWARE", 0x1));
  EXPECT_FALSE(store_->OpenKey(kHkeyLocalMachine, std::string(SettingsKeyPath) + "\\None", 0x1));
  // A key with a sub-key stays; without, it goes.
  RegistryCreateSubKey(*store_, kHkeyLocalMachine, SettingsKeyPath, "Sub");
  // Refused because Sub still exists; deleting Sub first lets the next DeleteKey succeed.
  EXPECT_FALSE(store_->DeleteKey(kHkeyLocalMachine, SettingsKeyPath));
  RegistryDeleteValue(*store_, kHkeyLocalMachine, SettingsKeyPath, "Language");
  EXPECT_FALSE(RegistryValueExists(*store_, kHkeyLocalMachine, SettingsKeyPath, "Language"));
  RegistryDeleteKey(*store_, kHkeyLocalMachine, std::string(SettingsKeyPath) + "\\Sub");
  EXPECT_TRUE(store_->DeleteKey(kHkeyLocalMachine, SettingsKeyPath));
  EXPECT_FALSE(RegistryKeyExists(*store_, kHkeyLocalMachine, SettingsKeyPath));
}

#ifdef _WIN32
// The system store is tested only on Windows, where MayChangeSystemRegistry may also skip it.
INSTANTIATE_TEST_SUITE_P(Stores, ProgramRegistryTest, ::testing::Values("file", "system"));
#else
INSTANTIATE_TEST_SUITE_P(Stores, ProgramRegistryTest, ::testing::Values("file"));
#endif

}  // namespace
}  // namespace mxv

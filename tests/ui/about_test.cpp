// The about box: its texts and the system-information button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_version.h"
#include "platform/registry_store.h"
#include "support/scripted_shell.h"
#include "support/test_folder.h"
#include "ui/frm_about.h"

namespace mxv::test {
namespace {

using Texts = std::vector<std::string>;

// The text each case expects in a message box whenever no system information program could be
// found or started.
const std::string kNoSysInfo = "Systeminformationen sind momentan nicht verf\u00FCgbar";
// The root handed to GetKeyValue in GetKeyValueByType.
constexpr std::uint32_t kMachine = 0x80000002u;

class AboutTest : public ::testing::Test {
 public:
  AboutTest() {
    // Every test starts from a store file that holds only the SOFTWARE key, so no registry values
    // are left over from an earlier test.
    test::WriteBytes(storePath_, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n");
  }

  // A value in the store, raw bytes of the given type.
  void Put(const std::string& key, const std::string& name, std::uint32_t type,
           const std::string& data) {
    std::string path;
    std::string rest = key;
    // Every key along the path, as the registry editor would have made them.
    for (std::size_t at = 0; at != std::string::npos;) {
      // Walks the key one component at a time. For "SOFTWARE\\Test", the first pass finds the
      // backslash at 8, so it creates "SOFTWARE" under the root with path "". The next search
      // starts at 9 and finds no backslash, so part is the whole key, the name is "Test", and the
      // loop stops.
      at = rest.find('\\', at == 0 ? 0 : at + 1);
      const std::string part = at == std::string::npos ? rest : rest.substr(0, at);
      std::unique_ptr<RegistryKey> parent =
          store_.OpenKey(2, path, kKeyCreateSubKey | kKeyQueryValue);
      ASSERT_NE(parent, nullptr) << path;
      const std::string name = part.substr(path.empty() ? 0 : path.size() + 1);
      ASSERT_NE(parent->CreateSubKey(name, 0x3F), nullptr) << name;
      path = part;
    }
    // The value is set only after every key along the path exists, and this open asks only for the
    // right to set values.
    std::unique_ptr<RegistryKey> k = store_.OpenKey(2, key, kKeySetValue);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->SetValue(name, RegistryValue{type, data}));
  }

  test::TempFolder folder_;
  // Members are set up in the order they are declared, and each needs the one before it. The store
  // path needs the folder, the store needs the path, and the about box needs both the shell and
  // the store.
  std::string storePath_ = folder_.File("registry.reg");
  FileRegistryStore store_{storePath_};
  ScriptedShell shell_;
  FrmAbout about_{shell_, &store_, folder_.Path().string()};
};

TEST_F(AboutTest, LoadFillsTheTexts) {
  about_.Form_Load();
  EXPECT_EQ(about_.Caption, "Info for MXV316_Configtool");
  EXPECT_EQ(about_.lblVersion.Caption, std::string("Version ") + kProgramVersion);
  EXPECT_EQ(about_.lblTitle.Caption, "MXV316 Configtool");
  EXPECT_EQ(about_.lblDescription.Caption, "Program to configure MXV316 System\r\n\r\n");
  // rfind starting at position 0 checks only whether the disclaimer begins with this text.
  EXPECT_EQ(about_.lblDisclaimer.Caption.rfind("Warnung: ", 0), 0u);
  EXPECT_EQ(about_.cmdSysInfo.Caption, "&Systeminfo...");
  EXPECT_EQ(about_.Width, 5730);
  EXPECT_EQ(about_.Height, 3555);
  about_.cmdOK_Click();
  EXPECT_TRUE(about_.Closed);
}

TEST_F(AboutTest, SystemInformationProgram) {
  const std::string exe = folder_.File("MSINFO32.EXE");
  // In each case, Prepare writes registry values or files, StartSucceeds decides what the shell's
  // StartProgram returns, and the last two fields give the programs expected to start and the
  // message texts expected.
  const struct {
    const char* Name;
    std::function<void(AboutTest&)> Prepare;
    bool StartSucceeds;
    Texts Started;
    Texts Messages;
  } cases[] = {
      // Without a system program the report is all there is: no message.
      {"NeitherKey", [](AboutTest&) {}, true, {}, {}},
      {"PathStartsThatProgram",
       [exe](AboutTest& t) {
         t.Put("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", kRegString, "C:\\msinfo.exe");
         t.Put("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", kRegString, "C:\\other");
       },
       true,
       {"C:\\msinfo.exe"},
       {}},
      {"PathThatDoesNotStart",
       [](AboutTest& t) {
         t.Put("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", kRegString, "C:\\gone.exe");
       },
       false,
       {"C:\\gone.exe"},
       {kNoSysInfo}},
      {"EmptyPath",
       [](AboutTest& t) {
         t.Put("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", kRegString, "");
       },
       true,
       {},
       {kNoSysInfo}},
      {"LocationWithoutTheProgram",
       [this](AboutTest& t) {
         t.Put("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", kRegString,
               folder_.Path().string());
       },
       true,
       {},
       {kNoSysInfo}},
      {"LocationWithTheProgram",
       [this, exe](AboutTest& t) {
         // A file with the expected program name in the location folder is enough for it to be
         // started.
         test::WriteBytes(exe, "x");
         t.Put("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", kRegString,
               folder_.Path().string());
       },
       true,
       {exe},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case resets the store, deletes the program file and clears the shell's records, so
    // nothing from one case can pass or fail the next.
    test::WriteBytes(storePath_, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n");
    std::filesystem::remove(exe);
    c.Prepare(*this);
    shell_.Started.clear();
    shell_.Messages.clear();
    shell_.StartSucceeds = c.StartSucceeds;
    shell_.SystemReports.clear();
    // The report first, always; the system's program one button further.
    about_.cmdSysInfo_Click();
    ASSERT_EQ(shell_.SystemReports.size(), 1u);
    EXPECT_EQ(shell_.SystemReports[0].rfind("MXV316 Configtool ", 0), 0u);
    EXPECT_TRUE(shell_.Started.empty());
    // MoreSystemInfo is set in every case that wrote any key, even when that key leads nowhere.
    // Only NeitherKey leaves it empty.
    EXPECT_EQ(static_cast<bool>(shell_.MoreSystemInfo), std::string(c.Name) != "NeitherKey");
    // Calling the callback stands in for pressing the button that asks for the system's program.
    if (shell_.MoreSystemInfo) shell_.MoreSystemInfo();
    EXPECT_EQ(shell_.Started, c.Started);
    Texts shown;
    for (const auto& m : shell_.Messages) {
      shown.push_back(m.Text);
      // Every message must use the program's caption and offer only OK.
      EXPECT_EQ(m.Caption, "MXV316_Configtool");
      EXPECT_EQ(m.Buttons, MsgButtons::kOk);
    }
    EXPECT_EQ(shown, c.Messages);
  }
}

TEST_F(AboutTest, GetKeyValueByType) {
  const std::string key = "SOFTWARE\\Test";
  Put(key, "WithZero", kRegString, std::string("abc\0", 4));
  Put(key, "Whole", kRegString, "abc");
  Put(key, "Zero", kRegDword, std::string(4, '\0'));
  Put(key, "MinusOne", kRegDword, std::string(4, '\xFF'));
  Put(key, "Binary", kRegBinary, "\x1A\x05");
  Put(key, "TooLong", kRegString, std::string(1025, 'x'));
  const struct {
    const char* Name;
    bool Found;
    std::string Value;
  } cases[] = {{"WithZero", true, "abc"}, {"Whole", true, "abc"},    {"Zero", true, "0"},
               {"MinusOne", true, "-1"},  {"Binary", true, "entry"}, {"TooLong", false, ""},
               {"Missing", false, ""}};
  for (const auto& c : cases) {
    // The value starts as "entry" so each case shows whether a lookup overwrites it. A string is
    // cut at its first NUL, a DWORD becomes signed decimal (four 0xFF bytes give "-1"), and a
    // binary value is found but left unchanged. A string of 1025 characters and a missing name
    // both report not found and empty the value.
    std::string value = "entry";
    EXPECT_EQ(about_.GetKeyValue(kMachine, key, c.Name, value), c.Found) << c.Name;
    EXPECT_EQ(value, c.Value) << c.Name;
  }
  std::string value = "entry";
  // A key that does not exist also empties the value.
  EXPECT_FALSE(about_.GetKeyValue(kMachine, "SOFTWARE\\Absent", "x", value));
  EXPECT_EQ(value, "");
}

}  // namespace
}  // namespace mxv::test

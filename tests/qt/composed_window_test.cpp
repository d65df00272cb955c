// The window as the program composes it, driven through its menus: every
// command that reaches the outside world, with only the toolkit's dialogs
// answered by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bundled_window.h"
#include "devicefile/device_file.h"
#include "platform/program_version.h"
#include "qt/about_dialog.h"
#include "qt/mirror_widgets.h"
#include "qt/qt_shell.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "ui/messages.h"

namespace mxv::test {
namespace {

class ComposedWindowTest : public ::testing::Test {
 protected:
  void Start(const WindowStart& start = {}) {
    ASSERT_NO_FATAL_FAILURE(StartWindowOnBundledData(w, start));
  }
  FrmMain& Form() { return w.Window().Form(); }
  void Trigger(const MenuItem& item) { w.Trigger(item); }

  BundledWindow w;
  WorkFolder files;
};

// Save and load of both file kinds and the export, each through its menu entry
// and the file dialog, and what each wrote read back.
TEST_F(ComposedWindowTest, SavesLoadsAndExportsThroughTheMenus) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(w.Window()));
  const ChannelTable plan = Form().State().Plan.Table;
  ScriptedDialogs& dialogs = w.Dialogs;

  dialogs.Files = {files.Path() + "/site.cfg"};
  Trigger(Form().mSPrj);
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3015)));
  EXPECT_NE(files.Read("site.cfg").find("[VERSION-CONTROL]\r\n"), std::string::npos);

  dialogs.Files = {files.Path() + "/site.hex"};
  Trigger(Form().mSave);
  EXPECT_EQ(files.Read("site.hex").size(), kDeviceFileSize) << dialogs.LastText();

  dialogs.Files = {files.Path() + "/site.rtf"};
  Trigger(Form().mExp);
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3010)));
  EXPECT_TRUE(files.Read("site.rtf").starts_with("{\\rtf1"));

  // Each file brings the plan back, over an emptied one that is not kept.
  for (const char* name : {"site.cfg", "site.hex"}) {
    SCOPED_TRACE(name);
    ClearChannelTable(Form().State().Plan.Table);
    Form().RefreshChannelList();
    dialogs.Answers = {MsgAnswer::kNo};
    dialogs.Files = {files.Path() + "/" + name};
    Trigger(std::string(name).ends_with(".cfg") ? Form().mLPrj : Form().mOpen);
    EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3013)));
    for (int s = 0; s < 2; ++s) {
      EXPECT_EQ(Form().State().Plan.Table[s].Lnb, plan[s].Lnb) << s;
      EXPECT_EQ(Form().State().Plan.Table[s].IfFreq, plan[s].IfFreq) << s;
    }
  }

  // The dialogs had the program's titles and filters.
  ASSERT_EQ(dialogs.Dialogs.size(), 5u);
  EXPECT_TRUE(dialogs.Dialogs[0].Save);
  EXPECT_FALSE(dialogs.Dialogs[3].Save);
  for (const auto& shown : dialogs.Dialogs) {
    EXPECT_FALSE(shown.Title.empty());
    EXPECT_FALSE(shown.Filters.isEmpty()) << shown.Title;
  }
  EXPECT_TRUE(dialogs.Files.empty());
}

// Each dialog suggests a file of its own kind; a name typed without an
// extension gets its kind's; a file of another kind is replaced only after a
// question that names both kinds and says No by default.
TEST_F(ComposedWindowTest, FilesOfTheRightKind) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(ComposeAPlan(w.Window()));
  ScriptedDialogs& dialogs = w.Dialogs;
  const std::string device = files.Path() + "/MXV316CL.HEX";

  dialogs.Files = {device};
  Trigger(Form().mSave);
  const std::string deviceBytes = files.Read("MXV316CL.HEX");
  ASSERT_EQ(deviceBytes.size(), kDeviceFileSize) << dialogs.LastText();

  // The export suggests no device file; Enter on the device file's name asks
  // first, and No (the default) brings the dialog back: cancelled there.
  dialogs.Messages.clear();
  dialogs.Files = {device, std::nullopt};
  dialogs.Answers = {MsgAnswer::kNo};
  Trigger(Form().mExp);
  ASSERT_GE(dialogs.Dialogs.size(), 3u);
  EXPECT_EQ(dialogs.Dialogs[1].Suggested, "");
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text,
            AsShown(WithValues(Form().GetMessageText(kMsgReplaceOtherKind),
                               {"MXV316CL.HEX", "device data file", "RTF channel list"})));
  EXPECT_EQ(dialogs.Messages[0].Buttons, MsgButtons::kYesNoCancelDefaultNo);
  EXPECT_EQ(files.Read("MXV316CL.HEX"), deviceBytes);

  // Save Project as a name without an extension: a project the program opens.
  dialogs.Messages.clear();
  dialogs.Files = {files.Path() + "/anlage1"};
  Trigger(Form().mSPrj);
  EXPECT_EQ(dialogs.LastText(), AsShown(Form().GetMessageText(3015)));
  EXPECT_FALSE(std::filesystem::exists(files.Path() + "/anlage1"));
  EXPECT_NE(files.Read("anlage1.cfg").find("[VERSION-CONTROL]"), std::string::npos);

  // Each kind's dialog suggests its own last file.
  dialogs.Files = {std::nullopt, std::nullopt, std::nullopt};
  Trigger(Form().mLPrj);
  Trigger(Form().mOpen);
  Trigger(Form().mSave);
  const std::size_t n = dialogs.Dialogs.size();
  EXPECT_EQ(dialogs.Dialogs[n - 3].Suggested, "anlage1.cfg");
  EXPECT_EQ(dialogs.Dialogs[n - 2].Suggested, "MXV316CL.HEX");
  EXPECT_EQ(dialogs.Dialogs[n - 1].Suggested, "MXV316CL.HEX");

  // A device file over the project: asked, Yes replaces it.
  dialogs.Messages.clear();
  dialogs.Files = {files.Path() + "/anlage1.cfg"};
  dialogs.Answers = {MsgAnswer::kYes};
  Trigger(Form().mSave);
  ASSERT_FALSE(dialogs.Messages.empty());
  EXPECT_EQ(dialogs.Messages[0].Text,
            AsShown(WithValues(Form().GetMessageText(kMsgReplaceOtherKind),
                               {"anlage1.cfg", "project", "device data file"})));
  EXPECT_EQ(files.Read("anlage1.cfg").size(), kDeviceFileSize);
}

// "System Info" in the about box shows the report; its "More…" starts the
// program the registry names, where it names one.
TEST_F(ComposedWindowTest, SystemInfoStartsTheStoredProgram) {
#ifdef _WIN32
  GTEST_SKIP() << "starts a shell script";
#else
  const std::string marker = files.Path() + "/started";
  files.Write("sysinfo.sh", "#!/bin/sh\necho started > '" + marker + "'\n");
  std::filesystem::permissions(files.Path() + "/sysinfo.sh", std::filesystem::perms::owner_all);
  WindowStart start;
  start.MoreRegistryKeys =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n\"PATH\"=\"" +
      files.Path() + "/sysinfo.sh\"\r\n\r\n";
  ASSERT_NO_FATAL_FAILURE(Start(start));
  Trigger(Form().mHAbout);
  AboutDialog* about = w.Composed->Shell().About();
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isVisible());
  about->SysInfoButton()->click();
  QDialog* info = w.Composed->Shell().SystemInfo();
  ASSERT_NE(info, nullptr);
  auto* more = info->findChild<QPushButton*>(QStringLiteral("more"));
  ASSERT_NE(more, nullptr);
  EXPECT_FALSE(std::filesystem::exists(marker));
  more->click();
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(marker); }, 5000));
  EXPECT_TRUE(w.Dialogs.Messages.empty()) << w.Dialogs.LastText();
#endif
}

// Every message box sits in the middle of the main window, the one of a FILE
// argument at the start too.
TEST_F(ComposedWindowTest, MessageBoxesAreCentredOnTheWindow) {
  files.Write("short.hex", "too short");
  WindowStart start;
  start.File = files.Path() + "/short.hex";
  ASSERT_NO_FATAL_FAILURE(Start(start));
  ASSERT_TRUE(WaitFor([&] { return !w.Dialogs.Messages.empty(); }));
  QTest::mouseClick(w.Window().WidgetFor(Form().cmdAdd), Qt::LeftButton);  // LNB input unused
  ASSERT_EQ(w.Dialogs.Messages.size(), 2u);
  for (const auto& shown : w.Dialogs.Messages) {
    EXPECT_LE((shown.Centre - shown.WindowCentre).manhattanLength(), 4)
        << shown.Text << ": " << shown.Centre.x() << "," << shown.Centre.y() << " against "
        << shown.WindowCentre.x() << "," << shown.WindowCentre.y();
  }
}

// The toolkit's own texts follow the language: German buttons and dialogs in
// German, English in English and Czech; a change of language takes effect at once.
TEST_F(ComposedWindowTest, TheToolkitSpeaksTheProgramsLanguage) {
  WindowStart start;
  start.StoredLanguage = kGerman;
  ASSERT_NO_FATAL_FAILURE(Start(start));
  const auto without = [](QStringList texts) {
    for (QString& t : texts) t.remove(QLatin1Char('&'));
    return texts;
  };
  struct Case {
    int Language;
    QString Yes, No, Cancel, Print;
  };
  const Case cases[] = {
      {kGerman, "Ja", "Nein", "Abbrechen", "Drucken"},
      {kEnglish, "Yes", "No", "Cancel", "Print"},
      {kCzech, "Yes", "No", "Cancel", "Print"},
      {kGerman, "Ja", "Nein", "Abbrechen", "Drucken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Language);
    Trigger(Form().mLng[c.Language]);
    ASSERT_TRUE(Form().mLng[c.Language].Checked);
    w.Dialogs.Messages.clear();
    // A question with Yes and No: an export over a file that is there. No
    // asks for another name, where the user cancels.
    files.Write("there.rtf", "kept");
    w.Dialogs.Files = {files.Path() + "/there.rtf", std::nullopt};
    w.Dialogs.Answers = {MsgAnswer::kNo};
    Trigger(Form().mExp);
    ASSERT_FALSE(w.Dialogs.Messages.empty());
    const QStringList buttons = without(w.Dialogs.Messages.back().ButtonTexts);
    EXPECT_TRUE(buttons.contains(c.Yes)) << buttons.join(',').toStdString();
    EXPECT_TRUE(buttons.contains(c.No)) << buttons.join(',').toStdString();
    EXPECT_EQ(files.Read("there.rtf"), "kept");
    ASSERT_FALSE(w.Dialogs.Dialogs.empty());
    EXPECT_TRUE(without(w.Dialogs.Dialogs.back().ButtonTexts).contains(c.Cancel))
        << w.Dialogs.Dialogs.back().ButtonTexts.join(',').toStdString();

    Trigger(Form().mPrint2);  // cancelled: no PrintTo
    ASSERT_FALSE(w.Dialogs.PrintDialogTitles.empty());
    EXPECT_EQ(w.Dialogs.PrintDialogTitles.back(), c.Print.toStdString());
  }
}

// The user's own lists are offered beside the bundled ones, and one of his
// with a bundled list's name is the one whose transponders the input offers.
TEST_F(ComposedWindowTest, OffersTheUsersOwnLists) {
  files.Write("own/Zenit 1.0W.txt", "11012\tH\t27500\r\n");
  // One transponder in each band and polarisation, whichever the input shows.
  files.Write("own/Astra 19.2E.txt",
              "10714\tH\t22000\r\n10715\tV\t22000\r\n12551\tH\t22000\r\n12552\tV\t22000\r\n");
  WindowStart start;
  start.UserLists = files.Sub("own");
  Start(start);
  DropDownList* satellites = w.Window().ListFor(Form().cbxSat[0]);
  std::vector<std::string> offered;
  for (int i = 0; i < satellites->count(); ++i)
    offered.push_back(satellites->itemText(i).toStdString());
  EXPECT_EQ(offered, (std::vector<std::string>{"unused", "user-defined", "Astra 19.2E",
                                               "Astra 23.5E", "Hotbird 13.0E", "Zenit 1.0W"}));

  const int astra = satellites->findText(QStringLiteral("Astra 19.2E"));
  satellites->setCurrentIndex(astra);
  emit satellites->activated(astra);
  DropDownList* inputs = w.Window().ListFor(Form().cbxInFreq);
  QStringList frequencies;
  for (int i = 0; i < inputs->count(); ++i) frequencies << inputs->itemText(i);
  const QString shown = frequencies.join(' ');
  EXPECT_TRUE(shown.contains(QStringLiteral("1071")) || shown.contains(QStringLiteral("1255")))
      << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("10744"))) << shown.toStdString();
}

// --help and --version answer on standard output without a display (on
// Windows, where the window program has no console, through its pipe).
TEST(WindowProgramTest, HelpAndVersionNeedNoDisplay) {
  const test::ScopedEnv display("DISPLAY", std::nullopt);
  const test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const test::ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  // A Windows console program ends its lines in CR LF.
  const auto lines = [](std::string text) {
    std::erase(text, '\r');
    return text;
  };
  ProgramRun help = RunProgram(MXV316_CONFIG_PATH, {"--help"});
  help.Out = lines(help.Out);
  EXPECT_EQ(help.Code, 0) << help.Err;
  EXPECT_TRUE(help.Out.starts_with("usage: mxv316-config [--data DIR] [FILE]\n")) << help.Out;
  for (const char* option : {"--data DIR", "--help", "--version"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  const ProgramRun version = RunProgram(MXV316_CONFIG_PATH, {"--version"});
  EXPECT_EQ(version.Code, 0) << version.Err;
  EXPECT_EQ(lines(version.Out), std::string("mxv316-config ") + kProgramVersion + "\n");
}

}  // namespace
}  // namespace mxv::test

/*
 * Drives the main form's device-file Save and Open commands through the test shell: shell.Files
 * answers file dialogs in order, with std::nullopt as Cancel, shell.Answers answers message boxes
 * in order, and shell.Messages and shell.Dialogs record what was shown. Each test fills those
 * queues before calling a command, and Load() builds a fresh form from the steps and satellites
 * SetUp registered. Round trips save a plan and read it back in the same form and in a fresh one.
 * Refusal tests compare a Shown snapshot taken before a command with one taken after.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "devicefile/device_file.h"
#include "platform/files.h"
#include "platform/program_version.h"
#include "support/form_fixture.h"
#include "support/not_a_file.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace mxv::test {
namespace {

// What this build writes as a device file's identification and version.
const std::string kFileInfo = std::string("MXV316-01 CHL0815REV") + kProgramVersion;

namespace fs = std::filesystem;

// Names of 29, 30 and 31 characters sit around a 30-character limit: ExpectedTable treats only a
// name longer than 30 as no longer found in the list after reading.
const std::string kName29(29, 'a');
const std::string kName30(30, 'b');
const std::string kName31(31, 'c');

// One transponder per band group, so picking a satellite never finds an empty list.
constexpr const char* kTransponders =
    "10744\tH\t22000\t5/6\tDVB-S\r\n"
    "10773\tV\t22000\t5/6\tDVB-S\r\n"
    "11914\tH\t27500\t3/4\tDVB-S\r\n"
    "12051\tV\t27500\t3/4\tDVB-S\r\n";

// Steps MXV316 (sum 450) and Alpha (sum 45); satellites named with 0, 29, 30
// and 31 characters beside "Astra".
class DeviceFileCommandTest : public FormTest {
 protected:
  // Alpha is added first, so the step menu lists Alpha at index 0 and the default MXV316 step at
  // 1, the indexes RoundTripCase.Step uses.
  void SetUp() override {
    AddStep("Alpha", "1,2,3,4,5,6,7,8,9,0\r\n", PlainRows());
    AddDefaultStep();
    // The empty name is registered as a satellite too, so cases that use "" find it through
    // SatIndexOf like any other entry.
    for (const std::string& name : {std::string(), kName29, kName30, kName31, std::string("Astra")})
      AddSatellite(name, kTransponders);
    ASSERT_TRUE(Load());
  }

  // Searches only the first satellite box, and the index it returns is used for every box; a name
  // that is not found records a failure and returns -1.
  int SatIndexOf(const std::string& name) const {
    for (int i = 0; i < form->cbxSat[0].ListCount(); ++i)
      if (form->cbxSat[0].Item(i) == name) return i;
    ADD_FAILURE() << "no satellite " << name;
    return -1;
  }

  std::string Target(const std::string& name = "plan.hex") const {
    return (fs::path(program.Path()) / name).string();
  }

  // Saves through the command, answering the dialog with path.
  void Save(const std::string& path) {
    // Files are appended to the queue, not replacing it, so a test may script earlier dialogs
    // before calling Save.
    shell.Files.push_back(path);
    form->mSave_Click();
  }

  // Loads through the command, answering OK to 3012 when it is asked.
  void Open(const std::string& path) {
    shell.Files.push_back(path);
    form->mOpen_Click();
  }

  // Reads each input's band box as its list index; Sats does the same for the satellite boxes.
  std::array<int, kLnbCount> Bands() const {
    std::array<int, kLnbCount> b{};
    for (int k = 0; k < kLnbCount; ++k) b[k] = form->cbxSatBd[k].ListIndex();
    return b;
  }
  std::array<int, kLnbCount> Sats() const {
    std::array<int, kLnbCount> s{};
    for (int k = 0; k < kLnbCount; ++k) s[k] = form->cbxSat[k].ListIndex();
    return s;
  }

  // A plan with LNB1 Astra Horizontal High, an entry in slot 3 and step
  // Alpha, saved as a project.
  void MakeSmallPlan() {
    // The entry placed in slot 3 below uses the same band index 3 and the Astra index, so it
    // agrees with the input it names.
    form->cbxSatBd[0].SetListIndex(3);
    form->cbxSat[0].SetListIndex(SatIndexOf("Astra"));
    form->mRMxv_Click(0);
    form->State().Plan.Table[3] =
        ChannelEntry{1, 1314, 11914, static_cast<std::int16_t>(SatIndexOf("Astra")), 3};
    // Saving as a project makes the plan count as unchanged, so a later Open asks only whether the
    // list may be overwritten, not whether to save first.
    form->SaveProjectFile(Target("small.cfg"));
    form->RefreshChannelList();
    // Any message here would shift the indexes that later checks read from shell.Messages, so it
    // fails the test; the log is then cleared.
    for (const auto& m : shell.Messages) ADD_FAILURE() << "unexpected message: " << m.Text;
    shell.Messages.clear();
  }

  // Everything of the window a load may change.
  struct Shown {
    // The defaulted == lets a refused load be checked as leaving the table, boxes, step, header
    // text and view all alike.
    ChannelTable Table;
    std::array<int, kLnbCount> Bands, Sats;
    int Step;
    std::string FileInfo;
    std::string View;
    bool operator==(const Shown&) const = default;
  };
  Shown WhatIsShown() const {
    return {form->State().Plan.Table,        Bands(),         Sats(), form->State().Plan.Step,
            form->State().Plan.FileInfoText, form->Rtb.Text()};
  }

  // A device file of the codec with all inputs Vertical Low and the MXV316 step.
  static DeviceFilePlan GoodPlan() {
    // Step values 10 to 90 sum to 450, matching the MXV316 step; every input is unused, and slot 0
    // holds LNB1 at IF 1612, so the loaded table is not empty.
    DeviceFilePlan plan;
    plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    for (auto& name : plan.SatelliteNames) name = "unused";
    plan.Channels[0] = {1, 1612};
    plan.Stamp = 815;
    return plan;
  }

  // Failure boxes carry the window caption with " - [Error]" appended.
  std::string ErrorCaption() const { return form->Caption + " - [Error]"; }
};

// ---- round trip -------------------------------------------------------------

struct Slot {
  int Number;
  int Lnb;
  int IfFreq;
};

struct RoundTripCase {
  const char* Name;
  std::array<int, kLnbCount> Bands;
  std::array<std::string, kLnbCount> Satellites;
  std::vector<Slot> Slots;  // the others stay cleared
  int Step;                 // menu index: 0 Alpha, 1 MXV316
};

// Fills every slot, cycling LNBs 1 to 6 and raising the IF by 50 per slot: with firstLnb 1, slot 0
// gets LNB 2 at 950 and slot 5 gets LNB 1 at 1200.
std::vector<Slot> EverySlot(int firstLnb) {
  std::vector<Slot> slots;
  for (int s = 0; s < kSlotCount; ++s) slots.push_back({s, (s + firstLnb) % 6 + 1, 950 + 50 * s});
  return slots;
}

class RoundTripTest : public DeviceFileCommandTest,
                      public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  void SetPlan(const RoundTripCase& c) {
    for (int k = 0; k < kLnbCount; ++k) {
      form->cbxSatBd[k].SetListIndex(c.Bands[k]);
      form->cbxSat[k].SetListIndex(SatIndexOf(c.Satellites[k]));
    }
    form->mRMxv_Click(c.Step);
    for (const Slot& s : c.Slots) {
      // A free slot (LNB 0) takes its band and satellite from the first input, as the reader fills
      // them; the satellite frequency is derived from the IF and that band.
      const int band = c.Bands[s.Lnb - 1 < 0 ? 0 : s.Lnb - 1];
      form->State().Plan.Table[s.Number] = ChannelEntry{
          static_cast<std::uint8_t>(s.Lnb), static_cast<std::int16_t>(s.IfFreq),
          SatFreqFromIf(s.IfFreq, band),
          static_cast<std::int16_t>(form->cbxSat[s.Lnb == 0 ? 0 : s.Lnb - 1].ListIndex()),
          static_cast<std::int16_t>(band)};
    }
    form->RefreshChannelList();
  }

  // What the reader makes of the case: indexes from the LNB's input (the first
  // input for a free slot), a name cut to 30 characters is no longer in the list.
  ChannelTable ExpectedTable(const RoundTripCase& c) const {
    ChannelTable table{};
    for (int s = 0; s < kSlotCount; ++s) {
      int lnb = 0, ifFreq = 0;
      for (const Slot& slot : c.Slots) {
        if (slot.Number == s) lnb = slot.Lnb, ifFreq = slot.IfFreq;
      }
      // A slot not named in the case stays LNB 0 at IF 0 and, like every free slot, reads back
      // with the first input's satellite and band.
      const int input = lnb == 0 ? 0 : lnb - 1;
      const std::string& name = c.Satellites[input];
      // Index 1 is what the reader selects for an unknown name, as
      // UnknownSatelliteNameSelectsUserDefined checks; so kName31 expects 1, while kName29 and
      // kName30 expect their own index.
      const int sat = name.size() > 30 ? 1 : SatIndexOf(name);
      const int band = c.Bands[input];
      table[s] = ChannelEntry{static_cast<std::uint8_t>(lnb), static_cast<std::int16_t>(ifFreq),
                              SatFreqFromIf(ifFreq, band), static_cast<std::int16_t>(sat),
                              static_cast<std::int16_t>(band)};
    }
    return table;
  }

  // Checks what a successful read leaves: the success text, every box, the table, the checked step
  // item and the header text this build writes.
  void ExpectLoaded(const RoundTripCase& c) {
    EXPECT_EQ(shell.LastText(), "Settings loaded successfull.");
    EXPECT_EQ(Bands(), c.Bands);
    for (int k = 0; k < kLnbCount; ++k) {
      const std::string& name = c.Satellites[k];
      EXPECT_EQ(form->cbxSat[k].ListIndex(), name.size() > 30 ? 1 : SatIndexOf(name)) << k;
    }
    EXPECT_EQ(form->State().Plan.Table, ExpectedTable(c));
    EXPECT_EQ(form->State().Plan.Step, c.Step);
    EXPECT_TRUE(form->mRMxv[c.Step].Checked);
    EXPECT_EQ(form->State().Plan.FileInfoText, kFileInfo);
  }
};

TEST_P(RoundTripTest, WhatTheSaveWritesTheLoadRestores) {
  const RoundTripCase& c = GetParam();
  SetPlan(c);
  Save(Target());
  ASSERT_EQ(shell.LastText(), "Data saved successfull.");
  // In every case the file has the fixed device-file size, however many slots are used.
  ASSERT_EQ(fs::file_size(Target()), kDeviceFileSize);

  // Same form: a plan that is not empty is confirmed with 3012 first.
  const bool asks = !ChannelTableIsEmpty(form->State().Plan.Table);
  // Ok is queued for the not-empty question; AllFree saves an empty table, so no question comes
  // and the first new message is not that question.
  shell.Answers.push_back(MsgAnswer::kOk);
  const std::size_t before = shell.Messages.size();
  Open(Target());
  ASSERT_GT(shell.Messages.size(), before);
  EXPECT_EQ(shell.Messages[before].Text == "Channel list is not empty! Overwrite it?", asks);
  ExpectLoaded(c);

  // A fresh form has nothing to carry over.
  ASSERT_TRUE(Load());
  Open(Target());
  ExpectLoaded(c);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundTripTest,
    ::testing::Values(
        // Four cases rotate the bands so that every input takes every band code.
        RoundTripCase{"BandsRotated0",
                      {0, 1, 2, 3, 0, 1},
                      {"Astra", "", kName29, kName30, kName31, "unused"},
                      EverySlot(0),
                      1},
        RoundTripCase{"BandsRotated1",
                      {1, 2, 3, 0, 1, 2},
                      {"", kName29, kName30, kName31, "Astra", "user-defined"},
                      EverySlot(1),
                      0},
        RoundTripCase{"BandsRotated2",
                      {2, 3, 0, 1, 2, 3},
                      {kName29, kName30, kName31, "Astra", "", "Astra"},
                      EverySlot(2),
                      1},
        RoundTripCase{"BandsRotated3",
                      {3, 0, 1, 2, 3, 0},
                      {kName31, "Astra", "", kName29, kName30, kName30},
                      EverySlot(3),
                      0},
        // Free slots between entries; a free slot with a frequency; an LNB with IF 0.
        RoundTripCase{"FreeSlots",
                      {2, 0, 0, 0, 0, 3},
                      {"Astra", "unused", "unused", "unused", "unused", "user-defined"},
                      {{0, 1, 1612}, {5, 0, 1200}, {11, 6, 2200}, {12, 2, 0}, {23, 1, 950}},
                      1},
        RoundTripCase{"AllFree",
                      {0, 0, 0, 0, 0, 0},
                      {"unused", "unused", "unused", "unused", "unused", "unused"},
                      {},
                      0}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- save -------------------------------------------------------------------

TEST_F(DeviceFileCommandTest, WorkedExampleThroughTheCommand) {
  // Slot 0 is on LNB1 at IF 1612 while LNB1's input stays unused; the entry's satellite and band
  // fields are 0.
  form->State().Plan.Table[0] = ChannelEntry{1, 1612, 11362, 0, 0};
  // The shell clock appears four digits wide in the header: 815 is written as "0815".
  shell.Clock = 815;
  Save(Target("MXV316CL.HEX"));

  const std::string bytes = program.Read("MXV316CL.HEX");
  ASSERT_EQ(bytes.size(), kDeviceFileSize);
  // The three version parts are written as raw bytes after "REV".
  const std::string version{kProgramMajor, kProgramMinor, kProgramRevision};
  // 20 characters of name and stamp, 3 version bytes, 7 zero bytes and CRLF make the 32-byte
  // header.
  EXPECT_EQ(bytes.substr(0, 32), "MXV316-01 CHL0815REV" + version + std::string(7, '\0') + "\r\n");
  EXPECT_EQ(bytes.substr(32, 16),
            std::string("\x00\x01\x00\x05\x00\x09\x00\x0D\x00\x11\x00\x15\x00\x00\r\n", 16));
  EXPECT_EQ(bytes.substr(48, 4), std::string("\x00\x01\x06\x4C", 4));
  EXPECT_EQ(bytes.substr(52, 4), std::string(4, '\0'));
  // The satellite name field is padded with spaces to 30 characters and ends in CRLF, 32 bytes in
  // all.
  EXPECT_EQ(bytes.substr(182, 32), "unused" + std::string(24, ' ') + "\r\n");
  // The byte sum covers offsets 0 to 375 only; later bytes are left out of it.
  EXPECT_EQ(ByteSum(bytes.substr(0, 376)), 0xFF);

  EXPECT_EQ(form->State().Plan.FileInfoText, kFileInfo);
  // LNB1 is unused: the plan check asks first, and the unscripted Yes writes.
  ASSERT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kYesNoDefaultNo);
  EXPECT_EQ(shell.Messages[1].Text, "Data saved successfull.");
  EXPECT_EQ(shell.Messages[1].Caption, form->Caption);
  EXPECT_EQ(shell.Messages[1].Icon, MsgIcon::kInformation);
  EXPECT_EQ(form->Rtb.GetLine(0), "File information:  " + kFileInfo);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // LastFileName keeps only the name, and LastFolder keeps the folder with a trailing separator,
  // where the next dialog opens.
  EXPECT_EQ(form->State().LastFileName, "MXV316CL.HEX");
  EXPECT_EQ(form->State().LastFolder, program.Path() + test::kSeparator);
}

TEST_F(DeviceFileCommandTest, DialogSettingsOfSaveAndOpen) {
  Save(Target());
  ASSERT_EQ(shell.Dialogs.size(), 1u);
  const DialogSettings& save = shell.Dialogs[0];
  EXPECT_EQ(save.Filter, "*.hex (Data-Files)|*.hex|*.* (all Files)|*.*");
  EXPECT_EQ(save.DialogTitle, "Save Data File");
  // The first Save dialog starts in the current working folder with a trailing separator and
  // offers MXV316CL.HEX as the name.
  EXPECT_EQ(save.InitDir, fs::current_path().string() + test::kSeparator);
  EXPECT_EQ(save.FileName, "MXV316CL.HEX");
  EXPECT_TRUE(save.CancelError);

  // The next dialogs start in the folder chosen last.
  Save(Target("second.hex"));
  EXPECT_EQ(shell.Dialogs[1].InitDir, program.Path() + test::kSeparator);

  // Load() builds a new form, so Open starts again from the current folder, here without a
  // trailing separator, and its filter also lists .old files.
  ASSERT_TRUE(Load());
  shell.Dialogs.clear();
  Open(Target());
  ASSERT_EQ(shell.Dialogs.size(), 1u);
  const DialogSettings& open = shell.Dialogs[0];
  EXPECT_EQ(open.Filter,
            "*.hex (Data-Files)|*.hex|*.old (old Data-Files)|*.old|*.* (all Files)|*.*|");
  EXPECT_EQ(open.DialogTitle, "Open Data File");
  EXPECT_EQ(open.InitDir, fs::current_path().string());
  EXPECT_EQ(open.FileName, "MXV316CL.HEX");
  EXPECT_TRUE(open.CancelError);
}

TEST_F(DeviceFileCommandTest, OverwriteQuestionYesReplaces) {
  program.Write("plan.hex", "old");
  shell.Answers = {MsgAnswer::kYes};
  Save(Target());
  ASSERT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(shell.Messages[0].Text, "File exists! Overwrite it?");
  EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
  EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kYesNoCancelDefaultNo);
  EXPECT_EQ(shell.Messages[1].Text, "Data saved successfull.");
  EXPECT_EQ(program.Read("plan.hex").size(), kDeviceFileSize);
  // Nothing is left beside the target.
  for (const auto& entry : fs::directory_iterator(program.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(DeviceFileCommandTest, OverwriteQuestionNoShowsTheDialogAgain) {
  program.Write("plan.hex", "old");
  shell.Answers = {MsgAnswer::kNo};
  // No reopens the dialog, which takes the second file; the first target keeps its old text.
  shell.Files = {Target(), Target("other.hex")};
  form->mSave_Click();
  EXPECT_EQ(shell.Dialogs.size(), 2u);
  EXPECT_EQ(program.Read("plan.hex"), "old");
  EXPECT_EQ(program.Read("other.hex").size(), kDeviceFileSize);
  EXPECT_EQ(shell.LastText(), "Data saved successfull.");
  EXPECT_EQ(form->State().LastFileName, "other.hex");
}

TEST_F(DeviceFileCommandTest, OverwriteQuestionCancelEndsAndLeavesTheFile) {
  program.Write("plan.hex", "old");
  const std::string infoBefore = form->State().Plan.FileInfoText;
  shell.Answers = {MsgAnswer::kCancel};
  Save(Target());
  EXPECT_EQ(program.Read("plan.hex"), "old");
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Dialogs.size(), 1u);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // Cancel ends before anything is written, so the header text is not replaced.
  EXPECT_EQ(form->State().Plan.FileInfoText, infoBefore);
}

TEST_F(DeviceFileCommandTest, CancelInTheSaveDialogEndsSilently) {
  Save(Target("first.hex"));
  shell.Messages.clear();
  // std::nullopt answers the dialog as Cancel: no message follows, and the name from the first
  // save stays.
  shell.Files.push_back(std::nullopt);
  form->mSave_Click();
  EXPECT_TRUE(shell.Messages.empty());
  EXPECT_EQ(form->State().LastFileName, "first.hex");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

TEST_F(DeviceFileCommandTest, EmptyViewIsError2023) {
  // An empty view counts as an empty channel list; the command stops before any dialog and shows a
  // System Error box.
  form->Rtb.SetText("");
  form->mSave_Click();
  EXPECT_TRUE(shell.Dialogs.empty());
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text,
            "System Error:  2023: Error in Main Form\r\nChannel list is empty. Data not saved.");
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kError);
  EXPECT_EQ(shell.Messages[0].Caption, ErrorCaption());
}

// ---- save failures ----------------------------------------------------------

// Failures that hold for root too: the target is a folder, the target's folder
// is a plain file, the disk is full (file size limit).
struct SaveFailureCase {
  const char* Name;
  std::function<std::string(WorkFolder&)> Prepare;  // returns the target's relative path
  const char* Kept;                                 // relative path whose content must stay
  // True where the target already exists, so the overwrite question comes before the failure box.
  bool AsksOverwrite;
};

class SaveFailureTest : public DeviceFileCommandTest,
                        public ::testing::WithParamInterface<SaveFailureCase> {};

TEST_P(SaveFailureTest, OldFileStaysAndTheFailureBoxShows) {
  const SaveFailureCase& c = GetParam();
  Save(Target("first.hex"));  // LastFileName and FileInfoText from a good save
  shell.Messages.clear();
  // Prepare builds the obstacle inside the work folder and returns the target relative to it.
  const std::string target = c.Prepare(program);
  const std::string kept = program.Read(c.Kept);

  Save(Target(target));

  // The failing save must neither write over nor remove what was already there.
  EXPECT_EQ(program.Read(c.Kept), kept);
  ASSERT_EQ(shell.Messages.size(), c.AsksOverwrite ? 2u : 1u);
  const auto& box = shell.Messages.back();
  EXPECT_NE(box.Text.find(": Error in "), std::string::npos) << box.Text;
  // 23 is the length of CRLF plus "Saving data canceled.".
  EXPECT_EQ(box.Text.substr(box.Text.size() - 23), "\r\nSaving data canceled.");
  EXPECT_EQ(box.Text.find("System Error"), std::string::npos);
  // Save failures use the information icon and the error caption, without the System Error text
  // used for an empty list.
  EXPECT_EQ(box.Caption, ErrorCaption());
  EXPECT_EQ(box.Icon, MsgIcon::kInformation);
  for (const auto& m : shell.Messages) EXPECT_NE(m.Text, "Data saved successfull.");
  // A failed save clears LastFileName, although first.hex was saved before it.
  EXPECT_EQ(form->State().LastFileName, "");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // No temporary file may remain anywhere below the work folder, nested folders included.
  for (const auto& entry : fs::recursive_directory_iterator(program.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

#if !defined(_WIN32)
// Keeps the process's file size limit low while a test runs (a limit Windows
// does not have).
class FileSizeLimit {
 public:
  // Order: save the current limits, keep the previous SIGXFSZ handler while setting the default,
  // call ReportFileSizeLimitAsError, and only then lower the limit.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_DFL);
    ReportFileSizeLimitAsError();  // as both programs do first
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // limit back without privilege.
    rlimit low = saved_;
    low.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &low);
  }
  // Puts the saved limits back first, then the saved handler.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(DeviceFileCommandTest, FullDiskKeepsTheOldFile) {
  program.Write("plan.hex", "old plan");
  shell.Answers = {MsgAnswer::kYes};
  {
    // 100 bytes is below the size of a full device file, which is longer than 377 bytes, so the
    // write fails partway; the inner scope lifts the limit before the file is read back.
    FileSizeLimit limit(100);
    Save(Target());
  }
  EXPECT_EQ(program.Read("plan.hex"), "old plan");
  // The overwrite question, answered Yes, then the failure box.
  ASSERT_EQ(shell.Messages.size(), 2u);
  // The failure text names the file the user chose, not the temporary one.
  EXPECT_EQ(shell.Messages[1].Text,
            "61: Error in File\r\n" + Target() + ": File too large\r\nSaving data canceled.");
  EXPECT_EQ(form->State().LastFileName, "");
  for (const auto& entry : fs::directory_iterator(program.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}
#endif

INSTANTIATE_TEST_SUITE_P(Table, SaveFailureTest,
                         ::testing::Values(SaveFailureCase{"TargetIsAFolder",
                                                           [](WorkFolder& f) {
                                                             f.Write("plan.hex/inside.txt",
                                                                     "old inside");
                                                             // plan.hex exists as a folder, so the overwrite
                                                             // question comes first and is answered by the
                                                             // shell's unscripted Yes.
                                                             return std::string("plan.hex");
                                                           },
                                                           "plan.hex/inside.txt", true},
                                           SaveFailureCase{"FolderIsAPlainFile",
                                                           [](WorkFolder& f) {
                                                             f.Write("out", "a file, not a folder");
                                                             // The target's parent "out" is a regular file, so
                                                             // the target cannot exist and no overwrite question
                                                             // comes.
                                                             return std::string("out/plan.hex");
                                                           },
                                                           "out", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- load -------------------------------------------------------------------

TEST_F(DeviceFileCommandTest, WrongSizesAskForAnotherFile) {
  // The good file's length is the reference: its first 377 bytes make a cut copy, and one extra
  // byte makes it too long.
  const std::string good = EncodeDeviceFile(GoodPlan());
  program.Write("short.hex", good.substr(0, 377));
  program.Write("long.hex", good + "x");
  program.Write("good.hex", good);

  // Yes asks again; the third pick is good.
  shell.Answers = {MsgAnswer::kYes, MsgAnswer::kYes};
  // Three dialogs: each wrong file shows the Yes/No box, and both Yes answers reopen the dialog
  // for the next file.
  shell.Files = {Target("short.hex"), Target("long.hex"), Target("good.hex")};
  form->mOpen_Click();
  ASSERT_EQ(shell.Messages.size(), 3u);
  EXPECT_EQ(shell.Messages[0].Text, "Wrong File, choose another one!");
  EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kYesNo);
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_EQ(shell.Messages[1].Text, "Wrong File, choose another one!");
  EXPECT_EQ(shell.Messages[2].Text, "Settings loaded successfull.");
  EXPECT_EQ(form->State().Plan.Table[0].IfFreq, 1612);

  // No ends with nothing loaded.
  ASSERT_TRUE(Load());
  shell.Messages.clear();
  // On a fresh form no not-empty question comes, so the single No answers the wrong-file box and
  // ends the read.
  shell.Answers = {MsgAnswer::kNo};
  Open(Target("long.hex"));
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_TRUE(ChannelTableIsEmpty(form->State().Plan.Table));
  EXPECT_EQ(form->State().Plan.FileInfoText, "");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

struct BadValueCase {
  const char* Name;
  std::size_t Offset;
  std::string Bytes;     // written at Offset
  std::string Expected;  // the whole box text
};

class BadValueTest : public DeviceFileCommandTest,
                     public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValueTest, IsRefusedBeforeAnythingChanges) {
  const BadValueCase& c = GetParam();
  DeviceFilePlan plan = GoodPlan();
  plan.BandIndexes[0] = 2;  // high band, for the overflow case
  std::string bytes = EncodeDeviceFile(plan);
  // Replaces Bytes.size() bytes at Offset and keeps the file length, so only the value checks can
  // refuse the file.
  bytes.replace(c.Offset, c.Bytes.size(), c.Bytes);
  program.Write("bad.hex", bytes);

  // MakeSmallPlan saves a project, so the plan is unchanged and the first box is the not-empty
  // question, answered Ok.
  MakeSmallPlan();
  // A header text that a read would replace, so the check shows that the refusal keeps it.
  form->State().Plan.FileInfoText = "before";
  form->RefreshChannelList();
  const Shown before = WhatIsShown();
  shell.Answers = {MsgAnswer::kOk};
  Open(Target("bad.hex"));

  ASSERT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(shell.Messages[0].Text, "Channel list is not empty! Overwrite it?");
  EXPECT_EQ(shell.Messages[1].Text, c.Expected);
  EXPECT_EQ(shell.Messages[1].Caption, ErrorCaption());
  EXPECT_EQ(shell.Messages[1].Icon, MsgIcon::kInformation);
  // Nothing of the file came in, nothing of the plan went.
  EXPECT_TRUE(WhatIsShown() == before);
  // A refused read leaves the plan as the project save left it, so it is still not counted as
  // changed.
  EXPECT_FALSE(form->PlanChanged());
  EXPECT_EQ(form->State().LastFileName, "");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

// Lnb7 at 49 + 4 × 13 = 101 and RasterWordFFFF at 48 + 4 × 21 + 2 = 134 are the offsets their
// messages name; only the overflow box ends with the load's cancel line.
INSTANTIATE_TEST_SUITE_P(
    Table, BadValueTest,
    ::testing::Values(
        BadValueCase{"BandCodeOfAnotherInput", 35, "\x01",
                     "2025: Error in Main Form/Open\r\nInvalid band code 1 at offset 35."},
        BadValueCase{"BandCodeZero", 33, std::string(1, '\0'),
                     "2025: Error in Main Form/Open\r\nInvalid band code 0 at offset 33."},
        BadValueCase{"Lnb7", 49 + 4 * 13, "\x07",
                     "2025: Error in Main Form/Open\r\nInvalid LNB number 7 at offset 101."},
        BadValueCase{"ChannelWord8000", 50, std::string("\x80\x00", 2),
                     "2025: Error in Main Form/Open\r\nInvalid word 32768 at offset 50."},
        BadValueCase{"RasterWordFFFF", 48 + 4 * 21 + 2, "\xFF\xFF",
                     "2025: Error in Main Form/Open\r\nInvalid word 65535 at offset 134."},
        // 22168 + 10600 does not fit 16 bits.
        BadValueCase{"SatelliteFrequencyOverflows", 50, "\x56\x98",
                     "6: Error in Main Form/Open\r\nOverflow: IF frequency 22168 of slot 0 at "
                     "offset 50.\r\nLoading settings canceled."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DeviceFileCommandTest, HighestIfThatFitsIsLoaded) {
  DeviceFilePlan plan = GoodPlan();
  plan.BandIndexes[0] = 3;
  // With band 3 the IF is added to 10600: 22167 + 10600 = 32767, the largest signed 16-bit value,
  // and one more overflows, as BadValueTest shows.
  plan.Channels[0] = {1, 22167};
  program.Write("edge.hex", EncodeDeviceFile(plan));
  Open(Target("edge.hex"));
  EXPECT_EQ(shell.LastText(), "Settings loaded successfull.");
  EXPECT_EQ(form->State().Plan.Table[0].SatFreq, 32767);
}

// The step is known last, from the sum of the file's values: a file that
// matches none is refused whole, its inputs with it.
TEST_F(DeviceFileCommandTest, NoMatchingStepIsError2024AndChangesNothing) {
  DeviceFilePlan plan = GoodPlan();
  // Nine ones sum to 9, matching neither Alpha (45) nor MXV316 (450).
  plan.StepValues = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  // The bands and a satellite name differ from the small plan's, to show the inputs are refused
  // together with the step.
  plan.BandIndexes = {3, 2, 1, 0, 3, 2};
  plan.SatelliteNames[4] = "Astra";
  program.Write("odd.hex", EncodeDeviceFile(plan));
  MakeSmallPlan();
  const Shown before = WhatIsShown();
  Open(Target("odd.hex"));

  ASSERT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(shell.Messages[1].Text,
            "2024: Error in Main Form/Open\r\nHEX-File didn't meets any frequency raster.\r\n"
            "File-Type not supported. Reading aborted.");
  EXPECT_EQ(shell.Messages[1].Caption, ErrorCaption());
  EXPECT_EQ(shell.Messages[1].Icon, MsgIcon::kInformation);
  EXPECT_TRUE(WhatIsShown() == before);
  // Step 0 is Alpha, kept from MakeSmallPlan.
  EXPECT_EQ(form->State().Plan.Step, 0);
  EXPECT_EQ(form->State().LastFileName, "");
}

TEST_F(DeviceFileCommandTest, UnknownSatelliteNameSelectsUserDefined) {
  DeviceFilePlan plan = GoodPlan();
  plan.SatelliteNames[0] = "Nowhere 1.0W";
  plan.SatelliteNames[1] = "astra";  // letter case counts
  program.Write("x.hex", EncodeDeviceFile(plan));
  Open(Target("x.hex"));
  // Names must match exactly; a name not in the list selects index 1.
  EXPECT_EQ(form->cbxSat[0].ListIndex(), 1);
  EXPECT_EQ(form->cbxSat[1].ListIndex(), 1);
  // Input 3 keeps "unused" from GoodPlan and gets index 0.
  EXPECT_EQ(form->cbxSat[2].ListIndex(), 0);
  EXPECT_EQ(form->State().Plan.Table[0].SatIndex, 1);
}

TEST_F(DeviceFileCommandTest, FreeSlotTakesTheFirstInputsIndexes) {
  DeviceFilePlan plan = GoodPlan();
  plan.BandIndexes = {2, 1, 0, 0, 0, 0};
  plan.SatelliteNames[0] = "Astra";
  plan.Channels[4] = {0, 0};
  // A free slot with a nonzero IF still gets a satellite frequency from the first input's band 2:
  // IF 1000 becomes 11600, and IF 0 becomes 10600.
  plan.Channels[5] = {0, 1000};
  program.Write("x.hex", EncodeDeviceFile(plan));
  Open(Target("x.hex"));
  const std::int16_t astra = static_cast<std::int16_t>(SatIndexOf("Astra"));
  EXPECT_EQ(form->State().Plan.Table[4], (ChannelEntry{0, 0, 10600, astra, 2}));
  EXPECT_EQ(form->State().Plan.Table[5], (ChannelEntry{0, 1000, 11600, astra, 2}));
  // The loaded plan is not empty any more: the next load asks first.
  shell.Messages.clear();
  shell.Answers = {MsgAnswer::kCancel};
  Open(Target("x.hex"));
  EXPECT_EQ(shell.Messages[0].Text, "Channel list is not empty! Overwrite it?");
}

TEST_F(DeviceFileCommandTest, TwoMatchingStepsSelectTheLaterOne) {
  // Nine 50s sum to 450 like MXV316; Zeta is added after SetUp's steps and so sits at menu index
  // 2.
  AddStep("Zeta", "50,50,50,50,50,50,50,50,50,0\r\n", PlainRows());  // sum 450 too
  ASSERT_TRUE(Load());
  ASSERT_EQ(form->mRMxv[2].Caption, "Zeta");
  program.Write("x.hex", EncodeDeviceFile(GoodPlan()));
  Open(Target("x.hex"));
  // Of two steps with the same sum, the later one in the menu wins.
  EXPECT_EQ(form->State().Plan.Step, 2);
  EXPECT_TRUE(form->mRMxv[2].Checked);
  EXPECT_FALSE(form->mRMxv[1].Checked);
  EXPECT_EQ(form->State().Plan.Table[0].IfFreq, 1612);
}

TEST_F(DeviceFileCommandTest, CancelOnTheQuestionKeepsThePlan) {
  MakeSmallPlan();
  const ChannelTable before = form->State().Plan.Table;
  shell.Answers = {MsgAnswer::kCancel};
  // Cancel on the not-empty question ends the command before the open dialog.
  form->mOpen_Click();
  EXPECT_EQ(form->State().Plan.Table, before);
  EXPECT_TRUE(shell.Dialogs.empty());
  EXPECT_EQ(shell.Messages.size(), 1u);
}

TEST_F(DeviceFileCommandTest, CancelInTheDialogAfterOkKeepsThePlan) {
  MakeSmallPlan();
  const Shown before = WhatIsShown();
  shell.Answers = {MsgAnswer::kOk};
  // std::nullopt cancels the dialog after the question was answered Ok.
  shell.Files.push_back(std::nullopt);
  form->mOpen_Click();
  EXPECT_TRUE(WhatIsShown() == before);
  EXPECT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

// Wrong sizes until the user gives up (No): the plan stays.
TEST_F(DeviceFileCommandTest, GivingUpOnWrongFilesKeepsThePlan) {
  program.Write("short.hex", std::string(377, 'x'));
  MakeSmallPlan();
  const Shown before = WhatIsShown();
  // Ok for the not-empty question, Yes to try again after the first wrong file, No after the
  // second.
  shell.Answers = {MsgAnswer::kOk, MsgAnswer::kYes, MsgAnswer::kNo};
  shell.Files = {Target("short.hex"), Target("short.hex")};
  form->mOpen_Click();
  ASSERT_EQ(shell.Messages.size(), 3u);
  EXPECT_EQ(shell.LastText(), "Wrong File, choose another one!");
  EXPECT_TRUE(WhatIsShown() == before);
}

TEST_F(DeviceFileCommandTest, MissingFileShowsTheLoadFailureBox) {
  Open(Target("nothing.hex"));
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text.substr(0, 3), "53:");
  // 28 is the length of CRLF plus "Loading settings canceled.".
  EXPECT_EQ(shell.Messages[0].Text.substr(shell.Messages[0].Text.size() - 28),
            "\r\nLoading settings canceled.");
  EXPECT_EQ(shell.Messages[0].Caption, ErrorCaption());
}

// A file named on the window's command line opens as the load command opens
// it, without the dialog; a refused one leaves the plan as it was.
TEST_F(DeviceFileCommandTest, OpenDeviceFileWithoutTheDialog) {
  DeviceFilePlan bad = GoodPlan();
  // The sum becomes 451, which matches no step.
  bad.StepValues[0] = 11;  // no step has this sum
  program.Write("good.hex", EncodeDeviceFile(GoodPlan()));
  program.Write("short.hex", std::string(377, 'x'));
  program.Write("nostep.hex", EncodeDeviceFile(bad));
  const struct {
    const char* Name;
    std::string Message;  // how the shown text begins
    bool Loaded;
  } cases[] = {{"good.hex", "Settings loaded successfull.", true},
               {"short.hex", "Wrong File, choose another one!", false},
               {"nostep.hex", "2024: Error in Main Form/Open", false},
               {"absent.hex", "53: Error in File", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh form, so the table is empty and no not-empty question adds a
    // message.
    ASSERT_TRUE(Load());
    shell.Messages.clear();
    form->OpenDeviceFile(Target(c.Name));
    ASSERT_EQ(shell.Messages.size(), 1u);
    // rfind from position 0 returns 0 only when the text begins with c.Message.
    EXPECT_EQ(shell.Messages[0].Text.rfind(c.Message, 0), 0u) << shell.Messages[0].Text;
    EXPECT_TRUE(shell.Dialogs.empty());
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
    EXPECT_EQ(ChannelTableIsEmpty(form->State().Plan.Table), !c.Loaded);
    EXPECT_EQ(form->State().LastFileName, c.Loaded ? c.Name : "");
  }
}

// A folder, a pipe or a device is refused at once with the load's failure box.
TEST_F(DeviceFileCommandTest, PathsThatAreNotRegularFilesAreRefused) {
  fs::create_directory(Target("folder.hex"));
  // TestPipe creates the pipe in the work folder; Made() reports whether that worked.
  const test::TestPipe pipe(program.Path(), "pipe.hex");
  ASSERT_TRUE(pipe.Made());
  // A folder, a named pipe and test::kDevicePath each go through Open and must be refused with
  // code 75 and the load's cancel line.
  for (const std::string& path : {Target("folder.hex"), pipe.Path(), test::kDevicePath}) {
    shell.Messages.clear();
    Open(path);
    ASSERT_EQ(shell.Messages.size(), 1u) << path;
    EXPECT_EQ(shell.Messages[0].Text.rfind("75: Error in File\r\n" + path + ": is ", 0), 0u)
        << shell.Messages[0].Text;
    EXPECT_EQ(shell.Messages[0].Text.substr(shell.Messages[0].Text.size() - 28),
              "\r\nLoading settings canceled.");
  }
}

}  // namespace
}  // namespace mxv::test

// LNB inputs, the input area and the transponder info panel, as a user meets them.
#include <gtest/gtest.h>

#include <filesystem>

#include "session_fixture.h"

namespace mxv::test {
namespace {

using Items = std::vector<std::string>;

// Adds nothing to SessionTest; ClashTest and InfoPanelTest below derive from it.
class InputsTest : public SessionTest {};

// No channel is planned yet, so changing LNB 1's satellite has nothing to clash with. The list
// opens on the same two-entry group the next test expects for kVerticalLow.
TEST_F(InputsTest, ACatalogueSatelliteOnAnEmptyPlanNeverAsksAndListsItsBand) {
  Pick(form->cbxSat[0], kSatAstra);

  EXPECT_TRUE(shell.Messages.empty());
  // PreviousSatelliteIndex holds the last accepted pick per LNB; a cancelled question restores it.
  EXPECT_EQ(form->PreviousSatelliteIndex()[0], kSatAstra);
  EXPECT_FALSE(form->txtInFreq.Visible);
  EXPECT_TRUE(form->cbxInFreq.Visible);
  EXPECT_TRUE(form->cbxInFreq.Enabled);
  EXPECT_TRUE(form->cmdAdd.Enabled);
  EXPECT_EQ(form->cbxInFreq.Items(), (Items{"11362", "10744"}));
  EXPECT_EQ(form->cbxInFreq.ListIndex(), 0);
  // Test.db in the scratch folder appears as a side effect of filling the input list; later tests
  // delete it to tell whether a fill happened.
  EXPECT_TRUE(scratch.Exists(Scratch("Test.db")));
}

TEST_F(InputsTest, EveryBandShowsItsOwnGroupAndTheListShrinksAndGrowsInPlace) {
  Pick(form->cbxSat[0], kSatAstra);
  struct {
    int Band;
    Items Expected;
  } cases[] = {{kHorizontalHigh, {"12188", "12603", "107145"}},
               {kHorizontalLow, {"10714"}},
               {kVerticalHigh, {"11778", "13000"}},
               {kVerticalLow, {"11362", "10744"}}};
  for (const auto& c : cases) {
    // Choosing the last entry first shows that each fill resets the choice to 0. For example,
    // index 2 of the three-entry Horizontal High list does not exist in the one-entry Horizontal
    // Low list that follows.
    form->cbxInFreq.SetListIndex(form->cbxInFreq.ListCount() - 1);
    Pick(form->cbxSatBd[0], c.Band);
    EXPECT_EQ(form->cbxInFreq.Items(), c.Expected) << c.Band;
    EXPECT_EQ(form->cbxInFreq.ListIndex(), 0) << c.Band;
    // The accepted band is remembered per LNB, here index 0 for LNB 1.
    EXPECT_EQ(form->PreviousBandIndex()[0], c.Band);
  }
  // The plan is empty, so no band change asks anything.
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(InputsTest, UserDefinedOffersFreeEntryAndUnusedShowsItDisabled) {
  // Astra first makes the list visible, so the switch to the free entry can be seen.
  Pick(form->cbxSat[0], kSatAstra);
  Pick(form->cbxSat[0], kSatUserDefined);
  EXPECT_TRUE(form->txtInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Enabled);
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_TRUE(form->cmdAdd.Enabled);

  // Unused keeps the free entry shown but disabled, and Add's state is not checked here.
  Pick(form->cbxSat[0], kSatUnused);
  EXPECT_TRUE(form->txtInFreq.Visible);
  EXPECT_FALSE(form->txtInFreq.Enabled);
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(InputsTest, AnotherLnbsSatelliteIsLoadedOnlyWhenThatLnbIsPicked) {
  // Index 2 of cbxSat is LNB 3, which is not the LNB shown in the input area.
  Pick(form->cbxSat[2], kSatAstra);
  // Deleting Test.db here means the later Exists check can only pass if picking LNB 3 in cbxLnbSel
  // refilled the list.
  std::filesystem::remove(std::filesystem::path(scratch.Path()) / Scratch("Test.db"));
  EXPECT_FALSE(form->cbxInFreq.Visible);  // LNB 1 is still the one in the input area

  Pick(form->cbxLnbSel, 2);
  EXPECT_EQ(form->cbxInFreq.Items(), (Items{"11362", "10744"}));
  EXPECT_TRUE(scratch.Exists(Scratch("Test.db")));
}

// Planted plan: LNB 1 on Astra, Vertical Low (slot 0), LNB 1 read from a device
// file while unused (slot 2, no satellite known), LNB 2 user-defined (slot 1).
class ClashTest : public InputsTest {
 protected:
  // Plants the plan and renders it into the view, so viewBefore captures the starting text.
  // Clearing Messages last means each test counts only the messages it causes itself.
  void SetUp() override {
    InputsTest::SetUp();
    SetLnb(0, kSatAstra, kVerticalLow);
    SetLnb(1, kSatUserDefined, kVerticalLow);
    Table()[0] = kAstraEntry;
    Table()[1] = kLnb2Entry;
    Table()[2] = kUnknownSatEntry;
    form->RefreshChannelList();
    viewBefore = ViewText();
    shell.Messages.clear();
  }

  // Fields as Use in plan_question_test fills them: LNB (1-based), IF, satellite frequency,
  // satellite index, band. For example, the IF 1612 is 11362 - 9750.
  static constexpr ChannelEntry kAstraEntry{1, 1612, 11362, kSatAstra, kVerticalLow};
  static constexpr ChannelEntry kLnb2Entry{2, 1200, 10950, kSatUserDefined, kVerticalLow};
  // Sits on LNB 1 but carries kSatUnused, so it names no known satellite.
  static constexpr ChannelEntry kUnknownSatEntry{1, 1000, 10750, kSatUnused, kVerticalLow};
  std::string viewBefore;
};

// One row of the parameterised clash tests: the list that changes on LNB 1, the index picked, and
// the message number of the question.
struct ClashCase {
  const char* Name;
  bool Band;  // the band list changes, else the satellite list
  int NewIndex;
  int Question;
};

class ClashAnswerTest : public ClashTest, public ::testing::WithParamInterface<ClashCase> {
 protected:
  // The Band flag selects both the combo box and its remembered index, so one test body serves
  // satellite and band changes.
  ComboBox& List() { return GetParam().Band ? form->cbxSatBd[0] : form->cbxSat[0]; }
  int Previous() {
    return GetParam().Band ? form->PreviousBandIndex()[0] : form->PreviousSatelliteIndex()[0];
  }
};

TEST_P(ClashAnswerTest, CancelRestoresThePreviousChoiceAndAsksNoMore) {
  const int before = List().ListIndex();
  const Items inputList = form->cbxInFreq.Items();
  // Only this test scripts an answer; the OK test sets none and expects the purge.
  shell.Answers = {MsgAnswer::kCancel};
  Pick(List(), GetParam().NewIndex);

  // Exactly one message: Cancel must not lead to a second question.
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, Msg(GetParam().Question));
  EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kInformation);
  EXPECT_EQ(shell.Messages[0].Buttons, MsgButtons::kOkCancelDefaultCancel);
  // The list goes back to its index before the pick, and the remembered index never moved.
  EXPECT_EQ(List().ListIndex(), before);
  EXPECT_EQ(Previous(), before);
  EXPECT_EQ(Table()[0], kAstraEntry);
  EXPECT_EQ(Table()[2], kUnknownSatEntry);
  EXPECT_EQ(ViewText(), viewBefore);
  EXPECT_EQ(form->cbxInFreq.Items(), inputList);
}

TEST_P(ClashAnswerTest, OkPurgesTheClashingEntriesOfThatLnbAndRebuildsTheView) {
  // Only the first message is checked; ASSERT_GE allows more to follow the question.
  Pick(List(), GetParam().NewIndex);

  ASSERT_GE(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, Msg(GetParam().Question));
  EXPECT_EQ(List().ListIndex(), GetParam().NewIndex);
  EXPECT_EQ(Previous(), GetParam().NewIndex);
  // Both LNB 1 slots are cleared. Slot 2 is cleared too, although its unused satellite never
  // clashed.
  EXPECT_EQ(Table()[0], ChannelEntry{});
  EXPECT_EQ(Table()[2], ChannelEntry{});  // purged although it never clashed
  // LNB 2's entry survives because only the changed LNB is purged.
  EXPECT_EQ(Table()[1], kLnb2Entry);
  EXPECT_TRUE(ViewHas("\r\nCh1: --\r\n\r\nCh2 (1050): LNB2   --user defined--"));
  EXPECT_TRUE(ViewHas("\r\nCh3: --\r\n"));
}

// Both Hotbird and user-defined on LNB 1 ask 3001, and a band change to Horizontal Low asks 3002.
// The lambda names each instance after Name.
INSTANTIATE_TEST_SUITE_P(Table, ClashAnswerTest,
                         ::testing::Values(ClashCase{"Satellite", false, kSatHotbird, 3001},
                                           ClashCase{"SatelliteUserDefined", false, kSatUserDefined,
                                                     3001},
                                           ClashCase{"Band", true, kHorizontalLow, 3002}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ClashTest, OkRebuildsTheInputListForTheNewSatellite) {
  Pick(form->cbxSat[0], kSatHotbird);
  EXPECT_EQ(Shown(), Items{Msg(3001)});
  // After the purge the list holds Hotbird's single entry.
  EXPECT_EQ(form->cbxInFreq.Items(), Items{"11034"});
}

// Unused asks nothing and keeps every entry, so the view text is unchanged.
TEST_F(ClashTest, UnusedNeverAsksAndKeepsTheEntries) {
  Pick(form->cbxSat[0], kSatUnused);

  EXPECT_TRUE(shell.Messages.empty());
  EXPECT_EQ(form->PreviousSatelliteIndex()[0], kSatUnused);
  EXPECT_EQ(Table()[0], kAstraEntry);
  EXPECT_EQ(Table()[2], kUnknownSatEntry);
  EXPECT_EQ(ViewText(), viewBefore);
  // The view line for Ch1 still names Astra, taken from the entry rather than from the LNB's new
  // setting.
  EXPECT_TRUE(ViewHas("Ch1 (1000): LNB1   Astra\t\t11362\tV\t22000\tDVB-S\r\n"));
  EXPECT_FALSE(form->txtInFreq.Enabled);

  // Back to Astra with the same band: the entries fit again.
  Pick(form->cbxSat[0], kSatAstra);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(ClashTest, AnEntryWithoutAKnownSatelliteNeverClashes) {
  // This leaves slot 2, whose satellite is unused, as LNB 1's only entry.
  Table()[0] = ChannelEntry{};
  Pick(form->cbxSat[0], kSatHotbird);
  Pick(form->cbxSatBd[0], kHorizontalLow);
  EXPECT_TRUE(shell.Messages.empty());
  EXPECT_EQ(Table()[2], kUnknownSatEntry);
}

TEST_F(ClashTest, ABandChangeOfAnotherLnbAsksButLeavesTheInputListAlone) {
  // The default answer is OK, which drops the planted user-defined entry on LNB 2. An Astra entry
  // is then planted in that slot.
  Pick(form->cbxSat[1], kSatAstra);  // OK to 3001 drops the user-defined entry
  Table()[1] = ChannelEntry{2, 1612, 11362, kSatAstra, kVerticalLow};
  shell.Messages.clear();
  // Index 1 and the deleted Test.db let the checks below prove that LNB 1's list was neither
  // rebuilt nor reset.
  form->cbxInFreq.SetListIndex(1);
  std::filesystem::remove(std::filesystem::path(scratch.Path()) / Scratch("Test.db"));

  Pick(form->cbxSatBd[1], kHorizontalHigh);

  EXPECT_EQ(Shown(), Items{Msg(3002)});
  EXPECT_EQ(Table()[1], ChannelEntry{});
  EXPECT_EQ(Table()[0], kAstraEntry);
  // The other LNB's band is still accepted and remembered, while cbxLnbSel stays on LNB 1.
  EXPECT_EQ(form->PreviousBandIndex()[1], kHorizontalHigh);
  EXPECT_EQ(form->cbxLnbSel.ListIndex(), 0);
  EXPECT_EQ(form->cbxInFreq.Items(), (Items{"11362", "10744"}));
  EXPECT_EQ(form->cbxInFreq.ListIndex(), 1);
  EXPECT_FALSE(scratch.Exists(Scratch("Test.db")));
}

TEST_F(InputsTest, AnEmptyBandGroupShowsZeroMhzDisablesAddAndSaysSoOncePerFill) {
  // Hotbird has no Horizontal High group, so the fill ends with the placeholder.
  SetLnb(0, kSatHotbird, kHorizontalHigh);

  EXPECT_EQ(form->cbxInFreq.Items(), Items{"0 MHz"});
  EXPECT_EQ(form->cbxInFreq.ListIndex(), 0);
  EXPECT_TRUE(form->cbxInFreq.Visible);
  // The placeholder cannot be chosen, and Add is off until a band with transponders is picked.
  EXPECT_FALSE(form->cbxInFreq.Enabled);
  EXPECT_FALSE(form->cmdAdd.Enabled);
  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, "SAT polarization not available! Please select an other one!");
  EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kInformation);

  Pick(form->cbxSatBd[0], kVerticalHigh);
  form->cbxLnbSel_Click();
  // Three messages: one from SetLnb, one for Vertical High, which Hotbird also lacks, and one from
  // cbxLnbSel_Click refilling that same empty group. The message is repeated on every fill, not
  // only when the choice changes.
  EXPECT_EQ(Shown(), (Items{Msg(3025), Msg(3025), Msg(3025)}));

  Pick(form->cbxSatBd[0], kVerticalLow);
  EXPECT_EQ(shell.Messages.size(), 3u);
  // Vertical Low has a group, so the fill says nothing and turns the list and Add back on.
  EXPECT_EQ(form->cbxInFreq.Items(), Items{"11034"});
  EXPECT_TRUE(form->cbxInFreq.Enabled);
  EXPECT_TRUE(form->cmdAdd.Enabled);
}

TEST_F(InputsTest, AListWithoutGroupedTranspondersOrNoListAtAllGivesZeroMhz) {
  // No line counts as a grouped transponder: a comment, a non-numeric third field, a non-numeric
  // frequency and a line without polarization.
  AddSatellite("Astra", "# nothing here\n11700\tV\tx\nabc\tH\n10714\n");
  Pick(form->cbxSat[0], kSatAstra);
  EXPECT_EQ(form->cbxInFreq.Items(), Items{"0 MHz"});
  // A fill that groups nothing does not create Test.db.
  EXPECT_FALSE(scratch.Exists(Scratch("Test.db")));

  // The list vanished while the program runs: empty, and not created again.
  std::filesystem::remove(std::filesystem::path(program.Path()) / "Channellists/Hotbird.txt");
  Pick(form->cbxSat[0], kSatHotbird);
  EXPECT_EQ(form->cbxInFreq.Items(), Items{"0 MHz"});
  EXPECT_FALSE(program.Exists("Channellists/Hotbird.txt"));
  // One message for each of the two empty fills.
  EXPECT_EQ(Shown(), (Items{Msg(3025), Msg(3025)}));
}

// A channel's own transponder shows in the input area of its LNB: chosen in
// the input list when listed, else in the free entry; a slot with an LNB but
// no IF shows the list again.
TEST_F(InputsTest, ChoosingAnOutputChannelShowsItsTransponderAndRebuildsTheInputAreaForItsLnb) {
  // LNB 4 is index 3. The slots are chosen so cbxUCh index n shows Table()[n]: 10744 is listed,
  // 10950 is not, slot 6 has no IF and slot 7 is free.
  SetLnb(3, kSatAstra, kVerticalLow);
  Table()[4] = ChannelEntry{4, 994, 10744, kSatAstra, kVerticalLow};
  Table()[5] = ChannelEntry{4, 1200, 10950, kSatAstra, kVerticalLow};
  Table()[6] = ChannelEntry{4, 0, 0, kSatAstra, kVerticalLow};

  Pick(form->cbxUCh, 4);
  EXPECT_EQ(form->cbxLnbSel.Text(), "LNB4");
  EXPECT_TRUE(form->cbxInFreq.Visible);
  EXPECT_FALSE(form->txtInFreq.Visible);
  EXPECT_EQ(form->cbxInFreq.Items(), (Items{"11362", "10744"}));
  // 10744 is in the Vertical Low group, so the list chooses it rather than showing the free entry.
  EXPECT_EQ(form->cbxInFreq.Text(), "10744");

  Pick(form->cbxUCh, 5);  // not in the list
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Enabled);
  EXPECT_EQ(form->txtInFreq.Caption, "10950");

  Pick(form->cbxUCh, 6);  // an LNB but no IF: still LNB4, its list
  EXPECT_TRUE(form->cbxInFreq.Visible);
  EXPECT_FALSE(form->txtInFreq.Visible);
  // Slot 6's zero IF leaves the free entry's caption at "0" behind the visible list.
  EXPECT_EQ(form->txtInFreq.Caption, "0");
  EXPECT_EQ(form->cbxLnbSel.Text(), "LNB4");

  Pick(form->cbxUCh, 7);  // a free slot
  EXPECT_EQ(form->txtInFreq.Caption, "0");
  // A free slot falls back to LNB1.
  EXPECT_EQ(form->cbxLnbSel.Text(), "LNB1");
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(InputsTest, EnterInTheFreeEntryRunsAddAndSelectsTheText) {
  Pick(form->cbxSat[0], kSatUserDefined);
  Type("12abc");
  // The key is passed by reference, so the handler could change it.
  int key = 13;
  form->txtInFreq_KeyPress(key);
  EXPECT_EQ(key, 13);  // the field still gets its key
  // "12abc" is rejected with 3004, and all five typed characters are selected for retyping.
  EXPECT_EQ(Shown(), Items{Msg(3004)});
  EXPECT_EQ(form->txtInFreq.SelStart, 0);
  EXPECT_EQ(form->txtInFreq.SelLength, 5);

  Type("11362");
  form->txtInFreq_KeyPress(key);
  // The added entry's IF 1612 is 11362 - 9750.
  EXPECT_EQ(Table()[0], (ChannelEntry{1, 1612, 11362, kSatUserDefined, kVerticalLow}));
  // After adding, the output-channel choice moves on to the next slot.
  EXPECT_EQ(form->cbxUCh.ListIndex(), 1);
  EXPECT_EQ(form->txtInFreq.SelLength, 1);  // the next channel's "0"

  // Other keys reach the field unchanged and add nothing.
  Type("1200");
  key = '5';
  // Any key but Enter passes through and adds nothing, so the message count stays at one.
  form->txtInFreq_KeyPress(key);
  EXPECT_EQ(key, '5');
  EXPECT_EQ(Table()[1], ChannelEntry{});
  EXPECT_EQ(shell.Messages.size(), 1u);
}

TEST_F(InputsTest, TheFreeEntrySelectsItsTextOnFocus) {
  Type("1234");
  // Focus selects the whole text: four characters for "1234".
  form->txtInFreq_GotFocus();
  EXPECT_EQ(form->txtInFreq.SelStart, 0);
  EXPECT_EQ(form->txtInFreq.SelLength, 4);
}

class InfoPanelTest : public InputsTest {
 protected:
  void SetUp() override {
    InputsTest::SetUp();
    // Fixed frame and window sizes make the panel's position computable.
    form->SetFrameSize(120, 900);
    form->SetWindowSize(15000, 11000);
    SetLnb(0, kSatAstra, kVerticalLow);
    // Focus on the list starts the timer that drives the panel.
    form->cbxInFreq_GotFocus();
  }
  // Stands in for one 100 ms tick with the list open or closed.
  void Tick(bool droppedDown) {
    form->cbxInFreq.DroppedDown = droppedDown;
    form->Tmr_Timer();
  }
};

TEST_F(InfoPanelTest, TheTimerRunsOnlyWhileTheListHasTheFocus) {
  EXPECT_TRUE(form->Tmr.Enabled);
  EXPECT_EQ(form->Tmr.Interval, 100);
  Tick(true);
  form->cbxInFreq_LostFocus();
  // Losing focus stops the timer, but the panel is only hidden by a tick.
  EXPECT_FALSE(form->Tmr.Enabled);
  EXPECT_TRUE(form->txtPrgInf.Visible);  // only a tick with the list closed hides it
  Tick(false);
  EXPECT_FALSE(form->txtPrgInf.Visible);
}

TEST_F(InfoPanelTest, ShowsTheProgrammesBesideTheOpenList) {
  Tick(false);
  EXPECT_FALSE(form->txtPrgInf.Visible);
  EXPECT_EQ(form->txtPrgInf.Caption, "");

  Tick(true);
  const FrmMain& f = *form;
  EXPECT_TRUE(f.txtPrgInf.Visible);
  EXPECT_EQ(f.txtPrgInf.Width, 3000);
  EXPECT_EQ(f.txtPrgInf.Height, 2000);
  // Container offsets add up: Pic, then frSettings, then the list's own right edge, plus a 100
  // gap.
  EXPECT_EQ(f.txtPrgInf.Left,
            f.Pic.Left + f.frSettings.Left + f.cbxInFreq.Left + f.cbxInFreq.Width + 100);
  EXPECT_EQ(f.txtPrgInf.Top, f.Pic.Top + f.frSettings.Top + f.cbxInFreq.Top + 100);
  EXPECT_EQ(f.txtPrgInf.Caption, "Das Erste\r\nM\u00FCnchen TV\r\n");
  EXPECT_TRUE(f.txtPrgInf.MultiLine);
  EXPECT_EQ(f.txtPrgInf.BackColor, kInfoPanelYellow);
  EXPECT_TRUE(shell.Messages.empty());
}

// Moving the highlight through the open list browses the programmes; closing
// the list without a choice leaves the selection as it was.
TEST_F(InfoPanelTest, ThePanelFollowsTheHighlight) {
  ASSERT_EQ(form->cbxInFreq.Items(), (std::vector<std::string>{"11362", "10744"}));
  form->cbxInFreq.SetListIndex(1);
  // While the list is open, Highlighted rather than ListIndex picks the frequency that is
  // described.
  form->cbxInFreq.Highlighted = 1;
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "");  // 10744 has no programme lines
  form->cbxInFreq.Highlighted = 0;
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "Das Erste\r\nM\u00FCnchen TV\r\n");
  form->cbxInFreq.Highlighted = 1;
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "");
  form->cbxInFreq.Highlighted = -1;
  Tick(false);
  EXPECT_FALSE(form->txtPrgInf.Visible);
  // Closing without a choice keeps the selection at 1.
  EXPECT_EQ(form->cbxInFreq.ListIndex(), 1);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(InfoPanelTest, DescriptionTabsAreDroppedAndAShortTabLineEndsIt) {
  // Horizontal Low lists only 10714.
  Pick(form->cbxSatBd[0], kHorizontalLow);
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "ZDFHDinfoextratabs\r\n\r\n");
}

// The panel is rebuilt only when the frequency text differs from the one described last, so an
// overwritten caption survives closing and reopening on 11362.
TEST_F(InfoPanelTest, TheSameFrequencyIsDescribedOnlyOnce) {
  Tick(true);
  form->txtPrgInf.Caption = "kept";
  Tick(false);
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "kept");

  form->cbxInFreq.SetListIndex(1);  // 10744 has no programme lines
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "");
  form->cbxInFreq.SetListIndex(0);
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "Das Erste\r\nM\u00FCnchen TV\r\n");

  // Never reset: the same text on another satellite is not described again.
  SetLnb(0, kSatHotbird, kHorizontalLow);
  form->cbxInFreq.SetItem(0, "11362");
  Tick(true);
  EXPECT_EQ(form->txtPrgInf.Caption, "Das Erste\r\nM\u00FCnchen TV\r\n");
}

// A frequency column of any length in a list: the input list offers its first
// 20 characters, as the store keeps them, and the message about a frequency
// the look-up cannot find is no longer than that.
TEST_F(InfoPanelTest, ALongFrequencyColumnGivesAMessageOfBoundedLength) {
  struct Case {
    const char* What;
    std::string Column;  // of the list's one transponder line
    std::string Shown;   // the entry of the input list
  };
  std::string pointed;
  // 100000 repeats of "1.2" make a 300000-character column; without the points, its first 20
  // characters are "1212…12".
  for (int i = 0; i < 100000; ++i) pointed += "1.2";
  const std::vector<Case> cases = {
      {"a megabyte of digits", std::string(1 << 20, '7'), std::string(20, '7')},
      {"digits between points", pointed, "12121212121212121212"},
  };
  for (const Case& c : cases) {
    AddSatellite("Hotbird", c.Column + "\tH\t22000\r\n");
    SetLnb(0, kSatHotbird, kHorizontalHigh);
    shell.Messages.clear();
    ASSERT_EQ(form->cbxInFreq.Items(), Items{c.Shown}) << c.What;
    form->cbxInFreq.SetListIndex(0);
    Tick(true);
    ASSERT_EQ(shell.Messages.size(), 1u) << c.What;
    // The message carries the same 20 characters as the list entry, whatever the column's length.
    EXPECT_EQ(shell.Messages[0].Text, "Frequency " + c.Shown + " MHz not found - retry!") << c.What;
    SetLnb(0, kSatAstra, kVerticalLow);
    // A failed look-up switches to the free entry, so Astra and focus are restored before the next
    // case.
    form->cbxInFreq_GotFocus();
  }
}

TEST_F(InfoPanelTest, AFrequencyTheLookUpCannotFindSwitchesToFreeEntry) {
  // "10714,5" is listed as 107145, but its first six characters hold 10714.
  Pick(form->cbxSatBd[0], kHorizontalHigh);
  // Index 2 is the third Horizontal High entry.
  form->cbxInFreq.SetListIndex(2);
  ASSERT_EQ(form->cbxInFreq.Text(), "107145");
  Tick(true);

  ASSERT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(shell.Messages[0].Text, "Frequency 107145 MHz not found - retry!");
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kInformation);
  EXPECT_EQ(form->txtPrgInf.Caption, "");
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Enabled);
  // Focus moves to the free entry so the frequency can be typed.
  EXPECT_EQ(shell.Focus, std::vector<std::string>{"txtInFreq"});
}

}  // namespace
}  // namespace mxv::test

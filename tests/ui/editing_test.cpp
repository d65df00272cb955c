// Add, Remove, the list's context menu, click selection and keys, as a user meets them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/cp1252.h"
#include "session_fixture.h"

namespace mxv::test {
namespace {

using Texts = std::vector<std::string>;

// Drives the form's channel editing through its event handlers (Add and Remove buttons, the list's
// context menu, clicks, key handlers and F5) on a SessionTest fixture, then checks the channel
// table, the list view text, the caret and selection, the chosen channel in cbxUCh, the messages
// and focus recorded by the shell, and the mouse pointer. EditingTest adds helpers that set up a
// free-entry LNB and place the caret as a click would. Parameterised suites cover successful adds,
// out-of-range inputs and non-numeric inputs. MapRowsTest loads its own step whose map has rows
// that are not applicable or not usable.
constexpr int kLastItem = 23;
// A user-defined entry on LNB 1 with IF 1612 and satellite frequency 11362; kUserLine is the text
// the view shows after its "ChN (…): " prefix.
const ChannelEntry kUserEntry{1, 1612, 11362, kSatUserDefined, kVerticalLow};
const std::string kUserLine =
    "LNB1   --user defined-- Transponder frequency 11362 MHz --  Vertical Low\r\n";

// Adds helpers to the session fixture for the editing tests; each test starts from the fixture's
// loaded form with an empty channel table.
class EditingTest : public SessionTest {
 protected:
  // LNB input lnb on "user-defined", picked for the next Add.
  void FreeEntryOn(int lnb, int band = kVerticalLow) {
    // The LNB is configured first and then picked, so the Add that follows reads the user-defined
    // satellite and the free-entry field.
    SetLnb(lnb, kSatUserDefined, band);
    // Picking goes through the combo's handler, as a user selection would.
    Pick(form->cbxLnbSel, lnb);
  }
  // The caret somewhere inside the first occurrence of text, as a click leaves it.
  void CaretInto(const std::string& text, int offset = 2) {
    // Find returns a negative position when the text is absent, which the assertion turns into a
    // failure naming the text.
    const int pos = form->Rtb.Find(text);
    ASSERT_GE(pos, 0) << text;
    form->Rtb.SetSelStart(pos + offset);
  }
  // Cuts the view at its first CRLF; if there is none, find yields npos and substr keeps the whole
  // text.
  std::string FirstLine() const { return ViewText().substr(0, ViewText().find("\r\n")); }
};

// One successful Add: Lnb is the zero-based input, Band the band set on it, Input the typed text,
// and IfFreq and SatFreq the expected stored values.
struct AddCase {
  const char* Name;
  int Lnb;
  int Band;
  const char* Input;
  int IfFreq;
  int SatFreq;
};

class AddTest : public EditingTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddTest, StoresTheResolvedEntryAndMovesToTheNextChannel) {
  const AddCase& c = GetParam();
  // Channel index 4 is shown as "Ch5 (1200)", so the expected line and the move to "Ch6" below
  // follow from this pick.
  Pick(form->cbxUCh, 4);
  FreeEntryOn(c.Lnb, c.Band);
  Type(c.Input);
  form->cmdAdd_Click();

  EXPECT_TRUE(shell.Messages.empty()) << shell.LastText();
  // The stored LNB number is one-based (input 0 becomes 1) and the band is the one set on the LNB,
  // whatever the typed frequency resolved to.
  const ChannelEntry expected{
      static_cast<std::uint8_t>(c.Lnb + 1), static_cast<std::int16_t>(c.IfFreq),
      static_cast<std::int16_t>(c.SatFreq), kSatUserDefined, static_cast<std::int16_t>(c.Band)};
  EXPECT_EQ(Table()[4], expected);
  // "   ***" marks the plan as changed, and the redrawn view repeats it on its first line.
  EXPECT_EQ(form->State().Plan.FileInfoText, "   ***");
  EXPECT_EQ(FirstLine(), "File information:     ***");
  EXPECT_TRUE(ViewHas("Ch5 (1200): LNB" + std::to_string(c.Lnb + 1) +
                      "   --user defined-- Transponder frequency " + std::to_string(c.SatFreq) +
                      " MHz --  " + BandName(c.Band) + "\r\nCh6: --\r\n"));
  // After the add, the caret sits on the next channel's block.
  EXPECT_EQ(form->Rtb.SelStart(), form->Rtb.Find("Ch6"));
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // The next channel is loaded: free, so LNB 1 and IF 0.
  EXPECT_EQ(form->cbxUCh.ListIndex(), 5);
  EXPECT_EQ(form->txtInFreq.Caption, "0");
  EXPECT_EQ(form->cbxLnbSel.ListIndex(), 0);
}

// Inputs such as 1200 are taken as IF and 11362 as satellite frequency; in the expected pairs the
// satellite frequency is IF plus 9750 (11362 from 1612, 10950 from 1200, 10700 from 950) or IF
// plus 10600 (11800 from 1200, 11778 from 1178, 12800 from 2200).
INSTANTIATE_TEST_SUITE_P(
    Table, AddTest,
    ::testing::Values(AddCase{"SatelliteFrequency", 0, kVerticalLow, "11362", 1612, 11362},
                      AddCase{"SatelliteFrequencyWhateverTheBand", 0, kHorizontalHigh, "11362",
                              1612, 11362},
                      AddCase{"IfOnVerticalHigh", 0, kVerticalHigh, "1200", 1200, 11800},
                      AddCase{"IfOnHorizontalLowOfLnb3", 2, kHorizontalLow, "1200", 1200, 10950},
                      AddCase{"GroupSeparators", 0, kVerticalLow, "11.778", 1178, 11778},
                      AddCase{"LowestIfOnLnb6", 5, kVerticalLow, "950", 950, 10700},
                      AddCase{"HighestSatelliteFrequency", 0, kVerticalLow, "12800", 2200, 12800}),
    [](const auto& info) { return std::string(info.param.Name); });

// With no output channel selected (as 3007 on the first row leaves it), Add
// still checks the LNB and the input; only the entry itself is not made.
TEST_F(EditingTest, AddWithoutAnOutputChannelStillChecksTheInput) {
  // Each case gives the satellite on LNB 0, the typed text and the ids of the messages expected,
  // in order; an empty list means Add stays silent.
  const struct {
    const char* Name;
    int Satellite;
    const char* Input;
    std::vector<int> Messages;
  } cases[] = {{"UnusedLnb", kSatUnused, "1200", {3003}},
               {"NotANumber", kSatUserDefined, "12a0", {3004}},
               {"GoodInput", kSatUserDefined, "1200", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    shell.Messages.clear();
    SetLnb(0, c.Satellite, kVerticalLow);
    Pick(form->cbxLnbSel, 0);
    // Index -1 leaves no output channel chosen, so even a valid input stores nothing.
    Pick(form->cbxUCh, -1);
    Type(c.Input);
    form->cmdAdd_Click();
    Texts expected;
    // Msg turns each id into the text that Shown() is compared against.
    for (int m : c.Messages) expected.push_back(Msg(m));
    EXPECT_EQ(Shown(), expected);
    EXPECT_TRUE(ChannelTableIsEmpty(Table()));
    EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  }
}

TEST_F(EditingTest, AddTakesTheListedTransponderWhenTheListIsShown) {
  // With a catalogued satellite the transponder list replaces the free-entry field.
  SetLnb(0, kSatAstra, kVerticalLow);
  Pick(form->cbxInFreq, 1);
  // The hidden free-entry field still reads "0", and Add must not reject it.
  ASSERT_EQ(form->txtInFreq.Caption, "0");  // the hidden field is still tested, and passes
  form->cmdAdd_Click();
  // The listed transponder's 10744 is stored with its IF 994, that is 10744 minus 9750.
  EXPECT_EQ(Table()[0], (ChannelEntry{1, 994, 10744, kSatAstra, kVerticalLow}));
  EXPECT_TRUE(ViewHas("Ch1 (1000): LNB1   Astra\t\t10744\tV\t22000\r\nCh2: --\r\n"));

  // After a description with a Windows-1252 letter the caret is still on "Ch3".
  Pick(form->cbxInFreq, 0);
  form->cmdAdd_Click();
  EXPECT_EQ(Table()[1], (ChannelEntry{1, 1612, 11362, kSatAstra, kVerticalLow}));
  EXPECT_TRUE(
      ViewHas("Ch2 (1050): LNB1   Astra\t\t11362\tV\t22000\tDVB-S\r\n\tDas Erste\r\n"
              "\tM\u00FCnchen TV\r\nCh3: --\r\n"));
  // The caret is compared with the byte offset of "Ch3" in the stored text, so the one-byte
  // Windows-1252 letter before it must not shift the caret.
  EXPECT_EQ(form->Rtb.SelStart(), static_cast<int>(form->Rtb.Bytes().find("Ch3")));
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, ASecondAddOnTheSameChannelReplacesTheEntry) {
  FreeEntryOn(0);
  Type("1200");
  form->cmdAdd_Click();
  // Going back to the first channel loads its entry into the field as the satellite frequency,
  // 1200 plus 9750.
  Pick(form->cbxUCh, 0);
  EXPECT_EQ(form->txtInFreq.Caption, "10950");  // as typed, it would be the same entry

  // The second Add uses another LNB and band, so a leftover LNB1 text would show that the first
  // entry was not replaced.
  FreeEntryOn(1, kVerticalHigh);
  Type("1300");
  form->cmdAdd_Click();
  EXPECT_EQ(Table()[0], (ChannelEntry{2, 1300, 11900, kSatUserDefined, kVerticalHigh}));
  EXPECT_TRUE(ViewHas("Ch1 (1000): LNB2   "));
  EXPECT_FALSE(ViewHas("LNB1"));
  EXPECT_TRUE(shell.Messages.empty());
}

// One rejected input: the satellite on LNB 0, its band, the input, and whether the free-entry
// field should get the focus.
struct OutOfRangeCase {
  const char* Name;
  int Satellite;
  int Band;
  const char* Input;  // typed, or the listed entry to pick
  bool FocusesTheField;
};

class OutOfRangeTest : public EditingTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRangeTest, SaysSoChangesNothingButMarksThePlanChanged) {
  const OutOfRangeCase& c = GetParam();
  SetLnb(0, c.Satellite, c.Band);
  if (c.Satellite == kSatUserDefined) {
    Type(c.Input);
  } else {
    // The listed entry is picked by its index in the combo's items; a missing entry gives the item
    // count and fails the assertion below.
    const auto& items = form->cbxInFreq.Items();
    Pick(form->cbxInFreq,
         static_cast<int>(std::find(items.begin(), items.end(), c.Input) - items.begin()));
    ASSERT_EQ(form->cbxInFreq.Text(), c.Input);
  }
  // The view is saved before the click, to show that the rejected Add leaves its text as it was.
  const std::string view = ViewText();
  form->cmdAdd_Click();

  ASSERT_EQ(Shown(), Texts{"Input frequency is out of range, retry input!"});
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kInformation);
  // Only a typed input sends the focus back to the free-entry field; a listed transponder sets no
  // focus.
  EXPECT_EQ(shell.Focus, c.FocusesTheField ? Texts{"txtInFreq"} : Texts{});
  EXPECT_EQ(Table(), ChannelTable{});
  EXPECT_EQ(form->cbxUCh.ListIndex(), 0);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  // Although nothing is stored, the plan is still marked changed.
  EXPECT_EQ(form->State().Plan.FileInfoText, "   ***");
  EXPECT_EQ(ViewText(), view);
  // The "***" mark only appears in the view once it is redrawn.
  F5();
  EXPECT_EQ(FirstLine(), "File information:     ***");
}

// The accepted ranges implied by these cases are IF 950 to 2200 and satellite frequency 10700 to
// 12800; "9.49" loses its separators and becomes 949, just below the IF range.
INSTANTIATE_TEST_SUITE_P(
    Table, OutOfRangeTest,
    ::testing::Values(
        OutOfRangeCase{"AboveTheIfRange", kSatUserDefined, kVerticalLow, "2201", true},
        OutOfRangeCase{"BelowTheIfRange", kSatUserDefined, kVerticalHigh, "949", true},
        OutOfRangeCase{"AboveTheHighBand", kSatUserDefined, kVerticalLow, "12801", true},
        OutOfRangeCase{"BelowTheLowBand", kSatUserDefined, kVerticalLow, "10699", true},
        OutOfRangeCase{"SeparatorsAroundALowIf", kSatUserDefined, kVerticalLow, "9.49", true},
        OutOfRangeCase{"ListedTransponder", kSatAstra, kVerticalHigh, "13000", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditingTest, AddOnTheLastChannelStaysThereAndSaysSo) {
  Pick(form->cbxUCh, kLastItem);
  FreeEntryOn(0);
  Type("1200");
  form->cmdAdd_Click();

  // The entry is still stored on the last channel (index 23) before the message says there is no
  // next one.
  EXPECT_EQ(Table()[23], (ChannelEntry{1, 1200, 10950, kSatUserDefined, kVerticalLow}));
  ASSERT_EQ(Shown(), Texts{"Last channel reached choose another one."});
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  // The caret goes to the view's last position, as no following block exists.
  EXPECT_EQ(form->Rtb.SelStart(), form->Rtb.Length() - 1);
  EXPECT_EQ(form->cbxUCh.ListIndex(), kLastItem);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

// The fixture's LNB 0 is left unused, so Add stops before marking anything changed.
TEST_F(EditingTest, AddForAnUnusedInputChangesNothingNotEvenTheFileInformation) {
  Type("1200");
  const std::string view = ViewText();
  form->cmdAdd_Click();

  ASSERT_EQ(
      Shown(),
      Texts{"LNB input is not used! Please select an other one!\r\nChannel will not be added!"});
  // This message carries the fixed program caption rather than the form's caption.
  EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kInformation);
  EXPECT_EQ(form->State().Plan.FileInfoText, "");
  EXPECT_EQ(Table(), ChannelTable{});
  EXPECT_EQ(ViewText(), view);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

// One non-numeric input: the satellite on LNB 0 and the text typed.
struct NotANumberCase {
  const char* Name;
  int Satellite;
  const char* Input;
};

class NotANumberTest : public EditingTest, public ::testing::WithParamInterface<NotANumberCase> {};

TEST_P(NotANumberTest, AsksAgainInTheFreeEntry) {
  SetLnb(0, GetParam().Satellite, kVerticalLow);
  // The field is disabled first, so the test can show that the rejection enables it again.
  form->txtInFreq.Enabled = false;
  Type(GetParam().Input);
  form->cmdAdd_Click();

  ASSERT_EQ(Shown(), Texts{"Input frequency isn't a number, retry input!"});
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_TRUE(form->txtInFreq.Enabled);
  EXPECT_EQ(shell.Focus, Texts{"txtInFreq"});
  EXPECT_EQ(form->State().Plan.FileInfoText, "");
  EXPECT_EQ(Table(), ChannelTable{});
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

// "HiddenFieldUnderTheList" types into the free-entry field while a catalogued satellite shows the
// list, so the hidden field is still read and rejected.
INSTANTIATE_TEST_SUITE_P(Table, NotANumberTest,
                         ::testing::Values(NotANumberCase{"Letters", kSatUserDefined, "abc"},
                                           NotANumberCase{"Nothing", kSatUserDefined, ""},
                                           NotANumberCase{"TwoNumbers", kSatUserDefined, "12 34"},
                                           NotANumberCase{"HiddenFieldUnderTheList", kSatAstra,
                                                          "x"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The scratch view file is only a mirror of the view: without its folder (or
// with a full disk) the plan is still added and shown.
TEST_F(EditingTest, AddWorksWithoutTheScratchFolder) {
  FreeEntryOn(0);
  Type("1200");
  // Deletes the folder that holds the scratch view file before the Add writes its mirror.
  std::filesystem::remove_all(std::filesystem::path(scratch.Path()) / "scratch");
  form->cmdAdd_Click();

  EXPECT_EQ(shell.Messages.size(), 0u) << shell.LastText();
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
  EXPECT_EQ(Table()[0], (ChannelEntry{1, 1200, 10950, kSatUserDefined, kVerticalLow}));
  EXPECT_NE(
      form->Rtb.Text().find("Ch1 (1000): LNB1   --user defined-- Transponder frequency 10950"),
      std::string::npos)
      << form->Rtb.Text();
  EXPECT_EQ(form->cbxUCh.ListIndex(), 1);
}

// F5 or a step change while a refresh lets events run: the view ends with one
// complete text of the latest state, the scratch file holds the same.
TEST_F(EditingTest, ARefreshDuringARefreshDoesNotInterleave) {
  // During names the request made while the outer refresh runs; OneWriter says the outer refresh
  // alone writes the text, once.
  const struct {
    const char* Name;
    std::function<void()> During;
    bool OneWriter;  // the inner request only marks the text stale
  } cases[] = {{"F5", [this] { F5(); }, true},
               {"F5 after a change",
                [this] {
                  Table()[5] = kUserEntry;
                  F5();
                },
                true},
               {"step change", [this] { form->mRMxv_Click(0); }, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each pass gives the table a change, so the refresh has new content to draw.
    Table()[0] = kUserEntry;
    shell.DoEventsCalls = 0;
    // The hook runs on every DoEvents call the refresh makes and starts the inner request on the
    // fifth one.
    shell.OnDoEvents = [&](int call) {
      if (call == 5) c.During();
    };
    const std::uint64_t before = form->Rtb.Revision();
    F5();
    // The hook captures the loop's case by reference, so it is removed before that case goes out
    // of scope.
    shell.OnDoEvents = nullptr;
    if (c.OneWriter) {
      // Exactly one revision means the inner request did not write the view itself.
      EXPECT_EQ(form->Rtb.Revision(), before + 1);
    }
    const std::string shown = form->Rtb.Text();
    // The scratch file stores the view in Windows-1252 and must match the view once it is
    // converted.
    EXPECT_EQ(Cp1252ToUtf8(scratch.Read(Scratch("tmpstream.txt"))), shown);
    // A new refresh leaving the text as it is shows that the view already held the latest state.
    form->RefreshChannelList();
    EXPECT_EQ(shown, form->Rtb.Text());
    // Matching first and last positions mean that the header and the last channel appear once, so
    // no two texts were interleaved.
    EXPECT_EQ(shown.find("Frequency steps:"), shown.rfind("Frequency steps:"));
    EXPECT_EQ(shown.find("Ch24:"), shown.rfind("Ch24:"));
    EXPECT_NE(shown.find("Ch24:"), std::string::npos);
  }
}

// Channel 3 holds an entry, so a Remove that ran would be seen at once.
TEST_F(EditingTest, AddAndRemoveReturnAtOnceWhileABusyPointerShows) {
  FreeEntryOn(0);
  Table()[3] = kUserEntry;
  Pick(form->cbxUCh, 3);
  // The arrow-hourglass of the device file commands counts as busy as well.
  for (MousePointer busy : {MousePointer::kHourglass, MousePointer::kArrowHourglass}) {
    form->Pointer = busy;
    form->cmdAdd_Click();
    // With a busy pointer both handlers return at once, leaving the pointer, the table, the chosen
    // channel and the file information as they were.
    form->cmdRemove_Click();
    EXPECT_EQ(Table()[3], kUserEntry);
    EXPECT_EQ(Table()[4], ChannelEntry{});
    EXPECT_EQ(form->cbxUCh.ListIndex(), 3);
    EXPECT_EQ(form->State().Plan.FileInfoText, "");
    EXPECT_EQ(form->Pointer, busy);
  }

  form->Pointer = MousePointer::kDefault;
  // Once the pointer is back to default, the same Remove takes effect.
  form->cmdRemove_Click();
  EXPECT_EQ(Table()[3], ChannelEntry{});
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, RemoveClearsTheChosenChannelAndKeepsTheCaretOnItsBlock) {
  Table()[3] = kUserEntry;
  Table()[23] = kUserEntry;
  Table()[4] = kUserEntry;
  F5();
  Pick(form->cbxUCh, 3);
  form->cmdRemove_Click();

  EXPECT_EQ(Table()[3], ChannelEntry{});
  EXPECT_EQ(Table()[4], kUserEntry);
  EXPECT_EQ(form->State().Plan.FileInfoText, "   ***");
  // An empty channel's line is followed by a blank line before the next block.
  EXPECT_TRUE(ViewHas("Ch4: --\r\n\r\nCh5 (1200): " + kUserLine));
  // The caret stays on the cleared channel's block, and the chosen channel stays the same.
  EXPECT_EQ(form->Rtb.SelStart(), form->Rtb.Find("Ch4"));
  EXPECT_EQ(form->cbxUCh.ListIndex(), 3);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);

  Pick(form->cbxUCh, kLastItem);
  form->cmdRemove_Click();
  EXPECT_EQ(Table()[23], ChannelEntry{});
  // On the last channel the caret goes to the view's last position.
  EXPECT_EQ(form->Rtb.SelStart(), form->Rtb.Length() - 1);
  EXPECT_EQ(form->cbxUCh.ListIndex(), kLastItem);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, RemoveEntryWithNothingSelectedSaysSoAndRemovesNothing) {
  Table()[3] = kUserEntry;
  F5();
  Pick(form->cbxUCh, 3);
  // A bare caret with no selected text counts as nothing selected for the menu's Remove entry.
  form->Rtb.SetSelStart(150);
  form->mRMRtbDelLine.Click();

  ASSERT_EQ(Shown(), Texts{"No entry selected. Action canceled!"});
  EXPECT_EQ(shell.Messages[0].Caption, "MXV316_Configtool");
  // The cancel puts the caret at the start and clears the chosen channel.
  EXPECT_EQ(form->Rtb.SelStart(), 0);
  EXPECT_EQ(form->cbxUCh.ListIndex(), -1);
  EXPECT_EQ(Table()[3], kUserEntry);
  EXPECT_EQ(form->State().Plan.FileInfoText, "");

  // Without a chosen channel, Add and Remove do nothing and show nothing.
  FreeEntryOn(0);
  Type("1200");
  form->cmdAdd_Click();
  form->cmdRemove_Click();
  EXPECT_EQ(Table()[3], kUserEntry);
  EXPECT_EQ(Table()[0], ChannelEntry{});
  // Only the earlier cancel message is recorded.
  EXPECT_EQ(shell.Messages.size(), 1u);
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

TEST_F(EditingTest, RightClickSelectsTheBlockAndRemoveEntryClearsIt) {
  SetLnb(0, kSatAstra, kVerticalLow);
  Table()[6] = kUserEntry;
  Table()[8] = ChannelEntry{1, 1612, 11362, kSatAstra, kVerticalLow};
  F5();

  // The caret is put ten characters into channel 7's line, inside the text after its prefix.
  CaretInto(kUserLine, 10);
  form->Rtb_MouseDown(kRightButton);
  EXPECT_EQ(shell.Popups, Texts{"mRMRtbMain"});
  // The right-click selects the whole block, from its "ChN (…)" prefix to its CRLF.
  EXPECT_EQ(form->Rtb.SelText(), "Ch7 (1300): " + kUserLine);
  form->mRMRtbDelLine.Click();
  // Removing through the menu chooses the channel whose block was selected.
  EXPECT_EQ(form->cbxUCh.ListIndex(), 6);
  EXPECT_EQ(Table()[6], ChannelEntry{});
  EXPECT_EQ(form->State().Plan.FileInfoText, "   ***");
  EXPECT_TRUE(ViewHas("\r\nCh7: --\r\n"));

  // A catalogue block is its line and the programme lines under it.
  CaretInto("nchen TV");
  form->Rtb_MouseDown(kRightButton);
  // The block reaches past the transponder line to the programme lines under it, up to the next
  // channel's line.
  EXPECT_EQ(form->Rtb.SelText(),
            "Ch9 (1400): LNB1   Astra\t\t11362\tV\t22000\tDVB-S\r\n\tDas Erste\r\n"
            "\tM\u00FCnchen TV\r\n");
  form->mRMRtbDelLine.Click();
  EXPECT_EQ(form->cbxUCh.ListIndex(), 8);
  // Both entries are now cleared, so the table is empty again.
  EXPECT_EQ(Table(), ChannelTable{});
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, RemoveEntryOnTheHeaderNamesNoChannel) {
  Table()[0] = kUserEntry;
  F5();
  Pick(form->cbxUCh, 3);
  // The caret is placed in the header that sits above every channel block.
  CaretInto("Frequency steps");
  form->Rtb_MouseDown(kRightButton);
  // The header block is everything before the first channel line.
  EXPECT_EQ(form->Rtb.SelText(), ViewText().substr(0, ViewText().find("Ch1 (")));
  form->mRMRtbDelLine.Click();
  // No channel gets chosen, so the entry stays and the plan is not marked changed.
  EXPECT_EQ(form->cbxUCh.ListIndex(), -1);
  EXPECT_EQ(Table()[0], kUserEntry);
  EXPECT_EQ(form->State().Plan.FileInfoText, "");
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, RemoveAllClearsThePlanWithoutAsking) {
  Table()[0] = kUserEntry;
  // An entry whose LNB is unused is cleared with all the others.
  Table()[17] = ChannelEntry{3, 1200, 10950, kSatUnused, kHorizontalLow};
  F5();
  // Remove all goes ahead without any confirmation message.
  form->mRMRtbDel.Click();

  EXPECT_EQ(Table(), ChannelTable{});
  EXPECT_EQ(form->State().Plan.FileInfoText, "   ***");
  EXPECT_EQ(FirstLine(), "File information:     ***");
  EXPECT_FALSE(ViewHas("LNB"));
  // After the last channel line the view still ends with a blank line.
  EXPECT_TRUE(ViewHas("\r\nCh24: --\r\n\r\n"));
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, RefreshAndF5RedrawThePlanFromEveryPlace) {
  int other = 117;
  // Another key code goes to the form handler first; nothing is asserted on it.
  form->Form_KeyDown(other, 0);
  int key = 116;
  // The key variable is passed by reference so the test can see whether the handler cleared it.
  form->Rtb_KeyDown(key, 0);  // F5 is not swallowed
  EXPECT_EQ(key, 116);

  // Each route is tried on its own row, so a line that was absent before and appears after it was
  // drawn by that route alone.
  const std::function<void()> refreshes[] = {[&] {
                                               int k = 116;
                                               form->Rtb_KeyDown(k, 0);
                                             },
                                             [&] {
                                               int k = 116;
                                               form->Pic_KeyDown(k, 0);
                                             },
                                             [&] {
                                               int k = 116;
                                               form->Form_KeyDown(k, 0);
                                             },
                                             [&] { form->mRMRtbUpd.Click(); }};
  int row = 0;
  for (const auto& refresh : refreshes) {
    // Writing the table directly does not redraw the view; only the refresh that follows shows the
    // line.
    Table()[row] = kUserEntry;
    const std::string line = "Ch" + std::to_string(row + 1) + " (";
    EXPECT_FALSE(ViewHas(line));
    refresh();
    EXPECT_TRUE(ViewHas(line)) << row;
    ++row;
  }
  // Refreshing alone never marks the plan as changed.
  EXPECT_EQ(form->State().Plan.FileInfoText, "");
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, AClickSelectsTheChannelUnderTheCaret) {
  Table()[4] = ChannelEntry{1, 1612, 11362, kSatAstra, kVerticalLow};
  SetLnb(0, kSatAstra, kVerticalLow);
  F5();
  // Where is the text holding the caret and Offset its distance into it; Selected must start the
  // resulting selection, and Item is the expected list index.
  struct {
    const char* Where;
    int Offset;
    const char* Selected;  // "" = a selection starting at the view's beginning
    int Item;
  } cases[] = {{"Ch12: --", 3, "Ch12: --\r\n", 11},
               {"Ch1: --", 0, "Ch1: --\r\n", 0},
               {"Ch3: --\r\n\r\n", 9, "Ch3: --\r\n", 2},  // the empty line under Ch3
               {"Das Erste", 2, "Ch5 (1200)", 4},
               {"Ch24: --", 8, "Ch24: --\r\n", 23},
               {"File information", 4, "", 0}};
  for (const auto& c : cases) {
    // A different channel is chosen before each click, so the expected index can only come from
    // the click.
    Pick(form->cbxUCh, 7);
    CaretInto(c.Where, c.Offset);
    form->Rtb_Click();
    const std::string sel = form->Rtb.SelText();
    if (*c.Selected == '\0') {
      EXPECT_EQ(form->Rtb.SelStart(), 0) << c.Where;
    } else {
      // rfind with a start position of 0 checks that the selection begins with the expected text.
      EXPECT_EQ(sel.rfind(c.Selected, 0), 0u) << c.Where << ": " << sel;
    }
    EXPECT_EQ(form->cbxUCh.ListIndex(), c.Item) << c.Where;
  }
  // The Click of the list loaded the channel: LNB 1, its transponder 11362.
  CaretInto("Ch5 (");
  form->Rtb_Click();
  // The loaded entry shows its satellite frequency in the free-entry field, not its IF.
  EXPECT_EQ(form->txtInFreq.Caption, "11362");
  EXPECT_EQ(form->cbxLnbSel.ListIndex(), 0);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(EditingTest, AClickKeepsASelectionThatIsAlreadyWholeBlocks) {
  // The view shows every empty channel, so both texts exist without a refresh.
  const int start = form->Rtb.Find("Ch5: --");
  const int end = form->Rtb.Find("Ch7: --");
  form->Rtb.SetSelStart(start);
  // The selection starts at Ch5 and ends where Ch7 starts, covering two whole blocks with their
  // blank lines.
  form->Rtb.SetSelLength(end - start);
  form->Rtb_Click();
  EXPECT_EQ(form->Rtb.SelText(), "Ch5: --\r\n\r\nCh6: --\r\n\r\n");
  // The chosen channel is the first one in the kept selection, index 4.
  EXPECT_EQ(form->cbxUCh.ListIndex(), 4);
}

TEST_F(EditingTest, OnlyTheRightButtonOpensTheContextMenu) {
  CaretInto("Ch3: --");
  form->Rtb_MouseDown(kLeftButton);
  EXPECT_TRUE(shell.Popups.empty());
  // No block is selected either; the caret stays a bare caret.
  EXPECT_EQ(form->Rtb.SelLength(), 0);
}

TEST_F(EditingTest, TheListCannotBeChangedByTyping) {
  // Delete without a selection is the list's own key (0) and removes nothing.
  struct {
    int Key;
    int Shift;
    int Becomes;
  } cases[] = {{46, 0, 0}, {8, 0, 27}, {9, 2, 27},  {46, 1, 27}, {9, 0, 9},
               {9, 1, 9},  {9, 3, 9},  {37, 0, 37}, {65, 0, 65}, {67, 2, 67}};
  // The view is saved to show that no key or character below edits the text.
  const std::string view = ViewText();
  for (const auto& c : cases) {
    int key = c.Key;
    form->Rtb_KeyDown(key, c.Shift);
    EXPECT_EQ(key, c.Becomes) << c.Key << "/" << c.Shift;
  }
  // Every character is set to 0 by the KeyPress handler, so none reaches the text.
  for (int ch : {97, 49, 13, 8, 22}) {  // a, 1, Enter, Backspace, Ctrl+V
    int key = ch;
    form->Rtb_KeyPress(key);
    EXPECT_EQ(key, 0);
  }
  EXPECT_EQ(ViewText(), view);
}

TEST_F(EditingTest, ATransponderMissingFromTheCatalogueIsShownAsNotFound) {
  SetLnb(0, kSatAstra, kVerticalLow);
  // 11363 is one more than the catalogued 11362, so the lookup finds no transponder.
  Table()[2] = ChannelEntry{1, 1613, 11363, kSatAstra, kVerticalLow};
  F5();

  EXPECT_TRUE(ViewHas("\r\nCh3 (1100): LNB1   --frequency 11363 MHz not found--\r\nCh4: --\r\n"));
  ASSERT_EQ(Shown(), Texts{"Frequency 11363 MHz not found - retry!"});
  EXPECT_EQ(shell.Messages[0].Caption, form->Caption);
  EXPECT_EQ(shell.Messages[0].Icon, MsgIcon::kInformation);
  // When the lookup fails, the form switches back to the free-entry field, enabled and focused.
  EXPECT_FALSE(form->cbxInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Visible);
  EXPECT_TRUE(form->txtInFreq.Enabled);
  EXPECT_EQ(shell.Focus, Texts{"txtInFreq"});
}

// Steps whose map has rows that are not applicable or not usable.
class MapRowsTest : public FormTest {
 protected:
  // Loads a single step "MXV316" with its frequency line and the given map rows, then makes LNB 0
  // user-defined.
  void LoadWith(const std::vector<std::pair<std::string, int>>& rows) {
    AddStep("MXV316", "10,20,30,40,50,60,70,80,90,0\r\n", rows);
    // The load must succeed before the row checks mean anything.
    ASSERT_TRUE(Load());
    form->cbxSat[0].SetListIndex(kSatUserDefined);
  }
};

TEST_F(MapRowsTest, AddOnARowThatIsNotApplicableMovesTheSelectionUp) {
  auto rows = PlainRows();
  // Renaming rows 0 and 6 makes them not applicable to an Add.
  rows[0].first = "Reserve";
  rows[6].first = "Spare";
  LoadWith(rows);
  // Row 5 gets an entry, so moving up to it loads a value that can be checked.
  form->State().Plan.Table[5] = ChannelEntry{1, 1300, 11050, kSatUserDefined, kVerticalLow};

  form->cbxUCh.SetListIndex(6);
  form->txtInFreq.Caption = "1200";
  form->cmdAdd_Click();
  ASSERT_EQ(shell.LastText(), "Selected Tranponder not applicable, choose another one.");
  EXPECT_EQ(shell.Messages.back().Caption, form->Caption);
  // The selection moves up one row to 5 and loads its entry: 1300 plus 9750 shows as 11050.
  EXPECT_EQ(form->cbxUCh.ListIndex(), 5);
  EXPECT_EQ(form->txtInFreq.Caption, "11050");
  EXPECT_EQ(form->State().Plan.Table[6], ChannelEntry{});
  EXPECT_EQ(form->State().Plan.FileInfoText, "");

  // On the first row nothing is selected afterwards, and Add then does nothing.
  form->cbxUCh.SetListIndex(0);
  form->cmdAdd_Click();
  EXPECT_EQ(form->cbxUCh.ListIndex(), -1);
  // The refusal on row 0 adds a second message.
  EXPECT_EQ(shell.Messages.size(), 2u);
  form->txtInFreq.Caption = "1200";
  // With nothing selected this Add is silent: the message count stays at 2 and nothing is stored.
  form->cmdAdd_Click();
  EXPECT_EQ(shell.Messages.size(), 2u);
  EXPECT_EQ(form->State().Plan.Table[0], ChannelEntry{});
  EXPECT_EQ(form->State().Plan.FileInfoText, "");
  EXPECT_EQ(form->Pointer, MousePointer::kDefault);
}

TEST_F(MapRowsTest, AClickBelowTheLastListedChannelSelectsTheLastItem) {
  auto rows = PlainRows();
  // Rows 22 and 23 marked "--" are not usable, so the list holds only 22 items.
  rows[22].first = "--";
  rows[23].first = "--";
  LoadWith(rows);
  // A user-defined entry under a row that is not usable is still shown.
  form->State().Plan.Table[23] = kUserEntry;
  form->RefreshChannelList();
  // The unusable row's number shows as "--", and its entry is still listed.
  const int pos = form->Rtb.Find("Ch24 (--): LNB1");
  ASSERT_GE(pos, 0);
  form->Rtb.SetSelStart(pos + 4);
  form->Rtb_Click();
  EXPECT_EQ(form->cbxUCh.ListCount(), 22);
  // A click on a block past the last listed channel selects the last item, index 21.
  EXPECT_EQ(form->cbxUCh.ListIndex(), 21);
}

}  // namespace
}  // namespace mxv::test

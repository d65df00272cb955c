// The programme search of the main form: its menu entry, its hits, and a hit
// put on the selected output channel through the right input.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "session_fixture.h"

namespace mxv::test {
namespace {

constexpr int kSatZenit = 4;  // a third list, after Astra and Hotbird

class FindProgrammeTest : public SessionTest {
 protected:
  void SetUp() override {
    // 11700 MHz belongs to no group of the input list; 10900 MHz is its second entry.
    AddSatellite("Zenit",
                 "11700\tV\t22000\n\tZenit Eins\n10800\tV\t22000\n\tZenit Zwei\n"
                 "10900\tV\t22000\n\tZenit Drei\n");
    SessionTest::SetUp();
  }

  // Each hit as "satellite|frequency|band|programme".
  std::vector<std::string> Found(const std::string& text) {
    std::vector<std::string> out;
    for (const ProgrammeHit& h : form->FindProgrammes(text).Hits) {
      out.push_back(h.Satellite + "|" + std::to_string(h.Transponder.Frequency) + "|" +
                    std::to_string(h.Band) + "|" + h.Programme);
    }
    return out;
  }
};

TEST_F(FindProgrammeTest, TheFileMenuEntryOpensTheSearch) {
  const auto& entries = form->mFile.Children;
  const auto at = std::find(entries.begin(), entries.end(), &form->mFindProgramme);
  ASSERT_NE(at, entries.end());
  EXPECT_EQ(*(at - 1), &form->mPlanCheck);
  EXPECT_EQ(form->mFindProgramme.Shortcut, "Ctrl+F");
  const std::pair<int, const char*> captions[] = {{kEnglish, "Find programme\u2026"},
                                                  {kGerman, "Programm suchen\u2026"},
                                                  {kCzech, "Find programme\u2026"}};
  for (const auto& [language, caption] : captions) {
    form->mLng_Click(language);
    EXPECT_EQ(form->mFindProgramme.Caption, caption) << language;
  }
  ASSERT_TRUE(form->mFindProgramme.Click);
  form->mFindProgramme.Click();
  EXPECT_EQ(shell.FindProgrammeShown, 1);
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(FindProgrammeTest, TheSearchRunsOverEveryListOfTheListing) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"m\u00DCNCHEN", {"Astra|11362|0|M\u00FCnchen TV"}},
      {"zdf hd", {"Astra|10714|1|ZDF HD info extra tabs"}},
      // By list, then by frequency; the line after a blank one is no programme.
      {"e",
       {"Astra|10714|1|ZDF HD info extra tabs", "Astra|11362|0|Das Erste",
        "Astra|11362|0|M\u00FCnchen TV", "Astra|11778|2|ProSieben", "Zenit|10800|0|Zenit Zwei",
        "Zenit|10900|0|Zenit Drei", "Zenit|11700|0|Zenit Eins"}},
      {"rai", {"Hotbird|10992|1|Rai Uno"}},
      {"", {}},
      {"Arte", {}},
  };
  for (const auto& [text, hits] : cases) EXPECT_EQ(Found(text), hits) << text;
  EXPECT_TRUE(shell.Messages.empty());
}

// The plan before a hit is chosen, and what choosing it does.
struct ChoosingCase {
  const char* Name;
  std::vector<std::pair<int, int>> Inputs;  // satellite and band of LNB 1, 2, ...; the rest unused
  bool PlantedEntry;  // LNB 1 carries a channel of Hotbird, as a device file may leave it
  std::deque<MsgAnswer> Answers;
  std::string Text;           // its first hit is chosen
  int Lnb;                    // 1..6: the input the channel goes through; 0: nothing changes
  std::pair<int, int> Input;  // that input's satellite and band afterwards
  int SatFreq;
  int IfFreq;
  std::vector<int> Messages;
};

class ChoosingTest : public FindProgrammeTest,
                     public ::testing::WithParamInterface<ChoosingCase> {};

constexpr int kOutputRow = 3;
constexpr int kPlantedRow = 5;

TEST_P(ChoosingTest, PutsTheTransponderOnTheSelectedOutputChannel) {
  const ChoosingCase& c = GetParam();
  for (std::size_t k = 0; k < c.Inputs.size(); ++k)
    SetLnb(static_cast<int>(k), c.Inputs[k].first, c.Inputs[k].second);
  if (c.PlantedEntry) {
    Table()[form->State().Plan.Map[kPlantedRow].Slot] =
        ChannelEntry{1, 1000, 10750, kSatHotbird, 0};
  }
  Pick(form->cbxUCh, kOutputRow);
  ASSERT_TRUE(shell.Messages.empty()) << shell.Messages.front().Text;
  const ProgrammeSearch search = form->FindProgrammes(c.Text);
  ASSERT_FALSE(search.Hits.empty());
  const Plan before = form->State().Plan;
  const int lnbBefore = form->cbxLnbSel.ListIndex();
  shell.Answers = c.Answers;

  form->AddFoundProgramme(search.Hits.front());

  std::vector<std::string> expectedMessages;
  for (const int number : c.Messages) {
    expectedMessages.push_back(
        number == kMsgNoInputForProgramme
            ? WithValues(Msg(number), {search.Hits.front().Satellite, BandName(c.Input.second)})
            : Msg(number));
  }
  EXPECT_EQ(Shown(), expectedMessages);
  const Plan& after = form->State().Plan;
  if (c.Lnb == 0) {
    EXPECT_EQ(after.Inputs, before.Inputs);
    EXPECT_EQ(after.Table, before.Table);
    EXPECT_EQ(after.FileInfoText, before.FileInfoText);
    EXPECT_EQ(form->cbxUCh.ListIndex(), kOutputRow);
    EXPECT_EQ(form->cbxLnbSel.ListIndex(), lnbBefore);
    return;
  }
  for (int i = 0; i < kLnbCount; ++i) {
    const PlanInput& input = after.Inputs[i];
    if (i + 1 == c.Lnb) {
      EXPECT_EQ(form->PreviousSatelliteIndex()[i], c.Input.first);
      EXPECT_EQ(input.Band, c.Input.second);
    } else {
      EXPECT_EQ(input, before.Inputs[i]) << "LNB" << i + 1;
    }
  }
  const ChannelEntry expected{static_cast<std::uint8_t>(c.Lnb), static_cast<std::int16_t>(c.IfFreq),
                              static_cast<std::int16_t>(c.SatFreq),
                              static_cast<std::int16_t>(c.Input.first),
                              static_cast<std::int16_t>(c.Input.second)};
  EXPECT_EQ(Table()[after.Map[kOutputRow].Slot], expected);
  // The planted channel went with its clash.
  if (c.PlantedEntry) {
    EXPECT_FALSE(Table()[after.Map[kPlantedRow].Slot].InUse());
  }
  // As after Add: the next output channel is selected, the input area shows the LNB.
  EXPECT_EQ(form->cbxUCh.ListIndex(), kOutputRow + 1);
  EXPECT_EQ(after.FileInfoText, kChangedMark);
}

// A case whose input needs no question and whose channel is added.
ChoosingCase Adds(const char* name, std::vector<std::pair<int, int>> inputs, std::string text,
                  int lnb, std::pair<int, int> input, int satFreq, int ifFreq) {
  return {name, std::move(inputs), false, {}, std::move(text), lnb, input, satFreq, ifFreq, {}};
}

// A case of the hit RTL (Astra, Horizontal High) that shows messages, the
// questions answered as given.
ChoosingCase Says(const char* name, std::vector<std::pair<int, int>> inputs, bool plantedEntry,
                  std::deque<MsgAnswer> answers, std::vector<int> messages, int lnb, int satFreq,
                  int ifFreq) {
  return {name,
          std::move(inputs),
          plantedEntry,
          std::move(answers),
          "RTL",
          lnb,
          {kSatAstra, kHorizontalHigh},
          satFreq,
          ifFreq,
          std::move(messages)};
}

const ChoosingCase kChoosingCases[] = {
    Adds("AnInputThatReceivesItIsUsed",
         {{kSatAstra, kVerticalLow}, {kSatHotbird, kHorizontalLow}, {kSatAstra, kHorizontalHigh}},
         "RTL", 3, {kSatAstra, kHorizontalHigh}, 12188, 1588),
    Adds("TheSameSatelliteOnAnotherBandIsNotUsed", {{kSatAstra, kVerticalLow}}, "RTL", 2,
         {kSatAstra, kHorizontalHigh}, 12188, 1588),
    Adds("TheFirstUnusedInputIsSetToIt",
         {{kSatUserDefined, kVerticalLow},
          {kSatHotbird, kVerticalLow},
          {kSatUnused, 0},
          {kSatAstra, kHorizontalLow}},
         "Das Erste", 3, {kSatAstra, kVerticalLow}, 11362, 1612),
    Adds("TheHitsEntryOfTheInputListIsPicked", {}, "Zenit Drei", 1, {kSatZenit, kVerticalLow},
         10900, 1150),
    Adds("AFrequencyTheInputListLacksIsTyped", {}, "Zenit Eins", 1, {kSatZenit, kVerticalLow},
         11700, 1950),
    Says("NoInputUnusedSaysSoAndChangesNothing",
         {{kSatAstra, kVerticalLow},
          {kSatAstra, kHorizontalLow},
          {kSatAstra, kVerticalHigh},
          {kSatHotbird, kVerticalLow},
          {kSatHotbird, kHorizontalLow},
          {kSatUserDefined, 0}},
         false, {}, {kMsgNoInputForProgramme}, 0, 0, 0),
    Says("AnUnusedInputWithChannelsAsksAndKeepsThem", {}, true, {MsgAnswer::kCancel},
         {kMsgLnbInputUsed}, 0, 0, 0),
    Says("AnUnusedInputWithChannelsAsksAndClearsThem", {}, true, {MsgAnswer::kOk},
         {kMsgLnbInputUsed}, 1, 12188, 1588),
};

INSTANTIATE_TEST_SUITE_P(Rules, ChoosingTest, ::testing::ValuesIn(kChoosingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace mxv::test

// The plan from programmes in the main form: made without a change, applied
// as a change like any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "support/form_fixture.h"

namespace mxv::test {
namespace {

// List indexes in the satellite boxes: Astra and Hotbird get 2 and 3 because SetUp adds them in
// that order after indexes 0 and 1.
enum { kUnused = 0, kUserDefined = 1, kAstra = 2, kHotbird = 3 };

class AutoplanFormTest : public FormTest {
 protected:
  void SetUp() override {
    AddDefaultStep();
    // Step Other copies the plain rows but marks the first row "--", so it has no output on the
    // first channel; MakesWithoutChangingThenAppliesAsAChange relies on this to see placement
    // start on channel 2.
    std::vector<std::pair<std::string, int>> gapped = PlainRows();
    gapped[0].first = "--";
    AddStep("Other", "1,2,3,4,5,6,7,8,9,0\r\n", gapped);
    // Each transponder line is followed by a tab-led line naming its programme, so Astra carries
    // ZDF, Das Erste HD and RTL Television on three transponders.
    AddSatellite("Astra",
                 "10744\tH\t22000\r\n\tZDF\r\n11494\tH\t22000\r\n\tDas Erste HD\r\n"
                 "12188\tH\t27500\r\n\tRTL Television\r\n");
    AddSatellite("Hotbird", "11034\tV\t27500\r\n\tTRT 1\r\n");
    ASSERT_TRUE(Load());
  }
};

TEST_F(AutoplanFormTest, TheFileMenuEntryOpensTheDialog) {
  const auto& entries = form->mFile.Children;
  // The new entry must sit directly after Find programme in the File menu.
  const auto at = std::find(entries.begin(), entries.end(), &form->mPlanFromProgrammes);
  ASSERT_NE(at, entries.end());
  EXPECT_EQ(*(at - 1), &form->mFindProgramme);
  // Czech has no caption of its own and shows the English one.
  const std::pair<int, const char*> captions[] = {{kEnglish, "Plan from programmes\u2026"},
                                                  {kGerman, "Plan aus Programmen\u2026"},
                                                  {kCzech, "Plan from programmes\u2026"}};
  for (const auto& [language, caption] : captions) {
    form->mLng_Click(language);
    EXPECT_EQ(form->mPlanFromProgrammes.Caption, caption) << language;
  }
  ASSERT_TRUE(form->mPlanFromProgrammes.Click);
  form->mPlanFromProgrammes.Click();
  EXPECT_EQ(shell.PlanFromProgrammesShown, 1);
  // Opening the dialog alone neither marks the plan changed nor shows a message.
  EXPECT_FALSE(form->PlanChanged());
  EXPECT_TRUE(shell.Messages.empty());
}

TEST_F(AutoplanFormTest, MakesWithoutChangingThenAppliesAsAChange) {
  const ProjectContent before = form->CurrentProjectContent();
  // The arguments are the programme names, whether to keep the current plan, and the step index;
  // "nothing" matches no programme, so only 2 of the 3 are placed.
  const AutoplanResult made = form->PlanFromProgrammes({"ZDF", "TRT 1", "nothing"}, false, 1);
  // Making a plan only returns it; project content and the change flag stay as they were until
  // ApplyPlanFromProgrammes runs.
  EXPECT_EQ(form->CurrentProjectContent(), before);
  EXPECT_FALSE(form->PlanChanged());
  EXPECT_EQ(made.Placed, 2);
  EXPECT_EQ(made.Made.Step, 1);
  // Step "Other" has no output on its first row.
  EXPECT_EQ(made.Channels.front().Channel, 2);
  EXPECT_FALSE(form->PlanSvgOf(made.Made).empty());
  for (const PlanFinding& f : form->CheckPlanOf(made.Made))
    EXPECT_NE(f.Severity, PlanSeverity::kError) << f.English;

  // Applying goes through the form like a user edit: it must show no message, mark the plan
  // changed and set step, inputs and table from the made plan.
  form->ApplyPlanFromProgrammes(made.Made);
  for (const auto& m : shell.Messages) ADD_FAILURE() << m.Text;
  EXPECT_TRUE(form->PlanChanged());
  EXPECT_EQ(form->State().Plan.Step, 1);
  EXPECT_TRUE(form->mRMxv[1].Checked);
  EXPECT_EQ(form->cbxSat[0].ListIndex(), kAstra);
  EXPECT_EQ(form->cbxSatBd[0].ListIndex(), 1);
  EXPECT_EQ(form->cbxSat[1].ListIndex(), kHotbird);
  EXPECT_EQ(form->State().Plan.Table, made.Made.Table);
  // The view shows the first placed programme, ZDF on 10744, on channel 2 at 1050 from LNB1.
  EXPECT_NE(ViewText().find("Ch2 (1050): LNB1   Astra\t\t10744\tH\t22000"), std::string::npos)
      << ViewText();
}

TEST_F(AutoplanFormTest, KeepsTheCurrentPlanWhenAsked) {
  // Puts RTL Television into the current plan, so the next call with keep set has a table to keep.
  form->ApplyPlanFromProgrammes(form->PlanFromProgrammes({"RTL Television"}, false, 0).Made);
  const ChannelTable current = form->State().Plan.Table;
  // With keep set, RTL Television stays in slot 0 and Das Erste HD is added, which needs a second
  // transponder.
  const AutoplanResult kept = form->PlanFromProgrammes({"Das Erste HD", "RTL Television"}, true, 0);
  EXPECT_EQ(kept.Placed, 2);
  EXPECT_EQ(kept.Transponders, 2);
  EXPECT_EQ(kept.Made.Table[0], current[0]);
  // Without keep the plan is built afresh: one programme needs one transponder, on Astra at input
  // 0.
  const AutoplanResult fresh = form->PlanFromProgrammes({"Das Erste HD"}, false, 0);
  EXPECT_EQ(fresh.Transponders, 1);
  EXPECT_EQ(fresh.Made.Inputs[0], (PlanInput{"Astra", 1}));
}

}  // namespace
}  // namespace mxv::test

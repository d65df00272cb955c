/*
 * Builds, checks, draws and applies plans made from a list of wanted programmes.
 * PlanFromProgrammes gathers the offers of every readable list and a base plan into one request
 * for MakeAutoplan, changing nothing in the window. CheckPlanOf and PlanSvgOf judge such a plan
 * against the catalogue under its step's name. ApplyPlanFromProgrammes then makes it the window's
 * plan through the same input and step handlers a user's picks run.
 */
#include "core/autoplan.h"
#include "core/programme_offers.h"
#include "core/transponder_catalogue.h"
#include "platform/app_error.h"
#include "ui/frm_main.h"

namespace mxv {

AutoplanResult FrmMain::PlanFromProgrammes(const std::vector<std::string>& wanted, bool keepCurrent,
                                           int step) const {
  AutoplanRequest request;
  AddListedOffers(request, *catalogue_, state_.SatelliteNames, {}, OnUnreadableList::kSkip);
  request.Wanted = wanted;
  request.Base = state_.Plan;
  // A step other than the plan's own needs its map read from the program folder, and that read may
  // throw; a step outside the names keeps the current map and step.
  if (step >= 0 && step < static_cast<int>(state_.StepNames.size()) && step != state_.Plan.Step) {
    request.Base.Map = ReadMapFile(MapPath(state_.ProgramFolder, state_.StepNames[step]));
    request.Base.Step = step;
  }
  // From scratch drops only the inputs and channels, so the map and step chosen above stay.
  if (!keepCurrent) {
    request.Base.Inputs = {};
    request.Base.Table = {};
  }
  return MakeAutoplan(request);
}

namespace {

// An index outside the step names gives an empty name instead of reading past the vector.
std::string StepNameOf(const std::vector<std::string>& stepNames, int step) {
  return step >= 0 && step < static_cast<int>(stepNames.size()) ? stepNames[step] : std::string();
}

}  // namespace

std::vector<PlanFinding> FrmMain::CheckPlanOf(const Plan& plan) const {
  return CheckPlan(PlanSubject{plan.Table, plan.Map, plan.Inputs, *catalogue_,
                               StepNameOf(state_.StepNames, plan.Step)});
}

std::string FrmMain::PlanSvgOf(const Plan& plan) const {
  const PlanSubject subject{plan.Table, plan.Map, plan.Inputs, *catalogue_,
                            StepNameOf(state_.StepNames, plan.Step)};
  return DrawPlanSvg(subject, CheckPlan(subject), state_.CurrentLanguage);
}

void FrmMain::ApplyPlanFromProgrammes(const Plan& made) {
  // The old plan goes first, so that no new input clashes with its entries;
  // each input is then chosen as the device file's load chooses it, the band
  // before the satellite, which always has transponders in it.
  ClearChannelTable(state_.Plan.Table);
  for (int n = 0; n < kLnbCount; ++n) {
    ChangeInput(n, made.Inputs[n].Band, true);
    ChangeInput(n, kSatUserDefined, false);
    ChangeInput(n, SatelliteIndexOf(state_.SatelliteNames, made.Inputs[n].Satellite), false);
  }
  // The table is copied only after the step change, so that change cannot alter it; ended_ stops
  // everything when selecting the step ended the program.
  if (made.Step != state_.Plan.Step) SelectFrequencyStep(made.Step);
  if (ended_) return;
  state_.Plan.Table = made.Table;
  RefreshChannelList();
}

}  // namespace mxv

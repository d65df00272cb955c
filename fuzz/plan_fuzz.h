// What every loaded plan must give the plan check and the plan picture: each
// finding names its output channels in ascending order (an input's finding
// none, before the channels') and has both texts, the findings follow the
// output channels, every IF no LNB delivers or no device file holds is an
// error, and the picture is well-formed XML.
#pragma once

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/plan_check.h"
#include "ui/frm_main.h"

namespace mxv::fuzz {

inline void RequireWellFormedXml(const std::string& text) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool ok =
      XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  if (!ok) std::abort();
}

inline void CheckPlanOf(const FrmMain& form) {
  const std::vector<PlanFinding> findings = form.CheckCurrentPlan();
  int previous = 0;
  for (const PlanFinding& f : findings) {
    if (f.German.empty() || f.English.empty()) std::abort();
    if (f.Channels.empty()) {
      if (f.Kind != PlanFindingKind::kListMissing || previous != 0) std::abort();
      continue;
    }
    for (std::size_t i = 1; i < f.Channels.size(); ++i) {
      if (f.Channels[i] <= f.Channels[i - 1]) std::abort();
    }
    if (f.Channels.front() < previous) std::abort();
    previous = f.Channels.front();
  }
  const Plan& plan = form.State().Plan;
  for (int row = 0; row < kSlotCount; ++row) {
    const MapRow& mapRow = plan.Map[row];
    if (!SlotInRange(mapRow.Slot)) continue;
    const ChannelEntry& e = plan.Table[mapRow.Slot];
    const int input = LnbInputIndex(e.Lnb);
    const bool unwritable = e.IfFreq < 0;
    const bool undelivered = e.InUse() && IsApplicable(mapRow) && input >= 0 &&
                             plan.Inputs[input].Satellite != "unused" &&
                             (e.IfFreq < 950 || e.IfFreq > 2150);
    if (!unwritable && !undelivered) continue;
    bool reported = false;
    for (const PlanFinding& f : findings) {
      reported |= f.Kind == PlanFindingKind::kIfOutOfRange && f.Severity == PlanSeverity::kError &&
                  f.Channels.size() == 1 && f.Channels.front() == row + 1;
    }
    // A slot shown under two rows is reported under one of them.
    if (!reported && std::count_if(plan.Map.begin(), plan.Map.end(),
                                   [&](const MapRow& r) { return r.Slot == mapRow.Slot; }) == 1)
      std::abort();
  }
  RequireWellFormedXml(form.CurrentPlanSvg());
}

}  // namespace mxv::fuzz

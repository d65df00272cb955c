// What every loaded plan must give the plan check and the plan picture: each
// finding names its output channels in ascending order and has both texts,
// the findings follow the output channels, and the picture is well-formed XML.
#pragma once

#include <expat.h>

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
    if (f.Channels.empty() || f.German.empty() || f.English.empty()) std::abort();
    for (std::size_t i = 1; i < f.Channels.size(); ++i) {
      if (f.Channels[i] <= f.Channels[i - 1]) std::abort();
    }
    if (f.Channels.front() < previous) std::abort();
    previous = f.Channels.front();
  }
  RequireWellFormedXml(form.CurrentPlanSvg());
}

}  // namespace mxv::fuzz

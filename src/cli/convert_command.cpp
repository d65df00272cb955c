// convert: load IN and write it as OUT, a project or a device file by its name.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"

namespace mxv::cli {

int RunConvert(const Options& o, const Io& io) {
  PlanSession session(o, io);
  if (const std::optional<int> stopped = session.Start(o.Files[0], StepDrop::kRefuse))
    return *stopped;
  return session.WritePlan(o.Files[1]);
}

}  // namespace mxv::cli

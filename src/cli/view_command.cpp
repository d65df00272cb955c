// view: the channel list view of the plan, after loading FILE when given.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"

namespace mxv::cli {

int RunView(const Options& o, const Io& io) {
  PlanSession session(o, io);
  if (const std::optional<int> stopped =
          session.Start(o.Files.empty() ? std::string() : o.Files[0], StepDrop::kName))
    return *stopped;
  const std::string text = session.ViewText();
  io.Out << (o.Crlf ? text : WithLf(text));
  return kExitOk;
}

}  // namespace mxv::cli

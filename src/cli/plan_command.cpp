// plan: the plan check of a file, one line per finding in the order of the
// output channels, then the counts; --free lists the room on the free output
// channels, --svg writes the picture.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"
#include "platform/files.h"

namespace mxv::cli {

int RunPlan(const Options& o, const Io& io) {
  PlanSession session(o, io);
  if (const std::optional<int> stopped = session.Start(o.Files[0], StepDrop::kKeep))
    return *stopped;
  const PlanSubject subject = session.Subject();
  const std::vector<PlanFinding> findings = CheckPlan(subject);
  const int language = session.Language();
  int errors = 0;
  for (const PlanFinding& f : findings) {
    const bool error = f.Severity == PlanSeverity::kError;
    errors += error ? 1 : 0;
    io.Out << (error ? "error: " : "note: ") << f.Text(language) << "\n";
  }
  if (o.Free) {
    for (const FreeRoom& f : FindFreeRoom(subject))
      io.Out << "free: " << f.Name << ": up to " << f.MaxSymbolRate << " kS/s\n";
  }
  io.Out << "errors " << errors << ", notes " << findings.size() - errors << "\n";
  if (o.Svg) {
    try {
      WriteFileAtomically(*o.Svg, DrawPlanSvg(subject, findings, language));
    } catch (const AppError& e) {
      io.Err << "mxv316-cli: " << e.Number() << ": " << e.Description() << "\n";
      return kExitFailure;
    }
  }
  return errors > 0 ? kExitPlanError : kExitOk;
}

}  // namespace mxv::cli

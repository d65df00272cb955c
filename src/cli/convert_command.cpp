// convert: load IN and write it as OUT, a project or a device file by its name.
#include <chrono>

#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"
#include "devicefile/device_plan.h"
#include "platform/files.h"
#include "platform/local_date.h"
#include "storage/project_file.h"
#include "ui/command_texts.h"
#include "ui/messages.h"

namespace mxv::cli {
namespace {

void WriteDevice(PlanSession& session, const Options& o, const std::string& path) {
  const double seconds =
      o.Stamp ? *o.Stamp : LocalSecondsSinceMidnight(std::chrono::system_clock::now());
  // The old file is replaced only by a complete new one.
  WriteFileAtomically(path,
                      EncodePlanFile(session.Plan(), session.StepValues(), MakeFileStamp(seconds)));
}

}  // namespace

int RunConvert(const Options& o, const Io& io) {
  PlanSession session(o, io);
  if (const std::optional<int> stopped = session.Start(true, StepDrop::kRefuse)) return *stopped;
  const std::string& out = o.Files[1];
  const bool project = IsProjectPath(out);
  try {
    if (project) {
      WriteProjectFile(out, ProjectContentOf(session.Plan()));
    } else {
      WriteDevice(session, o, out);
    }
  } catch (const AppError& e) {
    io.Err << WithLf(project ? ProjectErrorText(e, true, session.Language())
                             : FileErrorText(e, kMsgSavingDataCanceled, true, session.Language()))
           << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace mxv::cli

// export: load IN and write its view, as view prints it, as an RTF document OUT
// with the export's header; an existing OUT is replaced.
#include <chrono>

#include "channellist/list_view_control.h"
#include "channellist/view_export.h"
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "cli/plan_session.h"
#include "platform/cp1252.h"
#include "platform/local_date.h"
#include "ui/command_texts.h"
#include "ui/messages.h"

namespace mxv::cli {

int RunExport(const Options& o, const Io& io) {
  PlanSession session(o, io);
  if (const std::optional<int> stopped = session.Start(o.Files[0], StepDrop::kRefuse))
    return *stopped;
  ListViewControl view;
  view.LoadBytes(session.ViewFileBytes());
  try {
    ExportView(view,
               ReportHeader(kMsgExportTitle, LocalDate(std::chrono::system_clock::now()),
                            session.Language()),
               o.Files[1]);
  } catch (const AppError& e) {
    io.Err << WithLf(ExportErrorText(e, session.Language())) << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace mxv::cli

#include "cli/cli_app.h"

#include "cli/command_table.h"
#include "cli/control_filter.h"
#include "cli/plan_session.h"
#include "platform/app_error.h"
#include "platform/program_version.h"
#include "ui/command_texts.h"

namespace mxv {
namespace {

int RunFiltered(const std::vector<std::string>& args, const char* argv0, std::ostream& out,
                std::ostream& err) {
  cli::Options o;
  try {
    o = cli::ParseArgs(args);
  } catch (const cli::UsageError& e) {
    err << "mxv316-cli: " << e.Text << "\n" << cli::UsageText();
    return kExitUsage;
  }
  if (o.Help) {
    out << cli::UsageText() << cli::HelpText();
    return kExitOk;
  }
  if (o.Version) {
    out << "mxv316-cli " << kProgramVersion << "\n";
    return kExitOk;
  }
  const cli::Io io{out, err, argv0};
  try {
    return cli::CommandNamed(o.Command).Run(o, io);
  } catch (const AppError& e) {
    err << cli::WithLf(SystemErrorText(e)) << "\n";
  } catch (const std::exception& e) {
    err << "Systemerror: " << e.what() << "\n";
  }
  return kExitFailure;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const char* argv0, std::ostream& out,
           std::ostream& err) {
  // Every line goes through one filter: no command prints a file's or an
  // argument's control characters, whichever text carries them.
  cli::ControlFilterBuffer outBuffer(out.rdbuf());
  cli::ControlFilterBuffer errBuffer(err.rdbuf());
  std::ostream filteredOut(&outBuffer);
  std::ostream filteredErr(&errBuffer);
  filteredOut.flags(out.flags());
  filteredErr.flags(err.flags());
  // Standard error shows after what standard output holds so far, as before.
  filteredErr.tie(err.tie() == &out ? &filteredOut : err.tie());
  const int code = RunFiltered(args, argv0, filteredOut, filteredErr);
  filteredOut.flush();
  filteredErr.flush();
  return code;
}

}  // namespace mxv

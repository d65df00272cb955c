#include "cli/cli_app.h"

#include "cli/command_table.h"
#include "cli/plan_session.h"
#include "platform/app_error.h"
#include "platform/program_version.h"
#include "ui/command_texts.h"

namespace mxv {

int RunCli(const std::vector<std::string>& args, const char* argv0, std::ostream& out,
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

}  // namespace mxv

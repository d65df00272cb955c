// The window program: mxv316-config [--data DIR] [FILE]
#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/registry_store.h"
#include "platform/temp_dir.h"
#include "qt/main_window.h"
#include "qt/qt_shell.h"
#include "qt/window_arguments.h"
#include "qt/window_font.h"
#include "storage/mod_registry.h"

int main(int argc, char** argv) {
  mxv::PrepareFonts();
  mxv::ReportFileSizeLimitAsError();
  QApplication app(argc, argv);

  // Qt has taken its own options out; what is left is ours.
  const mxv::WindowArguments args = mxv::ParseWindowArguments(QCoreApplication::arguments());
  if (args.Help) {
    std::cout << mxv::kWindowUsage;
    return 0;
  }
  if (!args.Error.empty()) {
    std::cerr << "mxv316-config: " << args.Error << "\n" << mxv::kWindowUsage;
    return 2;
  }

  mxv::QtShell shell;
  mxv::FormOptions options;
  options.ProgramFolder = mxv::ResolveProgramFolder(args.Data, argc > 0 ? argv[0] : nullptr);
  const mxv::ScratchFolder scratch;
  options.TempDir = scratch.Path();
  // The language chosen last time, and every choice kept for the next start.
  const std::shared_ptr<mxv::RegistryStore> registry = mxv::OpenProgramRegistry();
  options.ReadStoredLanguage = [registry] { return int{mxv::ReadStoredLanguage(*registry)}; };
  options.SaveLanguage = [registry](int index) {
    mxv::SaveLanguage(*registry, static_cast<std::int16_t>(index));
  };
  shell.SetAboutSources(registry, options.ProgramFolder);
  mxv::MainWindow window(shell, options);
  shell.SetParentWidget(&window);

  // A reference file that stops the program has shown its message already.
  if (!window.Load()) return 1;
  // The program may have ended before the event loop could take the request.
  if (shell.ExitCode()) return *shell.ExitCode();
  window.show();
  // A file named on the command line opens once the window is up, so that
  // its message has the window behind it.
  if (!args.File.empty()) {
    QTimer::singleShot(0, &window, [&window, &args] { window.OpenFile(args.File); });
  }
  const int code = QApplication::exec();
  return shell.ExitCode().value_or(code);
}

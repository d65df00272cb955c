// The window program: mxv316-config [--data DIR] [FILE]
#include <QApplication>
#include <iostream>
#include <memory>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/program_folder.h"
#include "platform/program_version.h"
#include "platform/registry_store.h"
#include "platform/temp_dir.h"
#include "qt/modal_dialogs.h"
#include "qt/window_arguments.h"
#include "qt/window_composition.h"
#include "qt/window_font.h"
#include "storage/mod_registry.h"

namespace {

// --help and --version answer before the toolkit starts, so that they work
// without a display.
QStringList RawArguments(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

// On Windows the window program has no console of its own: --help and
// --version write to the console it was started from, unless its output goes
// to a file or pipe already.
void UseParentConsole() {
#ifdef _WIN32
  if (::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    std::cout << "\n";  // off the prompt, which the console has shown already
  }
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (const mxv::WindowArguments early = mxv::ParseWindowArguments(RawArguments(argc, argv));
      early.Help || early.Version) {
    UseParentConsole();
    if (early.Help) {
      std::cout << mxv::kWindowUsage << mxv::kWindowHelp;
    } else {
      std::cout << "mxv316-config " << mxv::kProgramVersion << "\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
  }

  mxv::PrepareFonts();
  mxv::ReportFileSizeLimitAsError();
  mxv::KeepFreedMemory();
  QApplication app(argc, argv);
  // The desktop entry's name, by which a desktop finds the window's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(MXV_DESKTOP_ID));

  // Qt has taken its own options out; what is left is ours.
  const mxv::WindowArguments args = mxv::ParseWindowArguments(QCoreApplication::arguments());
  if (!args.Error.empty()) {
    UseParentConsole();
    std::cerr << "mxv316-config: " << args.Error << "\n" << mxv::kWindowUsage;
    return 2;
  }

  const mxv::ScratchFolder scratch;
  mxv::WindowSetup setup;
  setup.ProgramFolder = mxv::ResolveProgramFolder(args.Data, argc > 0 ? argv[0] : nullptr);
  setup.UserListsFolder = mxv::UserListsFolder();
  setup.TempDir = scratch.Path();
  setup.Registry = mxv::OpenProgramRegistry();
  mxv::ToolkitDialogs dialogs;
  mxv::ComposedWindow composed(setup, dialogs);
  // A reference file that stops the program has shown its message already.
  if (!composed.Start(args.File)) return composed.ExitCode().value_or(1);
  const int code = QApplication::exec();
  return composed.ExitCode().value_or(code);
}

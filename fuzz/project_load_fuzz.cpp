// Loads whatever bytes it is given as a project file into the main form, as
// "Load Project" does after its dialog: it loads, or it refuses with an error,
// never anything worse. What was loaded then goes every way the command line
// takes it: its view (view), a device file and a project file (convert), the
// RTF export (export), and the plan check with its picture (plan); the project
// saved loads again the same.
//
// Input: the project file's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "devicefile/device_file.h"
#include "devicefile/device_plan.h"
#include "plan_fuzz.h"
#include "platform/app_error.h"
#include "platform/files.h"
#include "platform/temp_dir.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();  // the harness's own folder must be writable
}

// The process's own scratch folder (mode 0700, removed at exit), so that
// nothing the target writes meets a file another user planted.
fs::path MakePrivateFolder() {
  static const mxv::ScratchFolder scratch;
  if (scratch.Path().empty()) std::abort();
  return mxv::ToFsPath(scratch.Path());
}

// One program folder per process: two steps and two satellites, and one form
// started on it; each run loads the input into an emptied plan. The files the
// commands write go to its folder "out".
struct Setup {
  Setup() {
    root = MakePrivateFolder();
    fs::create_directories(root / "Channellists");
    fs::create_directories(root / "scratch");
    fs::create_directories(root / "out");
    // The second step has no output for slots 22 and 23, as MXV316-22.
    for (const char* step : {"MXV316", "Other"}) {
      std::string map;
      for (int i = 0; i < 24; ++i) {
        const bool gap = i >= 22 && std::string(step) == "Other";
        map += "\"" + (gap ? std::string("--") : std::to_string(1000 + 50 * i)) + "\"," +
               std::to_string(i) + "\r\n";
      }
      WriteFile(root / (std::string(step) + ".ras"), "10,20,30,40,50,60,70,80,90,0\r\n");
      WriteFile(root / (std::string(step) + ".map"), map);
    }
    const std::string list =
        "10744\tH\t22000\r\n\tOne\r\n10773\tV\t22000\r\n11914\tH\t27500\r\n"
        "12051\tV\t27500\r\n";
    WriteFile(root / "Channellists" / "Astra.txt", list);
    WriteFile(root / "Channellists" / "Eutelsat.txt", list);
    mxv::FormOptions options;
    options.ProgramFolder = root.string();
    options.TempDir = (root / "scratch").string() + "/";
    options.Language = 1;
    form = std::make_unique<mxv::FrmMain>(shell, languages, options);
    if (!form->Form_Load()) std::abort();
  }
  ~Setup() {
    form->Form_Terminate();
    form.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
  mxv::NullShell shell;
  mxv::FixedSettingsStore languages;
  std::unique_ptr<mxv::FrmMain> form;
};

// A command's failure is the program's own message, never anything worse.
void RequireMessage(const mxv::AppError& e) {
  if (e.Number() <= 0 || e.Description().empty()) std::abort();
}

// What the command line does with a loaded project: the view as loaded and
// after a refresh, a device file, the export.
void TakeEveryWay(mxv::FrmMain& form, const fs::path& out) {
  const mxv::ChannelTable loaded = form.State().Plan.Table;
  // The view as loaded (the blocks alone, every row of this map shows one) and
  // as refreshed (with its header).
  if (form.Rtb.Text().empty()) std::abort();
  form.RefreshChannelList();
  if (form.Rtb.Text().empty()) std::abort();

  const fs::path device = out / "plan.hex";
  std::error_code ec;
  fs::remove(device, ec);
  try {
    form.WriteDeviceFile(device.string());
    if (fs::file_size(device) != mxv::kDeviceFileSize) std::abort();
    // Never a file the program itself refuses to read.
    std::ifstream in(device, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    mxv::AcceptDeviceFile(bytes, form.State().Raster);
  } catch (const mxv::AppError& e) {
    RequireMessage(e);
    if (fs::exists(device)) std::abort();  // a refusal writes nothing
  }

  try {
    form.ExportChannelList((out / "plan.rtf").string());
  } catch (const mxv::AppError& e) {
    RequireMessage(e);
  }
  mxv::fuzz::CheckPlanOf(form);
  // None of this changes the plan.
  if (form.State().Plan.Table != loaded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  mxv::FrmMain& form = *setup.form;
  const fs::path project = setup.root / "in.cfg";
  WriteFile(project, std::string_view(reinterpret_cast<const char*>(data), size));
  mxv::ClearChannelTable(form.State().Plan.Table);
  try {
    form.LoadProjectFile(project.string());
  } catch (const mxv::AppError& e) {
    if (e.Number() <= 0) std::abort();
    return 0;
  }
  if (form.Ended()) std::abort();
  TakeEveryWay(form, setup.root / "out");
  // What was loaded saves again and loads again the same.
  const mxv::ChannelTable loaded = form.State().Plan.Table;
  const fs::path again = setup.root / "out" / "again.cfg";
  std::error_code ec;
  fs::remove(again, ec);
  form.SaveProjectFile(again.string());
  form.LoadProjectFile(again.string());
  for (int s = 0; s < mxv::kSlotCount; ++s) {
    const mxv::ChannelEntry& a = loaded[s];
    const mxv::ChannelEntry& b = form.State().Plan.Table[s];
    if (a.Lnb != b.Lnb || a.IfFreq != b.IfFreq || a.SatFreq != b.SatFreq ||
        a.SatIndex != b.SatIndex)
      std::abort();
  }
  return 0;
}

// Feeds arbitrary bytes to the main form's load path: a file is either taken
// over into the form or refused with AppError, never anything worse. What was
// taken over then goes every way the command line takes it: its view (view),
// a device file and a project file (convert), the RTF export (export), and the
// plan check with its picture (plan); the device file written loads again into
// the same plan.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "devicefile/device_file.h"
#include "plan_fuzz.h"
#include "platform/app_error.h"
#include "platform/files.h"
#include "platform/temp_dir.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The process's own scratch folder (mode 0700, removed at exit), so that
// nothing the target writes meets a file another user planted.
fs::path MakePrivateFolder() {
  static const mxv::ScratchFolder scratch;
  if (scratch.Path().empty()) std::abort();
  return mxv::ToFsPath(scratch.Path());
}

std::string MapText(const std::string& firstLabel) {
  std::string text;
  for (int i = 0; i < 24; ++i) {
    const std::string label = i == 0 ? firstLabel : std::to_string(1000 + 50 * i);
    text += "\"" + label + "\"," + std::to_string(23 - i) + "\r\n";
  }
  return text;
}

// A small program folder: two steps (sums 450 and 45, one row not applicable)
// and two satellites, written once per run. The files the commands write go
// to its folder "out".
struct Fixture {
  Fixture() {
    folder = MakePrivateFolder();
    WriteFile(folder / "MXV316.ras", "10,20,30,40,50,60,70,80,90,0\r\n");
    WriteFile(folder / "MXV316.map", MapText("1000"));
    WriteFile(folder / "Small.ras", "1,2,3,4,5,6,7,8,9,0\r\n");
    WriteFile(folder / "Small.map", MapText("Reserve"));
    WriteFile(folder / "Channellists" / "Astra.txt", "");
    WriteFile(folder / "Channellists" / "Hotbird.txt", "");
    fs::create_directories(folder / "scratch");
    fs::create_directories(folder / "out");
    mxv::FormOptions options;
    options.ProgramFolder = folder.string();
    options.TempDir = (folder / "scratch").string() + "/";
    form = std::make_unique<mxv::FrmMain>(shell, languages, options);
    if (!form->Form_Load()) std::abort();
  }
  ~Fixture() {
    form.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  mxv::NullShell shell;
  mxv::FixedSettingsStore languages;
  std::unique_ptr<mxv::FrmMain> form;
};

// A command's failure is the program's own message, never anything worse.
void RequireMessage(const mxv::AppError& e) {
  if (e.Number() <= 0 || e.Description().empty()) std::abort();
}

// The slots as a device file keeps them.
bool SameDeviceSlots(const mxv::ChannelTable& a, const mxv::ChannelTable& b) {
  for (int s = 0; s < mxv::kSlotCount; ++s) {
    if (a[s].Lnb != b[s].Lnb || a[s].IfFreq != b[s].IfFreq) return false;
  }
  return true;
}

// What the command line does with a loaded device file: the view, a device
// file and a project file, the export.
void TakeEveryWay(mxv::FrmMain& form, const fs::path& out) {
  const mxv::ChannelTable loaded = form.State().Plan.Table;
  form.RefreshChannelList();
  if (form.Rtb.Text().empty()) std::abort();  // the header at least

  const fs::path device = out / "plan.hex";
  std::error_code ec;
  fs::remove(device, ec);
  bool written = false;
  try {
    form.WriteDeviceFile(device.string());
    written = true;
  } catch (const mxv::AppError& e) {
    RequireMessage(e);
  }

  const fs::path project = out / "plan.cfg";
  fs::remove(project, ec);
  try {
    form.SaveProjectFile(project.string());
  } catch (const mxv::AppError& e) {
    RequireMessage(e);
  }
  try {
    form.ExportChannelList((out / "plan.rtf").string());
  } catch (const mxv::AppError& e) {
    RequireMessage(e);
  }
  mxv::fuzz::CheckPlanOf(form);
  if (form.State().Plan.Table != loaded) std::abort();  // none of this changes the plan

  // Everything a device file was loaded from can be written, and what was
  // written loads again into the same slots.
  if (!written) std::abort();
  const std::string bytes = ReadFile(device);
  if (bytes.size() != mxv::kDeviceFileSize) std::abort();
  form.LoadDeviceFile(bytes);
  if (!SameDeviceSlots(form.State().Plan.Table, loaded)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    fixture.form->LoadDeviceFile(bytes);
  } catch (const mxv::AppError& e) {
    if (e.Description().empty()) std::abort();
    return 0;
  }
  TakeEveryWay(*fixture.form, fixture.folder / "out");
  return 0;
}

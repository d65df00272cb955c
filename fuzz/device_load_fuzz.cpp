// Feeds arbitrary bytes to the main form's load path: a file is either taken
// over into the form or refused with AppError, never anything worse.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "platform/app_error.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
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
// and two satellites, written once per run.
struct Fixture {
  Fixture() {
    std::random_device rd;
    folder = fs::temp_directory_path() / ("mxv316-load-fuzz-" + std::to_string(rd()));
    WriteFile(folder / "MXV316.ras", "10,20,30,40,50,60,70,80,90,0\r\n");
    WriteFile(folder / "MXV316.map", MapText("1000"));
    WriteFile(folder / "Small.ras", "1,2,3,4,5,6,7,8,9,0\r\n");
    WriteFile(folder / "Small.map", MapText("Reserve"));
    WriteFile(folder / "Channellists" / "Astra.txt", "");
    WriteFile(folder / "Channellists" / "Hotbird.txt", "");
    fs::create_directories(folder / "scratch");
    mxv::FormOptions options;
    options.ProgramFolder = folder.string();
    options.TempDir = (folder / "scratch").string() + "/";
    form = std::make_unique<mxv::FrmMain>(shell, options);
    if (!form->Form_Load()) std::abort();
  }
  ~Fixture() {
    form.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  mxv::NullShell shell;
  std::unique_ptr<mxv::FrmMain> form;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    fixture.form->LoadDeviceFile(bytes);
  } catch (const mxv::AppError& e) {
    if (e.Description().empty()) std::abort();
  }
  return 0;
}

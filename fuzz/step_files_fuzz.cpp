// Starts the main form on a program folder whose only frequency step comes from
// the input: it starts, or it refuses with a message, never anything worse.
//
// Input: the bytes of MXV316.ras, the marker "@@map@@", the bytes of MXV316.map.
// Without the marker the whole input is the .ras and the .map is missing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "core/reference_data.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMapMarker = "@@map@@";

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();  // the harness's own folder must be writable
}

// Remembers whether start-up said anything, so a refusal can be told from a
// silent failure.
class RecordingShell : public mxv::NullShell {
 public:
  mxv::MsgAnswer MsgBox(const std::string& text, const std::string& caption, mxv::MsgIcon icon,
                        mxv::MsgButtons buttons) override {
    if (!text.empty()) ++Messages;
    return NullShell::MsgBox(text, caption, icon, buttons);
  }
  int Messages = 0;
};

// One program folder per process; each run rewrites the step's two files.
struct Folder {
  Folder() {
    std::random_device rd;
    root = fs::temp_directory_path() / ("mxv316-step-fuzz-" + std::to_string(rd()));
    fs::create_directories(root / "Channellists");
    fs::create_directories(root / "scratch");
    WriteFile(root / "Channellists" / "Astra.txt", "");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

void CheckStarted(const mxv::FrmMain& form) {
  const mxv::AppState& state = form.State();
  if (state.Raster.size() != 1) std::abort();
  const mxv::RasterRow& row = state.Raster[0];
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += row[i];
  if (sum != row[9]) std::abort();
  for (const mxv::MapRow& mapRow : state.Map) {
    if (mapRow.Slot < 0 || mapRow.Slot >= mxv::kSlotCount) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t marker = bytes.find(kMapMarker);
  const fs::path ras = folder.root / "MXV316.ras";
  const fs::path map = folder.root / "MXV316.map";
  WriteFile(ras, bytes.substr(0, marker));
  if (marker == std::string_view::npos) {
    std::error_code ec;
    fs::remove(map, ec);
  } else {
    WriteFile(map, bytes.substr(marker + kMapMarker.size()));
  }

  RecordingShell shell;
  mxv::FormOptions options;
  options.ProgramFolder = folder.root.string();
  options.TempDir = (folder.root / "scratch").string() + "/";
  options.Language = 1;
  mxv::FrmMain form(shell, options);
  if (form.Form_Load()) {
    CheckStarted(form);
  } else if (shell.Messages == 0 || !form.Ended()) {
    std::abort();  // a refusal the user never hears of
  }
  form.Form_Terminate();
  return 0;
}

// Starts the main form on a program folder whose default frequency step comes
// from the input, beside one fixed step: it starts, or it refuses with a
// message, never anything worse. A started form with a plan then has each
// step chosen in turn, as the Frequency Step menu chooses it.
//
// Input: the bytes of MXV316.ras, the marker "@@map@@", the bytes of MXV316.map.
// Without the marker the whole input is the .ras and the .map is missing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/reference_data.h"
#include "platform/files.h"
#include "platform/temp_dir.h"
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

// The process's own scratch folder (mode 0700, removed at exit), so that
// nothing the target writes meets a file another user planted.
fs::path MakePrivateFolder() {
  static const mxv::ScratchFolder scratch;
  if (scratch.Path().empty()) std::abort();
  return mxv::ToFsPath(scratch.Path());
}

// One program folder per process; each run rewrites the input step's two
// files. The fixed step lists its rows in reverse slot order, one of them not
// applicable.
struct Folder {
  Folder() {
    root = MakePrivateFolder();
    fs::create_directories(root / "Channellists");
    fs::create_directories(root / "scratch");
    WriteFile(root / "Channellists" / "Astra.txt", "10744\tH\t22000\r\n\tOne\r\n");
    WriteFile(root / "Fixed.ras", "1,2,3,4,5,6,7,8,9,0\r\n");
    std::string map = "\"Reserve\",23\r\n";
    for (int i = 1; i < 24; ++i)
      map += "\"" + std::to_string(1000 + 50 * i) + "\"," + std::to_string(23 - i) + "\r\n";
    WriteFile(root / "Fixed.map", map);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

void CheckStarted(const mxv::FrmMain& form) {
  const mxv::AppState& state = form.State();
  if (state.Raster.size() != 2) std::abort();
  for (const mxv::RasterRow& row : state.Raster) {
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += row.Values[i];
    if (sum != row.Sum) std::abort();
  }
  for (const mxv::MapRow& mapRow : state.Plan.Map) {
    if (mapRow.Slot < 0 || mapRow.Slot >= mxv::kSlotCount) std::abort();
  }
}

// A plan in every slot: each input, a free slot and an input the converter
// lacks, without and with a satellite.
void FillPlan(mxv::FrmMain& form) {
  for (int s = 0; s < mxv::kSlotCount; ++s) {
    const int lnb = s % 8 == 7 ? 200 : s % 8;
    form.State().Plan.Table[s] = mxv::ChannelEntry{static_cast<std::uint8_t>(lnb), 994, 10744,
                                                   static_cast<std::int16_t>(s % 3), 1};
  }
}

// Chooses step k as its menu entry does: it is checked, its map is read, and
// the slots under rows that take no channel are emptied.
void ChooseStep(mxv::FrmMain& form, int k) {
  form.mRMxv_Click(k);
  if (form.Ended()) std::abort();  // both steps' files were read before
  const mxv::AppState& state = form.State();
  if (state.Plan.Step != k || !form.mRMxv[k].Checked) std::abort();
  if (form.CurrentRasterName() != form.mRMxv[k].Caption) std::abort();
  for (const mxv::MapRow& row : state.Plan.Map) {
    if (row.Slot < 0 || row.Slot >= mxv::kSlotCount) std::abort();
    const mxv::ChannelEntry& e = state.Plan.Table[row.Slot];
    if (!mxv::IsApplicable(row) && (e.Lnb != 0 || e.IfFreq != 0 || e.SatFreq != 0)) std::abort();
  }
  if (form.Rtb.Text().empty()) std::abort();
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
  mxv::FixedSettingsStore languages;
  mxv::FrmMain form(shell, languages, options);
  if (form.Form_Load()) {
    CheckStarted(form);
    const int steps = static_cast<int>(form.mRMxv.size());
    FillPlan(form);
    for (int k = 0; k < steps; ++k) ChooseStep(form, k);
    FillPlan(form);
    for (int k = steps - 1; k >= 0; --k) ChooseStep(form, k);
  } else if (shell.Messages == 0 || !form.Ended()) {
    std::abort();  // a refusal the user never hears of
  }
  form.Form_Terminate();
  return 0;
}

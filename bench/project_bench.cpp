// Project save speed, against writing the same bytes once:
//   BM_SaveProject   the main form's project save into a file that already holds
//                    1,000 keys of its own (113 keys written into it, file replaced);
//   BM_WriteOnce     replacing a file of the same size with the same bytes.
// The plan changes between saves, so every save really writes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/files.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExtraKeys = 1000;

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct BenchProject {
  fs::path Folder;
  std::string Path;

  BenchProject() {
    std::random_device rd;
    Folder = fs::temp_directory_path() / ("mxv-project-bench-" + std::to_string(rd()));
    fs::create_directories(Folder / "Channellists");
    std::string map;
    for (int i = 0; i < 24; ++i)
      map += "\"" + std::to_string(1000 + 50 * i) + "\"," + std::to_string(i) + "\r\n";
    Write(Folder / "MXV316.ras", "10,20,30,40,50,60,70,80,90,0\r\n");
    Write(Folder / "MXV316.map", map);
    Write(Folder / "Channellists" / "Astra.txt", "10744\tH\t22000\r\n");
    // The installer's own keys: ten sections of a hundred keys, before the
    // project's sections, as a hand-edited file may hold them.
    std::string extra;
    for (int i = 0; i < kExtraKeys; ++i) {
      if (i % 100 == 0) extra += "[SITE" + std::to_string(i / 100) + "]\r\n";
      extra += "Note_" + std::to_string(i) + "=cable run " + std::to_string(i) + " m\r\n";
    }
    Path = (Folder / "site.cfg").string();
    Write(Path, extra);
  }
  ~BenchProject() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

BenchProject& Project() {
  static BenchProject project;
  return project;
}

void BM_SaveProject(benchmark::State& state) {
  BenchProject& project = Project();
  mxv::NullShell shell;
  mxv::FormOptions options;
  options.ProgramFolder = project.Folder.string();
  options.TempDir = (project.Folder / "").string();
  options.Language = 1;
  mxv::FrmMain form(shell, options);
  if (!form.Form_Load()) state.SkipWithError("the form did not start");
  int round = 0;
  for (auto _ : state) {
    form.State().Table[0] = mxv::ChannelEntry{1, static_cast<std::int16_t>(1000 + round++ % 2),
                                              11750, 1, 0};
    form.SaveProjectFile(project.Path);
  }
  state.SetLabel(std::to_string(fs::file_size(project.Path)) + " bytes");
  form.Form_Terminate();
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMicrosecond);

void BM_WriteOnce(benchmark::State& state) {
  BenchProject& project = Project();
  const std::string bytes = mxv::ReadFileBytes(project.Path);
  const std::string path = (project.Folder / "once.cfg").string();
  for (auto _ : state) mxv::WriteFileAtomically(path, bytes);
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_WriteOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

// Project file speed:
//   BM_SaveProject   the main form's project save into a file that already holds
//                    1,000 keys of its own (113 keys written into it, file replaced);
//   BM_WriteOnce     replacing a file of the same size with the same bytes;
//   BM_LoadProjectAmongKeys/N      the main form's project load from a file whose
//                    project sections follow N lines of the installer's own keys
//                    (sections of a hundred keys), against one plain read of it;
//   BM_LoadProjectAmongSections/N  the same after N sections of one line each;
//   BM_LoadProjectAmongDataKeys/N  the same with N keys of the installer's own at the
//                    start of the project's section DATA, before the project's keys;
//   BM_LoadProjectGrowth/kind      the four files of one kind loaded in turn, with the
//                    medians of each and how much longer each tenfold file takes.
// The loads print their ratios at the end: each tenfold file may take at most 12
// times as long, and the largest at most three plain reads.
// The plan changes between saves, so every save really writes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_ratio.h"
#include "platform/files.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExtraKeys = 1000;
constexpr long kLoadSizes[] = {1000, 10000, 100000, 1000000};

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

enum class Extra { kKeys, kSections, kDataKeys };

struct BenchProject {
  fs::path Folder;
  std::string Path;
  std::map<std::pair<Extra, long>, std::string> LoadPaths;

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

// A form on the bench folder, started.
struct BenchForm {
  mxv::NullShell Shell;
  mxv::FixedSettingsStore Languages;
  std::unique_ptr<mxv::FrmMain> Form;
  bool Started = false;

  explicit BenchForm(const BenchProject& project) {
    mxv::FormOptions options;
    options.ProgramFolder = project.Folder.string();
    options.TempDir = (project.Folder / "").string();
    options.Language = 1;
    Form = std::make_unique<mxv::FrmMain>(Shell, Languages, options);
    Started = Form->Form_Load();
  }
  ~BenchForm() { Form->Form_Terminate(); }
};

// Seven digits, so that every extra line has the same length and each tenfold
// file is ten times as large.
std::string Padded(long n) {
  std::string digits = std::to_string(n);
  return std::string(digits.size() < 7 ? 7 - digits.size() : 0, '0') + digits;
}

// N extra lines of twelve bytes ("k0012345=5", "[S0012345]"), then the project
// as the form saves it into that file.
const std::string& LoadFile(Extra extra, long lines) {
  BenchProject& project = Project();
  std::string& path = project.LoadPaths[{extra, lines}];
  if (!path.empty()) return path;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(lines) * 12);
  if (extra == Extra::kDataKeys) bytes += "[DATA]\r\n";
  for (long i = 0; i < lines; ++i) {
    if (extra == Extra::kDataKeys) {
      bytes += "x" + Padded(i) + "=" + std::to_string(i % 10) + "\r\n";
    } else if (extra == Extra::kSections) {
      bytes += "[S" + Padded(i) + "]\r\n";
    } else if (i % 100 == 0) {
      bytes += "[K" + Padded(i / 100) + "]\r\n";
    } else {
      bytes += "k" + Padded(i) + "=" + std::to_string(i % 10) + "\r\n";
    }
  }
  const char* const kinds[] = {"keys-", "sections-", "data-keys-"};
  path =
      (project.Folder / (kinds[static_cast<int>(extra)] + std::to_string(lines) + ".cfg")).string();
  Write(path, bytes);
  BenchForm form(project);
  form.Form->State().Plan.Table[0] = mxv::ChannelEntry{1, 994, 10744, 2, 0};
  form.Form->SaveProjectFile(path);
  return path;
}

std::string LoadName(Extra extra, long lines) {
  const char* const kinds[] = {"keys", "sections", "keys of its own section"};
  return std::string("Project load among ") + kinds[static_cast<int>(extra)] + "/" +
         std::to_string(lines);
}

void TimeLoad(benchmark::State& state, Extra extra) {
  const long lines = static_cast<long>(state.range(0));
  const std::string& path = LoadFile(extra, lines);
  BenchForm form(Project());
  if (!form.Started) {
    state.SkipWithError("the form did not start");
    return;
  }
  mxv::bench::TimeInTurn(
      state, LoadName(extra, lines),
      [&] {
        form.Form->LoadProjectFile(path);
        benchmark::DoNotOptimize(form.Form->State().Plan.Table[0].IfFreq);
      },
      [&] {
        const std::string bytes = mxv::ReadFileBytes(path);
        benchmark::DoNotOptimize(bytes.data());
      });
  if (form.Form->State().Plan.Table[0].IfFreq != 994)
    state.SkipWithError("the project did not load");
  state.SetLabel(std::to_string(fs::file_size(path)) + " bytes");
}

void BM_LoadProjectAmongKeys(benchmark::State& state) { TimeLoad(state, Extra::kKeys); }
void BM_LoadProjectAmongSections(benchmark::State& state) { TimeLoad(state, Extra::kSections); }
void BM_LoadProjectAmongDataKeys(benchmark::State& state) { TimeLoad(state, Extra::kDataKeys); }

// Load times of each kind of file, by size, for the lines printed at the end.
std::map<std::pair<Extra, long>, double> growthMedians;

// The files of one kind in turn, so that each is timed on the machine as the others are.
void BM_LoadProjectGrowth(benchmark::State& state) {
  const auto extra = static_cast<Extra>(state.range(0));
  BenchForm form(Project());
  if (!form.Started) {
    state.SkipWithError("the form did not start");
    return;
  }
  std::map<long, std::vector<double>> times;
  for (const long lines : kLoadSizes) LoadFile(extra, lines);
  for (auto _ : state) {
    double largest = 0;
    for (const long lines : kLoadSizes) {
      const auto start = std::chrono::steady_clock::now();
      form.Form->LoadProjectFile(LoadFile(extra, lines));
      largest = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      times[lines].push_back(largest);
    }
    state.SetIterationTime(largest);
  }
  double previous = 0;
  for (const long lines : kLoadSizes) {
    const double median = mxv::bench::Median(times[lines]);
    growthMedians[{extra, lines}] = median;
    state.counters["ms_" + std::to_string(lines)] = median * 1000;
    if (previous > 0) state.counters["x_" + std::to_string(lines)] = median / previous;
    previous = median;
  }
}
BENCHMARK(BM_LoadProjectGrowth)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

void LoadSizes(benchmark::internal::Benchmark* b) {
  for (const long lines : kLoadSizes) b->Arg(lines);
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LoadProjectAmongKeys)->Apply(LoadSizes);
BENCHMARK(BM_LoadProjectAmongSections)->Apply(LoadSizes);
BENCHMARK(BM_LoadProjectAmongDataKeys)->Apply(LoadSizes);

void BM_SaveProject(benchmark::State& state) {
  BenchProject& project = Project();
  BenchForm form(project);
  if (!form.Started) state.SkipWithError("the form did not start");
  int round = 0;
  for (auto _ : state) {
    form.Form->State().Plan.Table[0] =
        mxv::ChannelEntry{1, static_cast<std::int16_t>(1000 + round++ % 2), 11750, 1, 0};
    form.Form->SaveProjectFile(project.Path);
  }
  state.SetLabel(std::to_string(fs::file_size(project.Path)) + " bytes");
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

void PrintGrowth(Extra extra) {
  double previous = 0;
  for (const long lines : kLoadSizes) {
    if (const mxv::bench::InTurn* r = mxv::bench::Find(LoadName(extra, lines))) {
      mxv::bench::PrintRatio(*r, "a plain read", lines == std::end(kLoadSizes)[-1] ? 3 : 0);
    }
    const auto median = growthMedians.find({extra, lines});
    if (median == growthMedians.end()) continue;
    if (previous > 0) {
      const double growth = median->second / previous;
      std::printf(
          "  loaded in turn with the smaller ones: %.3f ms, %.2f times as long as the "
          "tenfold smaller (at most 12)%s\n",
          median->second * 1000, growth, growth <= 12 ? "" : "  <-- over");
    }
    previous = median->second;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!mxv::bench::RunBenchmarks(argc, argv)) return 1;
  PrintGrowth(Extra::kKeys);
  PrintGrowth(Extra::kSections);
  PrintGrowth(Extra::kDataKeys);
  return 0;
}

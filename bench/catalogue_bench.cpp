// Transponder catalogue speed, against one plain read of the same list:
//   BM_LoadAndFillInputList  a satellite picked: list read and indexed (cold), store
//                            written, one group read entry by entry into the input list;
//   BM_RefreshChannelList    the main form's view refresh with all 24 slots on catalogue
//                            transponders spread through the list (index already built);
//   BM_PlainRead             reading the list's bytes and counting its lines;
//   BM_LoadAndFillRatio      the first and the last in turn, with their ratio, which
//                            is also printed at the end (at most 2).
// The heap is set up as the programs set it up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "ui/frm_main.h"
#include "ui/null_shell.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTransponders = 100000;
constexpr int kViewRows = 24;
const std::string kSatellite = "Bench 19.2E";

struct BenchList {
  fs::path Folder;  // a program folder: one frequency step and the list
  fs::path Lists;
  std::string ListPath;
  std::string StorePath;
  std::vector<std::string> ViewFrequencies;

  BenchList() {
    std::random_device rd;
    Folder = fs::temp_directory_path() / ("mxv-catalogue-bench-" + std::to_string(rd()));
    Lists = Folder / "Channellists";
    fs::create_directories(Lists);
    ListPath = (Lists / (kSatellite + ".txt")).string();
    StorePath = (Folder / "Test.db").string();

    std::mt19937 rng(42);
    std::string bytes = "# Bench 19.2E transponder list\n";
    std::vector<std::string> frequencies;
    for (int i = 0; i < kTransponders; ++i) {
      const int f = 10700 + static_cast<int>(static_cast<long long>(i) * 2050 / kTransponders);
      const char pol = (rng() & 1) ? 'H' : 'V';
      const std::string freq = std::to_string(f);
      const std::string n = std::to_string(i);
      if (i % 3 == 0) {  // "11.778" as some lists write it
        bytes.append(freq, 0, 2).append(".").append(freq, 2);
      } else {
        bytes.append(freq);
      }
      bytes.append("\t").append(1, pol).append("\t27500\t3/4\tDVB-S2\t8PSK\n");
      bytes.append("\tProgramme ").append(n).append(" One\n");
      bytes.append("\tProgramme ").append(n).append(" Two\tHD\n");
      bytes.append("\tProgramme ").append(n).append(" Three\n");
      frequencies.push_back(freq);
    }
    std::ofstream(ListPath, std::ios::binary) << bytes;
    std::ofstream(Folder / "MXV316.ras", std::ios::binary) << "10,20,30,40,50,60,70,80,90,0\r\n";
    std::string map;
    for (int row = 0; row < kViewRows; ++row)
      map.append("\"")
          .append(std::to_string(1000 + 50 * row))
          .append("\",")
          .append(std::to_string(row))
          .append("\r\n");
    std::ofstream(Folder / "MXV316.map", std::ios::binary) << map;
    fs::create_directories(Folder / "scratch");
    for (int k = 0; k < kViewRows; ++k) {
      ViewFrequencies.push_back(
          frequencies[static_cast<std::size_t>(k) * kTransponders / kViewRows]);
    }
  }
  ~BenchList() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

const BenchList& List() {
  static const BenchList list;
  return list;
}

const std::string kLoadAndFill = "Catalogue load and fill";

void LoadAndFill(const BenchList& list, mxv::TransponderStore& store,
                 std::vector<std::string>& inputList) {
  // A new catalogue has no index yet: the list is read as after a satellite change.
  mxv::TransponderCatalogue catalogue(mxv::ListFolders{list.Lists.string(), ""});
  catalogue.LoadLnbTransponders(store, kSatellite);
  const std::int32_t count = store.AnzTP_H22();
  inputList.resize(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k)
    inputList[static_cast<std::size_t>(k)] = store.tTp_H22(k);
  benchmark::DoNotOptimize(inputList.data());
}

std::size_t PlainRead(const BenchList& list) {
  const std::string bytes = mxv::ReadFileBytes(list.ListPath);
  const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  benchmark::DoNotOptimize(lines);
  return lines;
}

void BM_LoadAndFillInputList(benchmark::State& state) {
  const BenchList& list = List();
  mxv::TransponderStore store(list.StorePath);
  std::vector<std::string> inputList;
  for (auto _ : state) LoadAndFill(list, store, inputList);
  state.counters["entries"] = static_cast<double>(inputList.size());
  store.Clear();
}
BENCHMARK(BM_LoadAndFillInputList)->Unit(benchmark::kMillisecond);

void BM_LoadAndFillRatio(benchmark::State& state) {
  const BenchList& list = List();
  mxv::TransponderStore store(list.StorePath);
  std::vector<std::string> inputList;
  mxv::bench::TimeInTurn(
      state, kLoadAndFill, [&] { LoadAndFill(list, store, inputList); }, [&] { PlainRead(list); });
  state.counters["entries"] = static_cast<double>(inputList.size());
  store.Clear();
}
BENCHMARK(BM_LoadAndFillRatio)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RefreshChannelList(benchmark::State& state) {
  const BenchList& list = List();
  mxv::NullShell shell;
  mxv::FormOptions options;
  options.ProgramFolder = list.Folder.string();
  options.TempDir = (list.Folder / "scratch").string() + "/";
  options.Language = 1;
  mxv::FixedSettingsStore languages;
  mxv::FrmMain form(shell, languages, options);
  if (!form.Form_Load()) {
    state.SkipWithError("the bench program folder did not load");
    return;
  }
  constexpr int kSatIndex = 2;  // the first list after "unused" and "user-defined"
  form.cbxSat[0].SetListIndex(kSatIndex);
  for (int slot = 0; slot < kViewRows; ++slot) {
    const int freq = std::stoi(list.ViewFrequencies[static_cast<std::size_t>(slot)]);
    const int oscillator = freq > 11700 ? 10600 : 9750;
    form.State().Plan.Table[static_cast<std::size_t>(slot)] =
        mxv::ChannelEntry{1, static_cast<std::int16_t>(freq - oscillator),
                          static_cast<std::int16_t>(freq), kSatIndex, 0};
  }
  form.RefreshChannelList();  // the look-up index is built once, as by the first refresh
  for (auto _ : state) {
    form.RefreshChannelList();
    benchmark::DoNotOptimize(form.Rtb.Length());
  }
  state.counters["bytes"] = static_cast<double>(form.Rtb.Length());
  form.Form_Terminate();
}
BENCHMARK(BM_RefreshChannelList)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  const BenchList& list = List();
  std::size_t lines = 0;
  for (auto _ : state) lines = PlainRead(list);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mxv::KeepFreedMemory();  // as the programs run
  if (!mxv::bench::RunBenchmarks(argc, argv)) return 1;
  if (const auto* r = mxv::bench::Find(kLoadAndFill)) {
    mxv::bench::PrintRatio(*r, "a plain read of the list", 2);
  }
  return 0;
}

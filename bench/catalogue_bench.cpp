// Transponder catalogue speed, against one plain read of the same list:
//   BM_LoadAndFillInputList  a satellite picked: list read and indexed (cold), store
//                            written, one group read entry by entry into the input list;
//   BM_DescribeForView       24 descriptions of a view refresh, index already built;
//   BM_PlainRead             reading the list's bytes and counting its lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/transponder_catalogue.h"
#include "core/transponder_store.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTransponders = 100000;
constexpr int kViewRows = 24;
const std::string kSatellite = "Bench 19.2E";

struct BenchList {
  fs::path Folder;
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
      std::string freq = std::to_string(f);
      if (i % 3 == 0) freq.insert(2, ".");  // "11.778" as some lists write it
      bytes += freq + '\t' + pol + "\t27500\t3/4\tDVB-S2\t8PSK\n";
      bytes += "\tProgramme " + std::to_string(i) + " One\n";
      bytes += "\tProgramme " + std::to_string(i) + " Two\tHD\n";
      bytes += "\tProgramme " + std::to_string(i) + " Three\n";
      frequencies.push_back(std::to_string(f));
    }
    std::ofstream(ListPath, std::ios::binary) << bytes;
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

void BM_LoadAndFillInputList(benchmark::State& state) {
  const BenchList& list = List();
  mxv::TransponderStore store(list.StorePath);
  std::vector<std::string> inputList;
  for (auto _ : state) {
    // A new catalogue has no index yet: the list is read as after a satellite change.
    mxv::TransponderCatalogue catalogue(list.Lists.string());
    catalogue.LoadLnbTransponders(store, kSatellite);
    const std::int32_t count = store.AnzTP_H22();
    inputList.resize(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k)
      inputList[static_cast<std::size_t>(k)] = store.tTp_H22(k);
    benchmark::DoNotOptimize(inputList.data());
  }
  state.counters["entries"] = static_cast<double>(inputList.size());
  store.Clear();
}
BENCHMARK(BM_LoadAndFillInputList)->Unit(benchmark::kMillisecond);

void BM_DescribeForView(benchmark::State& state) {
  const BenchList& list = List();
  mxv::TransponderCatalogue catalogue(list.Lists.string());
  catalogue.DescribeTransponder(list.ViewFrequencies.front(), kSatellite);  // builds the index
  std::string view;
  for (auto _ : state) {
    view.clear();
    for (const std::string& freq : list.ViewFrequencies) {
      view += catalogue.DescribeTransponder(freq, kSatellite).Text;
    }
    benchmark::DoNotOptimize(view.data());
  }
  state.counters["bytes"] = static_cast<double>(view.size());
}
BENCHMARK(BM_DescribeForView)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  const BenchList& list = List();
  std::size_t lines = 0;
  for (auto _ : state) {
    const std::string bytes = mxv::ReadFileBytes(list.ListPath);
    lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

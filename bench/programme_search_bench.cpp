// The programme search (find, the window's search box) as the lists grow: three
// lists of N transponders each, three programmes per transponder, N from 1,000
// to 64,000. The fitted complexity should be O(N): the cost grows with the
// lists' size, never faster.
//   BM_FindInListsRead  a fresh catalogue: the lists read, their programmes
//                       indexed, then searched (the command line's find);
//   BM_FindAsTyped      the lists indexed once, then only searched, as the
//                       search box does at every key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/programme_search.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLists = 3;
const std::vector<std::string> kTexts = {"sport",
                                         "n\xC3\xA4"
                                         "chste"};  // "nächste"

// The lists of one size in a folder of their own.
struct BenchLists {
  fs::path Folder;
  std::vector<std::string> Satellites;
  std::size_t Bytes = 0;

  explicit BenchLists(int transponders) {
    std::random_device rd;
    Folder = fs::temp_directory_path() /
             ("mxv-find-bench-" + std::to_string(transponders) + "-" + std::to_string(rd()));
    fs::create_directories(Folder);
    std::mt19937 rng(7);
    for (int k = 0; k < kLists; ++k) {
      const std::string name = "Bench " + std::to_string(k);
      std::string list = "# " + name + "\r\n";
      for (int i = 0; i < transponders; ++i) {
        const int f = 10700 + static_cast<int>(static_cast<long long>(i) * 2050 / transponders);
        list += std::to_string(f) + ((rng() & 1) ? "\tH" : "\tV") + "\t27500\t3/4\tDVB-S2\r\n";
        const std::string n = std::to_string(i);
        // Now and then a programme the search finds.
        list += "\tChannel " + n + (i % 50 == 0 ? " Sport" : " One") + "\r\n";
        list += "\tChannel " + n +
                (i % 70 == 0 ? " N\xC4"
                               "CHSTE"
                             : " Two") +
                "\tHD\r\n";
        list += "\tRadio " + n + "\r\n";
      }
      mxv::WriteFileAtomically((Folder / (name + ".txt")).string(), list);
      Satellites.push_back(name);
      Bytes += list.size();
    }
  }
  ~BenchLists() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

const BenchLists& Lists(int transponders) {
  static std::map<int, BenchLists> made;
  return made.try_emplace(transponders, transponders).first->second;
}

void Report(benchmark::State& state, const BenchLists& lists, std::size_t hits) {
  state.SetComplexityN(static_cast<std::int64_t>(lists.Bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lists.Bytes));
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_FindInListsRead(benchmark::State& state) {
  const BenchLists& lists = Lists(static_cast<int>(state.range(0)));
  std::size_t hits = 0;
  for (auto _ : state) {
    mxv::TransponderCatalogue catalogue(mxv::ListFolders{lists.Folder.string(), ""});
    const mxv::ProgrammeSearch search = mxv::FindProgrammes(catalogue, lists.Satellites, kTexts);
    hits = search.Hits.size();
    benchmark::DoNotOptimize(search.Hits.data());
  }
  Report(state, lists, hits);
}
BENCHMARK(BM_FindInListsRead)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_FindAsTyped(benchmark::State& state) {
  const BenchLists& lists = Lists(static_cast<int>(state.range(0)));
  mxv::TransponderCatalogue catalogue(mxv::ListFolders{lists.Folder.string(), ""});
  std::size_t hits = mxv::FindProgrammes(catalogue, lists.Satellites, kTexts).Hits.size();
  for (auto _ : state) {
    const mxv::ProgrammeSearch search = mxv::FindProgrammes(catalogue, lists.Satellites, kTexts);
    hits = search.Hits.size();
    benchmark::DoNotOptimize(search.Hits.data());
  }
  Report(state, lists, hits);
}
BENCHMARK(BM_FindAsTyped)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

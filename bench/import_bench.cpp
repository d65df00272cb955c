// Updating a transponder list from a scan table, against one plain read of both files:
//   BM_ImportUpdate  2,000-transponder list, three description lines each, updated from
//                    a scan table of 2,000 transponders (1,500 in the list, 500 new):
//                    both files read, the table parsed, the list merged and written;
//   BM_ImportDryRun  the same without the write (what --dry-run does);
//   BM_PlainRead     reading the bytes of both files;
//   BM_ProgramRead   reading both files as the program does: the list by the
//                    catalogue (indexed into its four groups), the scan table by
//                    its reader;
//   BM_ProgramReadRatio  the two in turn, the plain read also counting the lines
//                    (as any reader of lines must find them), with their ratio,
//                    which is also printed at the end (at most 2);
//   BM_ParseSource, BM_MergeOnly, BM_WriteList  the parts of an update on their own.
// The heap is set up as the programs set it up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "core/transponder_catalogue.h"
#include "core/transponder_import.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListTransponders = 2000;
constexpr int kShared = 1500;

// The n-th of 4,000 distinct Ku-band transponders: frequency and polarisation.
std::pair<int, char> Key(int n) { return {10700 + n / 2, n % 2 ? 'V' : 'H'}; }

struct BenchFiles {
  fs::path Folder;
  std::string ListPath;
  std::string SourcePath;
  std::string ListBytes;

  BenchFiles() {
    std::random_device rd;
    Folder = fs::temp_directory_path() / ("mxv-import-bench-" + std::to_string(rd()));
    fs::create_directories(Folder);
    ListPath = (Folder / "Bench.txt").string();
    SourcePath = (Folder / "Bench-19.2E").string();
    ListBytes = "# Bench 19.2E, by hand\r\n";
    for (int i = 0; i < kListTransponders; ++i) {
      const auto [f, pol] = Key(2 * i);
      const std::string n = std::to_string(i);
      ListBytes += std::to_string(f) + "\t" + pol + "\t27500\t3/4\tDVB-S QPSK\tnote " + n + "\r\n";
      ListBytes += "\tProgramme " + n + " One\r\n\tProgramme " + n + " Two\r\n\tProgramme " + n +
                   " Three\r\n";
    }
    std::string source = "# Bench 19.2E\n";
    for (int i = 0; i < kListTransponders; ++i) {
      const auto [f, pol] = Key(i < kShared ? 2 * i : 2 * i + 1);
      source += "[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = " + std::to_string(f * 1000) +
                "\n\tPOLARIZATION = " + (pol == 'H' ? "HORIZONTAL" : "VERTICAL") +
                "\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = 2/3\n\tMODULATION = PSK/8\n"
                "\tINVERSION = AUTO\n\n";
    }
    mxv::WriteFileAtomically(SourcePath, source);
  }
  ~BenchFiles() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

void BM_ImportUpdate(benchmark::State& state) {
  BenchFiles& files = Files();
  for (auto _ : state) {
    state.PauseTiming();
    mxv::WriteFileAtomically(files.ListPath, files.ListBytes);  // the list before the update
    state.ResumeTiming();
    const std::string existing = mxv::ReadFileBytes(files.ListPath);
    const mxv::ImportSource source = mxv::ReadScanTable(mxv::ReadFileBytes(files.SourcePath));
    const mxv::MergeResult result = mxv::MergeTransponderList(existing, source, {});
    mxv::WriteFileAtomically(files.ListPath, result.ListBytes);
    benchmark::DoNotOptimize(result.Added);
  }
}
BENCHMARK(BM_ImportUpdate)->Unit(benchmark::kMicrosecond);

void BM_ImportDryRun(benchmark::State& state) {
  BenchFiles& files = Files();
  mxv::WriteFileAtomically(files.ListPath, files.ListBytes);
  for (auto _ : state) {
    const std::string existing = mxv::ReadFileBytes(files.ListPath);
    const mxv::ImportSource source = mxv::ReadScanTable(mxv::ReadFileBytes(files.SourcePath));
    const mxv::MergeResult result = mxv::MergeTransponderList(existing, source, {});
    benchmark::DoNotOptimize(result.ListBytes.size());
  }
}
BENCHMARK(BM_ImportDryRun)->Unit(benchmark::kMicrosecond);

void BM_PlainRead(benchmark::State& state) {
  BenchFiles& files = Files();
  mxv::WriteFileAtomically(files.ListPath, files.ListBytes);
  for (auto _ : state) {
    const std::string list = mxv::ReadFileBytes(files.ListPath);
    const std::string source = mxv::ReadFileBytes(files.SourcePath);
    benchmark::DoNotOptimize(list.size() + source.size());
  }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

void ProgramRead(const BenchFiles& files) {
  mxv::TransponderCatalogue catalogue(
      mxv::ListFolders{files.Folder.string(), ""});  // no index kept between rounds
  const mxv::TransponderGroups& groups = catalogue.Groups("Bench");
  const mxv::ImportSource source = mxv::ReadScanTable(mxv::ReadFileBytes(files.SourcePath));
  benchmark::DoNotOptimize(groups[0].size() + source.Transponders.size());
}

void BM_ProgramRead(benchmark::State& state) {
  BenchFiles& files = Files();
  mxv::WriteFileAtomically(files.ListPath, files.ListBytes);
  for (auto _ : state) ProgramRead(files);
}
BENCHMARK(BM_ProgramRead)->Unit(benchmark::kMicrosecond);

const std::string kProgramRead = "Import read of list and scan table";

void BM_ProgramReadRatio(benchmark::State& state) {
  BenchFiles& files = Files();
  mxv::WriteFileAtomically(files.ListPath, files.ListBytes);
  mxv::bench::TimeInTurn(
      state, kProgramRead, [&] { ProgramRead(files); },
      [&] {
        std::size_t lines = 0;
        for (const std::string& path : {files.ListPath, files.SourcePath}) {
          const std::string bytes = mxv::ReadFileBytes(path);
          lines += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        }
        benchmark::DoNotOptimize(lines);
      });
}
BENCHMARK(BM_ProgramReadRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ParseSource(benchmark::State& state) {
  const std::string bytes = mxv::ReadFileBytes(Files().SourcePath);
  for (auto _ : state) {
    const mxv::ImportSource source = mxv::ReadScanTable(bytes);
    benchmark::DoNotOptimize(source.Transponders.size());
  }
}
BENCHMARK(BM_ParseSource)->Unit(benchmark::kMicrosecond);

void BM_MergeOnly(benchmark::State& state) {
  BenchFiles& files = Files();
  const std::optional<std::string> existing = files.ListBytes;
  const mxv::ImportSource source = mxv::ReadScanTable(mxv::ReadFileBytes(files.SourcePath));
  for (auto _ : state) {
    const mxv::MergeResult result = mxv::MergeTransponderList(existing, source, {});
    benchmark::DoNotOptimize(result.ListBytes.size());
  }
}
BENCHMARK(BM_MergeOnly)->Unit(benchmark::kMicrosecond);

void BM_WriteList(benchmark::State& state) {
  BenchFiles& files = Files();
  for (auto _ : state) mxv::WriteFileAtomically(files.ListPath, files.ListBytes);
}
BENCHMARK(BM_WriteList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  mxv::KeepFreedMemory();  // as the programs run
  if (!mxv::bench::RunBenchmarks(argc, argv)) return 1;
  if (const auto* r = mxv::bench::Find(kProgramRead)) {
    mxv::bench::PrintRatio(*r, "a plain read of both", 2);
  }
  return 0;
}

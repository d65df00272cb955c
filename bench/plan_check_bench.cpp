// The plan check and the plan picture of a full plan: 24 used slots on six
// inputs, each input on a satellite list of its own of 2,000 transponders.
//   BM_CheckPlan        the check as the window repeats it after every change:
//                       the lists indexed once, each only looked at again
//                       (must stay within 1 ms);
//   BM_CheckPlanFirst   the first check: a fresh catalogue reads and indexes
//                       the six lists;
//   BM_DrawPlanSvg      the picture of the same plan, its findings given.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/plan_check.h"
#include "core/transponder_catalogue.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListTransponders = 2000;

// Six lists, a map of the usual step's spacing and 24 slots, four per input,
// each on a transponder of its input's list, band and polarisation.
struct BenchPlan {
  fs::path Folder;
  mxv::ChannelTable Table{};
  mxv::ChannelMap Map{};
  std::array<mxv::PlanInput, mxv::kLnbInputs> Inputs;

  BenchPlan() {
    std::random_device rd;
    Folder = fs::temp_directory_path() / ("mxv-plan-bench-" + std::to_string(rd()));
    fs::create_directories(Folder);
    for (int k = 0; k < mxv::kLnbInputs; ++k) {
      std::string list = "# Bench satellite " + std::to_string(k) + "\r\n";
      for (int i = 0; i < kListTransponders; ++i) {
        list += std::to_string(10700 + i) + (i % 2 ? "\tH" : "\tV") + "\t27500\t3/4\tDVB-S2\r\n";
        list += "\tProgramme " + std::to_string(i) + "\r\n";
      }
      const std::string name = "Bench " + std::to_string(k);
      mxv::WriteFileAtomically((Folder / (name + ".txt")).string(), list);
      Inputs[k] = mxv::PlanInput{name, k % 4};
    }
    for (int row = 0; row < mxv::kSlotCount; ++row) {
      Map[row] = mxv::MapRow{std::to_string(1010 + 46 * row), row};
      const int input = row % mxv::kLnbInputs;
      const int band = Inputs[input].Band;
      const bool low = band < 2;
      const int satFreq = (low ? 10800 : 11800) + 100 * (row / mxv::kLnbInputs) + band % 2;
      mxv::ChannelEntry& e = Table[row];
      e.Lnb = static_cast<std::uint8_t>(input + 1);
      e.SatFreq = static_cast<std::int16_t>(satFreq);
      e.IfFreq = static_cast<std::int16_t>(
          satFreq - (low ? mxv::kLowBandOscillator : mxv::kHighBandOscillator));
      e.SatIndex = static_cast<std::int16_t>(2 + input);
      e.BandIndex = static_cast<std::int16_t>(band);
    }
  }
  ~BenchPlan() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
  mxv::PlanSubject Subject(mxv::TransponderCatalogue& catalogue) const {
    return mxv::PlanSubject{Table, Map, Inputs, catalogue, "MXV316"};
  }
};

BenchPlan& Plan() {
  static BenchPlan plan;
  return plan;
}

void BM_CheckPlan(benchmark::State& state) {
  BenchPlan& plan = Plan();
  mxv::TransponderCatalogue catalogue(mxv::ListFolders{plan.Folder.string(), ""});
  const mxv::PlanSubject subject = plan.Subject(catalogue);
  std::size_t findings = mxv::CheckPlan(subject).size();
  for (auto _ : state) {
    const std::vector<mxv::PlanFinding> result = mxv::CheckPlan(subject);
    findings = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckPlan)->Unit(benchmark::kMicrosecond);

void BM_CheckPlanFirst(benchmark::State& state) {
  BenchPlan& plan = Plan();
  for (auto _ : state) {
    mxv::TransponderCatalogue catalogue(mxv::ListFolders{plan.Folder.string(), ""});
    const std::vector<mxv::PlanFinding> result = mxv::CheckPlan(plan.Subject(catalogue));
    benchmark::DoNotOptimize(result.data());
  }
}
BENCHMARK(BM_CheckPlanFirst)->Unit(benchmark::kMicrosecond);

void BM_DrawPlanSvg(benchmark::State& state) {
  BenchPlan& plan = Plan();
  mxv::TransponderCatalogue catalogue(mxv::ListFolders{plan.Folder.string(), ""});
  const mxv::PlanSubject subject = plan.Subject(catalogue);
  const std::vector<mxv::PlanFinding> findings = mxv::CheckPlan(subject);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = mxv::DrawPlanSvg(subject, findings, 1);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawPlanSvg)->Unit(benchmark::kMicrosecond);

}  // namespace

// The plan from programmes on lists of real size: four satellites of 400
// transponders, eight programmes each, and 60 wanted names spread over them.
//   BM_Autoplan          the whole planning (must stay within 100 ms);
//   BM_AutoplanWanted/N  its growth with the wanted names;
//   BM_AutoplanLists/N   its growth with the lists (N transponders a satellite),
//                        which must be linear.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/autoplan.h"

namespace {

constexpr int kSatellites = 4;
constexpr int kProgrammesPerTransponder = 8;

mxv::AutoplanRequest MakeRequest(int transpondersPerSatellite, int wanted) {
  std::mt19937 random(42);
  mxv::AutoplanRequest r;
  const std::uint32_t rates[] = {22000, 27500, 30000};
  for (int s = 0; s < kSatellites; ++s) {
    r.Satellites.push_back("Bench " + std::to_string(s));
    r.ListingPlaces.push_back(2 + s);
    for (int i = 0; i < transpondersPerSatellite; ++i) {
      mxv::ProgrammeOffer o;
      o.Satellite = s;
      // Across both bands, where an LNB delivers them.
      o.Frequency = static_cast<std::uint32_t>(10700 + (2050 * i) / transpondersPerSatellite);
      o.Polarisation = i % 2 ? 'H' : 'V';
      o.SymbolRate = rates[random() % 3];
      for (int k = 0; k < kProgrammesPerTransponder; ++k)
        o.Programmes.push_back("Programme " + std::to_string(s) + "-" + std::to_string(i) + "-" +
                               std::to_string(k));
      r.Offers.push_back(std::move(o));
    }
  }
  for (int w = 0; w < wanted; ++w) {
    const int s = static_cast<int>(random() % kSatellites);
    const int i = static_cast<int>(random() % static_cast<unsigned>(transpondersPerSatellite));
    const int k = static_cast<int>(random() % kProgrammesPerTransponder);
    r.Wanted.push_back("programme " + std::to_string(s) + "-" + std::to_string(i) + "-" +
                       std::to_string(k));
  }
  for (int row = 0; row < mxv::kSlotCount; ++row)
    r.Base.Map[row] = mxv::MapRow{std::to_string(1010 + 46 * row), row};
  return r;
}

void BM_Autoplan(benchmark::State& state) {
  const mxv::AutoplanRequest request = MakeRequest(400, 60);
  for (auto _ : state) benchmark::DoNotOptimize(mxv::MakeAutoplan(request));
}
BENCHMARK(BM_Autoplan)->Unit(benchmark::kMillisecond);

void BM_AutoplanWanted(benchmark::State& state) {
  const mxv::AutoplanRequest request = MakeRequest(400, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mxv::MakeAutoplan(request));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AutoplanWanted)->RangeMultiplier(2)->Range(15, 120)->Unit(benchmark::kMillisecond);

void BM_AutoplanLists(benchmark::State& state) {
  const mxv::AutoplanRequest request = MakeRequest(static_cast<int>(state.range(0)), 60);
  for (auto _ : state) benchmark::DoNotOptimize(mxv::MakeAutoplan(request));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AutoplanLists)
    ->RangeMultiplier(2)
    ->Range(100, 1600)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();

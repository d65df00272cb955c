// Growth of the import of channel files, whose cost should rise linearly with
// their size: N services, ten on a transponder, half of the transponders 1 MHz
// off a line of a 2,000-transponder list, read and merged into that list.
//   BM_VdrChannelsGrowth    a VDR channels.conf of N services at two positions
//   BM_Dvbv5ChannelsGrowth  a dvbv5 channel file of N services
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/transponder_import.h"

namespace {

constexpr int kListTransponders = 2000;

// The list's t-th transponder: every other MHz from 10700, H and V.
std::pair<int, char> Key(int t) { return {10700 + t / 2 * 2, t % 2 ? 'V' : 'H'}; }

const std::string& List() {
  static const std::string list = [] {
    std::string out = "# Bench 19.2E\r\n";
    for (int t = 0; t < kListTransponders; ++t) {
      const auto [f, pol] = Key(t);
      out += std::to_string(f) + "\t" + pol + "\t27500\t3/4\tDVB-S QPSK\r\n\tProgramme " +
             std::to_string(t) + "\r\n";
    }
    return out;
  }();
  return list;
}

// The transponder of the n-th service: every other one 1 MHz off the list's.
std::pair<int, char> ServiceKey(int n) {
  const int t = (n / 10) % kListTransponders;
  const auto [f, pol] = Key(t);
  return {f + (t % 4 >= 2 ? 1 : 0), pol};
}

std::string VdrChannels(int services) {
  std::string out = ":Bench\n";
  for (int n = 0; n < services; ++n) {
    const auto [f, pol] = ServiceKey(n);
    out += "Service " + std::to_string(n) + ";Provider:" + std::to_string(f) + ":" + pol +
           "C23M5O35S1:" + (n % 5 == 4 ? "S13E" : "S19.2E") +
           ":22000:5101=2:5102=deu@3:5104:0:" + std::to_string(n) + ":1:1019:0\n";
  }
  return out;
}

std::string Dvbv5Channels(int services) {
  std::string out;
  for (int n = 0; n < services; ++n) {
    const auto [f, pol] = ServiceKey(n);
    out += "[Service " + std::to_string(n) + "]\n\tSERVICE_ID = " + std::to_string(n) +
           "\n\tVIDEO_PID = 5101\n\tAUDIO_PID = 5102\n\tFREQUENCY = " + std::to_string(f * 1000) +
           "\n\tPOLARIZATION = " + (pol == 'H' ? "HORIZONTAL" : "VERTICAL") +
           "\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = 2/3\n\tMODULATION = PSK/8\n"
           "\tDELIVERY_SYSTEM = DVBS2\n\n";
  }
  return out;
}

template <typename Read>
void Import(benchmark::State& state, const std::string& bytes, Read&& read) {
  const std::optional<std::string> list = List();
  for (auto _ : state) {
    const mxv::ImportSource source = read(bytes);
    const mxv::MergeResult result = mxv::MergeTransponderList(list, source, {});
    benchmark::DoNotOptimize(result.ListBytes.size());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_VdrChannelsGrowth(benchmark::State& state) {
  Import(state, VdrChannels(static_cast<int>(state.range(0))),
         [](const std::string& b) { return mxv::ReadVdrChannels(b, "19.2E"); });
}
BENCHMARK(BM_VdrChannelsGrowth)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_Dvbv5ChannelsGrowth(benchmark::State& state) {
  Import(state, Dvbv5Channels(static_cast<int>(state.range(0))),
         [](const std::string& b) { return mxv::ReadDvbv5Channels(b); });
}
BENCHMARK(BM_Dvbv5ChannelsGrowth)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

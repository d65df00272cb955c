// Timing a program operation against the plain file operation it stands on,
// both in turn within one benchmark, so that a machine that slows down or
// speeds up meanwhile weighs on both alike. The benchmark's own time is the
// program operation's; its counters are both medians and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace mxv::bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// One comparison's result, for the lines printed at the end.
struct InTurn {
  std::string Name;
  double ProgramSeconds = 0;
  double PlainSeconds = 0;
  double RatioValue() const { return Ratio(ProgramSeconds, PlainSeconds); }
};

inline std::vector<InTurn>& Results() {
  static std::vector<InTurn> results;
  return results;
}

// Runs plain() and program() in turn once per iteration. Use with UseManualTime().
template <typename Program, typename Plain>
InTurn& TimeInTurn(benchmark::State& state, const std::string& name, Program program, Plain plain) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> programTimes;
  std::vector<double> plainTimes;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    plain();
    const Clock::time_point t1 = Clock::now();
    program();
    const Clock::time_point t2 = Clock::now();
    plainTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
    programTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(programTimes.back());
  }
  InTurn result{name, Median(programTimes), Median(plainTimes)};
  state.counters["program_ms"] = result.ProgramSeconds * 1000;
  state.counters["plain_ms"] = result.PlainSeconds * 1000;
  state.counters["ratio"] = result.RatioValue();
  // A benchmark may run more than once (repetitions): the last run counts.
  std::vector<InTurn>& results = Results();
  const auto same =
      std::find_if(results.begin(), results.end(), [&](const InTurn& r) { return r.Name == name; });
  if (same != results.end()) {
    *same = result;
    return *same;
  }
  results.push_back(result);
  return results.back();
}

inline const InTurn* Find(const std::string& name) {
  for (const InTurn& r : Results()) {
    if (r.Name == name) return &r;
  }
  return nullptr;
}

// "name: 12.300 ms against 4.100 ms for a plain read, ratio 3.00 (at most 3)";
// a limit of 0 prints none.
inline void PrintRatio(const InTurn& r, const char* against, double limit = 0) {
  std::printf("%s: %.3f ms against %.3f ms for %s, ratio %.2f", r.Name.c_str(),
              r.ProgramSeconds * 1000, r.PlainSeconds * 1000, against, r.RatioValue());
  if (limit > 0) {
    std::printf(" (at most %.0f)%s", limit, r.RatioValue() <= limit ? "" : "  <-- over");
  }
  std::printf("\n");
}

// Runs the benchmarks asked for on the command line; the caller prints its summary after.
inline bool RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace mxv::bench

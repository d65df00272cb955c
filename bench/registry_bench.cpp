// The stored language in a registry file whose settings key holds 20,000 other
// values besides "Language" (about 700 KB):
//   BM_ReadStoredLanguage  what every start of the window and every command line
//                          without --lang does, against one plain read of the file;
//   BM_SaveLanguage        a language choice that changes the stored one, against
//                          one plain replacement of a file of the same bytes.
// Both print their ratios at the end; each may be at most 3.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "platform/files.h"
#include "platform/registry_store.h"
#include "storage/mod_registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOtherValues = 20000;
const std::string kRead = "Registry read of the stored language";
const std::string kSave = "Registry save of a new language";

struct BenchRegistry {
  fs::path Folder;
  std::string Path;
  std::string Bytes;

  BenchRegistry() {
    std::random_device rd;
    Folder = fs::temp_directory_path() / ("mxv-registry-bench-" + std::to_string(rd()));
    fs::create_directories(Folder);
    Path = (Folder / "registry.reg").string();
    // "Language" first, so a look-up that stops early gains nothing.
    Bytes =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby]\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n\"Language\"=\"1\"\r\n";
    for (int i = 0; i < kOtherValues; ++i) {
      const std::string n = std::to_string(i);
      Bytes += "\"Value" + n + "\"=\"the text of value " + n + "\"\r\n";
    }
    Bytes += "\r\n";
    mxv::WriteFileAtomically(Path, Bytes);
  }
  ~BenchRegistry() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

BenchRegistry& Registry() {
  static BenchRegistry registry;
  return registry;
}

void BM_ReadStoredLanguage(benchmark::State& state) {
  BenchRegistry& registry = Registry();
  mxv::WriteFileAtomically(registry.Path, registry.Bytes);
  mxv::FileRegistryStore store(registry.Path);
  std::int16_t language = -1;
  mxv::bench::TimeInTurn(
      state, kRead, [&] { language = mxv::ReadStoredLanguage(store); },
      [&] {
        const std::string bytes = mxv::ReadFileBytes(registry.Path);
        benchmark::DoNotOptimize(bytes.data());
      });
  if (language != 1) state.SkipWithError("the stored language did not read as 1");
  state.SetLabel(std::to_string(registry.Bytes.size()) + " bytes");
}
BENCHMARK(BM_ReadStoredLanguage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveLanguage(benchmark::State& state) {
  BenchRegistry& registry = Registry();
  mxv::WriteFileAtomically(registry.Path, registry.Bytes);
  mxv::FileRegistryStore store(registry.Path);
  const std::string plainPath = (registry.Folder / "plain.reg").string();
  std::int16_t language = 1;
  mxv::bench::TimeInTurn(
      state, kSave,
      [&] {
        // Every round stores another index, so every round writes.
        language = language == 0 ? 2 : 0;
        mxv::SaveLanguage(store, language);
      },
      [&] { mxv::WriteFileAtomically(plainPath, registry.Bytes); });
  if (mxv::ReadStoredLanguage(store) != language) state.SkipWithError("the language was not saved");
  state.SetLabel(std::to_string(registry.Bytes.size()) + " bytes");
}
BENCHMARK(BM_SaveLanguage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!mxv::bench::RunBenchmarks(argc, argv)) return 1;
  if (const auto* r = mxv::bench::Find(kRead)) mxv::bench::PrintRatio(*r, "a plain read", 3);
  if (const auto* r = mxv::bench::Find(kSave)) mxv::bench::PrintRatio(*r, "a plain write", 3);
  return 0;
}

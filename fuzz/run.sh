#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a separate folder and runs the
# device file fuzzer on a copy of its seed corpus for a bounded time.
#   fuzz/run.sh [build-folder]     (default: build-fuzz at the repository root)
#   FUZZ_SECONDS=300 fuzz/run.sh   (default: 60 seconds)
# Exits non-zero when the build fails or the fuzzer finds a crash.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_BUILD_JOBS:-2}"

# The libraries get coverage and sanitizers too; the fuzz targets add libFuzzer's main.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DMXV_WITH_FUZZ=ON -DMXV_WITH_QT=OFF -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF
cmake --build "$build" -j"$jobs" --target device_file_fuzz

# The fuzzer adds what it finds to its working corpus; the committed seeds stay as they are.
work="$build/fuzz-work/device_file"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$root"/fuzz/corpus/device_file/* "$work/corpus/"

"$build/bin/device_file_fuzz" "$work/corpus" \
  -max_total_time="$seconds" -max_len=512 -timeout=10 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a separate folder and runs each of
# them on a copy of its seed corpus for a bounded time.
#   fuzz/run.sh [build-folder]     (default: build-fuzz at the repository root)
#   FUZZ_SECONDS=300 fuzz/run.sh   (seconds per target; default 30)
# Exits non-zero when the build fails or a fuzzer finds a crash.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_BUILD_JOBS:-2}"

# The libraries get coverage and sanitizers too; the fuzz targets add libFuzzer's main.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DMXV_WITH_FUZZ=ON -DMXV_WITH_QT=OFF -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF

# The targets as fuzz/CMakeLists.txt defines them: name, program, seed folder
# and largest input, one target a line.
list="$build/fuzz_targets.tsv"
[ -s "$list" ] || { echo "fuzz/run.sh: no fuzz targets listed in $list" >&2; exit 1; }
targets=() programs=() seeds=() max_len=()
while IFS=$'\t' read -r name program seed_folder length; do
  targets+=("$name") programs+=("$program") seeds+=("$seed_folder") max_len+=("$length")
done <"$list"
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# Each fuzzer adds what it finds to its own working corpus; the committed seeds
# stay as they are.
for i in "${!targets[@]}"; do
  work="$build/fuzz-work/${targets[$i]}"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "${seeds[$i]}"/* "$work/corpus/"
  "${programs[$i]}" "$work/corpus" \
    -max_total_time="$seconds" -max_len="${max_len[$i]}" -timeout=10 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1
done

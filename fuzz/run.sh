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
targets=(device_file_fuzz device_load_fuzz step_files_fuzz channel_list_fuzz registry_file_fuzz
  profile_file_fuzz project_load_fuzz)
# Seed folder under fuzz/corpus and the largest input of each target: a device
# file is 378 bytes; a step is a few dozen bytes of numbers and a 24-row map;
# the bundled transponder lists are about 2 KB; a registry file holding the
# language is a few hundred bytes; a project file is about 2 KB.
declare -A seeds=([device_file_fuzz]=device_file [device_load_fuzz]=device_file
  [step_files_fuzz]=step_files [channel_list_fuzz]=channel_list
  [registry_file_fuzz]=registry_file [profile_file_fuzz]=profile_file
  [project_load_fuzz]=project_file)
declare -A max_len=([device_file_fuzz]=512 [device_load_fuzz]=512
  [step_files_fuzz]=1024 [channel_list_fuzz]=4096 [registry_file_fuzz]=2048
  [profile_file_fuzz]=4096 [project_load_fuzz]=4096)

# The window's reader of plain bitmaps (its picture): the seeds are a few pixels.
targets+=(plain_bitmap_fuzz)
seeds[plain_bitmap_fuzz]=plain_bitmap
max_len[plain_bitmap_fuzz]=4096

# The help viewer's reader: a compiled two-page help file is about 11 KB.
targets+=(help_file_fuzz)
seeds[help_file_fuzz]=help_file
max_len[help_file_fuzz]=16384

# The import's readers of scan tables and satellites.xml: the seeds are a few
# transponders, a hand-made list and a list with a [CHANNEL] block.
targets+=(import_fuzz)
seeds[import_fuzz]=import
max_len[import_fuzz]=4096

# The libraries get coverage and sanitizers too; the fuzz targets add libFuzzer's main.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DMXV_WITH_FUZZ=ON -DMXV_WITH_QT=OFF -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# Each fuzzer adds what it finds to its own working corpus; the committed seeds
# stay as they are.
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$root/fuzz/corpus/${seeds[$target]}"/* "$work/corpus/"
  "$build/bin/$target" "$work/corpus" \
    -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1
done

#!/usr/bin/env bash
# Installs what building and running need (only that), builds the two programs
# (no tests, no benchmarks), and starts the window on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# A folder of its own: the test build's options stay as they are.
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMXV_WITH_QT=ON -DMXV_WITH_TESTS=OFF \
  -DMXV_WITH_BENCH=OFF -DMXV_WITH_MANUALS=OFF
cmake --build build-run -j"$(nproc)" --target mxv316-config mxv316-cli mxv_help_files
exec build-run/bin/mxv316-config "$@"

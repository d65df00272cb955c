#!/usr/bin/env bash
# Configures and builds everything into build/ (programs and data in build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMXV_WITH_QT=ON -DMXV_WITH_TESTS=ON -DMXV_WITH_BENCH=ON
cmake --build build -j"$(nproc)"

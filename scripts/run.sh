#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/mxv316-config "$@"

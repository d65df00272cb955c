#!/usr/bin/env bash
# Builds the Debian package build-package/mxv316-config_<version>_amd64.deb:
# a Release build of the programs and what they install, without tests or
# benchmarks, with Debian's hardening flags. Installs whatever is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
out=${MXV_PACKAGE_BUILD:-build-package}
# Every hardening Debian knows, bindnow among them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DMXV_WITH_QT=ON -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF -DMXV_WITH_FUZZ=OFF
cmake --build "$out" -j"$(nproc)"
(cd "$out" && cpack -G DEB >/dev/null)
ls "$out"/*.deb

#!/usr/bin/env bash
# Cross-builds everything below the Qt face for 64-bit Windows with MinGW-w64
# into build-win/ (static .exe files), and runs every test under Wine with a
# prefix of that folder's own, made on first use. Installs whatever is missing.
#
# One test compares the Windows command line with the Linux one on the bundled
# data and a set of device and project files. It takes the Linux program from
# MXV_LINUX_CLI when set (CI passes the one scripts/build.sh made), else builds
# one into build-win/linux.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/${MXV_WINDOWS_BUILD:-build-win}
started=$SECONDS

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# --- packages -----------------------------------------------------------------
packages=(cmake g++-mingw-w64-x86-64-posix wine wine64)
packages+=(googletest)        # GoogleTest's sources, built with the cross compiler
packages+=(dpkg-dev xz-utils) # apt-get source unpacks Debian's expat source package
packages+=(build-essential libexpat1-dev)  # the Linux program the comparison runs against
packages+=(dtv-scan-tables)   # the import test reads every DVB-S scan table
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# --- expat's sources ------------------------------------------------------------
# Debian has no expat for MinGW: its source package is built with the cross
# compiler. apt-get fetches it with source entries derived from the system's
# own, and lists and cache of its own, so the system's apt state stays as it is.
deps=$out/deps
expat_source() { compgen -G "$deps/expat-*/expat/CMakeLists.txt" | head -n 1 | xargs -r dirname; }
if [ -z "$(expat_source)" ]; then
  apt_dir=$deps/apt
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  fi
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  # As root apt would hand the download to its _apt user, who may not write here.
  [ "$(id -u)" -eq 0 ] && apt_options+=(-o "APT::Sandbox::User=root")
  touch "$apt_dir/sources.list"
  apt-get -qq "${apt_options[@]}" update
  # The newest version first; a mirror that lacks its files gets the next one.
  for version in $(apt-cache "${apt_options[@]}" showsrc expat | sed -n 's/^Version: //p' |
    sort -u -r -V); do
    (cd "$deps" && apt-get -qq "${apt_options[@]}" source "expat=$version" >/dev/null 2>&1) && break
    echo "test-windows.sh: expat $version could not be fetched; trying an older one" >&2
  done
  rm -rf "$apt_dir"
  if [ -z "$(expat_source)" ]; then
    echo "test-windows.sh: Debian's expat source package did not unpack into $deps" >&2
    exit 1
  fi
fi

# --- Wine ---------------------------------------------------------------------
# A prefix of the build's own; no Mono or Gecko (nothing here needs them), so
# making it asks nothing and needs no display.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$out"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# One Wine server for the whole run, and Wine's own services started now, on
# /dev/null: a server that ends between two programs now and then refuses the
# next one, and services started by the first test would hold its output pipe
# open until the end, so that CTest would wait for it.
wineserver -k 2>/dev/null || true  # a server left from an earlier run
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1

# --- the Linux program to compare with ----------------------------------------
linux_cli=${MXV_LINUX_CLI:-}
if [ -z "$linux_cli" ]; then
  cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMXV_WITH_QT=OFF \
    -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF >/dev/null
  cmake --build "$out/linux" --target mxv316-cli -j"$(nproc)"
  linux_cli=$out/linux/bin/mxv316-cli
fi
linux_cli=$(realpath "$linux_cli")

# --- cross-build and test -------------------------------------------------------
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMXV_WITH_QT=OFF -DMXV_WITH_BENCH=OFF \
  -DMXV_WITH_FUZZ=OFF -DMXV_WITH_TESTS=ON -DMXV_EXPAT_SOURCE_DIR="$(expat_source)" \
  -DMXV_WINEPREFIX="$WINEPREFIX" -DMXV_LINUX_CLI="$linux_cli" >/dev/null
cmake --build "$out" -j"$(nproc)"
ctest --test-dir "$out" --output-on-failure -j"$(nproc)"
echo "test-windows.sh: $((SECONDS - started)) s"

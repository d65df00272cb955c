#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows with MinGW-w64 into build-win/
# (static .exe files, against the Qt for Windows that scripts/build-qt-windows.sh
# builds once and caches), runs every test under Wine with a prefix of that
# folder's own, made on first use, on a virtual display, builds the Windows
# setup and tries it. Installs whatever is missing.
#
# One test compares the Windows command line with the Linux one on the bundled
# data and a set of device and project files. It takes the Linux program from
# MXV_LINUX_CLI when set (CI passes the one scripts/build.sh made), else builds
# one into build-win/linux.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
. scripts/lib/debian-source.sh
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
packages+=(fp-utils)          # chmcmd, which compiles the help files
packages+=(xvfb xauth)        # the display the window tests run on under Wine
packages+=(fonts-liberation python3-fonttools)  # Arial and Courier New for the Wine prefix
packages+=(nsis)              # the Windows setup
packages+=(qt6-translations-l10n)  # the toolkit's German texts, built into the window program
packages+=(xdotool x11-utils) # the smoke run finds the main window and its pop-up
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

# Everything from here on one virtual display of its own, Wine's own desktop
# process (started with the prefix's services below) included: the window
# tests' windows are shown there, and a desktop started without a display
# leaves some of them unshown.
if [ -z "${MXV_WINDOWS_DISPLAY:-}" ]; then
  exec env MXV_WINDOWS_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$root/scripts/test-windows.sh" "$@"
fi

# --- expat's and chmlib's sources ----------------------------------------------
# Debian has neither for MinGW: their source packages are built with the cross
# compiler (expat is the satellites.xml reader, chmlib the help files').
deps=$out/deps
# source_folder PACKAGE PATTERN: the folder of the unpacked source that holds
# PATTERN (a path below deps/), fetched first where it is missing.
source_folder() {
  local found
  found=$(compgen -G "$deps/$2" | head -n 1 | xargs -r dirname || true)
  if [ -z "$found" ]; then
    mkdir -p "$deps"
    debian_source "$1" "$deps" >&2 || true
    found=$(compgen -G "$deps/$2" | head -n 1 | xargs -r dirname || true)
  fi
  [ -n "$found" ] || { echo "test-windows.sh: Debian's $1 source package did not unpack into $deps" >&2; return 1; }
  echo "$found"
}
expat_dir=$(source_folder expat "expat-*/expat/CMakeLists.txt")
chmlib_dir=$(source_folder chmlib "chmlib-*/src/chm_lib.c")

# --- Qt for Windows -------------------------------------------------------------
qt_prefix=$(scripts/build-qt-windows.sh | tail -n 1)

# --- Wine ---------------------------------------------------------------------
# A prefix of the build's own; no Mono or Gecko (nothing here needs them), so
# making it asks nothing and needs no display.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$out"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
# Arial and Courier New as a Windows user has them: twins of the Liberation
# fonts of the same metrics, under those names.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ ! -f "$fonts/arial.ttf" ] || [ ! -f "$fonts/cour.ttf" ]; then
  scripts/lib/font_twins.py /usr/share/fonts/truetype/liberation "$fonts"
fi
# One Wine server for the whole run, and Wine's own services started now, on
# /dev/null: a server that ends between two programs now and then refuses the
# next one, and services started by the first test would hold its output pipe
# open until the end, so that CTest would wait for it.
wineserver -k 2>/dev/null || true  # a server left from an earlier run
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1
# And Wine's desktop process, which the first program that opens a window
# would start otherwise: started by a test, it held that test's output open
# until the end of the run, so that the test seemed to last a quarter of an
# hour. rundll32 opens a window of its own and ends.
wine rundll32.exe user32.dll,MessageBeep </dev/null >/dev/null 2>&1

# --- the Linux program to compare with ----------------------------------------
linux_cli=${MXV_LINUX_CLI:-}
if [ -z "$linux_cli" ]; then
  cmake -S . -B "$out/linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMXV_WITH_QT=OFF \
    -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF
  cmake --build "$out/linux" --target mxv316-cli -j"$(nproc)"
  linux_cli=$out/linux/bin/mxv316-cli
fi
linux_cli=$(realpath "$linux_cli")

# --- cross-build and test -------------------------------------------------------
# Qt's toolchain file finds Qt and its host tools and loads ours. Release: no
# debugger runs under Wine here, and debug information makes every link of the
# static Qt several times slower. At -O2 as the Linux build: -O3's inlining
# makes GCC 12 warn of string copies that cannot happen.
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DMXV_WITH_QT=ON -DMXV_WITH_BENCH=ON \
  -DMXV_WITH_FUZZ=OFF -DMXV_WITH_TESTS=ON -DMXV_EXPAT_SOURCE_DIR="$expat_dir" \
  -DMXV_CHMLIB_SOURCE_DIR="$chmlib_dir" \
  -DMXV_WINEPREFIX="$WINEPREFIX" -DMXV_LINUX_CLI="$linux_cli"
cmake --build "$out" -j"$(nproc)"
ctest --test-dir "$out" --output-on-failure -j"$(nproc)"

# --- the setup, and the programs tried as a user would ---------------------------
(cd "$out" && cpack -G NSIS >/dev/null)
setup=$(compgen -G "$out/mxv316-config-*-win64.exe" | head -n 1)
[ -n "$setup" ] || { echo "test-windows.sh: CPack made no setup" >&2; exit 1; }
echo "test-windows.sh: $(basename "$setup"), $(du -k "$setup" | cut -f1) KB"
scripts/smoke-windows.sh "$out" "$setup"

# The start-up under Wine against a bare Qt window built the same way, by the
# Linux start-up benchmark (MXV_LINUX_BENCH names it; CI passes the test
# command's).
if [ -n "${MXV_LINUX_BENCH:-}" ]; then
  env MXV316_LAUNCHER=wine \
    MXV316_CONFIG_PROGRAM="$out/bin/mxv316-config.exe" MXV316_BARE_PROGRAM="$out/bin/bare_window.exe" \
    "$MXV_LINUX_BENCH" --benchmark_filter=BM_StartUpRatio
fi
echo "test-windows.sh: $((SECONDS - started)) s"

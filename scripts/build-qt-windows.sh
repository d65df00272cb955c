#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, static) from Debian's own qt6-base
# source package, of the version of the system's Qt host tools,
# and installs it into a cache folder outside the checkout whose name holds
# that version and a key of the options below, so that later runs on the same
# machine reuse it. Prints the folder (the prefix to give CMake) on its last
# line. Installs whatever is missing. About 20 minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-source.sh

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
# The host side: Qt's own tools (moc, rcc, uic) of the same version, which the
# cross build runs, and perl, which its header generation runs.
packages=(cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools perl
  dpkg-dev xz-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $sudo_cmd apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >&2
fi

# Static libraries; only what the window program and its tests use. Debian's
# source drops wintab, so no tablet events; OpenGL can only be switched off as
# an input (FEATURE_opengl=OFF breaks this version's build, as does
# FEATURE_direct2d=OFF). Every third-party library is Qt's bundled copy.
options=(
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DINPUT_opengl=no -DFEATURE_tabletevent=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_freetype=OFF
)
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
key=$( (printf '%s\n' "${options[@]}"; cat cmake/mingw-w64-x86_64.cmake) | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/mxv316
prefix=$cache/qt6-mingw-${host_version%%+*}-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

started=$SECONDS
work=$cache/work-qt6-mingw-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
# The source of exactly the host tools' version: moc's output must match the
# library it is compiled against.
debian_source qt6-base "$work" "$host_version" >&2
source_dir=$(compgen -G "$work/qt6-base-*/CMakeLists.txt" | head -n 1 | xargs -r dirname)
[ -n "$source_dir" ] || { echo "build-qt-windows.sh: qt6-base did not unpack" >&2; exit 1; }
host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
cmake -G Ninja -S "$source_dir" -B "$work/build-base" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${host[@]}" "${options[@]}" >&2
cmake --build "$work/build-base" -j"$(nproc)" >&2
cmake --install "$work/build-base" >&2

touch "$prefix/.complete"
rm -rf "$work"
echo "build-qt-windows.sh: Qt for Windows built in $((SECONDS - started)) s" >&2
echo "$prefix"

#!/usr/bin/env bash
# The Windows build tried as a user tries it, under Wine on an X display
# (scripts/test-windows.sh runs it under xvfb-run, in its Wine prefix):
#   1. mxv316-config.exe shows its main window, whose first satellite list
#      drops down with the bundled satellites in it;
#   2. the setup installs silently (/S) under Program Files with its Start
#      menu entry, the installed mxv316-cli.exe --version answers, and the
#      uninstaller (/S) removes the program, its entry and its registration.
# usage: smoke-windows.sh BUILD_FOLDER SETUP_EXE
set -euo pipefail
build=$(realpath "$1")
setup=$(realpath "$2")
: "${WINEPREFIX:?the Wine prefix to try it in}"
: "${DISPLAY:?an X display (run it under xvfb-run)}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "smoke-windows.sh: $*" >&2
  exit 1
}

# --- 1. the window --------------------------------------------------------------
# The windows Qt maps, override-redirect ones (pop-ups) among them, with their
# heights: "id height" per line.
mapped_windows() {
  xwininfo -root -children 2>/dev/null |
    sed -n -E 's/^ +(0x[0-9a-f]+) .*: \(.*\) +([0-9]+)x([0-9]+)\+.*/\1 \3/p' | sort
}
export MXV316_REGISTRY="$work/registry.reg"  # the user's stored language stays as it is
wine "$build/bin/mxv316-config.exe" >"$work/window.log" 2>&1 &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name 'MXV316' | head -n 1) ||
  fail "no main window within 60 s; the program said: $(cat "$work/window.log")"
sleep 2  # its first drawing
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "smoke-windows.sh: main window ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -ge 600 ] && [ "$HEIGHT" -ge 400 ] || fail "the main window is ${WIDTH}x${HEIGHT}"
before=$(mapped_windows)
# LNB 1's satellite list: the first of the six, left in the settings frame
# (the form's own place for it at 96 dpi).
xdotool mousemove --window "$window" "${MXV_SMOKE_LIST_X:-95}" "${MXV_SMOKE_LIST_Y:-80}" click 1
sleep 2
popup=$(comm -13 <(echo "$before") <(mapped_windows) | sort -k2 -n | tail -n 1)
[ -n "$popup" ] || fail "the first satellite list did not drop down"
# Five entries (unused, user-defined and the three bundled satellites), each a
# line of the window's font.
popup_height=${popup#* }
echo "smoke-windows.sh: the satellite list drops down ${popup_height} pixels high"
[ "$popup_height" -ge 60 ] || fail "the satellite list holds too little: ${popup_height} pixels"
if [ -n "${MXV_SMOKE_SCREENSHOT:-}" ]; then
  xwd -root -silent | convert xwd:- "$MXV_SMOKE_SCREENSHOT" 2>/dev/null || true
fi
xdotool key Escape
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true

# --- 2. the setup ---------------------------------------------------------------
folder="$WINEPREFIX/drive_c/Program Files/MXV316 Config"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/MXV316 Config"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\MXV316 Config'
# The version the build was configured with, as the setup and the programs carry it.
release=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$release" ] || fail "no CMAKE_PROJECT_VERSION in $build/CMakeCache.txt"
rm -rf "$folder" "$menu"
wine "$setup" /S
for file in mxv316-config.exe mxv316-cli.exe MXV316.ras MXV316-22.map "Channellists/Astra 19.2E.txt" \
  MXV316Config_de.chm MXV316Config_en.chm MXV316Config_cz.chm Uninstall.exe; do
  [ -f "$folder/$file" ] || fail "the setup did not install $file"
done
[ -f "$menu/MXV316 Config.lnk" ] || fail "no Start menu entry: $(ls -R "$menu" 2>&1)"
wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | grep -qF "$release" ||
  fail "the setup did not register its uninstaller"
version=$(wine "C:\\Program Files\\MXV316 Config\\mxv316-cli.exe" --version | tr -d '\r')
[ "$version" = "mxv316-cli $release" ] || fail "the installed mxv316-cli.exe answers '$version'"
echo "smoke-windows.sh: installed; the installed mxv316-cli.exe answers '$version'"

wine "C:\\Program Files\\MXV316 Config\\Uninstall.exe" /S
# The uninstaller runs on from a copy of itself, so that it can remove itself.
for _ in $(seq 60); do
  [ -e "$folder" ] || break
  sleep 1
done
[ ! -e "$folder" ] || fail "the uninstaller left: $(find "$folder" | head)"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu entry"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its registration"
echo "smoke-windows.sh: uninstalled, nothing left"

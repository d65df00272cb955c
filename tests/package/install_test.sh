#!/usr/bin/env bash
# The package installed on this machine as a user installs it (root, apt-get,
# dependencies and all), used from another folder, and removed again.
#   install_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get install -y -qq "$deb" >/dev/null
files=$(dpkg -L mxv316-config)
# The desktop ID: as given, or the one the package's AppStream metadata is named after.
id=${MXV_DESKTOP_ID:-$(sed -n 's#^/usr/share/metainfo/\(.*\)\.metainfo\.xml$#\1#p' <<<"$files")}
[ -n "$id" ] || { echo "FAIL: the package has no AppStream metadata" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ "$(command -v mxv316-cli)" = /usr/bin/mxv316-cli ] || fail "mxv316-cli is not on the PATH"
mxv316-cli view | grep -q "Frequency steps:  MXV316" || fail "mxv316-cli view"
# The desktop entry's command, as the menu starts it (without a display it
# answers its --version before the toolkit starts).
exec_line=$(sed -n 's/^Exec=//p' "/usr/share/applications/$id.desktop")
[ "$exec_line" = "mxv316-config %f" ] || fail "Exec=$exec_line"
mxv316-config --version | grep -q "^mxv316-config " || fail "mxv316-config --version"
printf '[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\n' >plan.cfg
head -c 378 /dev/zero >blank.hex
printf 'MXV316-01 CHL0815REV' | dd of=device.bin conv=notrunc status=none
[ "$(xdg-mime query filetype plan.cfg)" = application/x-mxv316-project ] ||
  fail "xdg-mime: plan.cfg is $(xdg-mime query filetype plan.cfg)"
[ "$(xdg-mime query filetype device.bin)" = application/x-mxv316-device ] ||
  fail "xdg-mime: device.bin is $(xdg-mime query filetype device.bin)"
[ "$(xdg-mime query default application/x-mxv316-project)" = "$id.desktop" ] ||
  fail "xdg-mime: projects open in $(xdg-mime query default application/x-mxv316-project)"
MANPAGER=cat man mxv316-cli 2>/dev/null | grep -q "mxv316-cli - " || fail "man mxv316-cli"

$sudo_cmd apt-get remove -y -qq mxv316-config >/dev/null
if dpkg-query -W -f='${Status}' mxv316-config 2>/dev/null | grep -q " installed$"; then
  fail "still installed after apt-get remove"
fi
while IFS= read -r f; do
  [ -f "$f" ] && fail "left behind: $f"
done <<<"$files"
[ -d /usr/share/mxv316 ] && fail "left behind: /usr/share/mxv316"
[ "$failures" -eq 0 ] && echo "install_test.sh: installed, used and removed"
[ "$failures" -eq 0 ]

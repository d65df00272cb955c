#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a folder of its own, its
# files listed, its programs run from there without --data, its user lists,
# file types, manual pages and completion used, and Debian's validators run.
#   package_test.sh PACKAGE.deb        (a package made by cpack)
#   package_test.sh --build BUILD_DIR  (makes the package of BUILD_DIR first)
# LINTIAN_FAIL_ON: the lintian levels that fail the test (default "error").
# MXV_DESKTOP_ID: the desktop ID the build was configured with (CTest gives
# it); without it, the one the package's AppStream metadata is named after.
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/mxv316-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ "${1-}" = --build ]; then
  (cd "$work" && cpack -G DEB --config "$2/CPackConfig.cmake" -B "$work/cpack" >/dev/null)
  deb=$(ls "$work"/cpack/*.deb)
else
  deb=$(realpath "$1")
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# expect_text WHAT TEXT NEEDLE: TEXT holds NEEDLE.
expect_text() {
  case $2 in *"$3"*) ;; *) fail "$1: no \"$3\" in: $2" ;; esac
}

name=$(basename "$deb")
[[ $name =~ ^mxv316-config_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || fail "package name $name"

# --- the files ------------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
id=${MXV_DESKTOP_ID:-}
if [ -z "$id" ]; then
  metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
  [ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] ||
    { echo "FAIL: not one AppStream file in the package: ${metainfo[*]}" >&2; exit 1; }
  id=$(basename "${metainfo[0]}" .metainfo.xml)
fi
expected=(
  usr/bin/mxv316-config usr/bin/mxv316-cli
  usr/share/mxv316/MXV316.ras usr/share/mxv316/MXV316.map
  usr/share/mxv316/MXV316-22.ras usr/share/mxv316/MXV316-22.map
  usr/share/mxv316/MXV316-W.ras usr/share/mxv316/MXV316-W.map
  "usr/share/mxv316/Channellists/Astra 19.2E.txt" usr/share/mxv316/Icon/Hardware.ico
  usr/share/mxv316/MXV316Config_de.chm usr/share/mxv316/MXV316Config_en.chm
  usr/share/mxv316/MXV316Config_cz.chm
  usr/share/applications/$id.desktop
  usr/share/mime/packages/mxv316-config.xml
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man1/mxv316-config.1.gz usr/share/man/man1/mxv316-cli.1.gz
  usr/share/bash-completion/completions/mxv316-cli
  usr/share/doc/mxv316-config/copyright usr/share/doc/mxv316-config/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for f in "${expected[@]}"; do
  [ -f "$root/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  expect_text "icon $size" "$(file -b "$png")" "PNG image data, $size x $size"
done
[ -x "$root/usr/bin/mxv316-cli" ] || fail "mxv316-cli is not executable"

# --- the programs, from the unpacked tree, without --data -------------------------
cli=$root/usr/bin/mxv316-cli
export XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
unset MXV316_DATA_DIR MXV316_REGISTRY
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"

expect_text "--version" "$("$cli" --version)" "mxv316-cli "
view=$("$cli" view)
expect_text "view" "$view" "Frequency steps:  MXV316"

# A project on a satellite (its name and its place among the offered ones), LNB 2
# high band horizontal, slot 5 on 10744 MHz.
project() {
  local satellite=$1 index=$2 n s
  printf '[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n'
  printf 'Revision=0\r\n[SATELLITE]\r\n'
  for n in 0 1 2 3 4 5; do
    if [ "$n" = 1 ]; then
      printf 'Name_SAT_%s=%s\r\nBand_SAT_%s=1\r\n' "$n" "$satellite" "$n"
    else
      printf 'Name_SAT_%s=unused\r\nBand_SAT_%s=0\r\n' "$n" "$n"
    fi
  done
  printf 'Raster=0\r\n[DATA]\r\n'
  for s in $(seq 0 23); do
    if [ "$s" = 5 ]; then
      printf 'LNB_%s=2\r\nFREQ_TP%s=994\r\nSAT_TP%s=%s\r\nSFREQ_TP%s=10744\r\n' "$s" "$s" "$s" "$index" "$s"
    else
      printf 'LNB_%s=0\r\nFREQ_TP%s=0\r\nSAT_TP%s=0\r\nSFREQ_TP%s=0\r\n' "$s" "$s" "$s" "$s"
    fi
  done
}
project "Astra 19.2E" 2 >plan.cfg
"$cli" convert plan.cfg plan.hex || fail "convert plan.cfg plan.hex"
check=$("$cli" check plan.hex) || fail "check plan.hex: $check"
expect_text "check" "$check" "Result: accepted"
expect_text "view of the project" "$("$cli" view plan.cfg)" "Sky Sport News"

# --- the user's own lists ----------------------------------------------------------
own=$XDG_DATA_HOME/mxv316/Channellists
mkdir -p "$own"
printf '10744\tH\t22000\r\n\tMy Own Programme\r\n' >"$own/Zenit 1.0W.txt"
printf '10744\tH\t22000\r\n\tMy Astra Programme\r\n' >"$own/Astra 19.2E.txt"
# unused, user-defined, Astra 19.2E, Astra 23.5E, Hotbird 13.0E, Zenit 1.0W
project "Zenit 1.0W" 5 >zenit.cfg
expect_text "a list of the user's" "$("$cli" view zenit.cfg)" "My Own Programme"
[ "$("$cli" find "my own")" = $'Zenit 1.0W\t10744\tH\t22000\tHorizontal Low\tMy Own Programme' ] ||
  fail "find in the user's own list: $("$cli" find "my own")"
overridden=$("$cli" view plan.cfg)
expect_text "the user's list of a bundled name" "$overridden" "My Astra Programme"
case $overridden in *"Sky Sport News"*) fail "the bundled Astra 19.2E was read" ;; esac
rm "$own/Astra 19.2E.txt"

# An import goes into the user's folder; the installed tree stays as it was.
printf '[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = 12552000\n\tPOLARIZATION = VERTICAL\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = 2/3\n\tMODULATION = PSK/8\n\tINVERSION = AUTO\n' >scan
before=$(cd "$root" && find . -type f -exec md5sum {} + | sort)
report=$("$cli" import --name "Astra 19.2E" scan) || fail "import: $report"
expect_text "import" "$report" "$own/Astra 19.2E.txt: update"
after=$(cd "$root" && find . -type f -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "the import changed the installed tree"
grep -q $'^12552\tV\t22000' "$own/Astra 19.2E.txt" || fail "the imported transponder is missing"
grep -q $'^\tSky Sport News' "$own/Astra 19.2E.txt" || fail "the bundled list's lines are missing"

# --- the window program's answers without a display ----------------------------------
expect_text "mxv316-config --help" "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/mxv316-config" --help)" \
  "usage: mxv316-config"

# --- desktop integration ------------------------------------------------------------
share=$root/usr/share
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate"
expect_text "desktop entry" "$(cat "$share/applications/$id.desktop")" "Exec=mxv316-config %f"
# The entry names its icon, and the metadata itself and its entry, by the one ID.
grep -qxF "Icon=$id" "$share/applications/$id.desktop" || fail "the desktop entry's icon is not Icon=$id"
expect_text "AppStream id" "$(cat "$share/metainfo/$id.metainfo.xml")" "<id>$id</id>"
expect_text "AppStream launchable" "$(cat "$share/metainfo/$id.metainfo.xml")" \
  "<launchable type=\"desktop-id\">$id.desktop</launchable>"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml")"
xmllint --noout "$share/mime/packages/mxv316-config.xml" || fail "xmllint"

# The file types, as a desktop without its own database names them.
mime=$work/mime
mkdir -p "$mime/mime/packages"
cp "$share/mime/packages/mxv316-config.xml" /usr/share/mime/packages/freedesktop.org.xml "$mime/mime/packages/"
XDG_DATA_HOME=$mime XDG_DATA_DIRS=$mime update-mime-database "$mime/mime" >/dev/null 2>"$work/mime.err" ||
  fail "update-mime-database: $(cat "$work/mime.err")"
[ -s "$work/mime.err" ] && fail "update-mime-database: $(cat "$work/mime.err")"
cp plan.hex devicedata
for f in plan.cfg:application/x-mxv316-project plan.hex:application/x-mxv316-device \
  devicedata:application/x-mxv316-device; do
  type=$(XDG_DATA_HOME=$mime XDG_DATA_DIRS=$mime xdg-mime query filetype "${f%%:*}")
  [ "$type" = "${f#*:}" ] || fail "xdg-mime names ${f%%:*} $type, not ${f#*:}"
done

# --- manual pages -----------------------------------------------------------------
for program in mxv316-config mxv316-cli; do
  page=$(MANWIDTH=80 man -l "$share/man/man1/$program.1.gz" 2>&1) || fail "man $program: $page"
  expect_text "man $program" "$page" "$program - "
done

# --- completion -------------------------------------------------------------------
complete_line() {
  # The words bash would offer after the line, with the package's programs first on PATH.
  PATH=$root/usr/bin:$PATH bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_LINE=$2
    read -r -a COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_POINT=${#COMP_LINE}
    _mxv316_cli mxv316-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ ${#COMPREPLY[@]} -gt 0 ] && printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$share/bash-completion/completions/mxv316-cli" "$1"
}
[ "$(complete_line "mxv316-cli ")" = "autoplan check convert export find import plan view " ] ||
  fail "commands: $(complete_line "mxv316-cli ")"
[ "$(complete_line "mxv316-cli view --step ")" = "MXV316 MXV316-22 MXV316-W " ] ||
  fail "steps: $(complete_line "mxv316-cli view --step ")"
[ "$(complete_line "mxv316-cli plan --s")" = "--step --svg " ] || fail "options: $(complete_line "mxv316-cli plan --s")"
# The satellites of the installed lists and of the user's own, each once.
[ "$(complete_line "mxv316-cli find --sat ")" = "Astra 19.2E Astra 23.5E Hotbird 13.0E Zenit 1.0W " ] ||
  fail "satellites: $(complete_line "mxv316-cli find --sat ")"
touch notes.txt OLD.HEX
[ "$(complete_line "mxv316-cli check ")" = "OLD.HEX plan.hex " ] || fail "files: $(complete_line "mxv316-cli check ")"
touch out.rtf
[ "$(complete_line "mxv316-cli export plan.hex ")" = "out.rtf " ] || fail "export OUT: $(complete_line "mxv316-cli export plan.hex ")"

# --- lintian ------------------------------------------------------------------------
lintian_status=0
lintian_out=$(lintian --fail-on "${LINTIAN_FAIL_ON:-error}" "$deb" 2>&1) || lintian_status=$?
lintian_out=$(grep -v "running with root privileges" <<<"$lintian_out" || true)
[ "$lintian_status" -eq 0 ] || fail "lintian: $lintian_out"
[ -z "$lintian_out" ] || echo "lintian: $lintian_out"

if [ "$failures" -gt 0 ]; then
  echo "package_test.sh: $failures failures in $name" >&2
  exit 1
fi
echo "package_test.sh: $name passed"

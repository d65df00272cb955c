#!/usr/bin/env bash
# Peak memory of every reader of outside files on a large input of its own,
# through the command line: each may hold at most four times its file plus
# 50 MB (the program's own share). Prints one line per reader and exits
# non-zero when one goes above.
#   bench/memory.sh [build-folder]   (default: build at the repository root;
#                                     mxv316-cli is built there when missing)
#   MEMORY_MB=120        size of each large input in MB (default 120)
#   MEMORY_SLOW_MB=4     size for the project file and the registry store alone
#                        (default MEMORY_MB), should their readers be slow
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
mb="${MEMORY_MB:-120}"
slow_mb="${MEMORY_SLOW_MB:-$mb}"
cli="$build/bin/mxv316-cli"

if [ ! -x /usr/bin/time ] || ! /usr/bin/time -v true >/dev/null 2>&1; then
  "$root/scripts/install-deps.sh"
fi
if [ ! -x "$cli" ]; then
  # A folder configured already keeps its options.
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMXV_WITH_QT=OFF \
      -DMXV_WITH_TESTS=OFF -DMXV_WITH_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" --target mxv316-cli -j"${MEMORY_BUILD_JOBS:-2}" >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No stored setting of the user's is read or written.
export MXV316_REGISTRY="$work/none.reg"

# repeat TEXT MB: TEXT (one or more lines) again and again, whole up to MB megabytes.
repeat() {
  local length lines
  length=$(printf '%s\n' "$1" | wc -c)
  lines=$(printf '%s\n' "$1" | wc -l)
  yes "$1" | head -n $(($2 * 1024 * 1024 / length * lines)) || true
}
# token CHAR MB: one character MB megabytes long, no line end.
token() { head -c $(($2 * 1024 * 1024)) /dev/zero | tr '\0' "$1"; }

# A data folder with the bundled steps and no transponder list.
data_folder() {
  local folder="$work/$1"
  mkdir -p "$folder/Channellists"
  cp "$root"/data/*.ras "$root"/data/*.map "$folder/"
  echo "$folder"
}

# A project file: LNB1 on the satellite at list index sat, slot 0 on 1000 MHz there.
project() {
  local sat="$1"
  printf '[VERSION-CONTROL]\r\nConfigName=MXV316CONFIG\r\nMajorVersion=1\r\nMinorVersion=3\r\n'
  printf 'Revision=0\r\n[SATELLITE]\r\n'
  for n in 0 1 2 3 4 5; do
    printf 'Name_SAT_%d=%s\r\nBand_SAT_%d=0\r\n' "$n" "$([ "$n" = 0 ] && echo "$sat" || echo unused)" "$n"
  done
  printf 'Raster=0\r\n[DATA]\r\n'
  for s in $(seq 0 23); do
    if [ "$s" = 0 ]; then
      printf 'LNB_0=1\r\nFREQ_TP0=1000\r\nSAT_TP0=2\r\nSFREQ_TP0=10750\r\n'
    else
      printf 'LNB_%d=0\r\nFREQ_TP%d=0\r\nSAT_TP%d=0\r\nSFREQ_TP%d=0\r\n' "$s" "$s" "$s" "$s"
    fi
  done
}

failed=0
printf '%-40s %8s %8s %8s  %s\n' reader "file MB" "peak MB" "limit MB" result

# measure NAME FILE COMMAND...: runs the command under GNU time and compares its
# peak resident size with four times FILE's size plus 50 MB.
measure() {
  local name="$1" file="$2"
  shift 2
  local status=0
  /usr/bin/time -v -o "$work/time" "$@" >"$work/out" 2>"$work/err" || status=$?
  local peak_kb file_kb limit_kb result
  peak_kb="$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time")"
  file_kb=$(($(stat -c %s "$file") / 1024))
  limit_kb=$((4 * file_kb + 50 * 1024))
  result="ok"
  # 0 and 1 are the program's own answers; anything else is a crash or a kill.
  if [ "$status" -gt 1 ]; then
    result="FAILED: exit $status"
    failed=1
  elif [ "$peak_kb" -gt "$limit_kb" ]; then
    result="ABOVE THE LIMIT"
    failed=1
  fi
  local message_bytes
  message_bytes="$(wc -c <"$work/err")"
  printf '%-40s %8d %8d %8d  %s (exit %d, message %d bytes)\n' "$name" $((file_kb / 1024)) \
    $((peak_kb / 1024)) $((limit_kb / 1024)) "$result" "$status" "$message_bytes"
}

# Step files, read at every start: many short lines after the ten numbers, and
# one long token where a number belongs.
d="$(data_folder ras-lines)"
{ echo "1010,46,24,36,4,1,0,2,1,0"; repeat "" "$mb"; } >"$d/MXV316.ras"
measure "step file (.ras), short lines" "$d/MXV316.ras" "$cli" --data "$d" --lang en view
d="$(data_folder ras-token)"
{ printf '1010,'; token 7 "$mb"; printf 'x,1\r\n'; } >"$d/MXV316.ras"
measure "step file (.ras), one long token" "$d/MXV316.ras" "$cli" --data "$d" --lang en view
d="$(data_folder map-lines)"
{ cat "$root/data/MXV316.map"; repeat '"--",0' "$mb"; } >"$d/MXV316.map"
measure "step file (.map), long file" "$d/MXV316.map" "$cli" --data "$d" --lang en view
d="$(data_folder map-token)"
{ printf '"1010",'; token 1 "$mb"; printf '\r\n'; } >"$d/MXV316.map"
measure "step file (.map), one long slot" "$d/MXV316.map" "$cli" --data "$d" --lang en view

# The device file: the size decides before its bytes are read.
d="$(data_folder device)"
repeat "device" "$mb" >"$work/big.hex"
measure "device file (check)" "$work/big.hex" "$cli" --data "$d" check "$work/big.hex"
measure "device file (view)" "$work/big.hex" "$cli" --data "$d" --lang en view "$work/big.hex"

# A transponder list: the one satellite of its data folder (list index 2),
# described for slot 0 of a project (10750 MHz), and updated in place by an
# import; with programme lines, without, and of the shortest lines.
d="$(data_folder list)"
list="$d/Channellists/Big.txt"
project Big >"$work/list.cfg"
printf '[CHANNEL]\n\tFREQUENCY = 11362000\n\tPOLARIZATION = HORIZONTAL\n' >"$work/small.conf"
repeat $'10750\tH\t22000\t5/6\tDVB-S\r\n\tSky Sport News\r' "$mb" >"$list"
measure "transponder list (view)" "$list" "$cli" --data "$d" --lang en view "$work/list.cfg"
measure "transponder list (import update)" "$list" \
  "$cli" --data "$d" import --dry-run --name Big "$work/small.conf"
repeat $'10750\tH\t22000\t5/6\tDVB-S\r' "$mb" >"$list"
measure "transponder list, no programmes (view)" "$list" \
  "$cli" --data "$d" --lang en view "$work/list.cfg"
repeat $'1\tH\t\r' "$mb" >"$list"
measure "transponder list, short lines (import)" "$list" \
  "$cli" --data "$d" import --dry-run --name Big "$work/small.conf"

# The import's sources.
d="$(data_folder import)"
repeat $'[CHANNEL]\n\tDELIVERY_SYSTEM = DVBS2\n\tFREQUENCY = 11362000\n\tPOLARIZATION = HORIZONTAL\n\tSYMBOL_RATE = 22000000\n\tINNER_FEC = 2/3\n\tMODULATION = PSK/8\n' \
  "$mb" >"$work/scan.conf"
measure "scan table (import)" "$work/scan.conf" \
  "$cli" --data "$d" import --dry-run --name Scan "$work/scan.conf"
{
  printf '<?xml version="1.0"?>\n<satellites>\n<sat name="Big" position="192">\n'
  repeat '<transponder frequency="11362000" symbol_rate="22000000" polarization="0" fec_inner="2" system="1" modulation="2"/>' "$mb"
  printf '</sat>\n</satellites>\n'
} >"$work/satellites.xml"
measure "satellites.xml (import)" "$work/satellites.xml" \
  "$cli" --data "$d" import --dry-run --sat 19.2E "$work/satellites.xml"

# The project file and the registry store: the keys the program reads, then
# many more it does not.
d="$(data_folder project)"
{ project unused; repeat "Extra_Key=some value" "$slow_mb"; } >"$work/big.cfg"
measure "project file (view)" "$work/big.cfg" "$cli" --data "$d" --lang en view "$work/big.cfg"
{
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quenby\\MXV_Configtool]\r\n"Language"="0"\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n'
  repeat '"Extra"="some value"' "$slow_mb"
} >"$work/big.reg"
MXV316_REGISTRY="$work/big.reg" measure "registry store (stored language)" "$work/big.reg" \
  "$cli" --data "$d" view

# The help file is read only by the window, a page at a time: no page or
# picture above HelpFile::kMaxObjectSize is read, whatever the file's size.
echo "help file: not measured here (the window reads it page by page, each at most 8 MB)"

exit "$failed"

#!/usr/bin/env bash
# The Windows command line gives what the Linux one gives: for the bundled data
# and a set of device and project files, the output of view, check and convert
# (standard output and error with line ends aside, the exit code, and the
# written file byte for byte).
#
# same_output_test.sh LINUX_CLI WINDOWS_CLI SOURCE_DIR WORK_DIR [RUNNER...]
# RUNNER is what starts a Windows program here (Wine with its prefix).
set -uo pipefail
linux_cli=$1 windows_cli=$2 source=$3 work=$4
shift 4
runner=("$@")
# File names are UTF-8 here; Wine reads the arguments in the locale's encoding.
export LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work/cases" "$work/linux" "$work/windows"
cases=$work/cases
seeds=$source/fuzz/corpus

# --- the data folders -------------------------------------------------------------
# The bundled data, and beside it a folder with one step more (the one the
# device file seeds were written with) and a list whose name has a letter
# beyond ASCII.
cp -r "$source/data" "$work/data"
cp -r "$source/data" "$work/data2"
printf '1,2,3,4,5,6,7,8,36,0\r\n' >"$work/data2/Worked.ras"
for i in $(seq 0 23); do printf '"%d",%d\r\n' $((1000 + 50 * i)) "$i"; done >"$work/data2/Worked.map"
cp "$work/data/Channellists/Astra 23.5E.txt" "$work/data2/Channellists/Türksat 42E.txt"

# --- the files ------------------------------------------------------------------
cp "$seeds"/device_file/*.hex "$seeds"/project_file/*.cfg "$cases/"
# Projects on the bundled satellites and the second step, and on the list of
# the second folder (its name in Windows-1252, as project files hold it).
sed -e 's/^Name_SAT_0=Astra\r$/Name_SAT_0=Astra 19.2E\r/' \
  -e 's/^Name_SAT_1=Astra\r$/Name_SAT_1=Astra 23.5E\r/' \
  -e 's/^Name_SAT_2=Eutelsat\r$/Name_SAT_2=Hotbird 13.0E\r/' \
  -e 's/^Raster=0\r$/Raster=1\r/' "$cases/example.cfg" >"$cases/bundled.cfg"
LC_ALL=C sed -e "s/^Name_SAT_1=Astra 23.5E\\r\$/Name_SAT_1=T$(printf '\xFC')rksat 42E\\r/" \
  "$cases/bundled.cfg" >"$cases/turksat.cfg"
# The same project under a name in capitals, and one whose name the ANSI code
# page lacks.
cp "$cases/bundled.cfg" "$cases/SITE.CFG"
cp "$cases/example.cfg" "$cases/Plän € 1.cfg"
# Device files the Linux program wrote from those projects.
for p in bundled example turksat; do
  (cd "$work/linux" && "$linux_cli" --data ../data2 convert --stamp 815 "../cases/$p.cfg" \
    "../cases/$p.hex" >/dev/null 2>&1)
done
# Refused and damaged device files.
head -c 377 "$cases/full_plan.hex" >"$cases/short.hex"
{ cat "$cases/full_plan.hex"; printf 'x'; } >"$cases/long.hex"
: >"$cases/empty.hex"
{ head -c 376 "$cases/worked_example.hex"; printf '\x00\x00'; } >"$cases/bad_checksum.hex"
cp "$cases/worked_example.hex" "$cases/Plän € 2.hex"

# --- the commands ---------------------------------------------------------------
# Each: the data folder, then the arguments, "|" between them.
commands=(
  "../data|view"
  "../data|--lang|de|view"
  "../data|view|--step|MXV316-22"
  "../data|--lang|cz|view|--crlf|--step|MXV316-W"
  "../data2|view|--step|Worked"
  "../data|check|../cases/missing.hex"
  "../data|view|../cases/missing.hex"
  "../data|convert|--stamp|815|../cases/missing.cfg|out.hex"
)
while IFS= read -r -d '' file; do
  f="../cases/$(basename "$file")"
  for data in ../data ../data2; do
    # The second folder for device files and the project that needs it.
    [ "$data" = ../data2 ] && [[ "$f" == *.cfg && "$f" != *turksat* ]] && continue
    commands+=(
      "$data|view|$f"
      "$data|check|$f"
      "$data|convert|--stamp|815|$f|out.hex"
      "$data|convert|--stamp|4095|$f|out.cfg"
    )
  done
  commands+=(
    "../data2|view|--crlf|$f"
    "../data2|--lang|de|view|--step|MXV316-W|$f"
    "../data2|--lang|cz|view|$f"
  )
done < <(find "$cases" -type f -print0 | sort -z)
# Writing a project keeps the other content of an existing one.
commands+=("../data2|convert|--stamp|0|../cases/worked_example.hex|kept.cfg")

# --- run both and compare ---------------------------------------------------------
# Runs one program in its folder; its exit code, output and the files it left
# there go to runs/N/side, where they stay for a look afterwards.
run() {
  local n=$1 side=$2
  shift 2
  local dir=$work/$side
  rm -rf "${dir:?}"/*
  printf '[OTHER]\r\nKey=kept\r\n' >"$dir/kept.cfg"
  (cd "$dir" && MXV316_REGISTRY=no-registry.reg "$@" >"$work/result.out" 2>"$work/result.err"
    echo $? >"$work/result.code")
  mkdir -p "$work/runs/$n"
  mv "$dir" "$work/runs/$n/$side"
  mkdir "$dir"
  # Line ends aside: a CR before each LF goes.
  sed 's/\r$//' "$work/result.out" >"$work/runs/$n/$side.out"
  sed 's/\r$//' "$work/result.err" >"$work/runs/$n/$side.err"
  mv "$work/result.code" "$work/runs/$n/$side.code"
}

failures=0
n=0
for command in "${commands[@]}"; do
  n=$((n + 1))
  IFS='|' read -r -a args <<<"$command"
  args=(--data "${args[@]}")
  printf '%s\n' "${args[*]}" >"$work/command"
  run "$n" linux "$linux_cli" "${args[@]}"
  run "$n" windows "${runner[@]}" "$windows_cli" "${args[@]}"
  mv "$work/command" "$work/runs/$n/command"
  for part in code out err linux/out.hex linux/out.cfg linux/kept.cfg; do
    l=$work/runs/$n/$part w=$work/runs/$n/${part/linux/windows}
    case $part in code | out | err) l=$work/runs/$n/linux.$part w=$work/runs/$n/windows.$part ;; esac
    if [ ! -e "$l" ] && [ ! -e "$w" ]; then continue; fi
    if [ -e "$l" ] && [ -e "$w" ] && cmp -s "$l" "$w"; then continue; fi
    failures=$((failures + 1))
    echo "DIFFERS ($work/runs/$n): mxv316-cli ${args[*]}: ${part#linux/}"
    if [ -e "$l" ] && [ -e "$w" ]; then
      diff <(od -c "$l") <(od -c "$w") | head -n 20
    else
      echo "  only on $( [ -e "$l" ] && echo Linux || echo Windows )"
    fi
  done
done
echo "${#commands[@]} commands on $(find "$cases" -type f | wc -l) files; $failures differences"
[ "$failures" -eq 0 ]

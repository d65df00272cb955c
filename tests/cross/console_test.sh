#!/usr/bin/env bash
# A console shows the Windows command line's UTF-8 as it is, on standard output
# and standard error. Wine gives a program a console when its output is a
# terminal: here the one script(1) makes.
#
# console_test.sh WINDOWS_CLI SOURCE_DIR WORK_DIR [RUNNER...]
set -uo pipefail
cli=$1 source=$2 work=$3
shift 3
runner=("$@")
export LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work"
cp "$source/fuzz/corpus/device_file/full_plan.hex" "$work/Plän €.hex"
cd "$work" || exit 1
command=$(printf '%q ' "${runner[@]}" "$cli" --data "$source/data" check "Plän €.hex")
command+="; "$(printf '%q ' "${runner[@]}" "$cli" --lang de view "Mißing ü.hex")
timeout 120 script -qc "$command" /dev/null >console.raw
# What the terminal shows: Wine draws a space it skips as a cursor move, and
# its other control sequences show nothing.
sed -E 's/\x1b\[1?C/ /g; s/\x1b\[([0-9]+)C/ /g; s/\x1b\[[?0-9;]*[a-zA-Z]//g; s/\r//g' \
  console.raw >console.txt

failures=0
for line in 'File: Plän €.hex' \
  'LNB3: Vertical High "Türksat 42E"' \
  'LNB5: Horizontal High "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"' \
  'Mißing ü.hex: No such file or directory'; do
  if ! grep -qxF -- "$line" console.txt; then
    echo "not on the console: $line"
    failures=$((failures + 1))
  fi
done
if [ "$failures" -ne 0 ]; then
  echo "--- the console showed:"
  cat console.txt
fi
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Each manual page names the options its program's --help names, no more and no
# fewer, and mxv316-cli's page its commands.
#   manual_options_test.sh MANUAL_SOURCE_DIR PROGRAM...
set -euo pipefail
manuals=$1
shift
failures=0
options() { grep -o -E -- '--[a-z][a-z-]*' | sort -u; }
for program in "$@"; do
  name=$(basename "$program")
  page=$manuals/$name.1.scd
  help=$("$program" --help)
  if ! diff <(options <<<"$help") <(options <"$page") >/dev/null; then
    echo "FAIL: $name: options in --help (<) and in its manual page (>):" >&2
    diff <(options <<<"$help") <(options <"$page") | grep '^[<>]' >&2 || true
    failures=$((failures + 1))
  fi
  if [ "$name" = mxv316-cli ]; then
    # The commands: the first word of each line under "commands:" in --help.
    commands=$(sed -n '/^commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' <<<"$help" | sort -u)
    in_page=$(sed -n 's/^\*\([a-z][a-z]*\)\* .*/\1/p' "$page" | sort -u)
    if [ "$commands" != "$in_page" ]; then
      echo "FAIL: mxv316-cli: commands in --help: $(echo $commands); in its manual page: $(echo $in_page)" >&2
      failures=$((failures + 1))
    fi
  fi
done
[ "$failures" -eq 0 ]

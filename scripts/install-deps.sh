#!/usr/bin/env bash
# Installs what is missing on Debian 12, for one of three purposes, each taking
# the one before it:
#   run      building and running the two programs (scripts/run.sh)
#   package  building the Debian package too (scripts/package.sh)
#   test     building and running every test and benchmark (the default)
set -euo pipefail
purpose=${1:-test}
case $purpose in
  run | package | test) ;;
  *) echo "usage: $0 [run|package|test]" >&2; exit 2 ;;
esac

packages=(build-essential cmake qt6-base-dev libgl-dev)
packages+=(fonts-liberation)  # the window font, Liberation Sans Narrow
packages+=(qt6-translations-l10n)  # the toolkit's own buttons and dialogs in German
packages+=(fonts-dejavu-core)  # the list view's font, DejaVu Sans Mono
packages+=(libfontconfig-dev)  # the window loads the font configuration while Qt starts
packages+=(fp-utils)    # chmcmd, the CHM compiler that builds the help files
packages+=(libchm-dev)  # chmlib, through which the window reads the help files
packages+=(libexpat1-dev)  # expat, the XML parser of the satellites.xml import
if [ "$purpose" != run ]; then
  packages+=(scdoc)     # the manual pages
  packages+=(dpkg-dev)  # dpkg-shlibdeps, which names the package's dependencies
  packages+=(file)      # with which CPack tells the binaries it strips
fi
if [ "$purpose" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev clang)
  packages+=(pkg-config libxcb1-dev libxcb-damage0-dev xvfb xauth)  # the start-up benchmark
  packages+=(libreoffice-writer-nogui)  # the export test reads the RTF document as a word processor does
  packages+=(poppler-utils)  # pdftotext and pdfinfo, with which the print test reads its PDF
  packages+=(dtv-scan-tables)  # public DVB-S scan tables, which the import test reads
  packages+=(time)  # GNU time, whose -v bench/memory.sh reads each reader's peak memory from
  packages+=(strace)  # the save test watches the mode a new file is made with
  packages+=(librsvg2-bin)  # rsvg-convert, with which the plan test renders the plan picture
  # The package test: its validators, and what reads the installed files.
  packages+=(desktop-file-utils appstream lintian libxml2-utils)
  packages+=(shared-mime-info xdg-utils libfile-mimeinfo-perl)  # xdg-mime names the file types
  packages+=(bash-completion man-db)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, only when missing.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev clang
  fonts-liberation)  # the window font, Liberation Sans Narrow
packages+=(qt6-translations-l10n)  # the toolkit's own buttons and dialogs in German
packages+=(fonts-dejavu-core)  # the list view's font, DejaVu Sans Mono
packages+=(libfontconfig-dev)  # the window loads the font configuration while Qt starts
packages+=(pkg-config libxcb1-dev libxcb-damage0-dev xvfb xauth)  # the start-up benchmark
packages+=(fp-utils)    # chmcmd, the CHM compiler that builds the help files
packages+=(libchm-dev)  # chmlib, through which the window reads the help files
packages+=(libreoffice-writer-nogui)  # the export test reads the RTF document as a word processor does
packages+=(poppler-utils)  # pdftotext and pdfinfo, with which the print test reads its PDF
packages+=(libexpat1-dev)  # expat, the XML parser of the satellites.xml import
packages+=(dtv-scan-tables)  # public DVB-S scan tables, which the import test reads
packages+=(time)  # GNU time, whose -v bench/memory.sh reads each reader's peak memory from
packages+=(qt6-svg-dev)  # Qt SVG, which draws the plan picture in the plan check window
packages+=(strace)  # the save test watches the mode a new file is made with
packages+=(librsvg2-bin)  # rsvg-convert, with which the plan test renders the plan picture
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

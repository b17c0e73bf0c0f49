#!/usr/bin/env bash
# Installs the Debian packages Kelvo needs to build, run and test; only the
# missing ones, so a second run costs nothing. Extra package names may be given.
set -euo pipefail

# The word processor, spreadsheet and PDF tools are the real peers the tests open
# the programs' documents with; without recommends they stay headless (~300 MB).
# clang and its runtimes build the fuzz targets (libFuzzer and the sanitizers).
# Samba, its client and FUSE put up the real SMB share that scripts/smb-soak.sh
# saves on. desktop-file-validate checks the desktop entries an installation writes.
# The iCalendar parser and the calendar program read back the calendar files
# the scheduler exports.
packages=(g++ cmake make pkg-config qt6-base-dev libssl-dev fonts-liberation2 xdg-utils
          libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils
          clang-14 libclang-rt-14-dev
          samba smbclient smbnetfs fuse3 desktop-file-utils
          python3-icalendar khal "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

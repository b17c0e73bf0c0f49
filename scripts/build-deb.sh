#!/usr/bin/env bash
# Builds the Debian package dist/kelvo_<version>_<arch>.deb: both programs
# under /usr/bin, the sample-data extractor, help pages, first-run copies and
# pictures under /usr/share/kelvo, desktop entries, icons, the AppStream
# metadata and the man pages. Dependencies are what dpkg-shlibdeps finds the
# programs really link.
#
#   scripts/build-deb.sh [build folder] [output folder]
#
# An existing build folder (such as the test run's) is used as it is: only its
# installation layout is switched to "system" for the install step and back
# afterwards, which rebuilds nothing. A missing one is configured as a release
# build without tests. KELVO_MAINTAINER names the package's maintainer.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-deb}"
out="${2:-dist}"
version="$(sed -n 's/^set(KELVO_VERSION_TEXT "\(.*\)")$/\1/p' CMakeLists.txt)"
arch="$(dpkg --print-architecture)"
maintainer="${KELVO_MAINTAINER:-Kelvo developers <kelvo@users.noreply.github.com>}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_BUILD_TESTS=OFF
fi
layout_before="$(sed -n 's/^KELVO_LAYOUT:STRING=//p' "$build/CMakeCache.txt")"
restore_layout() { cmake -S . -B "$build" -DKELVO_LAYOUT="${layout_before:-folder}" >/dev/null; }
trap restore_layout EXIT
cmake -S . -B "$build" -DKELVO_LAYOUT=system >/dev/null
cmake --build "$build" --target kelvodesk dayglass labs -j"$(nproc)"

work="$(mktemp -d)"
stage="$work/kelvo"
DESTDIR="$stage" cmake --install "$build" --prefix /usr --strip >/dev/null

# Strip leaves the compiler's notes, which the package has no use for.
strip --remove-section=.comment --remove-section=.note \
    "$stage/usr/bin/kelvodesk" "$stage/usr/bin/dayglass" "$stage/usr/libexec/kelvo/labs.exe"

doc="$stage/usr/share/doc/kelvo"
mkdir -p "$doc"
cp installation/linux/copyright "$doc/copyright"
gzip -9n -c installation/linux/changelog >"$doc/changelog.gz"
gzip -9n "$stage"/usr/share/man/man1/*.1

# Ownership comes from dpkg-deb; modes are set here, whatever the checkout had.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/usr/bin/kelvodesk" "$stage/usr/bin/dayglass" "$stage/usr/libexec/kelvo/labs.exe"

# dpkg-shlibdeps wants to be run from a source tree with a control file.
mkdir -p "$work/src/debian"
printf 'Source: kelvo\n\nPackage: kelvo\nArchitecture: any\n' >"$work/src/debian/control"
depends="$(cd "$work/src" && dpkg-shlibdeps -O \
    -e"$stage/usr/bin/kelvodesk" -e"$stage/usr/bin/dayglass" -e"$stage/usr/libexec/kelvo/labs.exe" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')"

mkdir -p "$stage/DEBIAN"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: kelvo
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: xdg-utils, fonts-liberation2
Section: education
Priority: optional
Homepage: https://github.com/kelvo/kelvo
Description: school resource scheduler on a shared folder
 Kelvo reserves the shared resources of one school building: computer labs,
 laptop carts, rooms and equipment. Teachers sign in, pick a resource and a
 date, and tick free time blocks; standing reservations repeat by weekday or
 by a rotating cycle of school days.
 .
 It needs no server: every workstation works on one data folder of small text
 files, usually on the school's shared network folder. The package holds
 Kelvodesk, the scheduler and administration tool, and Dayglass, a monitor in
 the notification area that shows one resource's day.
CONTROL

mkdir -p "$out"
deb="$out/kelvo_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
rm -rf "$work"
echo "$deb"

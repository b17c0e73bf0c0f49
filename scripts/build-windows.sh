#!/usr/bin/env bash
# Cross-builds Kelvo for 64-bit Windows against the Windows kit (Qt and a static
# libcrypto built with MinGW-w64), with the tests, and lays out a ready
# installation folder in dist/windows/Kelvo/ and its zip in dist/.
#
# The kit is looked for at ../shared/toolchains/kelvo-windows-kit.tar.xz beside
# the repository (KELVO_WINDOWS_KIT names another); where it is missing, this
# says so and ends without failing, so that the test run can go on without it.
# It is unpacked once into a cache folder (KELVO_CACHE, ~/.cache/kelvo).
#
# Usage: scripts/build-windows.sh [build folder, default build-windows]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

kit_archive="${KELVO_WINDOWS_KIT:-$root/../shared/toolchains/kelvo-windows-kit.tar.xz}"
if [ ! -f "$kit_archive" ]; then
  echo "Windows build skipped: no Windows kit at $kit_archive"
  exit 0
fi

build="${1:-build-windows}"
jobs="$(nproc)"
started=$SECONDS
step_started=$SECONDS
step() {
  echo "== $1 ($((SECONDS - step_started)) s)"
  step_started=$SECONDS
}

scripts/install-deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix ninja-build zip nsis

# Unpacked again only when the archive changed.
cache="${KELVO_CACHE:-$HOME/.cache/kelvo}"
kit="$cache/kelvo-windows-kit"
stamp="$(stat -c '%s-%Y' "$kit_archive")"
if [ "$(cat "$kit/.unpacked-from" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$kit"
  mkdir -p "$cache"
  tar -C "$cache" -xJf "$kit_archive"
  echo "$stamp" >"$kit/.unpacked-from"
fi
step "kit unpacked in $kit"

# Without debug information, at -O1, and each library's files compiled a few
# at a time as one: the cross build runs in every test run on a small machine,
# and its compile time, not its speed, is what costs there.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$kit/toolchain-mingw64.cmake" \
  -DCMAKE_PREFIX_PATH="$kit/qt" -DQT_HOST_PATH=/usr \
  -DOPENSSL_ROOT_DIR="$kit/openssl" -DOPENSSL_USE_STATIC_LIBS=TRUE \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON -DKELVO_BUILD_TESTS=ON >"$build.configure.log" ||
  { cat "$build.configure.log"; exit 1; }
step "configured"

cmake --build "$build" -j"$jobs"
step "built"

version="$(sed -n 's/^project(Kelvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
dist="$root/dist"
folder="$dist/windows/Kelvo"
rm -rf "$folder"
cmake --install "$build" --prefix "$folder" >/dev/null

# What the programs load at run time, beside them: Qt, the plugins Qt looks for
# in the program's folder, and MinGW's runtime.
for dll in Core Gui Widgets PrintSupport; do
  cp "$kit/qt/bin/Qt6$dll.dll" "$folder/"
done
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll \
  imageformats/qjpeg.dll imageformats/qgif.dll imageformats/qico.dll; do
  mkdir -p "$folder/$(dirname "$plugin")"
  cp "$kit/qt/plugins/$plugin" "$folder/$plugin"
done
mingw_dlls=(
  "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
  "$(x86_64-w64-mingw32-g++-posix -print-file-name=libgcc_s_seh-1.dll)"
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll
)
cp "${mingw_dlls[@]}" "$folder/"

zipfile="$dist/Kelvo-$version-windows-x64.zip"
rm -f "$zipfile"
(cd "$dist/windows" && zip -qr9 "$zipfile" Kelvo)
step "laid out $folder and $(basename "$zipfile") ($(du -k "$zipfile" | cut -f1) KiB)"

# The installer: the programs' own files listed one by one, so that the
# uninstaller removes exactly those and nothing the school's data holds. The
# first-run copies and the pictures are placed by the installer itself.
lists="$(realpath -m "$build")/installer"
rm -rf "$lists"
mkdir -p "$lists"
(
  cd "$folder"
  find . -type f ! -name kvdata.new ! -name users.new ! -name pn16.dll ! -path './resource/*' | sed 's|^\./||' | sort
) >"$lists/files.txt"
win() { printf '%s' "$1" | tr / '\\'; }
{
  previous=""
  while read -r f; do
    dir="$(dirname "$f")"
    if [ "$dir" != "$previous" ]; then
      if [ "$dir" = . ]; then echo 'SetOutPath "$INSTDIR"'; else echo "SetOutPath \"\$INSTDIR\\$(win "$dir")\""; fi
      previous="$dir"
    fi
    echo "File \"$folder/$f\""
  done <"$lists/files.txt"
} >"$lists/programs.nsh"
{
  while read -r f; do echo "Delete \"\$INSTDIR\\$(win "$f")\""; done <"$lists/files.txt"
  # Deepest folders first; a folder still holding anything stays.
  grep / "$lists/files.txt" | xargs -n1 dirname | sort -ur | while read -r d; do
    echo "RMDir \"\$INSTDIR\\$(win "$d")\""
  done
} >"$lists/remove-programs.nsh"
setup="$dist/Kelvo-$version-setup.exe"
(cd "$folder" && makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DLISTS="$lists" -DOUTFILE="$setup" \
  "$root/installation/windows/Kelvo.nsi")
step "made $(basename "$setup") ($(du -k "$setup" | cut -f1) KiB)"

echo "Windows build done in $((SECONDS - started)) s"

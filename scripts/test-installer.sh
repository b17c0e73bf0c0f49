#!/usr/bin/env bash
# Drives the Windows installer that scripts/build-windows.sh makes
# (dist/Kelvo-<version>-setup.exe) under Wine, silently (/S, the folder given
# with /D=), through what an administrator meets beyond a first installation:
#   1. a folder nothing can be written to: refused, with a non-zero exit code
#      and the reason in the installer's record, and nothing installed (no
#      programs, no Start-menu shortcuts, no entry among installed programs);
#   2. a folder with spaces and a non-ASCII letter in its name, installed into;
#   3. the same folder again, now holding the school's data beside older
#      programs: the programs replaced, every data file byte for byte as it
#      was, no first-run copy put back, and the record saying so;
#   4. the uninstaller: the programs gone, the data still there.
# Skipped, saying so, where there is no installer or Windows build.
#
# Usage: scripts/test-installer.sh [Windows build folder, default build-windows]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

build="$(realpath -m "${1:-build-windows}")"
version="$(sed -n 's/^project(Kelvo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
setup="$root/dist/Kelvo-$version-setup.exe"
laid_out="$root/dist/windows/Kelvo"
if [ ! -f "$setup" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Installer test skipped: no $setup or no Windows build in $build"
  exit 0
fi
scripts/install-deps.sh wine wine64 xvfb xauth
started=$SECONDS

source scripts/wine-env.sh "$build"
work="$build/installer-test"
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  # The read-only folder stays read-only for nobody once the test is over.
  chmod -R u+w "$work" 2>/dev/null || true
}
trap cleanup EXIT
trap "exit 143" TERM INT
cleanup
rm -rf "$work"
mkdir -p "$work"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

failures=0
fail() {
  echo "  FAILED: $1"
  failures=$((failures + 1))
}
win_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# The installer takes /D= unquoted and last: through cmd, as an administrator
# would type it. Its exit code is the installer's.
run_setup() {
  local status=0
  wine cmd /c "$(win_path "$setup") /S /D=$(win_path "$1")" >"$work/wine.out" 2>&1 </dev/null || status=$?
  wineserver -w
  return "$status"
}
record_file="$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null </dev/null | tr -d '\r')")/Kelvo-setup.log"
record() { tr -d '\r' <"$record_file" 2>/dev/null || true; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvo'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvo"
registered() { wine reg query "$uninstall_key" >/dev/null 2>&1 </dev/null; }
# Each file of a folder with its checksum, so that any change of bytes shows.
inventory() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum); }

# A previous run of this test leaves its installation registered.
wine reg delete "$uninstall_key" /f >/dev/null 2>&1 </dev/null || true
rm -rf "$start_menu"

echo "== a folder nothing can be written to"
readonly_dir="$work/read-only/Kelvo"
mkdir -p "$readonly_dir/resource"
printf 'Brown, Lisa\r\n' >"$readonly_dir/resource/users.res"
inventory "$readonly_dir" >"$work/read-only.before"
status=0
if [ "$(id -u)" != 0 ]; then
  chmod -R a-w "$work/read-only"
  run_setup "$readonly_dir" || status=$?
elif unshare -m true 2>/dev/null; then
  # Permission bits do not hold back root: the folder is mounted read-only
  # instead, in a mount namespace of this test's own. Wine's server opens the
  # files, so it runs there too, and has ended before the namespace does.
  wineserver -k 2>/dev/null || true
  wineserver -w
  unshare -m bash -c '
    mount --bind -o ro "$1" "$1" || exit 99
    status=0
    wine cmd /c "$2 /S /D=$3" >"$4" 2>&1 </dev/null || status=$?
    wineserver -w
    exit "$status"' _ "$work/read-only" "$(win_path "$setup")" "$(win_path "$readonly_dir")" "$work/wine.out" ||
    status=$?
else
  echo "  skipped: running as root without a mount namespace of its own, no folder can be made read-only"
  status=skip
fi
if [ "$status" != skip ]; then
  [ "$status" != 99 ] || fail "the folder could not be mounted read-only"
  [ "$status" != 0 ] || fail "the installer ended with exit code 0 in a read-only folder"
  record | grep -q "cannot be written to" || fail "the installer's record does not say the folder cannot be written to: $(record)"
  inventory "$readonly_dir" | cmp -s - "$work/read-only.before" || fail "the read-only folder changed"
  ! registered || fail "Kelvo is registered as installed after the refusal"
  [ ! -e "$start_menu" ] || fail "Start-menu shortcuts were made after the refusal"
  echo "  exit code $status; $(record | tail -n 1)"
fi

echo "== a first installation into a folder with spaces and a non-ASCII letter"
target="$work/Schule Kelvo ü"
status=0
run_setup "$target" || status=$?
[ "$status" = 0 ] || fail "the installer ended with exit code $status"
cmp -s "$target/kelvodesk.exe" "$laid_out/kelvodesk.exe" || fail "kelvodesk.exe was not installed"
registered || fail "Kelvo is not registered as installed"
[ -f "$start_menu/Kelvodesk.lnk" ] || fail "no Start-menu shortcut for Kelvodesk"
record | grep -qx "Installed." || fail "the installer's record does not say it installed: $(record)"
echo "  exit code $status; $(record | tail -n 1)"

echo "== the same folder again, with the school's data beside older programs"
# What the first start and a school's use leave: the first-run copies moved
# into place and changed, a resource with a day, a picture of the school's own.
mv "$target/kvdata.new" "$target/resource/kvdata.dat"
mv "$target/users.new" "$target/resource/users.res"
mv "$target/pn16.dll" "$target/pn32.dll"
printf 'Brown, Lisa\r\nGarc\xeda, Jos\xe9\r\n' >>"$target/resource/users.res"
mkdir -p "$target/labs/Lab One"
printf 'Lab One\r\n*Cart\r\n' >"$target/labs/lab names.res"
printf 'Brown, Lisa\r\n?\r\n--AVAILABLE--\r\n' >"$target/labs/Lab One/26-12-17.sch"
printf 'our own picture' >"$target/resource/scheduleback.jpg"
data=(resource/kvdata.dat resource/users.res pn32.dll "labs/lab names.res" "labs/Lab One/26-12-17.sch"
  resource/scheduleback.jpg)
(cd "$target" && sha256sum "${data[@]}") >"$work/data.before"
for program in kelvodesk.exe dayglass.exe Qt6Core.dll; do printf 'an older build' >"$target/$program"; done
status=0
run_setup "$target" || status=$?
[ "$status" = 0 ] || fail "the installer ended with exit code $status"
for program in kelvodesk.exe dayglass.exe Qt6Core.dll; do
  cmp -s "$target/$program" "$laid_out/$program" || fail "$program was not replaced"
done
(cd "$target" && sha256sum --quiet -c "$work/data.before") || fail "a data file changed"
for copy in kvdata.new users.new pn16.dll; do
  [ ! -e "$target/$copy" ] || fail "the first-run copy $copy was put back beside the school's data"
done
record | grep -q "already installed here: its programs were replaced, the school's data kept" ||
  fail "the installer's record does not tell of the existing installation: $(record)"
echo "  exit code $status; $(record | tail -n 1)"

echo "== the uninstaller"
status=0
# _?= runs it in place, so that the test waits for it to end; from its own
# folder, as the folder's name holds a space.
wine cmd /c "cd /d $(win_path "$target") && uninstall-kelvo.exe /S _?=$(win_path "$target")" >"$work/wine.out" 2>&1 \
  </dev/null || status=$?
wineserver -w
[ "$status" = 0 ] || fail "the uninstaller ended with exit code $status"
for program in kelvodesk.exe dayglass.exe Qt6Core.dll; do
  [ ! -e "$target/$program" ] || fail "$program is still there"
done
(cd "$target" && sha256sum --quiet -c "$work/data.before") || fail "a data file changed or went"
! registered || fail "Kelvo is still registered as installed"
echo "  exit code $status; left: $(cd "$target" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"

echo "== installer under Wine: $failures failed, $((SECONDS - started)) s"
[ "$failures" = 0 ]

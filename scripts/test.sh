#!/usr/bin/env bash
# Builds Kelvo with its tests and runs every test headless through CTest, first
# in the normal build, then once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run (after the normal
# build, its programs are packaged for Debian, installed, started and removed
# again: scripts/test-deb.sh); then saves on a
# real SMB share from two workstations (skipped, with the reason, where Samba or
# FUSE cannot run); then runs every fuzz target for 20 seconds; then, when
# KELVO_WINDOWS=1, cross-builds for Windows and runs every test program under
# Wine (skipped, with the reason, where the Windows kit is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=ON -DKELVO_WARNINGS_AS_ERRORS=ON
cmake --build build-test -j"$jobs"
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
scripts/test-deb.sh build-test

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=ON -DKELVO_SANITIZE=ON -DKELVO_WARNINGS_AS_ERRORS=ON
cmake --build build-asan -j"$jobs"
(
    source scripts/sanitizer-options.sh
    cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs"
)

# Bounded: a share that stops answering fails the run rather than holding it.
KELVO_BUILD_DIR=build-test timeout 1200 scripts/smb-soak.sh 100 4 10

scripts/fuzz.sh 20

# The Windows part: a cross-build, and every test program under Wine. Some
# tests still fail under Wine where the Linux suite passes, and the part's
# time on top of the Linux parts is not yet known to fit CI's limit, so for
# now it runs only when asked for (KELVO_WINDOWS=1); its failures are then
# reported without failing the run, while the build itself must succeed.
if [ "${KELVO_WINDOWS:-0}" = 1 ]; then
    windows_started=$SECONDS
    scripts/build-windows.sh build-windows
    scripts/test-windows.sh build-windows || echo "Windows tests under Wine: some failed (see the summary above)"
    echo "Windows part: $((SECONDS - windows_started)) s"
else
    echo "Windows part skipped: KELVO_WINDOWS=1 runs it (cross-build, then every test under Wine)"
fi

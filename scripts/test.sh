#!/usr/bin/env bash
# Builds Kelvo with its tests and runs every test headless through CTest, first
# in the normal build, then once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run (after the normal
# build, its programs are packaged for Debian, installed, started and removed
# again: scripts/test-deb.sh); then saves on a
# real SMB share from two workstations (skipped, with the reason, where Samba or
# FUSE cannot run); then runs every fuzz target for 20 seconds; then
# cross-builds for Windows and runs every test program under Wine (skipped,
# with the reason, where the Windows kit is missing; KELVO_WINDOWS=0 leaves it
# out). Each part says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

part_started=$SECONDS
part_done() {
    echo "== $1: $((SECONDS - part_started)) s (run so far: $SECONDS s)"
    part_started=$SECONDS
}

scripts/install-deps.sh
part_done "dependencies"

jobs="$(nproc)"

# Each library's files compile a few at a time as one (CMAKE_UNITY_BUILD), so
# Qt's headers are read once per batch rather than once per file: most of a
# build's time went there. Line tables only (-g1) still name file and line in
# a failure's backtrace, at a fifth less compile time than full debug data.
# The Qt headers the tests read are compiled once per folder of tests
# (KELVO_TEST_PCH).
unity=(-DCMAKE_UNITY_BUILD=ON -DKELVO_TEST_PCH=ON)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    "${unity[@]}" -DKELVO_BUILD_TESTS=ON -DKELVO_WARNINGS_AS_ERRORS=ON
cmake --build build-test -j"$jobs"
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
part_done "build and tests"
scripts/test-deb.sh build-test
part_done "Debian package"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "${unity[@]}" -DKELVO_BUILD_TESTS=ON -DKELVO_SANITIZE=ON \
    -DKELVO_WARNINGS_AS_ERRORS=ON
cmake --build build-asan -j"$jobs"
# All but the killed-saver test, whose subject is what a killed program leaves
# in the files, not memory: it runs in the plain build and on the real share,
# and under the sanitizers it held the run three minutes. The saves it drives
# run under the sanitizers in tst_daysave and tst_concurrency.
(
    source scripts/sanitizer-options.sh
    cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" -E '^tst_killedsaves$'
)
part_done "sanitizer build and tests"

# Bounded: a share that stops answering fails the run rather than holding it.
KELVO_BUILD_DIR=build-test timeout 1200 scripts/smb-soak.sh 100 4 10
part_done "SMB soak"

scripts/fuzz.sh 20
part_done "fuzzing"

# The Windows part: a cross-build, every test program under Wine, the
# installer's edge cases under Wine, and Linux and Windows savers on one day
# file. A failure of any fails the run (KELVO_WINE_STRICT=0 only reports those
# of the tests that drive windows under Wine). It comes last and within what is left of the run's 90
# minutes: begun only within the first KELVO_WINDOWS_START_BY seconds (3000),
# and each of its steps ended at KELVO_WINDOWS_END_BY seconds into the run
# (5100), so that a slow machine reports the part as cut short instead of
# losing the whole run to the limit.
windows_budget() {
    local step="$1"
    shift
    local left=$((${KELVO_WINDOWS_END_BY:-5100} - SECONDS))
    if ((left <= 60)); then
        echo "Windows part cut short before $step: the run has taken $SECONDS s"
        return 2
    fi
    local status=0
    timeout --kill-after=30 "$left" "$@" || status=$?
    if ((status == 124 || status == 137)); then
        echo "Windows part cut short in $step: the run reached ${KELVO_WINDOWS_END_BY:-5100} s"
        return 2
    fi
    return "$status"
}
if [ "${KELVO_WINDOWS:-1}" = 0 ]; then
    echo "Windows part skipped: KELVO_WINDOWS=0"
elif ((SECONDS > ${KELVO_WINDOWS_START_BY:-3000})); then
    echo "Windows part skipped: the run has taken $SECONDS s already, past ${KELVO_WINDOWS_START_BY:-3000} s"
else
    status=0
    windows_budget "the cross-build" scripts/build-windows.sh build-windows || status=$?
    part_done "Windows cross-build"
    if ((status == 0)); then
        windows_budget "the tests under Wine" scripts/test-windows.sh build-windows || status=$?
        part_done "Windows tests under Wine"
    fi
    if ((status == 0)); then
        # The installer's silent runs: a read-only folder, over an installation with data.
        windows_budget "the installer under Wine" scripts/test-installer.sh build-windows || status=$?
        part_done "Windows installer under Wine"
    fi
    if ((status == 0)); then
        # Linux and Windows savers on one day file: the bytes either writes alone.
        KELVO_BUILD_DIR=build-test KELVO_WINDOWS_BUILD_DIR=build-windows \
            windows_budget "the mixed soak" scripts/mixed-soak.sh 100 2 || status=$?
        part_done "Linux and Windows savers on one day"
    fi
    if ((status != 0 && status != 2)); then exit "$status"; fi
fi

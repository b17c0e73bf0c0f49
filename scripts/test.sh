#!/usr/bin/env bash
# Builds Kelvo with its tests and runs every test headless through CTest, first
# in the normal build, then once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run; then saves on a
# real SMB share from two workstations (skipped, with the reason, where Samba or
# FUSE cannot run); then runs every fuzz target for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs="$(nproc)"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=ON -DKELVO_WARNINGS_AS_ERRORS=ON
cmake --build build-test -j"$jobs"
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=ON -DKELVO_SANITIZE=ON -DKELVO_WARNINGS_AS_ERRORS=ON
cmake --build build-asan -j"$jobs"
(
    source scripts/sanitizer-options.sh
    cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs"
)

# Bounded: a share that stops answering fails the run rather than holding it.
KELVO_BUILD_DIR=build-test timeout 1500 scripts/smb-soak.sh 100 4 10

scripts/fuzz.sh 20

#!/usr/bin/env bash
# Renders every screen of Kelvodesk and Dayglass's window, in each state the
# reachability checks open it in, into docs/screenshots/<screen>.png:
# offscreen, over the demo installation, on a fixed day (3 March 2025), full
# screens at 1024x768 and dialogs at their own size. Commit the pictures with a change to a screen, so that
# review sees it.
#
#     scripts/screenshots.sh [build folder] [width height]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
shift || true

cmake -S . -B "$build" -DKELVO_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --target kelvo_screenshots -j"$(nproc)"

out=docs/screenshots
mkdir -p "$out"
rm -f "$out"/*.png
QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC \
    "$build/tests/kelvodesk/kelvo_screenshots" "$out" "$@"
echo "Screens written to $out/"

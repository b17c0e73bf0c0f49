#!/usr/bin/env bash
# Builds Kelvo, lays out a demo installation in demo/ (git-ignored) and starts
# Kelvodesk from it, with Dayglass beside it. The first start provisions the
# demo school; later starts keep whatever was changed in it. Delete demo/ to
# start over.
set -euo pipefail
cd "$(dirname "$0")/.."

extra=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  extra+=(xvfb xauth trayer)
fi
scripts/install-deps.sh "${extra[@]}"

cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=OFF
cmake --build build-demo -j"$(nproc)"
cmake --install build-demo --prefix demo

demo="$(pwd)/demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Kelvodesk and Dayglass on a virtual X display (xvfb-run),"
  echo "with a notification area (trayer) for Dayglass's icon."
  exec env KELVO_DEMO_TRAY=yes xvfb-run -a -s "-screen 0 1440x900x24" scripts/demo-desktop.sh "$demo"
fi
exec scripts/demo-desktop.sh "$demo"

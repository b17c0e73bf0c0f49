#!/usr/bin/env bash
# Runs the demo's programs on the display at hand: Kelvodesk, and Dayglass
# beside it. With KELVO_DEMO_TRAY=yes (a virtual display of the demo's own,
# which has no window manager to keep a panel on top) it puts up a
# notification area for Dayglass's icon over Kelvodesk's full-screen window; a
# real desktop has its own. Everything started here ends with Kelvodesk.
set -uo pipefail
demo="$1"

"$demo/kelvodesk" &
desk=$!
others=()
if [ "${KELVO_DEMO_TRAY:-no}" = "yes" ] && command -v trayer >/dev/null 2>&1; then
  sleep 2  # mapped after Kelvodesk's window, so it stays in sight
  trayer --edge top --align right --widthtype pixel --width 120 --height 28 >/dev/null 2>&1 &
  others+=($!)
  sleep 1  # Dayglass looks for a notification area once, at start
fi
"$demo/dayglass" &
others+=($!)

wait "$desk"
status=$?
kill "${others[@]}" 2>/dev/null
exit $status

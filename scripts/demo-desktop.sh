#!/usr/bin/env bash
# Runs the demo's programs on the display at hand: Kelvodesk, and Dayglass
# beside it. With KELVO_DEMO_TRAY=yes (a virtual display of the demo's own,
# which has no window manager to keep a panel on top) it puts up a
# notification area for Dayglass's icon over Kelvodesk's full-screen window; a
# real desktop has its own. Everything started here ends with Kelvodesk.
set -uo pipefail
demo="$1"

# Kelvodesk's first start provisions the school: it writes the calendar and
# starts the sample-data extractor, which writes the resource list last.
# Dayglass reads both once, at start, and ends when they are missing, so it
# starts only once they are there.
provisioned() {
  [ -f "$demo/resource/cal.res" ] && [ -f "$demo/labs/lab names.res" ]
}

"$demo/kelvodesk" &
desk=$!
waited=0
while ! provisioned; do
  if ! kill -0 "$desk" 2>/dev/null; then
    wait "$desk"
    exit $?
  fi
  if [ "$waited" -ge 600 ]; then
    echo "The demo school was not set up within a minute; Dayglass is not started." >&2
    wait "$desk"
    exit $?
  fi
  sleep 0.1
  waited=$((waited + 1))
done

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

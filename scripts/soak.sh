#!/usr/bin/env bash
# Long runs of the shared-folder faults that the test suite runs briefly:
#  1. many workstations saving different blocks of one day at once, round after
#     round: reports the saves refused, the reservations lost and the longest
#     wait for the day-file lock;
#  2. saving programs killed at random moments: reports the trials and any
#     file left torn or lost (the kill test with more trials).
# Usage: scripts/soak.sh [rounds] [processes] [kill trials]
#   defaults 1000 rounds, 8 processes, 1000 kill trials per file; 0 trials skips part 2.
# Uses the build in $KELVO_BUILD_DIR (default: build), building what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-1000}
procs=${2:-8}
trials=${3:-1000}
build=${KELVO_BUILD_DIR:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=ON >/dev/null
fi
targets=(--target kelvo_daysaver)
[ "$trials" -gt 0 ] && targets+=(--target tst_killedsaves)
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >/dev/null
saver=$(find "$build" -type f -name kelvo_daysaver -perm -u+x | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/labs/Lab One"
day="$work/labs/Lab One/25-03-03.sch"
# One block per process, then a reservation nobody touches.
{
  for ((i = 0; i < procs; i++)); do printf -- '--AVAILABLE--\r\n?\r\n'; done
  printf 'Zoe Keeper\r\n?Staff meeting\r\n'
} >"$day"

echo "== $procs processes x $rounds rounds saving one day"
pids=()
for ((i = 0; i < procs; i++)); do
  "$saver" "$day" "$i" "Teacher $i" "$rounds" "$((procs + 1))" "$work/go" >"$work/out.$i" 2>"$work/err.$i" &
  pids+=($!)
done
started=$(date +%s%N)
touch "$work/go"
for p in "${pids[@]}"; do wait "$p" || true; done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

# What each block holds at the end: its saver's last round, and the untouched one.
last=$((rounds - 1))
final_lost=0
for ((i = 0; i < procs; i++)); do
  if ((last % 2 == 1)); then want="Teacher $i"$'\r\n'"?round $last"$'\r'; else want=$'--AVAILABLE--\r\n?\r'; fi
  got=$(sed -n "$((2 * i + 1)),$((2 * i + 2))p" "$day")
  [ "$got" == "$want" ] || final_lost=$((final_lost + 1))
done
got=$(sed -n "$((2 * procs + 1)),$((2 * procs + 2))p" "$day")
[ "$got" == $'Zoe Keeper\r\n?Staff meeting\r' ] || final_lost=$((final_lost + 1))

cat "$work"/err.* | sort | uniq -c | sed 's/^/   /' || true
awk -v procs="$procs" -v rounds="$rounds" -v ms="$elapsed_ms" -v final_lost="$final_lost" '
  /^saves=/ { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    saves += v["saves"]; refused += v["refused"]; lost += v["lost"]; over += v["waits_over_1s"]
    if (v["longest_wait_ms"] > longest) longest = v["longest_wait_ms"]; n++ }
  END {
    printf "processes %d, rounds %d, %.1f s\n", procs, rounds, ms / 1000
    printf "saves made %d of %d, refused %d\n", saves, procs * rounds, refused
    printf "lost reservations %d (during the run) + %d (in the final file)\n", lost, final_lost
    printf "longest lock wait %d ms, lock waits over 1 s: %d\n", longest, over
    if (n != procs) printf "only %d of %d processes reported\n", n, procs
    exit (refused + lost + final_lost > 0 || n != procs) ? 1 : 0
  }' "$work"/out.*
status=$?

if [ "$trials" -gt 0 ]; then
  echo "== saving programs killed at random moments, $trials trials per file"
  test_bin=$(find "$build" -type f -name tst_killedsaves -perm -u+x | head -n 1)
  KELVO_KILL_TRIALS=$trials QT_QPA_PLATFORM=offscreen "$test_bin" >"$work/kill.log" 2>&1 || status=1
  grep -E '^(QINFO|FAIL|Totals)|Loc:|Actual|Expected' "$work/kill.log" | sed 's/^QINFO *: TestKilledSaves::killedSaveLeavesOldOrNew([^)]*) /   /'
fi
exit $status

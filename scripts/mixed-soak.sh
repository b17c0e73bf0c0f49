#!/usr/bin/env bash
# Linux and Windows workstations saving one day in one folder: N savers of the
# Linux build and N of the Windows build (under Wine) each save their own block
# of one day file, round after round. Every save must be made and kept, the
# final file must hold, byte for byte, what either kind writes alone (CRLF
# lines, each block its saver's last round), and the day's history must hold
# one record per change, whichever kind added it.
# The Windows savers run with a computer name of their own, as a second
# workstation would: on one machine, Wine's process numbers mean nothing to
# Linux, and the lock judges a holder on its own machine by its process.
# Usage: scripts/mixed-soak.sh [rounds=50] [savers of each kind=2]
# Uses $KELVO_BUILD_DIR (default build) and $KELVO_WINDOWS_BUILD_DIR (default
# build-windows); skipped, with the reason, where the Windows build, Wine or
# a namespace of its own for the computer name is missing.
set -uo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-50}
per=${2:-2}
build=${KELVO_BUILD_DIR:-build}
wbuild=${KELVO_WINDOWS_BUILD_DIR:-build-windows}

skip() { echo "mixed-soak: skipped: $*"; exit 0; }
wsaver=$(find "$wbuild" -type f -name kelvo_daysaver.exe 2>/dev/null | head -n 1)
[ -n "$wsaver" ] || skip "no Windows build with its tests in $wbuild"
command -v wine >/dev/null || skip "wine is not installed"
unshare --uts true 2>/dev/null || skip "no namespace of its own for the Windows savers' computer name (needs root)"
cmake --build "$build" -j"$(nproc)" --target kelvo_daysaver >/dev/null || exit 1
lsaver=$(find "$build" -type f -name kelvo_daysaver -perm -u+x | head -n 1)
source scripts/wine-env.sh "$wbuild"

work=$(mktemp -d /tmp/kelvo-mixed.XXXXXX)
pids=()
down() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap down EXIT
rel="labs/Lab One"
mkdir -p "$work/$rel"
procs=$((2 * per))
day="$work/$rel/25-03-03.sch"
{
  for ((i = 0; i < procs; i++)); do printf -- '--AVAILABLE--\r\n?\r\n'; done
  printf 'Zoe Keeper\r\n?Staff meeting\r\n'
} >"$day"
# Wine's first start in a new prefix takes long; it is made before the clock starts.
wine cmd.exe /c exit >/dev/null 2>&1 </dev/null

echo "== $per Linux and $per Windows savers x $rounds rounds saving one day in one folder"
for ((i = 0; i < procs; i++)); do
  if ((i % 2)); then
    unshare --uts sh -c 'hostname kelvo-wine && exec wine "$@"' sh "$wsaver" "Z:$day" "$i" "Teacher $i" "$rounds" \
      "$((procs + 1))" "Z:$work/go" >"$work/out.$i" 2>"$work/err.$i" </dev/null &
  else
    "$lsaver" "$day" "$i" "Teacher $i" "$rounds" "$((procs + 1))" "$work/go" >"$work/out.$i" 2>"$work/err.$i" &
  fi
  pids+=($!)
done
# Every saver waits for the signal before its first round; Wine's take seconds
# to start, so the signal comes once all of them say they are ready.
for _ in $(seq 900); do
  ready=0
  for ((i = 0; i < procs; i++)); do grep -q ready "$work/out.$i" 2>/dev/null && ready=$((ready + 1)); done
  ((ready == procs)) && break
  sleep 0.1
done
((ready == procs)) || echo "mixed-soak: only $ready of $procs savers were ready after 90 s; starting anyway"
started=$(date +%s%N)
touch "$work/go"
for p in "${pids[@]}"; do wait "$p"; done
pids=()
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

# What either kind writes alone: each block its saver's last round, in CRLF lines.
last=$((rounds - 1))
want="$work/want.sch"
{
  for ((i = 0; i < procs; i++)); do
    if ((last % 2 == 1)); then printf 'Teacher %d\r\n?round %d\r\n' "$i" "$last"; else printf -- '--AVAILABLE--\r\n?\r\n'; fi
  done
  printf 'Zoe Keeper\r\n?Staff meeting\r\n'
} >"$want"
same=1
cmp -s "$want" "$day" || same=0
records=$(grep -c $'^K1\t' "$work/$rel/history/25-03-03.log" 2>/dev/null) || records=0

cat "$work"/err.* | tr -d '\r' | sort | uniq -c | sed 's/^/   /'
cat "$work"/out.* | tr -d '\r' | awk -v procs="$procs" -v rounds="$rounds" -v ms="$elapsed_ms" -v same="$same" \
  -v records="$records" '
  /^saves=/ { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    saves += v["saves"]; refused += v["refused"]; lost += v["lost"]; unrecorded += v["unrecorded"]
    if (v["longest_wait_ms"] > longest) longest = v["longest_wait_ms"]; n++ }
  END {
    printf "saves made %d of %d in %.1f s, refused %d, lost %d; longest wait for the lock %d ms\n",
      saves, procs * rounds, ms / 1000, refused, lost, longest
    printf "final file %s what either kind writes alone\n", same ? "holds, byte for byte," : "DIFFERS from"
    want = procs * (rounds - 1)
    printf "history: %d records of %d changes; %d saves could not add theirs\n", records, want, unrecorded
    if (n != procs) printf "only %d of %d savers reported\n", n, procs
    exit (refused + lost + unrecorded > 0 || !same || records != want || n != procs) ? 1 : 0
  }'

#!/usr/bin/env bash
# Saving on a real SMB file server. A Samba server on the loopback address
# shares a folder; two "workstations" each mount it with their own SMB client
# (smbnetfs: FUSE over libsmbclient). Then:
#  1. N savers on each workstation save their own block of one day file, round
#     after round; every save must be made (none refused) and kept (none lost);
#  2. with a third argument above 0, that many trials of the kill test on the
#     share: savers killed at random moments leave every file old or new, and
#     the next save succeeds.
# Usage: scripts/smb-soak.sh [rounds=100] [savers per workstation=4] [kill trials=0]
# Exit 0 when nothing was refused or lost; skipped (exit 0, the reason printed)
# where Samba, the SMB client, FUSE or root is missing.
# Uses the build in $KELVO_BUILD_DIR (default: build), building what it needs.
set -uo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-100}
per=${2:-4}
trials=${3:-0}
build=${KELVO_BUILD_DIR:-build}

skip() { echo "smb-soak: skipped: $*"; exit 0; }
[ "$(id -u)" -eq 0 ] || skip "mounting an SMB share here needs root"
[ -e /dev/fuse ] || skip "there is no /dev/fuse"
for tool in smbd smbclient smbnetfs fusermount; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: samba smbclient smbnetfs fuse3)"
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_BUILD_TESTS=ON >/dev/null || exit 1
fi
targets=(--target kelvo_daysaver)
[ "$trials" -gt 0 ] && targets+=(--target tst_killedsaves)
cmake --build "$build" -j"$(nproc)" "${targets[@]}" >/dev/null || exit 1
saver=$(find "$build" -type f -name kelvo_daysaver -perm -u+x | head -n 1)

# --- the server and the two workstations ----------------------------------
smb=$(mktemp -d /tmp/kelvo-smb.XXXXXX)
root=$smb/export
mkdir -p "$root" "$smb"/{wsA,wsB,pid,lock,state,cache,home/.smb}
chmod 777 "$root"
smbd_pid=""
# Taking it all down must never wait on the share: a mount left in place while
# the server goes away makes every look into it hang, so the mounts go first
# (lazily, if busy), their clients are ended, and the removal stays on this
# disk.
pids=()
down() {
  trap - EXIT INT TERM
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  for w in wsA wsB; do
    fusermount -u "$smb/$w" 2>/dev/null || fusermount -u -z "$smb/$w" 2>/dev/null
  done
  pkill -KILL -f "smbnetfs $smb/" 2>/dev/null
  if [ -n "$smbd_pid" ]; then
    kill "$smbd_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$smbd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$smbd_pid" 2>/dev/null
    pkill -KILL -f "smbd -F --no-process-group -s $smb/" 2>/dev/null
  fi
  timeout 60 rm -rf --one-file-system "$smb" 2>/dev/null
  return 0
}
trap down EXIT
trap 'exit 1' INT TERM

# The SMB client reaches the standard port only; a server already there is
# not ours to use or stop.
port=445
if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then skip "another SMB server already listens on 127.0.0.1:$port"; fi
cat >"$smb/smb.conf" <<CONF
[global]
  interfaces = lo
  bind interfaces only = yes
  map to guest = Bad User
  server min protocol = SMB2
  disable netbios = yes
  log file = $smb/smbd.log
  pid directory = $smb/pid
  lock directory = $smb/lock
  state directory = $smb/state
  cache directory = $smb/cache
  private dir = $smb/state
[kelvo]
  path = $root
  read only = no
  guest ok = yes
  force user = root
CONF
# In a session of its own: the server signals its whole process group as it
# stops, which must not reach this script.
setsid smbd -F --no-process-group -s "$smb/smb.conf" >"$smb/smbd.out" 2>&1 &
smbd_pid=$!
up=0
for _ in $(seq 50); do
  smbclient -N //127.0.0.1/kelvo -c ls >/dev/null 2>&1 && { up=1; break; }
  sleep 0.2
done
[ "$up" -eq 1 ] || { cat "$smb/smbd.out" "$smb/smbd.log" 2>/dev/null | tail -5; skip "the Samba server did not start"; }

# Each workstation: its own smbnetfs with its own configuration, as a guest.
cp /etc/smbnetfs.conf "$smb/home/.smb/smbnetfs.conf" 2>/dev/null || : >"$smb/home/.smb/smbnetfs.conf"
{ echo 'auth "guest" ""'; echo "smb_query_browsers false"; } >>"$smb/home/.smb/smbnetfs.conf"
printf '[global]\n  client min protocol = SMB2\n' >"$smb/home/.smb/smb.conf"
chmod 600 "$smb/home/.smb/smbnetfs.conf"
for w in wsA wsB; do
  HOME=$smb/home smbnetfs "$smb/$w" -o "config=$smb/home/.smb/smbnetfs.conf" >/dev/null 2>&1 ||
    skip "smbnetfs could not mount the share"
done
shareA=$smb/wsA/127.0.0.1/kelvo
shareB=$smb/wsB/127.0.0.1/kelvo
for _ in $(seq 50); do [ -d "$shareA" ] && [ -d "$shareB" ] && break; sleep 0.2; done
[ -d "$shareA" ] && [ -d "$shareB" ] || skip "the share did not show on both workstations"

# --- 1. savers on both workstations ---------------------------------------
status=0
work=$smb/soak
mkdir -p "$work"
rel="labs/Lab One"
mkdir -p "$shareA/$rel"
procs=$((2 * per))
day="$rel/25-03-03.sch"
{
  for ((i = 0; i < procs; i++)); do printf -- '--AVAILABLE--\r\n?\r\n'; done
  printf 'Zoe Keeper\r\n?Staff meeting\r\n'
} >"$shareA/$day"

echo "== $per savers on each of 2 workstations x $rounds rounds saving one day on an SMB share"
for ((i = 0; i < procs; i++)); do
  ws=$shareA
  ((i % 2)) && ws=$shareB
  "$saver" "$ws/$day" "$i" "Teacher $i" "$rounds" "$((procs + 1))" "$work/go" >"$work/out.$i" 2>"$work/err.$i" &
  pids+=($!)
done
started=$(date +%s%N)
touch "$work/go"
for p in "${pids[@]}"; do wait "$p"; done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))

# The final file as the server holds it: each block its saver's last round.
last=$((rounds - 1))
final_lost=0
for ((i = 0; i < procs; i++)); do
  if ((last % 2 == 1)); then want="Teacher $i"$'\r\n'"?round $last"$'\r'; else want=$'--AVAILABLE--\r\n?\r'; fi
  got=$(sed -n "$((2 * i + 1)),$((2 * i + 2))p" "$root/$day")
  if [ "$got" != "$want" ]; then
    final_lost=$((final_lost + 1))
    # Which block and what it holds: the round it shows says which save was undone.
    echo "   block $i: expected $(printf '%q' "$want"), the file holds $(printf '%q' "$got")"
  fi
done
got=$(sed -n "$((2 * procs + 1)),$((2 * procs + 2))p" "$root/$day")
if [ "$got" != $'Zoe Keeper\r\n?Staff meeting\r' ]; then
  final_lost=$((final_lost + 1))
  echo "   block $procs (no saver's): the file holds $(printf '%q' "$got")"
fi

# Every save that changed its block added one record to the day's history: all
# but each saver's first round, which frees a block already free.
history="$root/$rel/history/25-03-03.log"
records=$(grep -c $'^K1\t' "$history" 2>/dev/null) || records=0

cat "$work"/err.* | sort | uniq -c | sed 's/^/   /'
awk -v procs="$procs" -v rounds="$rounds" -v ms="$elapsed_ms" -v final_lost="$final_lost" -v records="$records" '
  /^saves=/ { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    saves += v["saves"]; refused += v["refused"]; lost += v["lost"]; over += v["waits_over_1s"]
    unrecorded += v["unrecorded"]
    if (v["longest_wait_ms"] > longest) longest = v["longest_wait_ms"]; n++ }
  END {
    printf "saves made %d of %d in %.1f s (%.0f ms a save), refused %d\n", saves, procs * rounds, ms / 1000,
      saves ? ms / saves : 0, refused
    printf "lost: %d reported saved, then not in the file; %d blocks wrong in the final file\n", lost, final_lost
    printf "longest wait for the lock %d ms; waits over 1 s: %d\n", longest, over
    want = procs * (rounds - 1)
    printf "history: %d records of %d changes; %d saves could not add theirs\n", records, want, unrecorded
    if (n != procs) printf "only %d of %d savers reported\n", n, procs
    exit (refused + lost + final_lost + unrecorded > 0 || records != want || n != procs) ? 1 : 0
  }' "$work"/out.* || status=1

# --- 2. savers killed at random moments, on the share ---------------------
if [ "$trials" -gt 0 ]; then
  echo "== saving programs killed at random moments on the SMB share, $trials trials per file"
  test_bin=$(find "$build" -type f -name tst_killedsaves -perm -u+x | head -n 1)
  mkdir -p "$shareA/kill"
  KELVO_FIXTURE_ROOT=$shareA/kill KELVO_KILL_TRIALS=$trials QT_QPA_PLATFORM=offscreen "$test_bin" \
    >"$work/kill.log" 2>&1 || status=1
  grep -E '^(QINFO|FAIL|Totals)|Loc:|Actual|Expected' "$work/kill.log" |
    sed 's/^QINFO *: TestKilledSaves::killedSaveLeavesOldOrNew([^)]*) /   /'
fi
exit $status

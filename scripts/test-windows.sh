#!/usr/bin/env bash
# Runs every test program of the Windows cross build (scripts/build-windows.sh)
# under Wine, each with Qt's Windows platform on a virtual X display: Wine
# draws Windows' windows through X, while Qt's offscreen platform never leaves
# its event loop under Wine. Each program runs with the environment and the
# time limit CTest gives it, bounded by KELVO_WINE_TEST_TIMEOUT seconds (300),
# and its output is kept in <build>/wine-logs/. Fails when any test fails,
# the tests that drive windows (Kelvodesk's screens, Dayglass's window)
# included; KELVO_WINE_STRICT=0 only reports those, for a machine where Wine
# cannot hold a window's activation.
#
# Usage: scripts/test-windows.sh [build folder, default build-windows] [name pattern]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

build="$(realpath -m "${1:-build-windows}")"
pattern="${2:-}"
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "Windows tests skipped: no Windows build with tests in $build"
  exit 0
fi

scripts/install-deps.sh wine wine64 xvfb xauth python3
started=$SECONDS

source scripts/wine-env.sh "$build"
export KELVO_WINE_LOGS="$build/wine-logs"
rm -rf "$KELVO_WINE_LOGS"
mkdir -p "$KELVO_WINE_LOGS"

# One display for each test running at once: windows of two tests on one
# display would take each other's focus. Under Wine the screens' tests spend
# most of their time waiting for windows and messages, yet more of them at
# once than there are processors made them miss windows not yet active.
workers="${KELVO_WINE_JOBS:-$(nproc)}"
displays=()
prefixes=()
xvfb_pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for p in "${prefixes[@]}"; do WINEPREFIX="$p" wineserver -k 2>/dev/null || true; done
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap "exit 143" TERM INT
for i in $(seq "$workers"); do
  # Xvfb picks a free display and writes its number.
  numfile="$build/wine-display-$i"
  rm -f "$numfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  xvfb_pids+=($!)
  for _ in $(seq 100); do [ -s "$numfile" ] && break; sleep 0.1; done
  displays+=(":$(tr -d '[:space:]' <"$numfile")")
done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  DISPLAY="${displays[0]}" wineboot -i >/dev/null 2>&1
  wineserver -w
  echo "== Wine prefix made in $((SECONDS - started)) s"
fi
# Each display gets a Wine of its own (a prefix linked from the build's, and
# its server), and in it the windows live on a Wine desktop of the display's
# size, as on Windows, rather than each as a window of the X display. Without
# that desktop, Wine follows the X display's keyboard focus, which no window
# manager holds here: each list or menu shown and hidden moved it, and Wine
# made a moment later, from that stale news, the test's window inactive, which
# closes an open list (a choice lost) or sends a key nowhere. The desktop also
# spares the wait on a window manager the displays lack.
for i in "${!displays[@]}"; do
  p="$build/wine-$((i + 1))"
  rm -rf "$p"
  cp -al "$WINEPREFIX" "$p"
  prefixes+=("$p")
  # One server and its services for the whole run, rather than started and
  # ended with each test.
  WINEPREFIX="$p" DISPLAY="${displays[$i]}" wineserver -p
  WINEPREFIX="$p" DISPLAY="${displays[$i]}" \
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1 </dev/null
  WINEPREFIX="$p" DISPLAY="${displays[$i]}" \
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 </dev/null
  # Windows' dialog font is a sans serif face. Wine maps it to Tahoma, which
  # Wine here does not list (not even with Debian's fonts-wine installed), and
  # Qt then drew every screen in DejaVu Math TeX Gyre, whose tall glyphs reach
  # the corners of the labels: the look test's contrast check read the text
  # as its background. The face the Linux tests draw with stands in.
  for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma"; do
    WINEPREFIX="$p" DISPLAY="${displays[$i]}" wine reg add \
      'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /d "DejaVu Sans" /f \
      >/dev/null 2>&1 </dev/null
  done
done
prefix_done=$SECONDS

(cd "$build" && ctest --show-only=json-v1) >"$build/wine-tests.json"
status=0
python3 - "$build/wine-tests.json" "$pattern" "${displays[@]}" "${prefixes[@]}" <<'EOF' || status=$?
import json, os, re, signal, subprocess, sys, threading, time
from concurrent.futures import ThreadPoolExecutor

tests_file, pattern, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
# Each display with its own Wine prefix.
displays = list(zip(rest[:len(rest) // 2], rest[len(rest) // 2:]))
logs = os.environ["KELVO_WINE_LOGS"]
limit = int(os.environ.get("KELVO_WINE_TEST_TIMEOUT", "300"))
exit_grace = 20
tests = []
for t in json.load(open(tests_file))["tests"]:
    if pattern and not re.search(pattern, t["name"]):
        continue
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    env = dict(os.environ)
    for item in props.get("ENVIRONMENT", []):
        k, _, v = item.partition("=")
        env[k] = v
    env["QT_QPA_PLATFORM"] = "windows"
    tests.append((t["name"], t["command"], props.get("WORKING_DIRECTORY"), env,
                  min(limit, int(float(props.get("TIMEOUT", limit))))))

# The tests that drive windows: Kelvodesk's screens and Dayglass's window.
screens = re.compile(r"/tests/kelvodesk/|/tests/dayglass/tst_monitor\.exe$")
def drives_windows(command):
    return bool(screens.search(command.replace("\\", "/")))
# They take longest under Wine: begun first, none of them is left running
# alone at the end.
tests.sort(key=lambda t: not drives_windows(t[1][0]))
free = list(displays)
lock = threading.Lock()
totals = re.compile(rb"Totals: (\d+) passed, (\d+) failed, (\d+) skipped")

def run(test):
    name, command, cwd, env, timeout = test
    with lock:
        display = free.pop()
    env = dict(env, DISPLAY=display[0], WINEPREFIX=display[1])
    began = time.monotonic()
    # What a program under Wine writes to a pipe is lost: the test log goes to a file.
    report = os.path.join(logs, name + ".txt")
    if os.path.exists(report):
        os.remove(report)
    # Output to a file, not a pipe: a Wine service started meanwhile keeps
    # a pipe open long after the program has ended.
    console = os.path.join(logs, name + ".console")
    with open(console, "wb") as sink:
        p = subprocess.Popen(["wine"] + command + ["-o", "Z:" + report + ",txt", "-o", "Z:" + report[:-4] + ".xml,junitxml"], cwd=cwd, env=env,
                             stdout=sink, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             start_new_session=True)
        # Under Wine a test program that has finished its report now and then
        # never ends (seen with programs that start threads or processes, a
        # different one each run, each passing alone). Once the report is
        # finished, a program still there after a grace period is ended and
        # said to have hung at its exit, rather than holding the run.
        timed_out = hung_at_exit = False
        finished_at = None
        while p.poll() is None:
            now = time.monotonic()
            if now - began > timeout:
                timed_out = True
            elif finished_at is None:
                try:
                    if b"********* Finished testing" in open(report, "rb").read():
                        finished_at = now
                except OSError:
                    pass
            elif now - finished_at > exit_grace:
                hung_at_exit = True
            if timed_out or hung_at_exit:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
                break
            time.sleep(0.5)
    out = open(console, "rb").read()
    os.remove(console)
    seconds = time.monotonic() - began
    with lock:
        free.append(display)
    if os.path.exists(report):
        out = open(report, "rb").read() + out
    open(os.path.join(logs, name + ".log"), "wb").write(out)
    m = totals.search(out)
    counts = tuple(int(x) for x in m.groups()) if m else (0, 0, 0)
    if timed_out:
        verdict = f"TIMEOUT after {timeout} s"
    elif hung_at_exit and m and counts[1] == 0:
        verdict = "passed, hung at exit"
    elif p.returncode == 0 and m:
        verdict = "passed"
    else:
        verdict = f"FAILED (exit {p.returncode})"
    skips = [l.strip().decode(errors="replace") for l in out.splitlines() if l.startswith(b"SKIP")]
    fails = [l.strip().decode(errors="replace") for l in out.splitlines() if l.startswith(b"FAIL!")]
    print(f"{name:28} {verdict:22} {seconds:6.1f} s  {counts[0]} passed, {counts[1]} failed, {counts[2]} skipped",
          flush=True)
    for l in fails[:5]:
        print("    " + l, flush=True)
    return name, verdict, counts, skips

with ThreadPoolExecutor(len(displays)) as pool:
    results = list(pool.map(run, tests))

bad = [r for r in results if not r[1].startswith("passed")]
# Every failure counts; KELVO_WINE_STRICT=0 only reports those of the tests
# that drive windows.
strict = os.environ.get("KELVO_WINE_STRICT", "1") != "0"
commands = {t[0]: t[1][0] for t in tests}
advisory = [r for r in bad if not strict and drives_windows(commands[r[0]])]
hung = [r[0] for r in results if r[1] == "passed, hung at exit"]
cases = [sum(r[2][i] for r in results) for i in range(3)]
print(f"\nUnder Wine: {len(results) - len(bad)} of {len(results)} test programs passed; "
      f"cases: {cases[0]} passed, {cases[1]} failed, {cases[2]} skipped")
for name, _, _, skips in results:
    for s in skips:
        print(f"  {name}: {s}")
if hung:
    print(f"  passed, but Wine did not end them after their report ({exit_grace} s): {', '.join(hung)}")
for name, verdict, _, _ in bad:
    note = " (a screen's test: reported, not failing the run)" if any(a[0] == name for a in advisory) else ""
    print(f"  {name}: {verdict}{note} (log: {os.path.join(logs, name + '.log')})")
sys.exit(1 if len(bad) > len(advisory) else 0)
EOF
echo "== Windows tests: prefix $((prefix_done - started)) s, tests $((SECONDS - prefix_done)) s"
exit $status

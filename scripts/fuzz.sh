#!/usr/bin/env bash
# Builds a libFuzzer target for every reader of a stored file (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for the given
# number of seconds (20 by default), two at a time on a two-core machine.
# Each starts from its checked-in seeds in fuzz/corpus/<target>/ and keeps what
# it finds in build-fuzz/, so the checked-in corpus never grows by itself.
# A crash, a sanitizer report, a leak or one input taking over a second fails
# the run; the input is left in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="$(nproc)"

# The compiler is chosen once, when the tree is first configured.
compiler=()
[ -f build-fuzz/CMakeCache.txt ] || compiler=(-DCMAKE_CXX_COMPILER=clang++-14)
# The library's files a few at a time as one, as in the other CI builds.
cmake -S . -B build-fuzz "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON \
      -DKELVO_BUILD_TESTS=OFF -DKELVO_BUILD_FUZZERS=ON > /dev/null
cmake --build build-fuzz -j"$jobs" --target kelvo_fuzzers

source scripts/sanitizer-options.sh
# The readers read files: a scratch folder in memory keeps a busy disk from
# passing for a reader that hangs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mapfile -t targets < build-fuzz/fuzz-targets.txt

run_one() {
    local t="$1" work="build-fuzz/work/$1" findings="build-fuzz/findings/$1"
    rm -rf "$work" "$findings"
    mkdir -p "$work" "$findings" build-fuzz/logs
    local rc=0
    "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
        -print_final_stats=1 -dict=fuzz/kelvo.dict -artifact_prefix="$findings/" "$work" "fuzz/corpus/$t" \
        > "build-fuzz/logs/$t.log" 2>&1 || rc=$?
    echo "$rc" > "build-fuzz/logs/$t.rc"
}

for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$t" &
done
wait

failed=()
for t in "${targets[@]}"; do
    [ "$(cat "build-fuzz/logs/$t.rc" 2>/dev/null)" = 0 ] || failed+=("$t")
done

printf '%-16s %12s %10s  %s\n' target inputs exec/s result
for t in "${targets[@]}"; do
    log="build-fuzz/logs/$t.log"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    result=ok
    [[ " ${failed[*]} " == *" $t "* ]] && result="FAILED (build-fuzz/findings/$t/)"
    printf '%-16s %12s %10s  %s\n' "$t" "${runs:--}" "${rate:--}" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
    for t in "${failed[@]}"; do
        echo "---- $t"
        tail -n 40 "build-fuzz/logs/$t.log"
    done
    exit 1
fi

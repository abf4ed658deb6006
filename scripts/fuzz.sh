#!/usr/bin/env bash
# Fuzzes the parsers of outside input for real:
#   scripts/fuzz.sh TARGET|all [SECONDS]
# builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ (installing clang from Debian when missing), runs one target or all of them for
# SECONDS each (default 300) over a working copy of tests/fuzz/corpus/<target>/, and keeps each
# input that crashes, hangs or breaks a round trip as tests/fuzz/findings/<target>/<name>: a
# regression file to move into the corpus folder with its fix. FUZZ_PARALLEL=N runs N targets
# at a time (default 1); FUZZ_BUILD_JOBS sets the build's jobs (default 3).
set -euo pipefail

target="${1:?usage: scripts/fuzz.sh TARGET|all [SECONDS]}"
seconds="${2:-300}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
corpus="$root/tests/fuzz/corpus"
findings="$root/tests/fuzz/findings"
jobs="${FUZZ_BUILD_JOBS:-3}"

missing=()
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DLUMICADE_FUZZ=ON -DLUMICADE_BENCH=OFF >/dev/null

if [ "$target" = all ]; then
    targets=()
    for d in "$corpus"/*/; do targets+=("$(basename "$d")"); done
else
    targets=("$target")
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One target: its log is build-fuzz/fuzz-<target>.log; the last lines give the executions
# and the findings.
run_one() {
    local t="$1"
    local work="$build/corpus/$t"
    mkdir -p "$work" "$findings/$t"
    cp -n "$corpus/$t"/* "$work"/ 2>/dev/null || true
    # -fork keeps going after a finding; each one is written to the findings folder.
    "$build/fuzz/fuzz_$t" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="$findings/$t/" >"$build/fuzz-$t.log" 2>&1 || true
    rmdir "$findings/$t" 2>/dev/null || true
    echo "== $t: $(grep -E '^#[0-9]+:' "$build/fuzz-$t.log" | tail -n 1)"
    grep -E "FINDING|SUMMARY" "$build/fuzz-$t.log" | sort | uniq -c || true
}

parallel="${FUZZ_PARALLEL:-1}"
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_one "$t" &
done
wait

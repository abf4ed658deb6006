#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly (each benchmark for the least time it
# takes), and each probe once on a small file, so that a benchmark that fails, aborts or reports
# an error is seen at once, not on the day someone measures with it:
#   scripts/bench-smoke.sh [BUILD]      (default: build/, as scripts/setup.sh test leaves it)
# Each program runs with a private temporary folder of its own, several at a time
# (LUMICADE_JOBS, default: half the cores); the output of one that fails is printed whole.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench"
jobs="${LUMICADE_JOBS:-$(( ($(nproc) + 1) / 2 ))}"
[ -d "$bench" ] || { echo "no benchmarks in $bench: build with -DLUMICADE_BENCH=ON" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A small file for each probe: a tag file of two rows, and a file that is no project.
printf 'Tag Name,Data Type\r\nPUMP_RUN,Discrete\r\n' >"$work/tags.csv"
printf 'not a project\n' >"$work/not-a-project.lcm"

runs=()
for program in "$bench"/bench_*; do
    [ -x "$program" ] && runs+=("$program --benchmark_min_time=0.001")
done
runs+=("$bench/import_probe tags $work/tags.csv" "$bench/project_open_probe $work/not-a-project.lcm")

# Runs one command line in a temporary folder of its own; prints one line, and the program's
# output where it failed.
run_one() {
    local line="$1" name tmp rc=0
    name="$(basename "${line%% *}")"
    tmp="$(mktemp -d "$work/run.XXXXXX")"
    local started=$SECONDS
    TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen timeout 900 $line >"$tmp.log" 2>&1 || rc=$?
    # A benchmark that reports an error (Google Benchmark prints "ERROR OCCURRED") still lets
    # its program end with 0: it did not run.
    if [ "$rc" -eq 0 ] && grep -q 'ERROR OCCURRED' "$tmp.log"; then
        echo "FAILED: $name (a benchmark reported an error after $((SECONDS - started)) s):"
        sed 's/^/    /' "$tmp.log"
        return 1
    fi
    if [ "$rc" -eq 0 ]; then
        echo "ran: $name ($((SECONDS - started)) s)"
    else
        echo "FAILED: $name (exit $rc after $((SECONDS - started)) s):"
        sed 's/^/    /' "$tmp.log"
        return 1
    fi
}
export -f run_one
export work

failed=0
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} || failed=1
total=${#runs[@]}
if [ "$failed" -ne 0 ]; then
    echo "bench smoke: a benchmark program failed (above)"
    exit 1
fi
echo "bench smoke: $total programs ran to their end"

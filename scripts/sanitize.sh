#!/usr/bin/env bash
# Runs tests under AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/sanitize.sh [AREA...|all]
# builds with -fsanitize=address,undefined in build-asan/ and runs the test executable of each
# AREA (build-asan/tests/test_<AREA>; default: editors; fuzz_<name> replays that fuzz target's
# corpus), or with "all" builds everything and
# runs the whole suite through ctest (the fuzz corpora and the journeys included). Any sanitizer
# report fails its test.
# SANITIZE_BUILD_JOBS sets the build's jobs (default 3), SANITIZE_TEST_JOBS the test jobs
# (default 4). CC=clang CXX=clang++ makes a fresh build-asan/ with clang.
set -euo pipefail

areas=("$@")
[ ${#areas[@]} -gt 0 ] || areas=(editors)
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
jobs="${SANITIZE_BUILD_JOBS:-3}"
test_jobs="${SANITIZE_TEST_JOBS:-4}"

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
link="-fsanitize=address,undefined"
# clang puts its sanitizer runtime into programs only, and the plug-ins link with
# --no-undefined: with clang every part links the runtime's shared library instead.
if "${CXX:-c++}" --version 2>/dev/null | grep -q clang; then
    runtime="$(dirname "$("${CXX:-c++}" -print-file-name=libclang_rt.asan-x86_64.so)")"
    link="$link -shared-libsan -Wl,-rpath,$runtime"
fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" \
    -DCMAKE_SHARED_LINKER_FLAGS="$link" \
    -DCMAKE_MODULE_LINKER_FLAGS="$link" \
    -DLUMICADE_FUZZ=OFF -DLUMICADE_BENCH=OFF >/dev/null
if [ "${areas[0]}" = all ]; then
    cmake --build "$build" -j "$jobs"
else
    targets=()
    for a in "${areas[@]}"; do
        case "$a" in fuzz_*) targets+=("$a") ;; *) targets+=("test_$a") ;; esac
    done
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi

export QT_QPA_PLATFORM=offscreen
# Leak reports are left out: Qt and the plug-in loader keep memory to the end on purpose.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cd "$build"
if [ "${areas[0]}" = all ]; then
    ctest -j "$test_jobs" --output-on-failure
    exit
fi
failed=0
for a in "${areas[@]}"; do
    case "$a" in
    fuzz_*)
        echo "== $a"
        "$build/fuzz/$a" "$root/tests/fuzz/corpus/${a#fuzz_}" || failed=1 ;;
    *)
        echo "== test_$a"
        # The journeys are built beside the program (bin/), where they find its plug-ins.
        exe="$build/tests/test_$a"
        [ -x "$exe" ] || exe="$build/bin/test_$a"
        "$exe" || failed=1 ;;
    esac
done
exit $failed

#!/usr/bin/env bash
# Installs what is missing, builds, and then starts the editor ("run", an optimized build in
# build-release/) or runs every test ("test", a Debug build in build/); "build" only builds
# build/; "clang" builds the program and the fuzz targets with clang in build-clang/
# (the compiler of scripts/fuzz.sh, held to by CI). Safe to run again: installed packages and
# the build are reused. LUMICADE_JOBS sets the build's and the tests' jobs (default: nproc).
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMICADE_BUILD_DIR:-$root/build}"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-5compat-dev
          zlib1g-dev libxxhash-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core ccache unzip
          libxlsxwriter-dev libgsf-1-dev libexpat1-dev libzip-dev python3-openpyxl
          poppler-utils adwaita-icon-theme qt6-svg-dev libx11-dev qt6-tools-dev
          qt6-documentation-tools libqt6help6 libqt6sql6-sqlite python3-xlwt clang xvfb openbox
          adwaita-qt6)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

export CCACHE_BASEDIR="$root"
# Worktrees and fresh clones share the cache: the compile folder is not part of the key.
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
jobs="${LUMICADE_JOBS:-$(nproc)}"

if [ "$mode" = clang ]; then
    clang_build="$root/build-clang"
    cmake -S "$root" -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMICADE_BENCH=OFF >/dev/null
    cmake --build "$clang_build" -j "$jobs" --target lumicade fuzz_targets
    exit
fi

if [ "$mode" = run ]; then
    # The program a user starts is built with optimizations, in a folder of its own
    # (build-release/, or LUMICADE_RUN_BUILD_DIR), without the tests and the benchmarks; the
    # tests keep their Debug build in build/.
    run_build="${LUMICADE_RUN_BUILD_DIR:-$root/build-release}"
    cmake -S "$root" -B "$run_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMICADE_TESTS=OFF \
        -DLUMICADE_BENCH=OFF >/dev/null
    cmake --build "$run_build" -j "$jobs"
    exec "$run_build/bin/lumicade" "${@:2}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$jobs"

# The checks of how windows are placed on a real screen (they skip offscreen).
look_checks='^ShowRoadWindows[.]'

case "$mode" in
    test)
        cd "$build"
        log="$(mktemp)"
        xsession=""
        trap 'rm -f "$log"; [ -z "$xsession" ] || kill $xsession 2>/dev/null || true' EXIT
        # Starts an X session of its own, a screen of $1 (WIDTHxHEIGHT) with the openbox window
        # manager, and points DISPLAY at it.
        start_x_session() {
            local d=90
            while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
            Xvfb ":$d" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
            xsession="$xsession $!"
            for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
            export DISPLAY=":$d"
            openbox >/dev/null 2>&1 &
            xsession="$xsession $!"
            sleep 1
        }
        rc=0
        QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure -j "$jobs" \
            -E "$look_checks" | tee "$log" || rc=$?
        # The look checks place real windows: they run one at a time in an X session with a
        # window manager (the user's display, or a screen of 1280x800 of their own) at scale 1
        # and 1.25, then at scale 1 on a small screen of 1024x768 of their own.
        [ -n "${DISPLAY:-}" ] || start_x_session 1280x800
        shots="$build/look-shots"
        mkdir -p "$shots"
        LUMICADE_ROAD_SHOTS="$shots/road" LUMICADE_LOOK_PLATFORM=xcb \
            ctest --no-tests=error --output-on-failure -R "$look_checks" | tee -a "$log" || rc=$?
        start_x_session 1024x768
        LUMICADE_ROAD_SHOTS="$shots/road-1024x768" LUMICADE_LOOK_PLATFORM=xcb \
            ctest --no-tests=error --output-on-failure -R "$look_checks" -E 'Scale1[.]25' \
            | tee -a "$log" || rc=$?
        # There the plug-ins' settings dialogs once more at scale 1.25 (819x614): the tallest
        # of them does not fit unless it is fitted to the screen.
        QT_SCALE_FACTOR=1.25 LUMICADE_ROAD_SHOTS="$shots/road-1024x768" LUMICADE_LOOK_PLATFORM=xcb \
            ctest --no-tests=error --output-on-failure -R "${look_checks}EveryPlugins" \
            | tee -a "$log" || rc=$?
        # The windows of the main roads on a wide, low screen: 1920x1080 at scale 1.5 (1280x720).
        start_x_session 1920x1080
        QT_SCALE_FACTOR=1.5 LUMICADE_ROAD_SHOTS="$shots/road-1920x1080" LUMICADE_LOOK_PLATFORM=xcb \
            ctest --no-tests=error --output-on-failure -R "${look_checks}EachWindowOfTheMainRoads" \
            | tee -a "$log" || rc=$?
        # Then all of them in a dark style of larger controls (Adwaita-Dark) at scale 1.25 on a
        # screen of 1280x800: the windows are largest for the screen there.
        start_x_session 1280x800
        QT_SCALE_FACTOR=1.25 QT_STYLE_OVERRIDE=Adwaita-Dark LUMICADE_ROAD_SHOTS="$shots/road-dark" \
            LUMICADE_LOOK_PLATFORM=xcb \
            ctest --no-tests=error --output-on-failure -R "$look_checks" -E 'Scale1[.]25' \
            | tee -a "$log" || rc=$?
        # A skipped test did not check what it claims: offscreen, where the look checks do not
        # run, none may skip, and the look checks may not skip in their X sessions.
        skipped="$(grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)"
        if [ -n "$skipped" ]; then
            echo "Skipped tests:"
            echo "$skipped"
            [ "$rc" -ne 0 ] || rc=1
        fi
        exit "$rc"
        ;;
    build)
        ;;
    *)
        echo "usage: $0 [run|test|build|clang]" >&2
        exit 2
        ;;
esac

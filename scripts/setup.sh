#!/usr/bin/env bash
# Installs what is missing, builds, and then starts the editor ("run") or runs every
# test ("test"). Safe to run again: installed packages and the build are reused.
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMICADE_BUILD_DIR:-$root/build}"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-5compat-dev
          zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core ccache unzip
          libxlsxwriter-dev libfreexl-dev libgsf-1-dev libexpat1-dev libzip-dev python3-openpyxl poppler-utils
          adwaita-icon-theme qt6-svg-dev libx11-dev qt6-tools-dev qt6-documentation-tools
          libqt6help6 libqt6sql6-sqlite python3-xlwt)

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
jobs="$(nproc)"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$jobs"

case "$mode" in
    run)
        exec "$build/bin/lumicade" "${@:2}"
        ;;
    test)
        cd "$build"
        log="$(mktemp)"
        trap 'rm -f "$log"' EXIT
        rc=0
        QT_QPA_PLATFORM=offscreen ctest --no-tests=error --output-on-failure -j "$jobs" \
            | tee "$log" || rc=$?
        # A skipped test did not check what it claims. Only the Show tests may skip: they show
        # windows for a person and skip unless LUMICADE_SHOW (or LUMICADE_SHOW_PDF) asks.
        skipped="$(grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" \
            | grep -vE ' - ([^ ]*[./])?Show[^ ]* \(Skipped\)$' || true)"
        if [ -n "$skipped" ]; then
            echo "Skipped tests that are not Show tests:"
            echo "$skipped"
            [ "$rc" -ne 0 ] || rc=1
        fi
        exit "$rc"
        ;;
    build)
        ;;
    *)
        echo "usage: $0 [run|test|build]" >&2
        exit 2
        ;;
esac

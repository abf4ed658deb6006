#!/usr/bin/env bash
# check-install.sh BUILD ROOT: installs BUILD under ROOT (as DESTDIR, prefix /usr/local) and
# checks what lands where.
set -euo pipefail
build="$1"
root="$2"
prefix=/usr/local
rm -rf "$root"
mkdir -p "$root"
DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >/dev/null
p="$root$prefix"
folder="$p/lib/lumicade"
fail() { echo "FAIL: $*"; exit 1; }

[ -L "$p/bin/lumicade" ] || fail "bin/lumicade is not a link to the program"
[ "$(readlink -f "$p/bin/lumicade")" = "$folder/lumicade" ] || fail "bin/lumicade does not lead to $folder/lumicade"
# An uninstall removes what the install manifest lists: the link too.
grep -qE "^($root)?$prefix/bin/lumicade\$" "$build/install_manifest.txt" ||
    fail "the install manifest does not list bin/lumicade"
[ -x "$folder/lumicade" ] || fail "no program in $folder"
for d in PLC_DLLs PLC_Drivers Firmware; do
    [ -d "$folder/$d" ] || fail "no $d folder beside the program"
done
[ -f "$folder/license.rtf" ] || fail "no licence beside the program"
[ -s "$folder/lumicade.qch" ] && [ -s "$folder/lumicade.qhc" ] || fail "no help file beside the program"

built=$(find "$build/bin/PLC_DLLs" -name '*.so' | wc -l)
installed=$(find "$folder/PLC_DLLs" -name '*.so' | wc -l)
[ "$built" -gt 0 ] && [ "$installed" -eq "$built" ] || fail "$installed of $built plug-ins installed"

desktop="$p/share/applications/lumicade.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=lumicade %f' "$desktop" || fail "the desktop entry does not start lumicade"
grep -qx 'Icon=lumicade' "$desktop" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry not valid"
fi
icon="$p/share/icons/hicolor/scalable/apps/lumicade.svg"
[ -f "$icon" ] || fail "no icon"
grep -q '<svg' "$icon" || fail "the icon is not an SVG"

# The program and every plug-in load the installed shared library, none from the build tree.
for f in "$folder/lumicade" "$folder"/PLC_DLLs/*.so; do
    libs=$(ldd "$f")
    if grep -q 'not found' <<<"$libs"; then fail "$f: a library is not found"; fi
    toolbox=$(sed -n 's/^[[:space:]]*libtoolbox.so => \(.*\) (0x.*/\1/p' <<<"$libs")
    [ -n "$toolbox" ] && [ "$(readlink -f "$toolbox")" = "$folder/libtoolbox.so" ] ||
        fail "$f does not load $folder/libtoolbox.so"
    if readelf -d "$f" | grep -E 'RPATH|RUNPATH' | grep -qF "$build"; then
        fail "$f looks for libraries in the build tree"
    fi
done
echo "installed under $p"

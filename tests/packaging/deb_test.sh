#!/usr/bin/env bash
# Builds the Debian package, installs it into an empty root of its own (not the machine's),
# starts Quorvane from its desktop entry under Xvfb on a virtual sensor, then removes the
# package and checks that nothing of it is left.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/package/quorvane_*.deb)

root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg_in_root=(dpkg --root="$root" --force-not-root --force-script-chrootless)
# The root holds no libraries: their packages are the machine's.
"${dpkg_in_root[@]}" --force-depends -i "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }

entry="$root/usr/share/applications/org.quorvane.Quorvane.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
mkdir -p "$work/setup" "$work/data" "$work/pictures" "$work/runtime"
# A runtime folder of its own: the single-instance guard must not meet a Quorvane that
# another test starts at the same time (the second instance would hand over and end).
chmod 700 "$work/runtime"
printf '[Settings]\nFirstTimeAt=01/01/26 00:00:00\nQuickHelp=0\n' >"$work/setup/QuorvaneCfg.INI"
# Started as the desktop would: by the entry's command, found on the PATH.
PATH="$root/usr/bin:$PATH" QUORVANE_SETUP_DIR="$work/setup" QUORVANE_DATA_DIR="$work/data" \
    XDG_RUNTIME_DIR="$work/runtime" \
    ASAN_OPTIONS=detect_leaks=0 \
    timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
    $exec_line --simulate wifi-temperature --screenshot-tabs "$work/pictures" \
    >"$work/run.log" 2>&1 || true
if [ ! -e "$work/pictures/setup-tsSensor.png" ] ||
    ! grep -q "Found USB Programmer" "$work/data/OutputLog.txt"; then
    echo "Quorvane did not start from its desktop entry:" >&2
    cat "$work/run.log" "$work/data/OutputLog.txt" >&2 2>/dev/null || true
    exit 1
fi

# Carbelin from its entry: it runs until closed, so it is ended once it has found the cable.
carbelin_exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/org.quorvane.Carbelin.desktop")
mkdir -p "$work/carbelin-setup" "$work/carbelin-data"
printf '[Settings]\nQuickHelp=0\n' >"$work/carbelin-setup/carbelin.INI"
PATH="$root/usr/bin:$PATH" CARBELIN_SETUP_DIR="$work/carbelin-setup" \
    CARBELIN_DATA_DIR="$work/carbelin-data" XDG_RUNTIME_DIR="$work/runtime" \
    ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" $carbelin_exec --simulate co2 \
    >"$work/carbelin.log" 2>&1 &
carbelin_pid=$!
for _ in $(seq 1 120); do
    grep -qs "Found USB Programmer" "$work/carbelin-data/OutputLog.txt" && break
    sleep 0.5
done
pkill -TERM -P "$carbelin_pid" 2>/dev/null || true
pkill -TERM -f "$root/usr/bin/carbelin" 2>/dev/null || true
wait "$carbelin_pid" 2>/dev/null || true
if ! grep -q "Found USB Programmer" "$work/carbelin-data/OutputLog.txt" 2>/dev/null; then
    echo "Carbelin did not start from its desktop entry:" >&2
    cat "$work/carbelin.log" "$work/carbelin-data/OutputLog.txt" >&2 2>/dev/null || true
    exit 1
fi

"${dpkg_in_root[@]}" -r quorvane >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; exit 1; }
# Everything but dpkg's own records must be gone.
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o -type f -print)
if [ -n "$left" ]; then
    echo "files left after removal:" >&2
    echo "$left" >&2
    exit 1
fi
echo "package installed, started from its desktop entry and removed cleanly"

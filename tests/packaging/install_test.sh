#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a package would, and checks that everything
# lands where the desktop looks for it and that the installed programs run from there.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/quorvane bin/carbelin bin/quorvane-cli \
    lib/quorvane/sensor-sim lib/quorvane/discovery-responder \
    share/applications/org.quorvane.Quorvane.desktop share/icons/hicolor/scalable/apps/quorvane.svg \
    share/applications/org.quorvane.Carbelin.desktop share/icons/hicolor/scalable/apps/carbelin.svg \
    share/metainfo/org.quorvane.Quorvane.metainfo.xml share/metainfo/org.quorvane.Carbelin.metainfo.xml \
    share/quorvane/help/index.html lib/udev/rules.d/70-quorvane-programmer.rules; do
    if [ ! -e "$prefix/$file" ]; then
        echo "missing after install: $file" >&2
        exit 1
    fi
done

# Each desktop entry starts a program that was installed.
for entry in "$prefix"/share/applications/*.desktop; do
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$prefix/bin/${exec_line%% *}" ] || { echo "Exec=$exec_line is not installed" >&2; exit 1; }
done

"$prefix/bin/quorvane-cli" --version | grep -q "^quorvane-cli "
echo "installed and runs from $prefix"

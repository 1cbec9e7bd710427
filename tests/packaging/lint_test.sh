#!/usr/bin/env bash
# Lints the Debian packages as a distribution would: lintian shows no error or warning that
# packaging/debian/*.lintian-overrides do not explain, the test tools are in a package
# of their own that the programs' package does not need, appstreamcli accepts the metainfo
# and desktop-file-validate the desktop entries, and each metainfo names an installed entry.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
main=$(ls "$work"/package/quorvane_*.deb)
tools=$(ls "$work"/package/quorvane-tools_*.deb)

dpkg-deb -c "$main" >"$work/main.list"
dpkg-deb -c "$tools" >"$work/tools.list"
if dpkg-deb -f "$main" Depends | grep quorvane-tools; then
    fail "quorvane depends on quorvane-tools"
fi
if grep -E 'sensor-sim|discovery-responder' "$work/main.list"; then
    fail "a test tool is in the programs' package"
fi
for tool in sensor-sim discovery-responder; do
    grep -q "\./usr/lib/quorvane/$tool\$" "$work/tools.list" || fail "$tool is not in quorvane-tools"
done

# Overrides are shipped in the package, so lintian reads them from there.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$main" "$tools" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian"
fi

dpkg-deb -x "$main" "$work/root"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
desktop-file-validate "$work"/root/usr/share/applications/*.desktop || fail "desktop-file-validate"
for metainfo in "$work"/root/usr/share/metainfo/*.metainfo.xml; do
    id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
    entry=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
    [ "$entry" = "$id.desktop" ] || fail "$metainfo: launchable $entry is not $id.desktop"
    [ -e "$work/root/usr/share/applications/$entry" ] || fail "$metainfo: $entry is not installed"
done
echo "packages lint clean; metainfo and desktop entries valid"

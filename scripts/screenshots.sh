#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: Quorvane on a virtual sensor under Xvfb, every Setup
# tab after a Retrieve; the Status page and the Available Networks dialog after a Status and a
# scan of a virtual sensor. Extra arguments choose another scenario (default: wifi-temperature).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)" --target quorvane query-screenshots

scenario=${1:-wifi-temperature}
# Settings and logs of this run stay out of the user's folders.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QUORVANE_SETUP_DIR="$work/setup" QUORVANE_DATA_DIR="$work/data" \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/quorvane" --simulate "$scenario" --screenshot-tabs docs/screenshots
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/query-screenshots" docs/screenshots

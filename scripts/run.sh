#!/usr/bin/env bash
# Sets up, builds and starts Quorvane on a virtual sensor, so it can be tried without hardware.
# Extra arguments go to Quorvane (for example --port /dev/ttyUSB0 for a real cable).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)" --target quorvane quorvane-cli

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
    args=(--simulate wifi-temperature)
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop session found: starting Quorvane under Xvfb."
    exec xvfb-run -a "$build_dir/apps/quorvane/quorvane" "${args[@]}"
fi
exec "$build_dir/apps/quorvane/quorvane" "${args[@]}"

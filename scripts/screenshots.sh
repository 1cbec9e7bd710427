#!/usr/bin/env bash
# Takes the pictures in docs/screenshots: Quorvane on virtual sensors under Xvfb, every Setup
# tab after a Retrieve, the keyboard focus on the Network tab and the option dialogs. Each tab
# is pictured on a sensor that has it: the Wi-Fi temperature sensor for most, an extended
# sensor for its I/O definition, a Digi sensor for the Radio tab, and sensors with passwords
# and CCX with those options on. Then the Status page and the Available Networks dialog after
# a Status and a scan, the connect-time test's chart after 20 cycles, the compare view, the
# Discover window with played devices (broadcast inside a private network namespace, loopback
# only, or asking 127.0.0.1 alone where the machine allows no namespace), and Carbelin's pages
# on the virtual CO2 sensor.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)" --target quorvane query-screenshots \
    tools-screenshots compare-screenshot discover-screenshot carbelin-screenshots \
    desktop-screenshots

out=docs/screenshots
# Settings and logs of these runs stay out of the user's folders.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# picture SCENARIO "SETTINGS LINES" FILE...: one run; the listed pictures are kept ("all"
# keeps every one; FILE=NAME keeps FILE as NAME). SCREEN gives the screen's size.
picture() {
    local scenario=$1 settings=$2
    shift 2
    local run="$work/$scenario"
    mkdir -p "$run/setup" "$run/pictures"
    printf '[Settings]\nFirstTimeAt=01/01/26 00:00:00\nQuickHelp=0\n%b' "$settings" \
        >"$run/setup/QuorvaneCfg.INI"
    QUORVANE_SETUP_DIR="$run/setup" QUORVANE_DATA_DIR="$run/data" \
        xvfb-run -a -s "-screen 0 ${SCREEN:-1280x1024}x24" \
        "$build_dir/apps/quorvane/quorvane" --simulate "$scenario" \
        --screenshot-tabs "$run/pictures"
    if [ "$1" = all ]; then
        cp "$run/pictures"/*.png "$out"/
    else
        for file in "$@"; do
            cp "$run/pictures/${file%%=*}" "$out/${file#*=}"
        done
    fi
}

mkdir -p "$out"
picture wifi-temperature "" all
picture wifi-extended-dual-fa "" setup-tsIODefinition.png
picture digi-xsc "RadioType=2\n" setup-tsRadio.png
picture wifi-password "EnablePassword=1\n" setup-tsPassword.png
picture wifi-ccx "UseDisplayCCX=1\nEnableCCX=1\n" setup-tsCCX.png
picture wifi-analog "" setup-tsAlarm.png=alarm-analog.png
picture wifi-dual-analog "" setup-tsAlarm.png=alarm-dual.png
picture wifi-analog-counter "" setup-tsAlarm-2.png=alarm-contact.png
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/query-screenshots" "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/tools-screenshots" "$out"
if unshare -n true 2>/dev/null; then
    sh tests/discovery/run_in_netns.sh xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$build_dir/apps/quorvane/discover-screenshot" "$out"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$build_dir/apps/quorvane/discover-screenshot" "$out" --loopback
fi
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/compare-screenshot" "$out/compare-view.png"
# Carbelin's pages on the virtual CO2 sensor, its settings and logs in the work folder.
mkdir -p "$work/carbelin"
CARBELIN_SETUP_DIR="$work/carbelin/setup" CARBELIN_DATA_DIR="$work/carbelin/data" \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/carbelin/carbelin-screenshots" "$out"
# The help window, and under a dark palette the alarm pages and the network extras.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/desktop-screenshots" help "$out/help-window.png"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/apps/quorvane/desktop-screenshots" help "$out/help-window-dark.png" --dark
# dark_picture SCENARIO FILE=NAME...: one run under the dark palette, as picture does.
dark_picture() {
    local scenario=$1 run="$work/dark-$1"
    shift
    mkdir -p "$run/setup" "$run/pictures"
    printf '[Settings]\nFirstTimeAt=01/01/26 00:00:00\nQuickHelp=0\n' >"$run/setup/QuorvaneCfg.INI"
    QUORVANE_SETUP_DIR="$run/setup" QUORVANE_DATA_DIR="$run/data" \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$build_dir/apps/quorvane/desktop-screenshots" tabs "$run/pictures" "$scenario" --dark
    for file in "$@"; do
        cp "$run/pictures/${file%%=*}" "$out/${file#*=}"
    done
}
dark_picture wifi-analog setup-tsAlarm.png=alarm-analog-dark.png \
    dialog-network-more.png=dialog-network-more-dark.png setup-tsNetwork.png=main-window-dark.png
dark_picture wifi-dual-analog setup-tsAlarm.png=alarm-dual-dark.png
dark_picture wifi-analog-counter setup-tsAlarm-2.png=alarm-contact-dark.png
# At 150 % scaling: the main window and a dialog, to check that texts still fit.
(
    export QT_SCALE_FACTOR=1.5
    picture wifi-temperature "" setup-tsSensor.png=main-window-150.png
    xvfb-run -a -s "-screen 0 1920x1600x24" \
        "$build_dir/apps/quorvane/compare-screenshot" "$out/compare-view-150.png"
)
# At 125 % on a 1366 x 768 screen and at 200 % on a 1920 x 1080 one, both smaller than the
# designed window: it opens within the screen and its pages scroll.
(
    export QT_SCALE_FACTOR=1.25 SCREEN=1366x768
    picture wifi-temperature "" setup-tsNetwork.png=main-window-125.png
)
(
    export QT_SCALE_FACTOR=2 SCREEN=1920x1080
    picture wifi-temperature "" setup-tsNetwork.png=main-window-200.png
)

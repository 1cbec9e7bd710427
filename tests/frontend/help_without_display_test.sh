#!/bin/sh
# quorvane --help / --version and carbelin --help / --version answer without a display: no
# DISPLAY, no WAYLAND_DISPLAY and no QT_QPA_PLATFORM, where making the application would fail.
# usage: help_without_display_test.sh QUORVANE CARBELIN
fail() { echo "FAIL: $*" >&2; exit 1; }
for program in "$1" "$2"; do
    name=$(basename "$program")
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help 2>&1) ||
        fail "$name --help exit status $?: $out"
    case "$out" in "usage: $name "*) ;; *) fail "$name --help printed: $out" ;; esac
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" -h 2>&1) ||
        fail "$name -h exit status $?"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1) ||
        fail "$name --version exit status $?: $out"
    case "$out" in "$name "[0-9]*) ;; *) fail "$name --version printed: $out" ;; esac
done
echo "help without a display: all cases passed"

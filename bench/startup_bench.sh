#!/usr/bin/env bash
# Start-up of Quorvane against a bare Qt main window, side by side in one run: the time from
# the start of the process to its window mapped on an X server of its own (Xvfb), and the
# resident memory a second later. Medians of 7 alternating starts, after one start of each that
# is not counted (the first start writes the settings and warms the file cache).
# usage: bench/startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail

build_dir=${1:?usage: startup_bench.sh BUILD_DIR [RUNS]}
runs=${2:-7}
quorvane="$build_dir/apps/quorvane/quorvane"
bare="$build_dir/bench/bench_bare_window"
for program in "$quorvane" "$bare"; do
    [ -x "$program" ] || { echo "missing $program: build the quorvane and bench_bare_window targets" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it to the file once it accepts clients.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
# A home of its own: the user's settings and logs stay untouched.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
unset QT_QPA_PLATFORM

now_ms() { date +%s%3N; }

# The id of a viewable top-level window of the program (its class names the program), if any.
viewable_window() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk -v c="(\"$1\"" 'index($0, c) {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Prints "MS KIB": milliseconds until the program's window is viewable, resident memory 1 s
# later.
measure() {
    local program=$1 start shown rss
    start=$(now_ms)
    "$program" >/dev/null 2>"$work/stderr" &
    program_pid=$!
    until viewable_window "$(basename "$program")" >/dev/null; do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            echo "$program ended before its window showed:" >&2
            cat "$work/stderr" >&2
            exit 1
        fi
        sleep 0.002
    done
    shown=$(now_ms)
    sleep 1
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status")
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "$((shown - start)) $rss"
}

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

measure "$bare" >/dev/null
measure "$quorvane" >/dev/null
: >"$work/bare" && : >"$work/quorvane"
for _ in $(seq "$runs"); do
    measure "$bare" >>"$work/bare"
    measure "$quorvane" >>"$work/quorvane"
done

bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
bare_kib=$(cut -d' ' -f2 "$work/bare" | median)
q_ms=$(cut -d' ' -f1 "$work/quorvane" | median)
q_kib=$(cut -d' ' -f2 "$work/quorvane" | median)
printf '%-12s %10s %12s\n' "program" "start ms" "memory MiB"
printf '%-12s %10d %12.1f\n' "bare window" "$bare_ms" "$(echo "$bare_kib / 1024" | bc -l)"
printf '%-12s %10d %12.1f\n' "Quorvane" "$q_ms" "$(echo "$q_kib / 1024" | bc -l)"
printf 'ratio: time %.2f, memory %.2f (target <= 1.3 each; medians of %d)\n' \
    "$(echo "$q_ms / $bare_ms" | bc -l)" "$(echo "$q_kib / $bare_kib" | bc -l)" "$runs"

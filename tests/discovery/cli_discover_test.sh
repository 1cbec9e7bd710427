#!/bin/sh
# quorvane-cli discover against discovery-responder, inside the private network namespace
# that run_in_netns.sh makes: broadcast, a scan list and multicast find the played devices
# once each; a bad scan list line is refused with its line named.
# usage: cli_discover_test.sh QUORVANE_CLI DISCOVERY_RESPONDER
cli=$1
responder=$2
[ -n "$QV_PRIVATE_NETNS" ] || { echo "must run through run_in_netns.sh" >&2; exit 1; }
work=$(mktemp -d)
pids=""
trap 'kill $pids 2>/dev/null; wait $pids 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts a responder with the given options and waits until it says it is listening.
start_responder() {
    log="$work/responder$#$1.err"
    "$responder" --devices 3 "$@" 2>"$log" &
    pids="$pids $!"
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        grep -q "devices on" "$log" && return 0
        sleep 0.2
    done
    fail "responder $* did not start: $(cat "$log")"
}

expect_three_devices() {
    # $1: what was asked; $2: the output
    [ "$(grep -c '"name"' "$2")" -eq 3 ] || fail "$1: expected 3 devices, got: $(cat "$2")"
    grep -q '"name": "Manager-3"' "$2" || fail "$1: Manager-3 missing"
    grep -q '"type": "manager"' "$2" || fail "$1: the family name missing"
}

start_responder --bind 0.0.0.0

"$cli" discover --seconds 1 >"$work/broadcast.json" || fail "broadcast exit status"
expect_three_devices broadcast "$work/broadcast.json"

printf '# gateways\n\n 127.0.0.1 \n' >"$work/list.txt"
"$cli" discover --scan-list "$work/list.txt" --seconds 1 >"$work/list.json" ||
    fail "scan list exit status"
expect_three_devices "scan list" "$work/list.json"

printf '127.0.0.1\n10.0.0.300\n' >"$work/bad.txt"
"$cli" discover --scan-list "$work/bad.txt" 2>"$work/bad.err"
[ $? -eq 2 ] || fail "a bad scan list must be a usage error"
grep -q "line 2" "$work/bad.err" || fail "the bad line is not named: $(cat "$work/bad.err")"

# Devices take multicast requests on the tool's own port; bound to the group, the played
# ones never take the replies meant for the tool.
start_responder --bind 224.255.255.255 --port 6767 --multicast
"$cli" discover --multicast --seconds 1 >"$work/multicast.json" || fail "multicast exit status"
expect_three_devices multicast "$work/multicast.json"
echo "cli discover: all cases passed"

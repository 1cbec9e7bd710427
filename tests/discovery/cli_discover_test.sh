#!/bin/sh
# quorvane-cli discover against discovery-responder, inside the private network namespace
# that run_in_netns.sh makes: broadcast, multicast and a scan list find the played devices
# once each; a bad scan list line is refused with its line named.
# usage: cli_discover_test.sh QUORVANE_CLI DISCOVERY_RESPONDER
cli=$1
responder=$2
[ -n "$QV_PRIVATE_NETNS" ] || { echo "must run through run_in_netns.sh" >&2; exit 1; }
work=$(mktemp -d)
"$responder" --devices 3 --bind 0.0.0.0 --multicast 2>"$work/responder.err" &
responder_pid=$!
trap 'kill $responder_pid 2>/dev/null; wait $responder_pid 2>/dev/null; rm -rf "$work"' EXIT
# The responder is listening once it has said so.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    grep -q "devices on" "$work/responder.err" && break
    sleep 0.2
done

fail() { echo "FAIL: $*" >&2; exit 1; }

expect_three_devices() {
    # $1: what was asked; $2: the output
    [ "$(grep -c '"ID"' "$2")" -eq 3 ] || fail "$1: expected 3 devices, got: $(cat "$2")"
    grep -q '"ID": "Manager-3"' "$2" || fail "$1: Manager-3 missing"
    grep -q '"Type": "Manager"' "$2" || fail "$1: the family caption missing"
}

"$cli" discover --seconds 1 >"$work/broadcast.json" || fail "broadcast exit status"
expect_three_devices broadcast "$work/broadcast.json"

"$cli" discover --multicast --port 6768 --seconds 1 >"$work/multicast.json" ||
    fail "multicast exit status"
expect_three_devices multicast "$work/multicast.json"

printf '# gateways\n\n 127.0.0.1 \n' >"$work/list.txt"
"$cli" discover --scan-list "$work/list.txt" --seconds 1 >"$work/list.json" ||
    fail "scan list exit status"
expect_three_devices "scan list" "$work/list.json"

printf '127.0.0.1\n10.0.0.300\n' >"$work/bad.txt"
"$cli" discover --scan-list "$work/bad.txt" 2>"$work/bad.err"
[ $? -eq 2 ] || fail "a bad scan list must be a usage error"
grep -q "line 2" "$work/bad.err" || fail "the bad line is not named: $(cat "$work/bad.err")"
echo "cli discover: all cases passed"

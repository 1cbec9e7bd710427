#!/bin/sh
# Runs the ping-from-this-PC tests inside the private network namespace that run_in_netns.sh
# made: once with the namespace's permissions, once with datagram ICMP kept from every group
# and without the raw-socket capability, where the user is told how to allow it.
set -e
test_program="$1"
"$test_program" --gtest_filter='PcPing*'
echo "1 0" > /proc/sys/net/ipv4/ping_group_range
QV_PING_FORBIDDEN=1 setpriv --inh-caps=-net_raw --bounding-set=-net_raw \
    "$test_program" --gtest_filter='PcPingForbidden.*'

#!/bin/sh
# Runs a test program in a private network namespace with only loopback up, where
# broadcast and multicast cannot leave the namespace. Exit 77 (skipped) when this machine
# does not allow unprivileged namespaces.
if ! unshare -n true 2>/dev/null; then
    echo "skipped: no private network namespace (unshare -n) on this machine;" \
         "broadcast and multicast tests never run on real interfaces" >&2
    exit 77
fi
exec unshare -n sh -c 'ip link set lo up && ip link set lo multicast on &&
    ip route add default dev lo && QV_PRIVATE_NETNS=1 exec "$@"' sh "$@"

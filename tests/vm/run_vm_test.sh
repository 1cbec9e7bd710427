#!/usr/bin/env bash
# The programs on the kernel's own FTDI driver: boots a virtual machine (software emulation,
# one vCPU, no network device) with QEMU's emulated FTDI chips, sensor-sim behind each chip,
# and runs the scenario table of guest_scenarios.py in it.
#   run_vm_test.sh BUILD_DIR [--only NAME,NAME]
# Exit status 77 (skipped) with the reason when this machine cannot run it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=$(cd "${1:?usage: run_vm_test.sh BUILD_DIR [--only NAMES]}" && pwd)
shift
only=
if [ "${1:-}" = "--only" ]; then
    only=${2:?--only needs scenario names}
fi

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed (package qemu-system-x86)"
[ -x /bin/busybox ] || skip "/bin/busybox is not installed (package busybox-static)"
command -v python3 >/dev/null || skip "python3 is not installed"
command -v modprobe >/dev/null || skip "modprobe is not installed (package kmod)"
kernel=
for candidate in $(ls -1v /boot/vmlinuz-*-amd64 2>/dev/null | sort -rV); do
    version=${candidate#/boot/vmlinuz-}
    if [ -r "$candidate" ] && [ -d "/lib/modules/$version/kernel/drivers/usb/serial" ]; then
        kernel=$candidate
        break
    fi
done
[ -n "$kernel" ] || skip "no readable kernel under /boot with its modules (package linux-image-amd64)"
for program in apps/sensor-sim/sensor-sim apps/quorvane-cli/quorvane-cli apps/quorvane/quorvane; do
    [ -x "$build_dir/$program" ] || { echo "$build_dir/$program is not built" >&2; exit 1; }
done

workdir=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-vm.XXXXXX")
host_pid=
cleanup() {
    if [ -n "$host_pid" ] && kill -0 "$host_pid" 2>/dev/null; then
        kill -TERM "$host_pid" 2>/dev/null || true
        wait "$host_pid" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

"$here/make_initramfs.sh" "$version" "$workdir/initramfs.cpio.gz"

started=$(date +%s)
status=0
python3 "$here/vm_host.py" --source-dir "$source_dir" --build-dir "$build_dir" \
    --workdir "$workdir" --kernel "$kernel" --kernel-cache "$build_dir/vm" \
    --initramfs "$workdir/initramfs.cpio.gz" --sensor-sim "$build_dir/apps/sensor-sim/sensor-sim" \
    ${only:+--only "$only"} ${QV_VM_EXPECT:+--expect "$QV_VM_EXPECT"} &
host_pid=$!
wait "$host_pid" || status=$?
host_pid=
echo "VM stage: $(($(date +%s) - started)) s (kernel $version)"
if [ "$status" -ne 0 ]; then
    echo "--- guest console" >&2
    tail -n 60 "$workdir/console.log" >&2 || true
    for log in "$workdir"/sim-*.log "$workdir/qemu.log"; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
fi
exit "$status"

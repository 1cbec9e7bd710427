#!/bin/bash
# The guest's first process once the host's root is mounted: a private /run and /tmp (so that
# nothing of the host's udev database or locks shows through), the USB and control-port
# drivers, then the scenario runner. The host stops the machine when the runner is done.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

mount -t tmpfs -o mode=755 run /run
mkdir -p /run/lock /run/user/0 && chmod 1777 /run/lock && chmod 700 /run/user/0
mount -t tmpfs -o mode=1777 tmp /tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts -o gid=5,mode=620,ptmxmode=666 devpts /dev/pts
mount -t tmpfs -o mode=1777 shm /dev/shm
hostname vm-guest

for word in $(cat /proc/cmdline); do
    case "$word" in
        vm.source=*) source_dir=${word#vm.source=} ;;
        vm.build=*) build_dir=${word#vm.build=} ;;
        vm.expect=*) expect=${word#vm.expect=} ;;
        vm.only=*) only=${word#vm.only=} ;;
    esac
done

modprobe virtio_console
modprobe xhci_pci
modprobe ftdi_sio

python3 "$source_dir/tests/vm/guest_scenarios.py" --source-dir "$source_dir" \
    --build-dir "$build_dir" --expect "${expect:-fixed}" \
    --only "${only:-,}"
echo "vm: scenario runner ended with status $?"
# The host quits the machine on "done"; should it not, the machine stops here.
sleep 60
echo o >/proc/sysrq-trigger
sleep 60

#!/usr/bin/env bash
# Builds the guest's initramfs: static busybox, the modules that reach the host's root over
# 9p (virtio) and lay a tmpfs over it, and the init script. The rest of the guest's world,
# the other modules included, comes from the host's root once it is mounted.
#   make_initramfs.sh KERNEL_VERSION OUTPUT.cpio.gz
set -euo pipefail

version=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree"/{bin,dev,proc,sys,lower,upper,newroot,modules}
cp /bin/busybox "$tree/bin/busybox"
ln -s busybox "$tree/bin/sh"
cp "$here/initramfs_init" "$tree/init"
chmod 755 "$tree/init"

# modprobe prints the insmod lines in load order, dependencies first; the init script loads
# them in the order of this list.
: >"$tree/modules/order"
for module in virtio_pci 9pnet_virtio 9p overlay; do
    modprobe -S "$version" --show-depends "$module" | awk '$1 == "insmod" { print $2 }'
done | awk '!seen[$0]++' | while read -r path; do
    cp "$path" "$tree/modules/"
    basename "$path" >>"$tree/modules/order"
done

(cd "$tree" && find . -print0 | cpio --null -o -H newc --quiet) | gzip -1 >"$output"

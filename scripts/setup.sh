#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# only missing packages are installed, and nothing is fetched from outside Debian.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-serialport-dev libqt6serialport6
    libsimpleini-dev libqcustomplot-dev libcli11-dev
    libgtest-dev googletest
    clang libclang-rt-14-dev
    xvfb xauth
    libqt6svg6 lintian appstream desktop-file-utils
    python3-jsonschema
    # The guest test of the real cable path (tests/vm/): QEMU, Debian's kernel with its
    # modules, a static busybox for the initramfs, udev inside the guest.
    qemu-system-x86 linux-image-amd64 busybox-static udev kmod python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q || true
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

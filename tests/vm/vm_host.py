#!/usr/bin/env python3
"""Host side of the guest test of the real cable path.

Boots the guest once (TCG, one vCPU, no network device), with two emulated FTDI chips whose
data ends are the pseudo-terminals of sensor-sim processes, and serves the guest's requests
on a virtio-serial control port: pull or plug a chip (QMP device_del / device_add), put a
fresh sensor behind a chip, record a scenario's result. Everything it started is stopped
when it ends, whatever way it ends.
"""

import argparse
import ctypes
import json
import lzma
import os
import re
import select
import signal
import socket
import subprocess
import sys
import time

# Each chip on a root port of its own, so the guest knows it by its USB path (1-1, 1-2).
def die_with_parent():
    """Run in a child before exec: the child gets SIGTERM when this script is killed, so
    that nothing it started outlives it."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


CHIPS = {"c0": "1", "c1": "2"}
PROGRAMMER_SERIAL = "40517263"
PLAIN_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9-]{0,63}")


def unpacked_kernel(bzimage, cache_dir):
    """The kernel's ELF image, unpacked once into CACHE_DIR: QEMU starts it directly (PVH),
    which saves the 20 s that unpacking takes under software emulation. The packed image is
    used as it is when it is not xz-packed."""
    stat = os.stat(bzimage)
    target = os.path.join(cache_dir, f"vmlinux-{os.path.basename(bzimage)}-{int(stat.st_mtime)}")
    if os.path.exists(target):
        return target
    with open(bzimage, "rb") as f:
        packed = f.read()
    start = packed.find(b"\xfd7zXZ\x00")
    if start < 0:
        return bzimage
    try:
        image = lzma.LZMADecompressor(format=lzma.FORMAT_XZ).decompress(packed[start:])
    except lzma.LZMAError:
        return bzimage
    if not image.startswith(b"\x7fELF"):
        return bzimage
    os.makedirs(cache_dir, exist_ok=True)
    partial = target + f".{os.getpid()}"
    with open(partial, "wb") as f:
        f.write(image)
    os.replace(partial, target)
    return target


class QmpError(Exception):
    pass


class Qmp:
    """A minimal QMP client: commands one at a time, events kept until asked for."""

    def __init__(self, path, deadline):
        self.sock = None
        while self.sock is None:
            try:
                sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sock.connect(path)
                self.sock = sock
            except OSError:
                if time.monotonic() > deadline:
                    raise QmpError("QEMU's monitor socket did not appear")
                time.sleep(0.1)
        self.buffer = b""
        self.events = []
        self._read_message()  # the greeting
        self.execute("qmp_capabilities")

    def _read_message(self, timeout=60):
        end = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = end - time.monotonic()
            if left <= 0:
                raise QmpError("QEMU's monitor did not answer")
            ready, _, _ = select.select([self.sock], [], [], left)
            if ready:
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise QmpError("QEMU's monitor closed")
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def execute(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self.sock.sendall(json.dumps(message).encode() + b"\n")
        while True:
            reply = self._read_message()
            if "event" in reply:
                self.events.append(reply)
            elif "error" in reply:
                raise QmpError(f"{command}: {reply['error'].get('desc', reply['error'])}")
            else:
                return reply.get("return")

    def wait_event(self, name, device_id, timeout=30):
        end = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event["event"] == name and event.get("data", {}).get("device") == device_id:
                    self.events.remove(event)
                    return
            left = end - time.monotonic()
            if left <= 0:
                raise QmpError(f"no {name} event for {device_id}")
            reply = self._read_message(left)
            if "event" in reply:
                self.events.append(reply)


class Chip:
    """One emulated FTDI chip and the sensor-sim behind its data end."""

    def __init__(self, name, usb_port, workdir, sensor_sim):
        self.name = name
        self.usb_port = usb_port
        self.link = os.path.join(workdir, f"sim-{name}")
        self.log = os.path.join(workdir, f"sim-{name}.log")
        self.sensor_sim = sensor_sim
        self.sim = None
        self.serial = PROGRAMMER_SERIAL
        self.plugged = False

    def start_sim(self, scenario):
        self.stop_sim()
        with open(self.log, "ab") as log:
            self.sim = subprocess.Popen(
                [self.sensor_sim, "--scenario", scenario, "--link", self.link],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
                preexec_fn=die_with_parent)
        end = time.monotonic() + 30
        while not os.path.islink(self.link):
            if self.sim.poll() is not None or time.monotonic() > end:
                raise RuntimeError(f"sensor-sim for {self.name} did not start (see {self.log})")
            time.sleep(0.05)

    def stop_sim(self):
        if self.sim is not None and self.sim.poll() is None:
            self.sim.terminate()
            try:
                self.sim.wait(10)
            except subprocess.TimeoutExpired:
                self.sim.kill()
                self.sim.wait()
        self.sim = None

    def chardev(self):
        return f"data-{self.name}"

    def device(self):
        return f"chip-{self.name}"

    def qemu_arguments(self):
        return ["-chardev", f"serial,id={self.chardev()},path={self.link}",
                "-device", self.device_text()]

    def device_text(self):
        return (f"usb-serial,bus=xhci.0,port={self.usb_port},id={self.device()},"
                f"serial={self.serial},chardev={self.chardev()}")


class Host:
    def __init__(self, args):
        self.args = args
        self.workdir = args.workdir
        self.chips = {name: Chip(name, usb_port, self.workdir, args.sensor_sim)
                      for name, usb_port in CHIPS.items()}
        self.qemu = None
        self.qmp = None
        self.results = []
        self.done = False

    # ---- the guest's requests

    def pull(self, chip):
        if chip.plugged:
            self.qmp.execute("device_del", id=chip.device())
            self.qmp.wait_event("DEVICE_DELETED", chip.device())
            chip.plugged = False

    def plug(self, chip):
        if not chip.plugged:
            self.qmp.execute("device_add", driver="usb-serial", bus="xhci.0", port=chip.usb_port,
                             id=chip.device(), serial=chip.serial, chardev=chip.chardev())
            chip.plugged = True

    def fresh_sensor(self, chip, scenario, serial):
        """Pulls the chip, puts a new sensor-sim behind its data end and plugs it again."""
        self.pull(chip)
        self.qmp.execute("chardev-remove", id=chip.chardev())
        chip.start_sim(scenario)
        self.qmp.execute("chardev-add", id=chip.chardev(),
                         backend={"type": "serial", "data": {"device": chip.link}})
        chip.serial = serial
        self.plug(chip)

    def handle(self, line):
        words = line.split(" ", 3)
        request = words[0]
        if request == "result":
            name, state, detail = (words[1:] + ["", ""])[:3]
            self.results.append((name, state, detail))
            print(f"vm: {state:5} {name} {detail}", flush=True)
            return "ok"
        if request == "done":
            self.done = True
            return "ok"
        if len(words) < 2 or words[1] not in self.chips:
            return f"error unknown request: {line}"
        chip = self.chips[words[1]]
        try:
            if request == "pull":
                self.pull(chip)
            elif request == "plug":
                self.plug(chip)
            elif request == "sensor":
                # sensor CHIP PRESET [SERIAL]: a preset's name, never a path on this machine.
                scenario = words[2] if len(words) > 2 else ""
                serial = words[3] if len(words) > 3 else PROGRAMMER_SERIAL
                if not (PLAIN_NAME.fullmatch(scenario) and PLAIN_NAME.fullmatch(serial)):
                    return f"error not a preset and a serial number: {line}"
                self.fresh_sensor(chip, scenario, serial)
            else:
                return f"error unknown request: {line}"
        except (QmpError, RuntimeError) as error:
            return f"error {error}"
        return "ok"

    # ---- the run

    def qemu_command(self):
        a = self.args
        command = [
            "qemu-system-x86_64", "-nodefaults", "-nic", "none", "-no-reboot",
            "-machine", "q35,accel=tcg", "-cpu", "max", "-smp", "1", "-m", "2048",
            "-display", "none", "-serial", f"file:{os.path.join(self.workdir, 'console.log')}",
            "-kernel", unpacked_kernel(a.kernel, a.kernel_cache), "-initrd", a.initramfs,
            "-append", " ".join([
                "console=ttyS0", "loglevel=4", "panic=-1", "mitigations=off",
                f"vm.runner={a.source_dir}/tests/vm/guest_main.sh",
                f"vm.source={a.source_dir}", f"vm.build={a.build_dir}",
                f"vm.expect={a.expect}", f"vm.only={a.only or ','}"]),
            "-virtfs", "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,"
                       "multidevs=remap",
            "-qmp", f"unix:{os.path.join(self.workdir, 'qmp.sock')},server=on,wait=off",
            "-device", "virtio-serial-pci",
            "-chardev", f"socket,id=control,path={os.path.join(self.workdir, 'control.sock')},"
                        "server=on,wait=off",
            "-device", "virtserialport,chardev=control,name=vm.control",
            "-device", "qemu-xhci,id=xhci",
        ]
        for chip in self.chips.values():
            command += chip.qemu_arguments()
        return command

    def run(self):
        deadline = time.monotonic() + self.args.timeout
        for chip in self.chips.values():
            chip.start_sim("wifi-temperature")
            chip.plugged = True
        started = time.monotonic()
        with open(os.path.join(self.workdir, "qemu.log"), "wb") as log:
            # A group of its own, not a session: a session leader that opens a sensor-sim's
            # terminal makes it its controlling terminal and is hung up when that sim ends.
            self.qemu = subprocess.Popen(self.qemu_command(), stdin=subprocess.DEVNULL,
                                         stdout=log, stderr=log, process_group=0,
                                         preexec_fn=die_with_parent)
        self.qmp = Qmp(os.path.join(self.workdir, "qmp.sock"), deadline)
        control = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        control.connect(os.path.join(self.workdir, "control.sock"))
        buffer = b""
        parent = os.getppid()
        while not self.done:
            if os.getppid() != parent:
                print("vm: the test script is gone", flush=True)
                break
            if self.qemu.poll() is not None:
                print("vm: the guest stopped before its scenarios ended", flush=True)
                break
            left = deadline - time.monotonic()
            if left <= 0:
                print(f"vm: time-out after {self.args.timeout} s", flush=True)
                break
            ready, _, _ = select.select([control], [], [], min(left, 1.0))
            if not ready:
                continue
            chunk = control.recv(4096)
            if not chunk:
                time.sleep(0.2)  # QEMU is going away; its exit ends the loop
                continue
            buffer += chunk
            while b"\n" in buffer:
                line, buffer = buffer.split(b"\n", 1)
                text = line.decode(errors="replace").strip()
                if text:
                    control.sendall((self.handle(text) + "\n").encode())
        print(f"vm: guest run took {time.monotonic() - started:.1f} s", flush=True)

    def stop(self):
        if self.qemu is not None and self.qemu.poll() is None:
            try:
                if self.qmp is not None:
                    self.qmp.execute("quit")
                self.qemu.wait(10)
            except (QmpError, OSError, subprocess.TimeoutExpired):
                self.qemu.kill()
                self.qemu.wait()
        for chip in self.chips.values():
            chip.stop_sim()

    def verdict(self):
        """0 when the guest ended its table and no scenario failed or passed unexpectedly."""
        counts = {}
        for _, state, _ in self.results:
            counts[state] = counts.get(state, 0) + 1
        print(f"vm: {len(self.results)} scenarios: " +
              ", ".join(f"{n} {state}" for state, n in sorted(counts.items())) +
              ("" if self.done else "; the table did not end"), flush=True)
        failed = counts.get("FAIL", 0) + counts.get("XPASS", 0)
        return 0 if self.done and self.results and not failed else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--kernel", required=True)
    parser.add_argument("--kernel-cache", required=True,
                        help="folder for the unpacked kernel image")
    parser.add_argument("--initramfs", required=True)
    parser.add_argument("--only", default="", help="comma-separated scenario names")
    parser.add_argument("--sensor-sim", required=True)
    parser.add_argument("--timeout", type=float, default=900)
    parser.add_argument("--expect", default="fixed",
                        help="'fixed' (scenarios of open faults may fail) or 'all'")
    args = parser.parse_args()

    host = Host(args)

    def stop_on_signal(number, _frame):
        raise SystemExit(128 + number)

    signal.signal(signal.SIGTERM, stop_on_signal)
    signal.signal(signal.SIGINT, stop_on_signal)
    try:
        host.run()
    except (QmpError, RuntimeError, OSError) as error:
        print(f"vm: {error}", flush=True)
    finally:
        host.stop()
    return host.verdict()


if __name__ == "__main__":
    sys.exit(main())

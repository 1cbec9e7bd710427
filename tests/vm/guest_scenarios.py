#!/usr/bin/env python3
"""Guest side of the test of the real cable path: the table of scenarios.

Runs inside the virtual machine, as root, on the host's root seen read-only with a tmpfs
on top. The USB serial chips are QEMU's emulated FTDI chips, bound by the kernel's own
ftdi_sio driver; behind each chip's data end a sensor-sim serves a virtual sensor. The host
pulls and plugs chips and puts fresh sensors behind them on request over the control port.
"""

import argparse
import glob
import json
import os
import re
import subprocess
import tempfile
import time
import traceback

# Scenarios that show an open fault of the cable path: each must fail until the fix is
# merged, then pass (an unexpected pass is an error too). Empty while no fault is open.
AWAITING_FIX: set = set()

# Of those, the ones that show their fault only when a race goes wrong: a pass before the fix
# is luck, not news.
RACES: set = set()

PROGRAMMER_SERIAL = "40517263"
CHIP_PATHS = {"c0": "/sys/bus/usb/devices/1-1", "c1": "/sys/bus/usb/devices/1-2"}
FOREIGN_SERIAL = "FT4XQ2ZB"
PROGRAM_TIMEOUT = 180  # s; programs with sanitizers under software emulation are slow
TECH_UID = 1234
ROOT = (0, ())
FOUND = r"\| Found USB Programmer"


# Holds a port open with exclusive use (TIOCEXCL), as a terminal program may, without a lock
# file: opens by others fail with "busy".
EXCLUSIVE_HOLDER = """
import fcntl, os, sys, termios, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
fcntl.ioctl(fd, termios.TIOCEXCL)
time.sleep(3600)
"""


class ScenarioFailed(Exception):
    pass


def check(condition, text):
    if not condition:
        raise ScenarioFailed(text)


class Control:
    """The virtio-serial port to the host: one request a line, one answer a line."""

    def __init__(self):
        path = None
        for name_file in glob.glob("/sys/class/virtio-ports/*/name"):
            with open(name_file) as f:
                if f.read().strip() == "vm.control":
                    path = "/dev/" + os.path.basename(os.path.dirname(name_file))
        if path is None:
            raise RuntimeError("no control port")
        self.port = open(path, "r+b", buffering=0)
        self.pending = b""

    def request(self, text):
        self.port.write(text.replace("\n", " ").encode() + b"\n")
        while b"\n" not in self.pending:
            self.pending += self.port.read(4096)
        line, self.pending = self.pending.split(b"\n", 1)
        answer = line.decode(errors="replace")
        if answer != "ok":
            raise ScenarioFailed(f"host: {answer}")


class Guest:
    def __init__(self, args):
        self.source = args.source_dir
        self.build = args.build_dir
        self.cli = os.path.join(self.build, "apps/quorvane-cli/quorvane-cli")
        self.window = os.path.join(self.build, "apps/quorvane/quorvane")
        self.control = Control()
        self.udevd = None
        self.background = []
        self.dialout = self.add_user()
        # Root until udev gives the ports to the serial group; a technician in that group after.
        self.user = ROOT

    @staticmethod
    def add_user():
        """The technician's account (the root seen by the guest is its own copy); returns the
        serial group's id."""
        with open("/etc/passwd", "a") as f:
            f.write(f"tech:x:{TECH_UID}:{TECH_UID}::/tmp:/bin/sh\n")
        with open("/etc/group", "a") as f:
            f.write(f"tech:x:{TECH_UID}:\n")
        entry = subprocess.run(["getent", "group", "dialout"], capture_output=True, text=True,
                               check=True).stdout
        return int(entry.split(":")[2])

    # ---- chips and ports (each chip sits on its own root port: USB path 1-1 or 1-2)

    def sensor(self, chip, scenario, serial=PROGRAMMER_SERIAL):
        """A fresh sensor behind CHIP (which is pulled and plugged for it)."""
        self.pull(chip)
        self.control.request(f"sensor {chip} {scenario} {serial}")
        self.wait_until(lambda: self.port(chip) is not None, f"{chip}'s port to appear", 60)
        self.settle()

    def pull(self, chip):
        self.control.request(f"pull {chip}")
        self.wait_until(lambda: not os.path.exists(CHIP_PATHS[chip]), f"{chip} to go", 60)

    def plug(self, chip):
        self.control.request(f"plug {chip}")
        self.wait_until(lambda: self.port(chip) is not None, f"{chip}'s port to appear", 60)
        self.settle()

    @staticmethod
    def port(chip):
        """The device node of CHIP's port once it is bound and has its node, else None."""
        for tty in glob.glob(CHIP_PATHS[chip] + "/*:1.0/ttyUSB*"):
            node = "/dev/" + os.path.basename(tty)
            if os.path.exists(node):
                return node
        return None

    def settle(self):
        if self.udevd is not None:
            subprocess.run(["udevadm", "settle", "--timeout=60"], check=False)

    # ---- programs

    def environment(self, folder):
        env = dict(os.environ)
        env.update({
            "QUORVANE_SETUP_DIR": os.path.join(folder, "setup"),
            "QUORVANE_DATA_DIR": os.path.join(folder, "data"),
            "CARBELIN_SETUP_DIR": os.path.join(folder, "carbelin-setup"),
            "CARBELIN_DATA_DIR": os.path.join(folder, "carbelin-data"),
            "HOME": folder,
            "QT_QPA_PLATFORM": "offscreen",
            # Leak checks need a tracer that software emulation makes very slow.
            "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=1",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        })
        return env

    def folder(self, user=None):
        owner = (user or self.user)[0]
        folder = tempfile.mkdtemp(prefix="scenario-", dir="/tmp")
        for sub in ("setup", "data", "carbelin-setup", "carbelin-data"):
            os.makedirs(os.path.join(folder, sub))
        for root, dirs, _ in os.walk(folder):
            for name in [root] + [os.path.join(root, d) for d in dirs]:
                os.chown(name, owner, owner)
        return folder

    def as_user(self, command, user=None):
        uid, groups = user or self.user
        if uid == 0:
            return command
        group_option = ["--groups=" + ",".join(str(g) for g in groups)] if groups else [
            "--clear-groups"]
        return ["setpriv", f"--reuid={uid}", f"--regid={uid}"] + group_option + command

    def run_cli(self, folder, *arguments, user=None, timeout=PROGRAM_TIMEOUT):
        command = self.as_user([self.cli, *arguments], user)
        return subprocess.run(command, env=self.environment(folder), cwd=folder,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              errors="replace", timeout=timeout)

    def start(self, command, folder, env=None, user=None):
        """A program of ours in the background, as the scenario's user; stopped at the end of
        the scenario."""
        return self.start_as_root(self.as_user(command, user), folder, env)

    def start_window(self, folder):
        """Quorvane's window, with a runtime folder of its own for its single-instance lock."""
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.chown(runtime, self.user[0], self.user[0])
        return self.start([self.window], folder,
                          env=dict(self.environment(folder), XDG_RUNTIME_DIR=runtime))

    def start_as_root(self, command, folder, env=None):
        process = subprocess.Popen(command, env=env or self.environment(folder), cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, errors="replace")
        self.background.append(process)
        return process

    def stop_background(self):
        for process in self.background:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.background = []

    @staticmethod
    def holds(pid, port):
        for fd in glob.glob(f"/proc/{pid}/fd/*"):
            try:
                if os.readlink(fd) == port:
                    return True
            except OSError:
                pass
        return False

    def wait_until(self, predicate, what, timeout=PROGRAM_TIMEOUT, interval=0.05):
        end = time.monotonic() + timeout
        while not predicate():
            check(time.monotonic() < end, f"waited {timeout} s for {what}")
            time.sleep(interval)

    @staticmethod
    def log_lines(folder, pattern):
        """How often PATTERN matches the output log (lines end in CR LF)."""
        path = os.path.join(folder, "data", "OutputLog.txt")
        try:
            with open(path, "rb") as f:
                text = f.read().decode("latin-1")
        except OSError:
            return 0
        return len(re.findall(pattern, text, re.DOTALL))

    # ---- udev

    def start_udev(self):
        for path in ("/lib/systemd/systemd-udevd", "/usr/lib/systemd/systemd-udevd"):
            if os.path.exists(path):
                self.udevd = subprocess.Popen([path], stdin=subprocess.DEVNULL,
                                              stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)
                break
        check(self.udevd is not None, "systemd-udevd is not installed")
        self.wait_until(lambda: subprocess.run(["udevadm", "control", "--ping"],
                                               stderr=subprocess.DEVNULL).returncode == 0,
                        "systemd-udevd to answer", timeout=60, interval=0.2)
        # Only what the cable path needs: the whole machine takes long under emulation.
        subprocess.run(["udevadm", "trigger", "--action=add", "--subsystem-match=usb",
                        "--subsystem-match=usb-serial", "--subsystem-match=tty"], check=True)
        subprocess.run(["udevadm", "settle", "--timeout=120"], check=True)

    def stop_udev(self):
        if self.udevd is not None and self.udevd.poll() is None:
            self.udevd.terminate()
            self.udevd.wait(30)


def describe(result):
    if result.returncode == 0 and identity(result):
        return f"exit 0: identified {identity(result)}"
    text = (result.stderr.strip() or result.stdout.strip()).replace("\n", " | ")
    return f"exit {result.returncode}: {text[:300]}"


def identity(result):
    try:
        return json.loads(result.stdout).get("serial_number")
    except (ValueError, AttributeError):
        return None


def doctor_lines(result, state):
    prefix = f"[{state}"
    return [line for line in result.stdout.splitlines() if line.startswith(prefix)]


# ---- the scenarios, in the order they run (each leaves both chips plugged)

def no_udev_sysfs_identity(g):
    """No udev: the cable is found from sysfs (vendor, product, serial) with no --port."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    check(not os.path.exists("/run/udev/data"), "udev's database exists")
    result = g.run_cli(g.folder(), "identify")
    check(result.returncode == 0 and identity(result) == "C4B3A2E1", describe(result))
    return "identified without udev"


def no_udev_doctor(g):
    """No udev: doctor says that udev is not running."""
    result = g.run_cli(g.folder(), "doctor")
    said = [line for line in doctor_lines(result, "FAIL")
            if re.search(r"udev", line, re.I) and re.search(r"running|started|udevd", line, re.I)]
    check(said, "doctor does not report the missing udev: " + describe(result))
    g.plug("c1")
    return said[0]


def doctor_fresh_and_foreign_chips(g):
    """doctor passes a fresh programmer chip (16 ms before the first open) and leaves a foreign
    FTDI chip alone, even one that another program holds open."""
    g.sensor("c1", "wifi-temperature", FOREIGN_SERIAL)
    foreign = g.port("c1")
    for port in (g.port("c0"), foreign):
        with open(f"/sys/bus/usb-serial/devices/{os.path.basename(port)}/latency_timer",
                  "w") as f:
            f.write("16")
    holder = g.start_as_root(["cat", foreign], g.folder())
    g.wait_until(lambda: g.holds(holder.pid, foreign), "cat to open the foreign port")
    result = g.run_cli(g.folder(), "doctor")
    g.stop_background()
    false_alarms = [line for line in doctor_lines(result, "FAIL")
                    if re.search(r"Latency timer|Port in use", line)]
    check(not false_alarms, "; ".join(false_alarms))
    g.sensor("c1", "wifi-temperature")
    return "no latency or port alarm"


def start_udev(g):
    """Not a scenario of its own: udev runs from here on."""
    g.start_udev()
    g.settle()
    g.user = (TECH_UID, (g.dialout,))
    return "udev started; programs run as a user of the serial group from here on"


def identify_retrieve_update(g):
    """By USB serial with no --port: identify, retrieve, and an Update of what was read that
    changes nothing."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    folder = g.folder()
    result = g.run_cli(folder, "identify")
    check(result.returncode == 0 and identity(result) == "C4B3A2E1", describe(result))
    before = g.run_cli(folder, "retrieve")
    check(before.returncode == 0, "retrieve: " + describe(before))
    setup = json.loads(before.stdout)
    check(setup, "retrieve printed an empty setup")
    with open(os.path.join(folder, "read.json"), "w") as f:
        f.write(before.stdout)
    update = g.run_cli(folder, "update", "read.json")
    check(update.returncode == 0 and "Configured!" in update.stdout + update.stderr,
          "update: " + describe(update))
    after = g.run_cli(folder, "retrieve")
    check(after.returncode == 0, "second retrieve: " + describe(after))
    changed = sorted(k for k in set(setup) | set(json.loads(after.stdout))
                     if setup.get(k) != json.loads(after.stdout).get(k))
    check(not changed, "the no-edit update changed " + ", ".join(changed))
    g.plug("c1")
    return f"{len(setup)} fields read, the same after the update"


def serial_group(g):
    """A user outside the dialout group gets the advice; inside it, the cable works."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    outsider = (TECH_UID, ())
    outside = g.run_cli(g.folder(outsider), "identify", user=outsider)
    check(outside.returncode != 0 and "dialout" in outside.stderr,
          "outside the group: " + describe(outside))
    inside = g.run_cli(g.folder(), "identify")
    check(inside.returncode == 0 and identity(inside) == "C4B3A2E1",
          "inside the group: " + describe(inside))
    g.plug("c1")
    return outside.stderr.strip().splitlines()[-1]


def first_cable_busy(g):
    """The first programmer cable cannot be opened (another program holds it exclusively):
    the search moves straight on to the second, free one."""
    g.sensor("c0", "wifi-temperature")
    g.sensor("c1", "wifi-humidity")
    # The search tries the ports in the order of their numbers.
    first = min(g.port("c0"), g.port("c1"), key=lambda p: int(p.rsplit("USB", 1)[1]))
    holder = g.start_as_root(["python3", "-c", EXCLUSIVE_HOLDER, first], g.folder())
    g.wait_until(lambda: g.holds(holder.pid, first) or holder.poll() is not None,
                 f"the holder to open {first}")
    result = g.run_cli(g.folder(), "identify")
    check(result.returncode == 0 and identity(result) is not None, describe(result))
    return f"{first} held; identified {identity(result)} on the other cable"


def two_chips_two_programs(g, rounds=5):
    """Two programmer cables, two programs started together: each finds a free cable."""
    g.sensor("c0", "wifi-temperature")
    g.sensor("c1", "wifi-humidity")
    for round_number in range(1, rounds + 1):
        folders = [g.folder(), g.folder()]
        processes = [g.start([g.cli, "identify"], folder) for folder in folders]
        outcomes = []
        for process in processes:
            out, err = process.communicate(timeout=PROGRAM_TIMEOUT)
            outcomes.append(subprocess.CompletedProcess(process.args, process.returncode,
                                                        out, err))
        g.background = []
        serials = sorted(filter(None, (identity(o) for o in outcomes)))
        check(len(serials) == 2 and serials[0] != serials[1],
              f"round {round_number}: " + " / ".join(describe(o) for o in outcomes))
    return f"{rounds} rounds, both sensors identified each time"


def busy_port_other_cli(g):
    """A second quorvane-cli names the first one, which holds the only cable."""
    g.sensor("c0", "co2")
    g.pull("c1")
    port = g.port("c0")
    holder = g.start([g.cli, "element", "readings", "--seconds", "600"], g.folder())
    try:
        g.wait_until(lambda: g.holds(holder.pid, port) or holder.poll() is not None,
                     "the first quorvane-cli to open the port", timeout=60)
    except ScenarioFailed:
        fds = [os.readlink(fd) for fd in glob.glob(f"/proc/{holder.pid}/fd/*")]
        holder.terminate()
        out, err = holder.communicate()
        raise ScenarioFailed(f"{port} {fds} {out[-200:]} {err[-300:]}")
    if holder.poll() is not None:
        raise ScenarioFailed(f"the first quorvane-cli ended: exit {holder.returncode}: "
                             f"{holder.stderr.read()[-300:]}")
    result = g.run_cli(g.folder(), "identify")
    g.stop_background()
    g.plug("c1")
    check(result.returncode != 0 and "in use by quorvane-cli" in result.stderr and
          str(holder.pid) in result.stderr, describe(result))
    return result.stderr.strip().splitlines()[-1]


def busy_port_cat(g):
    """A program that holds the port without a lock (cat) is named, not taken for a broken
    cable, by the tool and by doctor."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    port = g.port("c0")
    # The technician's own cat: a program sees only its own user's open files.
    holder = g.start(["cat", port], g.folder())
    g.wait_until(lambda: g.holds(holder.pid, port), "cat to open the port")
    result = g.run_cli(g.folder(), "identify")
    doctor = g.run_cli(g.folder(), "doctor")
    g.stop_background()
    g.plug("c1")
    named = f"in use by cat (process {holder.pid})"
    check(result.returncode != 0 and named in result.stderr, "identify: " + describe(result))
    check(any("cat" in line and str(holder.pid) in line
              for line in doctor_lines(doctor, "FAIL")), "doctor: " + describe(doctor))
    return result.stderr.strip().splitlines()[-1]


def window_names_holder(g):
    """The window, too, names the program that reads the port without a lock, rather than
    taking the cable as found (or, at its first exchange, as pulled)."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    port = g.port("c0")
    holder = g.start(["cat", port], g.folder())
    g.wait_until(lambda: g.holds(holder.pid, port), "cat to open the port")
    folder = g.folder()
    window = g.start_window(folder)
    named = f"in use by cat (process {holder.pid})"
    g.wait_until(lambda: g.log_lines(folder, re.escape(named)) or
                 g.log_lines(folder, FOUND) or window.poll() is not None,
                 "the window to name the holder or find the cable", timeout=120)
    g.stop_background()
    g.plug("c1")
    check(g.log_lines(folder, re.escape(named)) and not g.log_lines(folder, FOUND),
          f"the window's output log does not say \"{named}\"" +
          (", it found the cable" if g.log_lines(folder, FOUND) else ""))
    return named


def pulled_mid_update(g):
    """The cable pulled while an Update has the radio's transmitter off, and plugged back:
    the same sensor is read again."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    folder = g.folder()
    read = g.run_cli(folder, "retrieve")
    check(read.returncode == 0, "retrieve: " + describe(read))
    with open(os.path.join(folder, "read.json"), "w") as f:
        f.write(read.stdout)
    update = g.start([g.cli, "update", "read.json"], folder)
    # The Update has given the line to the board: the radio is in command mode with its
    # transmitter off, and stays so when the cable goes.
    g.wait_until(lambda: g.log_lines(folder, r"Update Start.*set uart tx 0.*set uart tx 0") or
                 update.poll() is not None, "the Update to reach its writes")
    check(update.poll() is None, "the Update ended before its writes: exit "
          f"{update.returncode}")
    g.pull("c0")
    update.communicate(timeout=PROGRAM_TIMEOUT)
    g.background = []
    check(update.returncode != 0, "the Update claims success on a pulled cable")
    g.plug("c0")
    again = g.run_cli(folder, "retrieve")
    g.plug("c1")
    check(again.returncode == 0, "retrieve after the plug-in: " + describe(again))
    return "read again after the plug-in"


def window_ended(window):
    """Why the window is gone: its exit status and the end of what it wrote on stderr."""
    _, stderr = window.communicate()
    last = [line for line in stderr.splitlines() if line.strip()][-30:]
    return f"the window ended: exit {window.returncode}: " + " | ".join(last)


def window_replug(g, plugs=3):
    """The window finds a re-plugged cable again; the time from the plug-in to "Found USB
    Programmer" in its output log is printed."""
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    folder = g.folder()
    window = g.start_window(folder)
    g.wait_until(lambda: g.log_lines(folder, FOUND) >= 1 or window.poll() is not None,
                 "the window to find the cable")
    if window.poll() is not None:
        raise ScenarioFailed(window_ended(window))
    times = []
    for plug in range(1, plugs + 1):
        g.pull("c0")
        time.sleep(2)  # the window polls an idle cable once a second
        g.plug("c0")
        plugged = time.monotonic()
        g.wait_until(lambda: g.log_lines(folder, FOUND) > plug or window.poll() is not None,
                     f"plug-in {plug} to be found", timeout=60)
        if window.poll() is not None:
            raise ScenarioFailed(window_ended(window))
        times.append(time.monotonic() - plugged)
    g.stop_background()
    g.plug("c1")
    return "found again after " + ", ".join(f"{t:.1f}" for t in times) + " s"


def readme_udev_commands(source):
    """The commands of the README's udev rule section, as a user types them (without sudo)."""
    with open(os.path.join(source, "README.md")) as f:
        text = f.read()
    section = text.split("### Installing the udev rule", 1)[1].split("\n#", 1)[0]
    commands = []
    for line in section.splitlines():
        command = line.strip().split("#", 1)[0].strip()
        if line.startswith("    ") and command.startswith("sudo ") and "usermod" not in command:
            commands.append(command.replace("sudo ", ""))
    return commands


def udev_rule_latency(g):
    """The rule installed by the README's own commands sets the latency timer to 1 ms at a
    plug-in and when the driver binds again, and gives the port to the serial group."""
    commands = readme_udev_commands(g.source)
    check(len(commands) >= 2, f"the README's udev commands: {commands}")
    for command in commands:
        subprocess.run(["bash", "-c", command], cwd=g.source, check=True)
    g.sensor("c0", "wifi-temperature")
    g.pull("c1")
    port = g.port("c0")
    name = os.path.basename(port)
    timer = f"/sys/bus/usb-serial/devices/{name}/latency_timer"

    def latency():
        with open(timer) as f:
            return f.read().strip()

    check(latency() == "1", f"latency timer after the plug-in: {latency()} ms")
    group = subprocess.run(["stat", "-c", "%G %a", port], capture_output=True, text=True)
    check(group.stdout.split() == ["dialout", "660"], f"{port}: {group.stdout.strip()}")
    # The kernel's add event of the port carries no driver: the rule must act on the driver's
    # bind, which the kernel announces after the add (here the bind events of the USB
    # interface and of the port, on their own).
    with open(timer, "w") as f:
        f.write("16")
    device = os.path.realpath(f"/sys/bus/usb-serial/devices/{name}")
    subprocess.run(["udevadm", "trigger", "--action=bind", os.path.dirname(device), device],
                   check=True)
    subprocess.run(["udevadm", "settle", "--timeout=60"], check=True)
    g.plug("c1")
    check(latency() == "1", f"latency timer after the driver's bind event: {latency()} ms")
    return "1 ms after the plug-in and after a new bind; dialout 0660"


SCENARIOS = [
    ("no-udev-sysfs-identity", no_udev_sysfs_identity),
    ("no-udev-doctor", no_udev_doctor),
    ("doctor-fresh-and-foreign-chips", doctor_fresh_and_foreign_chips),
    ("udev-started", start_udev),
    ("identify-retrieve-update", identify_retrieve_update),
    ("serial-group", serial_group),
    ("first-cable-busy", first_cable_busy),
    ("two-chips-two-programs", two_chips_two_programs),
    ("busy-port-other-cli", busy_port_other_cli),
    ("busy-port-cat", busy_port_cat),
    ("window-names-holder", window_names_holder),
    ("pulled-mid-update", pulled_mid_update),
    ("window-replug", window_replug),
    ("udev-rule-latency", udev_rule_latency),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--expect", default="fixed")
    parser.add_argument("--only", default="", help="comma-separated scenario names")
    args = parser.parse_args()
    awaiting = set() if args.expect == "all" else AWAITING_FIX
    only = set(filter(None, args.only.split(",")))

    guest = Guest(args)
    try:
        for name, scenario in SCENARIOS:
            if only and name not in only and name != "udev-started":
                continue
            started = time.monotonic()
            try:
                detail, passed = scenario(guest), True
            except ScenarioFailed as failure:
                detail, passed = str(failure), False
            except Exception:  # a broken scenario is reported and the others still run
                detail, passed = traceback.format_exc().replace("\n", " | "), False
            finally:
                guest.stop_background()
            if name in awaiting:
                state = "XFAIL" if not passed else "PASS" if name in RACES else "XPASS"
            else:
                state = "PASS" if passed else "FAIL"
            seconds = time.monotonic() - started
            guest.control.request(f"result {name} {state} ({seconds:.1f} s) {detail}")
    finally:
        guest.stop_background()
        guest.stop_udev()
        guest.control.request("done")


if __name__ == "__main__":
    main()

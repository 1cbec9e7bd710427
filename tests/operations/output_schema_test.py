#!/usr/bin/env python3
"""Every reporting command of quorvane-cli, run on virtual sensors of each family, prints
JSON that validates against its published schema (docs/schema/); on a terminal the same
commands print lines and tables for people.

usage: output_schema_test.py QUORVANE_CLI SCHEMA_DIR
       output_schema_test.py --discover QUORVANE_CLI SCHEMA_DIR DISCOVERY_RESPONDER
(--discover only inside the private network namespace that run_in_netns.sh makes.)
"""
import concurrent.futures
import json
import os
import pathlib
import pty
import subprocess
import sys
import tempfile
import time

import jsonschema
import referencing

# A sensor of each family: devices behind the cable, board kinds, radio firmware and network
# states whose values become numbers, dates, addresses or null.
QUERIED = ["wifi-temperature", "wifi-counter", "wifi-extended-single-fa", "wifi-static",
           "wifi-out-of-range", "wifi-v9", "digi-xsc", "no-radio"]
SCANNED = ["wifi-temperature", "wifi-v9", "wifi-no-networks"]
RETRIEVED = ["wifi-temperature", "wifi-extended-dual-fb", "digi-xsc", "no-radio"]

failures = []


def radio_of(scenario):
    return {"digi-xsc": "digi", "digi-zigbee": "zigbee", "no-radio": "none"}.get(scenario, "wifi")


class Schemas:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)

        def retrieve(uri):
            return referencing.Resource.from_contents(json.loads((self.folder / uri).read_text()))

        self.registry = referencing.Registry(retrieve=retrieve)

    def check(self, name, document, what):
        schema = json.loads((self.folder / f"{name}.schema.json").read_text())
        validator = jsonschema.Draft202012Validator(schema, registry=self.registry)
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
        for error in errors:
            failures.append(f"{what}: {'/'.join(map(str, error.path))}: {error.message}")
        return not errors


def environment(work):
    env = dict(os.environ)
    env.pop("QUORVANE_PASSWORD", None)
    for product in ("QUORVANE", "CARBELIN"):
        env[f"{product}_SETUP_DIR"] = str(work / "setup")
        env[f"{product}_DATA_DIR"] = str(work / "data")
    return env


def run(cli, work, arguments):
    done = subprocess.run([cli] + arguments, env=environment(work), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8", "replace")


def run_on_terminal(cli, work, arguments):
    """Standard output is a terminal: the format is not given, so it is text."""
    main, other = pty.openpty()
    process = subprocess.Popen([cli] + arguments, env=environment(work), stdin=subprocess.DEVNULL,
                               stdout=other, stderr=subprocess.DEVNULL)
    os.close(other)
    out = b""
    while True:
        try:
            chunk = os.read(main, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    process.wait(timeout=120)
    os.close(main)
    return process.returncode, out.decode("utf-8").replace("\r\n", "\n")


def check_command(schemas, cli, work, schema, arguments, expected_status=0):
    what = " ".join(arguments)
    status, out, err = run(cli, work, arguments)
    if status != expected_status:
        failures.append(f"{what}: exit status {status}: {err.strip()}")
        return None
    try:
        document = json.loads(out)
    except json.JSONDecodeError as error:
        failures.append(f"{what}: not JSON ({error}): {out[:200]!r}")
        return None
    schemas.check(schema, document, what)
    return document


def reporting_commands(schemas, cli, work):
    jobs = []
    for scenario in QUERIED:
        for command in ("identify", "status", "info"):
            jobs.append((command, ["--simulate", scenario, "--radio", radio_of(scenario), command]))
    for scenario in SCANNED:
        jobs.append(("scan", ["--simulate", scenario, "scan"]))
    for scenario in RETRIEVED:
        jobs.append(("setup", ["--simulate", scenario, "--radio", radio_of(scenario),
                               "--show-secrets", "retrieve"]))
    jobs.append(("element-info", ["--simulate", "co2", "element", "info"]))
    # Two workers: the virtual sensors run in real time, mostly waiting.
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(lambda job: (job, check_command(schemas, cli, work, *job)), jobs))
    documents = {" ".join(arguments): document for (_, arguments), document in results}

    # The values the schema cannot pin: one key means one thing in every command.
    identity = documents["--simulate wifi-temperature --radio wifi identify"]
    status = documents["--simulate wifi-temperature --radio wifi status"]
    info = documents["--simulate wifi-temperature --radio wifi info"]
    element = documents["--simulate co2 element info"]
    if identity and status and info and element:
        for key in ("serial_number", "device_type", "radio_version", "mac_address"):
            if not identity[key] == status[key] == info[key]:
                failures.append(f"{key} differs: {identity[key]!r} {status[key]!r} {info[key]!r}")
        if element["radio_version"] != identity["radio_version"]:
            failures.append(f"radio_version of the element: {element['radio_version']!r}")
        if status["rssi_dbm"] != -48 or status["battery_expires"] is None:
            failures.append(f"status values: {status}")


def setup_files(schemas, cli, work):
    """retrieve writes the setup with its version; update reads it with and without one."""
    status, out, err = run(cli, work, ["--simulate", "wifi-temperature", "retrieve"])
    if status != 0:
        failures.append(f"retrieve: {err}")
        return
    setup = json.loads(out)
    if setup.get("schema") != 1:
        failures.append(f"retrieve: schema {setup.get('schema')!r}")
    del setup["schema"]
    schemas.check("setup", setup, "a setup file without its version")
    older = work / "older.json"
    older.write_text(json.dumps(setup))
    status, out, err = run(cli, work, ["--simulate", "wifi-temperature", "diff", str(older)])
    if (status, out) != (0, ""):
        failures.append(f"diff of a setup file without its version: {status} {out!r} {err!r}")


def batch_lines(schemas, cli, work):
    folder = work / "setups"
    folder.mkdir()
    # The second sensor's radio speaks another rate: it fails, and says so on its line.
    arguments = ["batch", "retrieve", "--output-dir", str(folder), "--simulate", "wifi-temperature",
                 "--simulate", "wifi-9600"]
    status, out, err = run(cli, work, arguments)
    if status != 1:
        failures.append(f"batch retrieve: exit status {status}: {err}")
    lines = out.splitlines()
    if len(lines) != 2:
        failures.append(f"batch retrieve: expected 2 lines: {out!r}")
    for line in lines:
        document = json.loads(line)
        schemas.check("batch-result", document, f"batch line {line}")
    ended = {json.loads(line)["cable"]: json.loads(line) for line in lines}
    if not ended.get("virtual-1", {}).get("succeeded") or ended.get("virtual-2", {}).get("succeeded"):
        failures.append(f"batch outcomes: {ended}")
    for line in ended.values():
        if line.get("file"):
            schemas.check("setup", json.loads(pathlib.Path(line["file"]).read_text()),
                          "batch retrieve's setup file")


def text_for_people(cli, work):
    status, out = run_on_terminal(cli, work, ["--simulate", "wifi-temperature", "identify"])
    lines = dict(line.split(":", 1) for line in out.splitlines() if ":" in line)
    if status != 0 or out.lstrip().startswith("{") or lines.get("serial_number", "").strip() != "C4B3A2E1":
        failures.append(f"identify on a terminal: {out!r}")
    # The values are in one column.
    columns = {line.index(value.strip()) for line, value in
               ((line, line.split(":", 1)[1]) for line in out.splitlines() if ":" in line)
               if value.strip()}
    if len(columns) != 1:
        failures.append(f"identify on a terminal is not aligned: {out!r}")
    status, out = run_on_terminal(cli, work, ["--simulate", "wifi-temperature", "scan"])
    rows = [line for line in out.splitlines() if line.strip()]
    if status != 0 or not rows or not rows[0].startswith("SSID ") or len(rows) != 6:
        failures.append(f"scan on a terminal: {out!r}")


def discover(schemas, cli, work, responder):
    log = open(work / "responder.err", "w+")
    process = subprocess.Popen([responder, "--devices", "3", "--bind", "0.0.0.0"],
                               stdout=subprocess.DEVNULL, stderr=log)
    try:
        for _ in range(50):
            if "devices on" in (work / "responder.err").read_text():
                break
            time.sleep(0.1)
        document = check_command(schemas, cli, work, "discover", ["discover", "--seconds", "1"])
        if document is not None and len(document["devices"]) != 3:
            failures.append(f"discover: expected 3 devices: {document}")
        if document and not all(d["mac_address"] for d in document["devices"]):
            failures.append(f"discover: the serial numbers are hardware addresses: {document}")
    finally:
        process.terminate()
        process.wait()


def main():
    arguments = sys.argv[1:]
    discover_only = arguments[:1] == ["--discover"]
    if discover_only:
        if not os.environ.get("QV_PRIVATE_NETNS"):
            print("--discover must run through run_in_netns.sh", file=sys.stderr)
            return 1
        arguments = arguments[1:]
    cli, schema_folder = arguments[0], arguments[1]
    schemas = Schemas(schema_folder)
    with tempfile.TemporaryDirectory() as folder:
        work = pathlib.Path(folder)
        if discover_only:
            discover(schemas, cli, work, arguments[2])
        else:
            reporting_commands(schemas, cli, work)
            setup_files(schemas, cli, work)
            batch_lines(schemas, cli, work)
            text_for_people(cli, work)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    print(f"output schema: {'failed' if failures else 'every output validates'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

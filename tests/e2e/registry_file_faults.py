#!/usr/bin/env python3
"""The stand-in editor's registry file under faults: a process killed between
writing the temporary file and the rename leaves the old file intact, and two
instances quitting at once leave a well-formed file."""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

SECTION = re.compile(r"^\[HKEY_CURRENT_USER(\\[^\]\\]+)*\]$")
VALUE = re.compile(r'^"[^"]*"=(dword:[0-9a-f]{8}|"([^"\\]|\\.)*"|hex(\([0-9a-f]+\))?:.*)$')


def well_formed(path):
    """The export format as written: header, blank line, sections and values."""
    with open(path, encoding="latin-1") as source:
        lines = source.read().split("\n")
    if lines[:2] != ["REGEDIT4", ""] or lines[-1] != "":
        return False
    for line in lines[2:-1]:
        if line and not SECTION.match(line) and not VALUE.match(line) \
                and not line.startswith("  "):
            return False
    return True


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def render(program, registry, sample, color, env=None):
    return subprocess.Popen([program, "--render=plain", "--registry", registry, "--enable", "1",
                             "--color", str(color), sample],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)


def killed_before_rename(program, sample, folder):
    registry = os.path.join(folder, "killed.reg")
    if render(program, registry, sample, 3).wait() != 0:
        fail("the first run did not succeed")
    with open(registry, "rb") as source:
        before = source.read()
    marker = os.path.join(folder, "paused")
    env = dict(os.environ, QUORVANTEL_REGISTRY_PAUSE_BEFORE_RENAME=marker)
    process = render(program, registry, sample, 9, env)
    polls = 0
    while not os.path.exists(marker):
        polls += 1
        if polls > 400 or process.poll() is not None:
            process.kill()
            fail("the program never paused before its rename")
        time.sleep(0.05)
    process.send_signal(signal.SIGKILL)
    process.wait()
    with open(registry, "rb") as source:
        after = source.read()
    if after != before:
        fail("the registry file changed although the rename never happened")
    if not well_formed(registry):
        fail("the old registry file is not well-formed")
    leftovers = sorted(name for name in os.listdir(folder) if name.startswith("killed.reg.tmp"))
    if len(leftovers) != 1:
        fail(f"expected the one temporary file of the killed process, found {leftovers}")


def quitting_at_once(program, sample, folder):
    registry = os.path.join(folder, "shared.reg")
    for round_number in range(20):
        processes = [render(program, registry, sample, color) for color in (5, 6)]
        for process in processes:
            if process.wait() != 0:
                fail(f"round {round_number}: a run failed: {process.stderr.read().decode()}")
        if not well_formed(registry):
            fail(f"round {round_number}: the registry file is not well-formed")
        with open(registry, encoding="latin-1") as source:
            text = source.read()
        if not re.search(r'"Color"=dword:0000000[56]', text):
            fail(f"round {round_number}: neither instance's color was kept:\n{text}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sample", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        killed_before_rename(args.program, args.sample, folder)
        quitting_at_once(args.program, args.sample, folder)
    print("registry file faults: all checks passed")


if __name__ == "__main__":
    main()

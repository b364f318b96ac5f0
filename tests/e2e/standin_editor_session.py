#!/usr/bin/env python3
"""Drives the stand-in editor in a real terminal (tmux), as a user would, with
each edition: open the sample, switch the marks on from the plugin's menu,
check where they are, choose color 4 in the dialog, quit, start again, and see
them still on in color 4; with the Unicode and far2l editions the
configuration list (Alt+Shift+F9 in the plugins menu) opens the plugin's menu
too. The far2l edition runs in a profile folder of its own (--config-home). Exits non-zero
on the first thing that is not as expected."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "scripts", "lib"))
from sgr import styled_rows  # noqa: E402

WIDTH, HEIGHT = 100, 20
# Curses color numbers as tmux reports them, for the console's palette.
CONSOLE_BLUE_BACKGROUND = 4  # the editor's text background (console 1, curses 4)
CURSES_RED = 1               # console color 4


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, *args], check=check, capture_output=True,
                          text=True).stdout


def screen():
    """The window's rows of cells (char, background), from capture-pane -e."""
    # -N keeps trailing blanks: a mark after the last character is one.
    text = tmux("capture-pane", "-p", "-e", "-N", "-t", SESSION)
    return [[(ch, state["foreground"] if state["reverse"] else state["background"])
             for ch, state in row] for row in styled_rows(text)]


def plain_screen():
    return tmux("capture-pane", "-p", "-t", SESSION)


def wait_for(text, polls=100):
    # A number of looks, not a clock: a slow machine only waits longer.
    for _ in range(polls):
        plain = plain_screen()
        if text in plain:
            return plain
        time.sleep(0.1)
    fail(f"'{text}' did not appear; the screen was:\n" + plain_screen())


def fail(message):
    print("FAIL:", message)
    tmux("kill-server", check=False)
    sys.exit(1)


def keys(*names):
    for name in names:
        tmux("send-keys", "-t", SESSION, name)
        time.sleep(0.15)


def marks(sample_lines, expected_background):
    """Checks each text row's mark: at the line's end, in the expected color."""
    rows = screen()
    for index, line in enumerate(sample_lines[:HEIGHT - 1]):
        column = len(line.expandtabs(8))
        if column >= WIDTH:
            continue
        row = rows[index + 1]  # below the status line
        found = [at for at, (_, bg) in enumerate(row)
                 if bg is not None and bg != CONSOLE_BLUE_BACKGROUND]
        if found != [column]:
            fail(f"line {index}: marks at {found}, expected [{column}]\n" + plain_screen())
        if expected_background is not None and row[column][1] != expected_background:
            fail(f"line {index}: mark in color {row[column][1]}, expected {expected_background}")


def start(program, sample, settings):
    command = " ".join([program, *settings, sample])
    tmux("new-session", "-d", "-s", SESSION, "-x", str(WIDTH), "-y", str(HEIGHT),
         "env TERM=xterm-256color " + command)
    wait_for(os.path.basename(sample))


def session(program, sample, sample_lines, settings, saved, expected, config_list):
    """One edition from first start to the second; `saved` holds the settings
    after F10 and must then contain every text of `expected`."""
    start(program, sample, settings)
    marks_now = [row for row in screen()[1:len(sample_lines)]
                 if any(bg not in (None, CONSOLE_BLUE_BACKGROUND) for _, bg in row)]
    if marks_now:
        fail("marks shown before they were switched on")

    keys("F11")
    wait_for("Line end marks")
    keys("Enter")
    wait_for("Show marks")
    keys("s")
    wait_for("Hide marks")  # the menu is back, the switch now says so
    keys("Escape")
    time.sleep(0.5)
    marks(sample_lines, None)

    keys("F11")
    wait_for("Line end marks")
    keys("Enter")
    wait_for("Hide marks")
    keys("c")
    wait_for("Mark color")
    keys("4", "Enter")
    wait_for("Hide marks")
    keys("Escape")
    time.sleep(0.5)
    marks(sample_lines, CURSES_RED)
    if config_list:
        # The host's configuration list, from inside its plugins menu.
        keys("F11")
        wait_for("Plugin commands")
        keys("M-S-F9")
        wait_for("Plugins configuration")
        keys("Enter")
        wait_for("Hide marks")
        keys("Escape")
        time.sleep(0.5)
    keys("F10")
    time.sleep(1.0)
    with open(saved, encoding="latin-1") as source:
        text = source.read()
    if not all(value in text for value in expected):
        fail(f"{saved} does not hold the settings:\n" + text)

    start(program, sample, settings)
    time.sleep(0.5)
    marks(sample_lines, CURSES_RED)
    keys("F10")
    time.sleep(0.5)


def main():
    global SOCKET, SESSION
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--unicode-plugin", help="the Unicode edition's library, to drive it too")
    parser.add_argument("--far2l-plugin", help="the far2l edition's shared object, to drive it too")
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        fail("tmux is not installed")
    SOCKET = f"quorvantel-e2e-{os.getpid()}"
    SESSION = "editor"
    with open(args.sample, encoding="latin-1") as source:
        sample_lines = source.read().split("\n")
    with tempfile.TemporaryDirectory() as folder:
        registry = os.path.join(folder, "registry.reg")
        session(args.program, args.sample, sample_lines, ["--registry", registry], registry,
                ['"Enable"=dword:00000001', '"Color"=dword:00000004'], False)
        if args.unicode_plugin:
            store = os.path.join(folder, "unicode-settings.txt")
            session(args.program, args.sample, sample_lines,
                    ["--plugin", args.unicode_plugin, "--settings", store], store,
                    ['"Enable"=qword:1', '"Color"=qword:4'], True)
        if args.far2l_plugin:
            home = os.path.join(folder, "config")
            config = os.path.join(home, "far2l", "plugins", "quorvantel", "config.ini")
            session(args.program, args.sample, sample_lines,
                    ["--plugin", args.far2l_plugin, "--config-home", home], config,
                    ["[Settings]\n", "\nEnable=1\n", "\nColor=4\n"], True)
    tmux("kill-server", check=False)
    print("terminal session: all checks passed")


if __name__ == "__main__":
    main()

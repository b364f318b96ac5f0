#!/usr/bin/env python3
"""The Mach-O table check against wrong files: each fault of a bundle made
from the real one (a byte of arm64 code changed after signing, another
minimum macOS, a size or stub that does not allow it) or linked from a small
fixture as the plugin is linked (an eighth export, a static constructor) must
fail the check with its reason, and the real bundle pass it.

  mach_tables_faults.py --check cmake/CheckMachOTables.py --bundle FILE \\
      --tbd libSystem.tbd --exports "A,B" --slice x86_64:10.13:24576 \\
      --slice arm64:11.0:36864 --clang clang-14 --ld ld64.lld-14 \\
      --lipo llvm-lipo-14 --otool llvm-otool-14 --objdump llvm-objdump-14
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

LC_VERSION_MIN_MACOSX = 0x24

# One source for every fixture: the seven entry points, and what a case adds.
FIXTURE = r"""
#define EXPORT __attribute__((visibility("default")))
EXPORT void SetStartupInfoW(const void* info) { (void)info; }
EXPORT void GetPluginInfoW(void* info) { (void)info; }
EXPORT void* OpenPluginW(int from, long item) { (void)from; return (void*)item; }
EXPORT int ProcessEditorEventW(int event, void* param) { (void)param; return event; }
EXPORT void ExitFARW(void) {}
EXPORT int GetMinFarVersionW(void) { return 0x20006; }
EXPORT int ConfigureW(int item) { return item; }
#ifdef EXTRA_EXPORT
EXPORT int Extra(void) { return 1; }
#endif
#ifdef CONSTRUCTOR
int ready;
// The asm keeps the compiler from running it at compile time.
__attribute__((constructor)) static void Ready(void) {
    __asm__ volatile("" ::: "memory");
    ready = 1;
}
#endif
"""


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def slice_range(path, arch, lipo):
    """The slice's offset and size in the universal file."""
    with open(path, "rb") as file:
        head = file.read(4096)
    count = struct.unpack(">I", head[4:8])[0]
    cpu = {"x86_64": 0x01000007, "arm64": 0x0100000C}[arch]
    for i in range(count):
        cputype, _, offset, size, _ = struct.unpack(">iiIII", head[8 + 20 * i:28 + 20 * i])
        if cputype == cpu:
            return offset, size
    raise RuntimeError(f"no {arch} slice in {path}")


def patched(source, target, *changes):
    """A copy of SOURCE with each (offset, bytes) of CHANGES written over it."""
    shutil.copyfile(source, target)
    with open(target, "r+b") as file:
        for at, data in changes:
            file.seek(at)
            file.write(data)


def broken_page(tools, bundle, folder):
    """A byte of the arm64 slice's code changed after it was signed."""
    offset, _ = slice_range(bundle, "arm64", tools.lipo)
    with open(bundle, "rb") as file:
        file.seek(offset + 0x1000)
        byte = file.read(1)[0]
    target = os.path.join(folder, "broken-page")
    patched(bundle, target, (offset + 0x1000, bytes([byte ^ 0xFF])))
    return target


def other_minimum(tools, bundle, folder):
    """The x86_64 slice's LC_VERSION_MIN_MACOSX saying 10.14."""
    offset, _ = slice_range(bundle, "x86_64", tools.lipo)
    with open(bundle, "rb") as file:
        file.seek(offset)
        header = file.read(4096)
    count = struct.unpack("<I", header[16:20])[0]
    at = 32
    for _ in range(count):
        command, size = struct.unpack("<II", header[at:at + 8])
        if command == LC_VERSION_MIN_MACOSX:
            target = os.path.join(folder, "other-minimum")
            patched(bundle, target, (offset + at + 8, struct.pack("<I", (10 << 16) | (14 << 8))))
            return target
        at += size
    raise RuntimeError("the x86_64 slice has no LC_VERSION_MIN_MACOSX")


def swapped_helpers(tools, bundle, folder):
    """The x86_64 slice's first two __stub_helper entries handing over each
    other's lazy-bind record: a first call on macOS 10.13 to 11 would bind the
    wrong symbol."""
    offset, _ = slice_range(bundle, "x86_64", tools.lipo)
    thin = os.path.join(folder, "thin.x86_64")
    run([tools.lipo, bundle, "-thin", "x86_64", "-output", thin])
    lines = run([tools.otool, "-l", thin]).stdout.splitlines()
    at = next(i for i, line in enumerate(lines) if line.split() == ["sectname", "__stub_helper"])
    helper = int(next(line.split()[1] for line in lines[at:] if line.split()[0] == "offset"))
    # A 16-byte header, then 10-byte entries: pushq $record (at byte 1); jmp.
    first, second = offset + helper + 16 + 1, offset + helper + 26 + 1
    with open(bundle, "rb") as file:
        data = file.read()
    target = os.path.join(folder, "swapped-helpers")
    patched(bundle, target, (first, data[second:second + 4]), (second, data[first:first + 4]))
    return target


def fixture(define):
    def build(tools, bundle, folder):
        """The fixture with DEFINE linked as the x86_64 slice beside the real arm64 one."""
        source = os.path.join(folder, "fixture.c")
        with open(source, "w", encoding="utf-8") as file:
            file.write(FIXTURE)
        exports = os.path.join(folder, define + ".exports")
        with open(exports, "w", encoding="utf-8") as file:
            names = re.split("[;,]", tools.exports) + (["Extra"] if define == "EXTRA_EXPORT" else [])
            file.write("".join(f"_{name}\n" for name in names))
        thin = os.path.join(folder, define + ".x86_64")
        steps = [
            [tools.clang, "--target=x86_64-apple-macos10.13", "-ffreestanding", "-nostdlibinc",
             "-fno-stack-protector", "-Os", "-D" + define, "-c", source, "-o", thin + ".o"],
            [tools.ld, "-arch", "x86_64", "-platform_version", "macos", "10.13", "10.13",
             "-bundle", "-dead_strip", "-exported_symbols_list", exports, "-o", thin,
             thin + ".o", tools.tbd],
            [tools.lipo, bundle, "-thin", "arm64", "-output", thin + ".arm64"],
            [tools.lipo, "-create", thin, thin + ".arm64", "-output", thin + ".universal"],
        ]
        for step in steps:
            done = run(step)
            if done.returncode != 0:
                raise RuntimeError(f"{' '.join(step)}: {done.stderr}")
        return thin + ".universal"
    return build


def as_given(tools, bundle, folder):
    return bundle


def stub_without_open(tools, folder):
    target = os.path.join(folder, "without-open.tbd")
    with open(tools.tbd, encoding="utf-8") as file:
        text = file.read()
    with open(target, "w", encoding="utf-8") as file:
        file.write(text.replace(" _open,", ""))
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("check", "bundle", "tbd", "exports", "clang", "ld", "lipo", "otool",
                 "objdump"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--slice", action="append", required=True,
                        help="ARCH:MINOS:MAX_SIZE, as the check takes them")
    tools = parser.parse_args()
    slices = [part for given in tools.slice for part in ("--slice", given)]
    # The x86_64 slice's bound cut to one page, which it does not fit in.
    smaller = [part if not part.startswith("x86_64:") else part.rsplit(":", 1)[0] + ":4096"
               for part in slices]

    # What each file is, the slices and stub it is checked against, and the
    # failure it must give (None: it passes).
    cases = [
        ("the real bundle", as_given, slices, None, None),
        ("a byte changed after signing", broken_page, slices, None,
         "arm64: page 1's hash does not match the signature"),
        ("another minimum macOS", other_minimum, slices, None,
         "x86_64: its minimum macOS is 10.14, not 10.13"),
        ("stub helper entries that name each other's record", swapped_helpers, slices, None,
         "x86_64: __stub_helper entry 0 binds "),
        ("a smaller bound", as_given, smaller, None,
         "bytes, more than 4096"),
        ("an import the stub lacks", as_given, slices, stub_without_open,
         "imports _open, which the stub does not list"),
        ("an eighth export", fixture("EXTRA_EXPORT"), slices, None,
         "x86_64: exports ['_ConfigureW', '_ExitFARW', '_Extra',"),
        ("a static constructor", fixture("CONSTRUCTOR"), slices, None,
         "x86_64: has static constructors (__mod_init_func)"),
    ]
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, make, checked, stub, expected in cases:
            try:
                path = make(tools, tools.bundle, folder)
                tbd = stub(tools, folder) if stub else tools.tbd
            except RuntimeError as error:
                print(f"FAILED: {name}: could not be made: {error}")
                failed += 1
                continue
            done = run([sys.executable, tools.check, "--bundle", path, "--tbd", tbd,
                        "--exports", tools.exports, "--lipo", tools.lipo, "--otool",
                        tools.otool, "--objdump", tools.objdump] + checked)
            if expected is None and done.returncode != 0:
                print(f"FAILED: {name} does not pass the check:\n{done.stderr}")
                failed += 1
            elif expected is not None and (done.returncode == 0 or expected not in done.stderr):
                print(f"FAILED: {name} is not refused with '{expected}':\n"
                      f"{done.stdout}{done.stderr}")
                failed += 1
            else:
                print(f"ok: {name}")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

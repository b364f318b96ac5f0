#!/usr/bin/env python3
"""Checks a universal Mach-O bundle as macOS's loader and the host see it.

Fails unless the file holds exactly one slice per --slice ARCH:MINOS:MAX_SIZE,
and each slice is an MH_BUNDLE of at most MAX_SIZE bytes that exports
exactly --exports (plain names; Mach-O adds the `_`), depends on
/usr/lib/libSystem.B.dylib alone (compatibility version 1.0.0, which every
libSystem gives), imports only what the --tbd stub lists for its
architecture, has no weak binds, no static constructors or destructors
(__mod_init_func, __mod_term_func), no thread-local variables, one LC_UUID and
one platform command for macOS with that minimum; each lazy pointer leads to
its own __stub_helper entry, which names its own symbol's lazy-bind record
(the path of a first call on macOS 10.13 to 11, which dyld took before it
bound every pointer at load); an arm64 slice carries an ad-hoc code
signature whose page hashes match the slice. Reads the file with
llvm-lipo, llvm-otool and llvm-objdump; the hashes are recomputed here.
Prints every failure and exits 1 if there was one; else each slice's size and
segments.

  CheckMachOTables.py --bundle FILE --tbd libSystem.tbd --exports "A;B" \\
      --slice x86_64:10.13:24576 --slice arm64:11.0:36864
"""

import argparse
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile

LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
DYLIB_COMMANDS = {"LC_LOAD_DYLIB", "LC_LOAD_WEAK_DYLIB", "LC_REEXPORT_DYLIB",
                  "LC_LAZY_LOAD_DYLIB", "LC_LOAD_UPWARD_DYLIB"}
# Section types (flags & 0xff) that dyld runs or gives each thread.
STARTUP_TYPES = {0x9: "static constructors", 0xA: "static destructors"}
THREAD_TYPES = range(0x11, 0x16)
# The CodeDirectory's flags: adhoc 0x2 (and linker-signed 0x20000).
CS_ADHOC = 0x2
PAGE_SIZE_LOG2 = 12
# lld's __stub_helper: a header, then per lazy pointer an entry that hands
# the helper its record's offset in the lazy-bind stream (x86_64: pushq
# $offset; jmp, the offset at byte 1; arm64: ldr w16, 1f; b; 1: .long offset).
STUB_HELPERS = {"x86_64": (16, 10, 1), "arm64": (24, 12, 8)}
BIND_DONE, BIND_ORDINAL_ULEB, BIND_SEGMENT_OFFSET, BIND_SYMBOL, BIND_DO = \
    0x00, 0x20, 0x70, 0x40, 0x90


class Check:
    def __init__(self):
        self.failures = []

    def fail(self, text):
        self.failures.append(text)


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(command)}: {done.stderr.strip()}")
    return done.stdout


def load_commands(otool, path):
    """otool -l as a list of {key: value} per load command, with its sections."""
    commands = []
    current = None
    for line in run([otool, "-l", path]).splitlines():
        if line.startswith("Load command "):
            current = {"sections": []}
            commands.append(current)
            continue
        if current is None:
            continue
        if line.strip() == "Section":
            current["sections"].append({})
            continue
        fields = line.strip().split(None, 1)
        if len(fields) == 2:
            target = current["sections"][-1] if current["sections"] else current
            target.setdefault(fields[0], fields[1])
    return commands


def tbd_symbols(path):
    """Each architecture's symbols in a TAPI v4 stub's exports."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    exports = text.split("exports:", 1)[1] if "exports:" in text else ""
    symbols = {}
    pattern = r"targets:\s*\[([^\]]*)\]\s*symbols:\s*\[([^\]]*)\]"
    for targets, names in re.findall(pattern, exports, re.S):
        for target in targets.split(","):
            arch = target.strip().split("-")[0]
            for name in names.split(","):
                if name.strip():
                    symbols.setdefault(arch, set()).add(name.strip().strip("'\""))
    return symbols


def uleb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def lazy_record(stream, at):
    """The segment, offset and symbol of the lazy-bind record at AT; None if it
    ends before binding."""
    segment = offset = name = None
    while at < len(stream):
        opcode, immediate = stream[at] & 0xF0, stream[at] & 0x0F
        at += 1
        if opcode == BIND_SEGMENT_OFFSET:
            segment = immediate
            offset, at = uleb(stream, at)
        elif opcode == BIND_SYMBOL:
            end = stream.index(0, at)
            name = stream[at:end].decode()
            at = end + 1
        elif opcode == BIND_ORDINAL_ULEB:
            _, at = uleb(stream, at)
        elif opcode == BIND_DO:
            return segment, offset, name
        elif opcode == BIND_DONE:
            return None
    return None


def check_lazy_binding(check, arch, data, commands, lazy):
    sections = {s.get("sectname"): s for c in commands for s in c["sections"]}
    helper, pointers = sections.get("__stub_helper"), sections.get("__la_symbol_ptr")
    if pointers is None:
        return
    infos = [c for c in commands if c.get("cmd") == "LC_DYLD_INFO_ONLY"]
    if helper is None or len(infos) != 1 or arch not in STUB_HELPERS:
        check.fail(f"{arch}: lazy pointers without lld's __stub_helper and LC_DYLD_INFO_ONLY")
        return
    start = int(infos[0]["lazy_bind_off"])
    stream = data[start:start + int(infos[0]["lazy_bind_size"])]
    segments = [int(c["vmaddr"], 16) for c in commands if c.get("cmd") == "LC_SEGMENT_64"]
    header, size, at = STUB_HELPERS[arch]
    helper_address, helper_offset = int(helper["addr"], 16), int(helper["offset"])
    first, count = int(pointers["addr"], 16), int(pointers["size"], 16) // 8
    if int(helper["size"], 16) != header + size * count:
        check.fail(f"{arch}: __stub_helper has no entry for each of {count} lazy pointers")
        return
    for k in range(count):
        address = first + 8 * k
        entry = header + size * k
        leads = struct.unpack("<Q", data[int(pointers["offset"]) + 8 * k:][:8])[0]
        if leads != helper_address + entry:
            check.fail(f"{arch}: lazy pointer {k} leads to {leads:#x}, not to its "
                       f"__stub_helper entry at {helper_address + entry:#x}")
        offset = struct.unpack("<I", data[helper_offset + entry + at:][:4])[0]
        record = lazy_record(stream, offset)
        if record is None or record[0] >= len(segments):
            check.fail(f"{arch}: __stub_helper entry {k} hands over no lazy-bind record")
            continue
        bound = segments[record[0]] + record[1]
        if bound != address or record[2] != lazy.get(address):
            check.fail(f"{arch}: __stub_helper entry {k} binds {record[2]} at {bound:#x}, "
                       f"not {lazy.get(address)} at {address:#x}")


def check_signature(check, arch, data, commands):
    signatures = [c for c in commands if c.get("cmd") == "LC_CODE_SIGNATURE"]
    if len(signatures) != 1:
        check.fail(f"{arch}: has {len(signatures)} code signatures, not one")
        return
    offset, size = int(signatures[0]["dataoff"]), int(signatures[0]["datasize"])
    blob = data[offset:offset + size]
    if len(blob) < 12 or struct.unpack(">I", blob[:4])[0] != 0xFADE0CC0:
        check.fail(f"{arch}: the code signature is no SuperBlob")
        return
    count = struct.unpack(">I", blob[8:12])[0]
    directory = None
    for i in range(count):
        kind, at = struct.unpack(">II", blob[12 + 8 * i:20 + 8 * i])
        if kind == 0:
            directory = blob[at:]
    if directory is None or struct.unpack(">I", directory[:4])[0] != 0xFADE0C02:
        check.fail(f"{arch}: the code signature has no CodeDirectory")
        return
    flags, hash_offset = struct.unpack(">II", directory[12:20])
    slots, limit = struct.unpack(">II", directory[28:36])
    hash_size, hash_type, page_log2 = directory[36], directory[37], directory[39]
    if flags & CS_ADHOC == 0:
        check.fail(f"{arch}: the code signature is not ad hoc (flags {flags:#x})")
    if (hash_size, hash_type, page_log2) != (32, 2, PAGE_SIZE_LOG2):
        check.fail(f"{arch}: the CodeDirectory hashes are not SHA-256 of 4 KiB pages")
        return
    if limit != offset:
        check.fail(f"{arch}: the signature covers {limit} bytes, not the {offset} before it")
    page = 1 << page_log2
    if slots != (limit + page - 1) // page:
        check.fail(f"{arch}: the signature has {slots} page hashes for {limit} bytes")
    for slot in range(slots):
        stored = directory[hash_offset + 32 * slot:hash_offset + 32 * (slot + 1)]
        page_bytes = data[slot * page:min((slot + 1) * page, limit)]
        if hashlib.sha256(page_bytes).digest() != stored:
            check.fail(f"{arch}: page {slot}'s hash does not match the signature")


def check_slice(check, tools, path, arch, minos, max_size, exports, allowed):
    size = os.path.getsize(path)
    if size > max_size:
        check.fail(f"{arch}: {size} bytes, more than {max_size}")
    header = run([tools.otool, "-hv", path])
    if not re.search(r"^\s*MH_MAGIC_64\s.*\sBUNDLE\s", header, re.M):
        check.fail(f"{arch}: not a 64-bit MH_BUNDLE:\n{header.strip()}")

    commands = load_commands(tools.otool, path)
    kinds = [c.get("cmd") for c in commands]
    dylibs = [c.get("name", "").split(" (offset")[0] for c in commands
              if c.get("cmd") in DYLIB_COMMANDS]
    if dylibs != [LIBSYSTEM]:
        check.fail(f"{arch}: depends on {dylibs}, not {LIBSYSTEM} alone")
    for command in commands:
        if command.get("cmd") == "LC_LOAD_DYLIB" and \
                command.get("compatibility") != "version 1.0.0":
            check.fail(f"{arch}: asks libSystem's compatibility {command.get('compatibility')}")
    if kinds.count("LC_UUID") != 1:
        check.fail(f"{arch}: has {kinds.count('LC_UUID')} LC_UUID commands, not one")
    if "LC_ID_DYLIB" in kinds:
        check.fail(f"{arch}: has an LC_ID_DYLIB, which a bundle must not")
    platforms = [c for c in commands
                 if c.get("cmd") in ("LC_BUILD_VERSION", "LC_VERSION_MIN_MACOSX")]
    if len(platforms) != 1:
        check.fail(f"{arch}: has {len(platforms)} platform commands, not one")
    for platform in platforms:
        found = platform.get("minos") if platform["cmd"] == "LC_BUILD_VERSION" \
            else platform.get("version")
        if platform["cmd"] == "LC_BUILD_VERSION" and platform.get("platform") != "macos":
            check.fail(f"{arch}: is for platform {platform.get('platform')}, not macos")
        if found != minos:
            check.fail(f"{arch}: its minimum macOS is {found}, not {minos}")
    for command in commands:
        for section in command["sections"]:
            name = section.get("sectname", "?")
            kind = int(section.get("flags", "0"), 16) & 0xFF
            if kind in STARTUP_TYPES or name in ("__mod_init_func", "__mod_term_func"):
                check.fail(f"{arch}: has {STARTUP_TYPES.get(kind, 'startup code')} ({name})")
            if kind in THREAD_TYPES or name.startswith("__thread_"):
                check.fail(f"{arch}: has thread-local variables ({name})")

    tables = run([tools.objdump, "--macho", "--exports-trie", "--bind", "--lazy-bind",
                  "--weak-bind", path])
    part = None
    found_exports, imports, weak, lazy = [], [], [], {}
    for line in tables.splitlines():
        if line.endswith(":") and not line.startswith(path):
            part = line[:-1]
            continue
        fields = line.split()
        if not fields or fields[0] in ("segment",):
            continue
        if part == "Exports trie":
            found_exports.append(fields[-1])
        elif part in ("Bind table", "Lazy bind table"):
            imports.append((fields[-2], fields[-1]))
            if part == "Lazy bind table":
                lazy[int(fields[2], 16)] = fields[-1]
        elif part == "Weak bind table":
            weak.append(fields[-1])
    wanted = sorted("_" + name for name in exports)
    if sorted(found_exports) != wanted:
        check.fail(f"{arch}: exports {sorted(found_exports)}, not exactly {wanted}")
    if weak:
        check.fail(f"{arch}: has weak binds: {weak}")
    for dylib, symbol in imports:
        if dylib != "libSystem":
            check.fail(f"{arch}: imports {symbol} from {dylib}, not libSystem")
        elif symbol not in allowed:
            check.fail(f"{arch}: imports {symbol}, which the stub does not list for {arch}")
    with open(path, "rb") as file:
        data = file.read()
    check_lazy_binding(check, arch, data, commands, lazy)
    if arch == "arm64":
        check_signature(check, arch, data, commands)

    segments = ", ".join(f"{c['segname']} {int(c['filesize'])}" for c in commands
                         if c.get("cmd") == "LC_SEGMENT_64")
    return f"{arch}: {size} bytes ({segments}), minimum macOS {minos}, " \
           f"{len(found_exports)} exports, {len(imports)} imports"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--tbd", required=True)
    parser.add_argument("--exports", required=True, help="plain names, ; or , between")
    parser.add_argument("--slice", action="append", required=True,
                        help="ARCH:MINOS:MAX_SIZE, once per slice")
    parser.add_argument("--lipo", default="llvm-lipo-14")
    parser.add_argument("--otool", default="llvm-otool-14")
    parser.add_argument("--objdump", default="llvm-objdump-14")
    tools = parser.parse_args()
    check = Check()
    slices = {}
    for given in tools.slice:
        arch, minos, max_size = given.split(":")
        slices[arch] = (minos, int(max_size))
    exports = [name for name in re.split("[;,]", tools.exports) if name]
    allowed = tbd_symbols(tools.tbd)
    reports = []
    try:
        archs = run([tools.lipo, "-archs", tools.bundle]).split()
        if "fat file" not in run([tools.lipo, "-info", tools.bundle]):
            check.fail(f"{tools.bundle} is not a universal file")
        if sorted(archs) != sorted(slices):
            check.fail(f"{tools.bundle} holds {archs}, not exactly {sorted(slices)}")
        with tempfile.TemporaryDirectory() as folder:
            for arch in archs:
                if arch not in slices:
                    continue
                thin = os.path.join(folder, arch)
                run([tools.lipo, tools.bundle, "-thin", arch, "-output", thin])
                minos, max_size = slices[arch]
                reports.append(check_slice(check, tools, thin, arch, minos, max_size, exports,
                                           allowed.get(arch, set())))
    except (RuntimeError, OSError) as error:
        check.fail(str(error))
    for failure in check.failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    if check.failures:
        return 1
    print("\n".join(reports))
    return 0


if __name__ == "__main__":
    sys.exit(main())

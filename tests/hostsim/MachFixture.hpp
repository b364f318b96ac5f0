// Mach-O images built in memory for the Mach-O loader's tests: a header, load
// commands, segments with their sections and content, the dyld-info streams
// and an export trie, laid out as ld64.lld lays out a bundle; and universal
// files of such slices.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "MachImage.hpp"

namespace machfixture {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kX86_64 = hostsim::MachImage::kX86_64;
constexpr std::uint32_t kArm64 = hostsim::MachImage::kArm64;
constexpr const char* kLibSystem = "/usr/lib/libSystem.B.dylib";

// The other of the two Mac architectures.
std::uint32_t Other(std::uint32_t cpu);

Bytes Cat(std::initializer_list<Bytes> parts);
Bytes Uleb(std::uint64_t value);
Bytes Sleb(std::int64_t value);
// BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM with its name.
Bytes Symbol(const std::string& name, std::uint8_t flags = 0);
Bytes Le32(std::uint32_t value);
Bytes Le64(std::uint64_t value);

struct SectionSpec {
    std::string name;
    std::uint64_t addr, size;
    std::uint32_t flags;
};

struct SegmentSpec {
    std::string name;
    std::uint64_t vmaddr, vmsize, fileoff, filesize;  // __LINKEDIT's sizes: 0 for its content's
    std::uint32_t prot;
    std::vector<SectionSpec> sections;
};

struct ExportSpec {
    std::string name;
    std::uint64_t address;
    std::uint64_t flags = 0;
};

// An export trie with shared prefixes split into nodes, as a linker makes it.
Bytes ExportTrie(const std::vector<ExportSpec>& exports);

struct Fixture {
    std::uint32_t cpu = kX86_64, fileType = 8, flags = 0x85;
    std::vector<SegmentSpec> segments;  // __LINKEDIT's file part holds the streams
    Bytes rebase, bind, weakBind, lazyBind;
    std::vector<ExportSpec> exports;
    Bytes exportTrie;  // when not empty, in place of the one made of exports
    std::vector<std::string> dylibs{kLibSystem};
    std::vector<Bytes> commands;  // further load commands, as they are
    std::uint32_t platform = 1;   // LC_BUILD_VERSION's; 0 for no platform command
    int uuids = 1;
    std::map<std::uint64_t, Bytes> content;  // at image addresses, in the segments' file parts

    Bytes Build() const;
};

// A load command of `command` with `body` after its 8 bytes, padded to 8.
Bytes Command(std::uint32_t command, const Bytes& body);

// Where SmallBundle puts its parts, for segments `unit` bytes apart.
struct Places {
    std::uint64_t unit, text, stubs, helper, data, lazy, got, linkedit;
};
Places At(std::uint64_t unit = 0x1000);

constexpr int kSlots = 24;  // __data's pointers
// A __data pointer's value in the file, rebased or bound in memory.
std::uint64_t SlotValue(int slot);

std::uint64_t HelperEntryAt(std::uint32_t cpu, const Places& at, int k);
Bytes HelperEntry(std::uint32_t cpu, std::uint64_t entry, std::uint64_t helper,
                  std::uint32_t lazyOffset);

// The rebase stream's opening: the two lazy pointers rebased.
Bytes LazyPointerRebases();
// The bind stream's opening: dyld_stub_binder into the first __got entry.
Bytes StubBinderBind();
// The lazy-bind stream's two records, _Twice's and _Thrice's, and their offsets.
Bytes LazyRecords(const Places& at, std::uint32_t& secondOffset);

// A bundle as ld64.lld makes one: __TEXT (header and commands, code of
// `_Answer` returning 42, two stubs jumping through the lazy pointers, the
// __stub_helper), __DATA (kSlots pointers in __data, two lazy pointers leading
// to their helper entries, two __got entries), __LINKEDIT; the lazy pointers
// rebased, dyld_stub_binder bound, _Twice and _Thrice bound lazily; exports
// _Answer and, at the stubs, _Twice and _Thrice.
Fixture SmallBundle(std::uint32_t cpu, std::uint64_t unit = 0x1000);

// The imports the fixtures name, each at an address of its own: `_a` to `_f`
// anywhere (never called), dyld_stub_binder a trap, and _Twice and _Thrice
// functions of this program the callable fixture's stubs reach. nullptr for
// any other name.
void* Resolve(const std::string& name);
std::uint64_t ImportAddress(const std::string& name);

struct Slice {
    std::uint32_t cpu;
    Bytes bytes;
    std::uint32_t offset = 0;  // 0: the next 16 KiB boundary
};
Bytes Universal(const std::vector<Slice>& slices);

}  // namespace machfixture

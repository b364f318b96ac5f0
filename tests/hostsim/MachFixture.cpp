/*
 * Builds Mach-O images and universal files as byte vectors. Small encoders turn integers, LEB128
 * numbers, bind opcodes and load commands into bytes, and Cat joins them. Fixture::Build lays out
 * the streams first, because the commands hold their offsets, then the commands, because the
 * header holds their count and size, and writes the segments' content last. SmallBundle fills a
 * Fixture whose stubs, lazy pointers, helper entries and lazy-bind records refer to one another at
 * the addresses At gives, and Resolve supplies the imports that these name.
 */
#include "MachFixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace machfixture {

namespace {

// Overwrites in place and grows the buffer with zeros when the part reaches past the end; nothing
// is shifted or cut.
void Put(Bytes& bytes, std::size_t at, const Bytes& part) {
    if (bytes.size() < at + part.size()) bytes.resize(at + part.size(), 0);
    std::copy(part.begin(), part.end(), bytes.begin() + std::ptrdiff_t(at));
}

Bytes Name16(const std::string& name) {
    Bytes field(16, 0);
    std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 16));
    return field;
}

Bytes Big32(std::uint32_t value) {
    return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
            std::uint8_t(value)};
}

// Rounds up to a multiple of 8: 13 bytes become 16, 16 stay, and empty stays empty, which Build
// takes as an absent stream.
Bytes Padded(Bytes bytes) {
    bytes.resize((bytes.size() + 7) / 8 * 8, 0);
    return bytes;
}

// An LC_SEGMENT_64: 64 bytes of segment fields, then 80 for each section. prot serves as both the
// maximum and the initial protection.
Bytes SegmentCommand(const SegmentSpec& segment) {
    Bytes body = Cat({Name16(segment.name), Le64(segment.vmaddr), Le64(segment.vmsize),
                      Le64(segment.fileoff), Le64(segment.filesize), Le32(segment.prot),
                      Le32(segment.prot), Le32(std::uint32_t(segment.sections.size())), Le32(0)});
    for (const SectionSpec& section : segment.sections) {
        // The file offset follows from the address: a section at 0x1100, in a segment mapped at
        // 0x1000 from file offset 0x1000, gets 0x1100.
        const std::uint64_t offset = segment.fileoff + (section.addr - segment.vmaddr);
        body = Cat({body, Name16(section.name), Name16(segment.name), Le64(section.addr),
                    Le64(section.size), Le32(std::uint32_t(offset)), Le32(3), Le32(0), Le32(0),
                    Le32(section.flags), Le32(0), Le32(0), Le32(0)});
    }
    return Command(0x19, body);
}

// A node of the export trie being built: what ends here, and the edges on.
struct TrieNode {
    bool terminal = false;
    std::uint64_t address = 0, flags = 0;
    std::vector<std::pair<std::string, std::unique_ptr<TrieNode>>> children;
};

// Follows the edge that shares a first character with the rest of the name. With _Answer present,
// _Twice splits that edge into _ with Answer and Twice below it; _Thrice then splits Twice into T
// with wice and hrice. A name inserted twice keeps the later address and flags.
void Insert(TrieNode& node, const std::string& name, const ExportSpec& exported) {
    if (name.empty()) {
        node.terminal = true;
        node.address = exported.address;
        node.flags = exported.flags;
        return;
    }
    for (auto& [edge, child] : node.children) {
        std::size_t common = 0;
        while (common < edge.size() && common < name.size() && edge[common] == name[common]) {
            ++common;
        }
        if (common == 0) continue;
        if (common < edge.size()) {
            // Split the edge where the names part.
            auto middle = std::make_unique<TrieNode>();
            // The edge's tail and the old child go to the middle node before the edge is cut and
            // its child replaced; the other order would lose both.
            middle->children.emplace_back(edge.substr(common), std::move(child));
            edge.resize(common);
            child = std::move(middle);
        }
        Insert(*child, name.substr(common), exported);
        return;
    }
    node.children.emplace_back(name, std::make_unique<TrieNode>());
    Insert(*node.children.back().second, "", exported);
}

void Preorder(TrieNode& node, std::vector<TrieNode*>& nodes) {
    nodes.push_back(&node);
    for (auto& entry : node.children) Preorder(*entry.second, nodes);
}

// Terminal size, then flags and address if a name ends here, a one-byte child count, and each
// edge's zero-terminated text with its child's offset. _Answer's leaf at 0xf00 is 03 00 80 1E 00.
// Each child must already be in offsets, or at() throws.
Bytes EncodeNode(const TrieNode& node, const std::map<const TrieNode*, std::uint64_t>& offsets) {
    Bytes terminal;
    if (node.terminal) terminal = Cat({Uleb(node.flags), Uleb(node.address)});
    Bytes bytes = Cat({Uleb(terminal.size()), terminal, {std::uint8_t(node.children.size())}});
    for (const auto& [edge, child] : node.children) {
        Bytes text(edge.begin(), edge.end());
        text.push_back(0);
        bytes = Cat({bytes, text, Uleb(offsets.at(child.get()))});
    }
    return bytes;
}

int Twice(int value) { return 2 * value; }
int Thrice(int value) { return 3 * value; }
// Only macOS 10.13 to 11 reach it, at an import's first call: never here.
[[noreturn]] void StubBinder() { std::abort(); }

}  // namespace

void* Resolve(const std::string& name) {
    if (name == "dyld_stub_binder") return reinterpret_cast<void*>(&StubBinder);
    if (name == "_Twice") return reinterpret_cast<void*>(&Twice);
    if (name == "_Thrice") return reinterpret_cast<void*>(&Thrice);
    // Each letter gets a page of its own, so a bind to the wrong name shows in the address: _a is
    // 0x7a5a00061000, _b 0x7a5a00062000.
    if (name.size() == 2 && name[0] == '_' && name[1] >= 'a' && name[1] <= 'f') {
        return reinterpret_cast<void*>(std::uintptr_t(0x7a5a00000000) + 0x1000 * name[1]);
    }
    return nullptr;
}

std::uint64_t ImportAddress(const std::string& name) {
    return reinterpret_cast<std::uintptr_t>(Resolve(name));
}

std::uint32_t Other(std::uint32_t cpu) { return cpu == kX86_64 ? kArm64 : kX86_64; }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Seven bits a byte, lowest first, the top bit set while more follow: 0x180 becomes 80 03. Zero
// still gives one byte.
Bytes Uleb(std::uint64_t value) {
    Bytes bytes;
    do {
        std::uint8_t byte = value & 0x7f;
        value >>= 7;
        if (value != 0) byte |= 0x80;
        bytes.push_back(byte);
    } while (value != 0);
    return bytes;
}

Bytes Sleb(std::int64_t value) {
    Bytes bytes;
    for (;;) {
        const std::uint8_t byte = value & 0x7f;
        value >>= 7;
        // Stops once the rest is all sign and bit 6 of this byte shows that sign. -1 is the single
        // byte 7F, but 64 needs C0 00, as 40 alone would read as -64.
        if ((value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40))) {
            bytes.push_back(byte);
            return bytes;
        }
        bytes.push_back(byte | 0x80);
    }
}

Bytes Symbol(const std::string& name, std::uint8_t flags) {
    Bytes bytes{std::uint8_t(0x40 | flags)};
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

Bytes Le32(std::uint32_t value) {
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
            std::uint8_t(value >> 24)};
}

Bytes Le64(std::uint64_t value) {
    return Cat({Le32(std::uint32_t(value)), Le32(std::uint32_t(value >> 32))});
}

Bytes Command(std::uint32_t command, const Bytes& body) {
    const Bytes padded = Padded(body);
    return Cat({Le32(command), Le32(std::uint32_t(8 + padded.size())), padded});
}

Bytes ExportTrie(const std::vector<ExportSpec>& exports) {
    TrieNode root;
    for (const ExportSpec& exported : exports) Insert(root, exported.name, exported);
    std::vector<TrieNode*> nodes;
    Preorder(root, nodes);
    // Each node's size depends on its children's offsets: lay out until stable.
    std::map<const TrieNode*, std::uint64_t> offsets;
    for (TrieNode* node : nodes) offsets[node] = 0;
    // Offsets start at 0 and only grow: a child at 128 or beyond takes a second ULEB byte in its
    // parent, which pushes later nodes on. The loop ends with a pass that moves nothing, so
    // offsets and sizes agree.
    for (bool moved = true; moved;) {
        moved = false;
        std::uint64_t at = 0;
        for (TrieNode* node : nodes) {
            if (offsets[node] != at) moved = true;
            offsets[node] = at;
            at += EncodeNode(*node, offsets).size();
        }
    }
    Bytes trie;
    for (TrieNode* node : nodes) trie = Cat({trie, EncodeNode(*node, offsets)});
    return trie;
}

Bytes Fixture::Build() const {
    std::vector<SegmentSpec> laid = segments;
    // The streams, each padded to 8 as lld pads them, in __LINKEDIT.
    const Bytes trie = exportTrie.empty() ? ExportTrie(exports) : exportTrie;
    const Bytes* streams[] = {&rebase, &bind, &weakBind, &lazyBind, &trie};
    std::uint64_t linkeditAt = 0;
    for (const SegmentSpec& segment : laid) {
        linkeditAt = std::max(linkeditAt, segment.fileoff + segment.filesize);
    }
    // A __LINKEDIT segment decides where the streams go; without one they follow the furthest file
    // end of the segments.
    for (SegmentSpec& segment : laid) {
        if (segment.name == "__LINKEDIT") linkeditAt = segment.fileoff;
    }
    Bytes linkedit;
    std::uint32_t offsets[5], sizes[5];
    for (int i = 0; i < 5; ++i) {
        const Bytes padded = Padded(*streams[i]);
        // An absent stream gets offset 0 and size 0. The size of the others includes their
        // padding, whose zeros read as DONE in the rebase and bind streams.
        offsets[i] = padded.empty() ? 0 : std::uint32_t(linkeditAt + linkedit.size());
        sizes[i] = std::uint32_t(padded.size());
        linkedit = Cat({linkedit, padded});
    }
    for (SegmentSpec& segment : laid) {
        if (segment.name != "__LINKEDIT") continue;
        if (segment.filesize == 0) segment.filesize = linkedit.size();
        if (segment.vmsize == 0) segment.vmsize = (linkedit.size() + 0xfff) / 0x1000 * 0x1000;
    }

    Bytes all;
    std::uint32_t count = 0;
    const auto add = [&](const Bytes& command) {
        all = Cat({all, command});
        ++count;
    };
    for (const SegmentSpec& segment : laid) add(SegmentCommand(segment));
    Bytes dyldInfo;
    for (int i = 0; i < 5; ++i) dyldInfo = Cat({dyldInfo, Le32(offsets[i]), Le32(sizes[i])});
    add(Command(0x80000022, dyldInfo));
    for (const std::string& dylib : dylibs) {
        Bytes name(dylib.begin(), dylib.end());
        name.push_back(0);
        // 24 is the name's offset from the command's start: the 8-byte head and four words. With
        // libSystem's path the command comes to 56 bytes.
        add(Command(0xc, Cat({Le32(24), Le32(2), Le32(1311 << 16), Le32(1 << 16), name})));
    }
    for (int i = 0; i < uuids; ++i) add(Command(0x1b, Bytes(16, std::uint8_t(0x51 + i))));
    if (platform != 0) {
        add(Command(0x32, Cat({Le32(platform), Le32(0x000a0d00), Le32(0x000a0d00), Le32(0)})));
    }
    for (const Bytes& command : commands) add(command);

    Bytes file = Cat({Le32(0xfeedfacf), Le32(cpu), Le32(cpu == kArm64 ? 0 : 3), Le32(fileType),
                      Le32(count), Le32(std::uint32_t(all.size())), Le32(flags), Le32(0), all});
    for (const SegmentSpec& segment : laid) {
        if (segment.fileoff + segment.filesize > file.size()) {
            file.resize(segment.fileoff + segment.filesize, 0);
        }
    }
    Put(file, linkeditAt, linkedit);
    for (const auto& [address, bytes] : content) {
        for (const SegmentSpec& segment : laid) {
            // Only the start address is tested, so bytes may run on past the segment's file part;
            // content starting in no file part is dropped.
            if (address >= segment.vmaddr && address - segment.vmaddr < segment.filesize) {
                Put(file, segment.fileoff + (address - segment.vmaddr), bytes);
            }
        }
    }
    return file;
}

// Code takes the last 0x100 bytes of __TEXT, leaving its start to the header and commands. A unit
// of 0x1000 puts text at 0xf00, the helper at 0xf80 and the lazy pointers at 0x1100.
Places At(std::uint64_t unit) {
    return Places{unit, unit - 0x100, unit - 0xc0,  unit - 0x80,
                  unit, unit + 0x100, unit + 0x180, 3 * unit};
}

std::uint64_t SlotValue(int slot) { return 0x10000 + 0x10 * std::uint64_t(slot); }

// Entries follow the helper's head, 24 bytes on arm64 and 16 on x86_64. With the helper at 0xf80,
// the second entry is at 0xfa4 or 0xf9a.
std::uint64_t HelperEntryAt(std::uint32_t cpu, const Places& at, int k) {
    return cpu == kArm64 ? at.helper + 24 + 12 * k : at.helper + 16 + 10 * k;
}

Bytes HelperEntry(std::uint32_t cpu, std::uint64_t entry, std::uint64_t helper,
                  std::uint32_t lazyOffset) {
    if (cpu == kArm64) {
        // The branch is the entry's second instruction and counts words from itself. Making the
        // difference signed before dividing keeps a backward jump right: from entry 0xf98 to
        // helper 0xf80 is -28 bytes, -7 words. The mask then keeps the sign bits out of the
        // opcode.
        const std::uint32_t words = std::uint32_t(std::int64_t(helper - (entry + 4)) / 4);
        return Cat({Le32(0x18000050), Le32(0x14000000 | (words & 0x03ffffff)), Le32(lazyOffset)});
    }
    const std::uint32_t relative = std::uint32_t(helper - (entry + 10));
    return Cat({{0x68}, Le32(lazyOffset), {0xe9}, Le32(relative)});
}

// Five bytes without a DONE, so that callers can append opcodes: pointer type, segment 1 at offset
// 0x100, two rebases.
Bytes LazyPointerRebases() { return Cat({{0x11, 0x21}, Uleb(0x100), {0x52}}); }

Bytes StubBinderBind() {
    return Cat({Symbol("dyld_stub_binder"), {0x51, 0x11, 0x71}, Uleb(0x180), {0x90}});
}

Bytes LazyRecords(const Places& at, std::uint32_t& secondOffset) {
    // Each record sets segment, offset, ordinal and symbol afresh and ends in DONE, as dyld runs
    // one alone from its offset. The first is 14 bytes, so the second starts at 0xE.
    const auto record = [&](std::uint64_t pointer, const char* name) {
        return Cat({{0x71}, Uleb(pointer - at.data), {0x11}, Symbol(name), {0x90, 0x00}});
    };
    const Bytes first = record(at.lazy, "_Twice");
    secondOffset = std::uint32_t(first.size());
    return Cat({first, record(at.lazy + 8, "_Thrice")});
}

Fixture SmallBundle(std::uint32_t cpu, std::uint64_t unit) {
    const Places at = At(unit);
    Fixture f;
    f.cpu = cpu;
    // __DATA takes two units in memory but one in the file, so __LINKEDIT lies at three units in
    // memory and two in the file.
    f.segments = {
        {"__TEXT",
         0,
         unit,
         0,
         unit,
         5,
         {{"__text", at.text, 0x20, 0x80000400},
          {"__stubs", at.stubs, 0x10, 0x80000408},
          {"__stub_helper", at.helper, 0x40, 0x80000400}}},
        {"__DATA",
         unit,
         2 * unit,
         unit,
         unit,
         3,
         {{"__data", at.data, 8 * kSlots, 0},
          {"__la_symbol_ptr", at.lazy, 16, 7},
          {"__got", at.got, 16, 6}}},
        {"__LINKEDIT", at.linkedit, 0, 2 * unit, 0, 1, {}},
    };
    std::uint32_t second = 0;
    f.lazyBind = LazyRecords(at, second);
    f.rebase = Cat({LazyPointerRebases(), {0x00}});
    f.bind = Cat({StubBinderBind(), {0x00}});
    f.exports = {{"_Answer", at.text}, {"_Twice", at.stubs}, {"_Thrice", at.stubs + 8}};
    // The code: mov eax, 42; ret / mov w0, #42; ret.
    f.content[at.text] = cpu == kArm64 ? Cat({Le32(0x52800540), Le32(0xd65f03c0)})
                                       : Bytes{0xb8, 0x2a, 0x00, 0x00, 0x00, 0xc3};
    // The helper's head, never run here: nops.
    f.content[at.helper] = cpu == kArm64
                               ? Cat({Le32(0xd503201f), Le32(0xd503201f), Le32(0xd503201f),
                                      Le32(0xd503201f), Le32(0xd503201f), Le32(0xd503201f)})
                               : Bytes(16, 0x90);
    const std::uint32_t records[] = {0, second};
    for (int k = 0; k < 2; ++k) {
        // Stubs and pointers both step by 8, so the distance is 0x1c0 for either k and any unit:
        // the arm64 load is 0x58000E10, the x86_64 displacement 0x1BA.
        const std::uint64_t stub = at.stubs + 8 * k, pointer = at.lazy + 8 * k;
        // jmp *pointer(%rip) / ldr x16, pointer; br x16
        f.content[stub] =
            cpu == kArm64 ? Cat({Le32(0x58000000 | std::uint32_t((pointer - stub) / 4) << 5 | 16),
                                 Le32(0xd61f0200)})
                          : Cat({{0xff, 0x25}, Le32(std::uint32_t(pointer - (stub + 6)))});
        const std::uint64_t entry = HelperEntryAt(cpu, at, k);
        f.content[entry] = HelperEntry(cpu, entry, at.helper, records[k]);
        f.content[pointer] = Le64(entry);
    }
    for (int slot = 0; slot < kSlots; ++slot) f.content[at.data + 8 * slot] = Le64(SlotValue(slot));
    return f;
}

Bytes Universal(const std::vector<Slice>& slices) {
    Bytes file = Cat({Big32(0xcafebabe), Big32(std::uint32_t(slices.size()))});
    std::uint64_t next = 0x4000;
    std::vector<std::uint64_t> offsets;
    for (const Slice& slice : slices) {
        // An explicit offset is kept even where it overlaps another slice. Otherwise a first slice
        // of 0x2078 bytes at 0x4000 ends at 0x6078, and the second goes to 0x8000.
        const std::uint64_t offset = slice.offset != 0 ? slice.offset : next;
        offsets.push_back(offset);
        next = (offset + slice.bytes.size() + 0x3fff) / 0x4000 * 0x4000;
        file = Cat({file, Big32(slice.cpu), Big32(slice.cpu == kArm64 ? 0 : 3),
                    Big32(std::uint32_t(offset)), Big32(std::uint32_t(slice.bytes.size())),
                    Big32(slice.cpu == kArm64 ? 14 : 12)});
    }
    for (std::size_t i = 0; i < slices.size(); ++i) Put(file, offsets[i], slices[i].bytes);
    return file;
}

}  // namespace machfixture

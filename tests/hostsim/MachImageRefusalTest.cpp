// What the Mach-O loader refuses, each with its reason: the fixture damaged
// one thing at a time, for a slice of each architecture, as dyld would refuse
// it on dlopen or as this host does not serve it. Nothing stays mapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ImageMemory.hpp"
#include "MachFixture.hpp"
#include "MachImage.hpp"

namespace {

using namespace machfixture;
using hostsim::MachImage;
using testing::HasSubstr;

// For the image's own fields, which are little-endian. It overwrites four bytes and does not grow
// the file, so they must already be there.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    const Bytes le = Le32(value);
    std::copy(le.begin(), le.end(), bytes.begin() + std::ptrdiff_t(at));
}

// For the universal header, whose fields are big-endian whatever the slices hold.
void PutBig32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// The file offset of the first load command of this kind.
std::size_t CommandAt(const Bytes& file, std::uint32_t command) {
    // The commands start after the 32-byte header, whose word at 16 counts them; each command's
    // second word is the step to the next. The walk trusts those numbers, so it has to run before
    // a damage changes them. 0 can mean "none", as the header occupies that offset.
    std::size_t at = 32;
    for (std::uint32_t i = 0; i < hostsim::image::Read32(file.data() + 16); ++i) {
        if (hostsim::image::Read32(file.data() + at) == command) return at;
        at += hostsim::image::Read32(file.data() + at + 4);
    }
    return 0;
}

// The dyld-info command's stream by its place: rebase 0, bind 1, weak 2,
// lazy 3, export 4; the offset's field, the size's after it.
std::size_t StreamField(const Bytes& file, int stream) {
    // The 8 skips the command's own kind and size. The export trie's offset field is thus 40 bytes
    // into the command and its size field 44. Build adds this command to every file, so the lookup
    // finds it as long as the commands are whole.
    return CommandAt(file, 0x80000022) + 8 + 8 * stream;
}

// One refusal case. F sets only the fixture function, which runs before Build, so sizes, offsets
// and counts still agree around the damage; B sets only the file function, which changes the
// finished bytes and can make them disagree. The error is a part of the expected message, not the
// whole.
struct Damage {
    const char* what;
    std::function<void(Fixture&)> fixture;
    std::function<void(Bytes&, std::uint32_t cpu)> file;
    const char* error;
};

// Damages the fixture. The empty file function is what the test checks before calling it.
Damage F(const char* what, std::function<void(Fixture&)> damage, const char* error) {
    return Damage{what, std::move(damage), nullptr, error};
}
// Damages the built bytes, and is told the architecture because some cases depend on it.
Damage B(const char* what, std::function<void(Bytes&, std::uint32_t)> damage, const char* error) {
    return Damage{what, nullptr, std::move(damage), error};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Damage's namespace; a
// failing case then shows its description instead of the struct's raw bytes.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.what; }

class MachImageRefusalTest : public testing::TestWithParam<Damage> {};

// Both architectures run on any host, so a reason must come out the same whether or not the image
// could be executed here. After the refusal the image must also look as if nothing had been
// mapped: no symbol, no exports, no imports.
TEST_P(MachImageRefusalTest, RefusesWithItsReason) {
    for (const std::uint32_t cpu : {kX86_64, kArm64}) {
        Fixture fixture = SmallBundle(cpu);
        if (GetParam().fixture) GetParam().fixture(fixture);
        Bytes file = fixture.Build();
        if (GetParam().file) GetParam().file(file, cpu);
        // A new image for each architecture, so that no state or error text from the first pass
        // can satisfy the second.
        MachImage image;
        EXPECT_FALSE(image.Map(file.data(), file.size(), Resolve)) << std::hex << cpu;
        EXPECT_THAT(image.Error(), HasSubstr(GetParam().error)) << std::hex << cpu;
        EXPECT_FALSE(image.Mapped());
        EXPECT_EQ(image.Find("Answer"), nullptr);
        EXPECT_TRUE(image.Exports().empty());
        EXPECT_TRUE(image.Imports().empty());
    }
}

// The default unit is SmallBundle's default too, so these addresses match the fixtures the test
// builds: text 0xf00, stubs 0xf40, helper 0xf80, data 0x1000, lazy 0x1100. Changing one default
// without the other would misplace the damage below.
const Places at = At();

// The header and the load commands. In the file, offset 16 is the number of commands, 20 their
// total size, 32 the first command and 36 that command's size. Adding one to the count makes the
// reader look for a command after the last.
INSTANTIATE_TEST_SUITE_P(
    File, MachImageRefusalTest,
    testing::Values(
        B(
            "an empty file", [](Bytes& b, std::uint32_t) { b.clear(); }, "not a Mach-O file"),
        B(
            "an ELF file", [](Bytes& b, std::uint32_t) { b = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0}; },
            "not a Mach-O file"),
        B(
            "a 32-bit Mach-O", [](Bytes& b, std::uint32_t) { b[0] = 0xce; }, "not a Mach-O file"),
        B(
            "the header cut short", [](Bytes& b, std::uint32_t) { b.resize(20); },
            "truncated: the Mach-O header"),
        F(
            "an i386 image", [](Fixture& f) { f.cpu = 7; }, "neither x86_64 nor arm64"),
        F(
            "an executable", [](Fixture& f) { f.fileType = 2; }, "neither a bundle nor a dylib"),
        F(
            "thread-local variables flagged", [](Fixture& f) { f.flags |= 0x800000; },
            "thread-local variables"),
        B(
            "the commands past the file",
            [](Bytes& b, std::uint32_t) { Put32(b, 20, std::uint32_t(b.size())); },
            "load commands run past the file"),
        B(
            "one command more than they hold", [](Bytes& b, std::uint32_t) { b[16] += 1; },
            "runs past the load commands"),
        B(
            "a command's size not a multiple of 8",
            [](Bytes& b, std::uint32_t) {
                // The first command is __TEXT's segment with three sections, 72 + 3 * 80 = 312
                // bytes; 308 is no multiple of 8.
                Put32(b, 36, hostsim::image::Read32(b.data() + 36) - 4);
            },
            "has a bad size"),
        F(
            "an LC_UUID of 32 bytes",
            [](Fixture& f) {
                // The regular UUID is left out, so that the case is about the size and not about a
                // second LC_UUID. The body of 24 bytes and the 8-byte head make 32.
                f.uuids = 0;
                f.commands.push_back(Command(0x1b, Bytes(24, 1)));
            },
            "is 32 bytes, not 24"),
        F(
            "two LC_UUIDs", [](Fixture& f) { f.uuids = 2; }, "more than one LC_UUID"),
        F(
            "a command dyld must know and does not",
            [](Fixture& f) { f.commands.push_back(Command(0x80000099, Bytes(8))); },
            "unknown load command 0x80000099"),
        F(
            "chained fixups",
            [](Fixture& f) { f.commands.push_back(Command(0x80000034, Bytes(8))); },
            "chained fixups"),
        F(
            "a bundle with LC_ID_DYLIB",
            [](Fixture& f) {
                // The command itself is well formed, with its name at offset 24 and terminated, so
                // its presence in a bundle is all there is to refuse.
                f.commands.push_back(
                    Command(0xd, Cat({Le32(24), Le32(0), Le32(0), Le32(0), {'x', 0}})));
            },
            "a bundle with LC_ID_DYLIB"),
        F(
            "a dylib without LC_ID_DYLIB", [](Fixture& f) { f.fileType = 6; },
            "a dylib without LC_ID_DYLIB"),
        F(
            "another dylib linked",
            [](Fixture& f) { f.dylibs.push_back("/usr/lib/libc++.1.dylib"); },
            "links /usr/lib/libc++.1.dylib: only libSystem"),
        F(
            "a dylib's name not terminated",
            [](Fixture& f) {
                // Four words and eight letters are 24 bytes, already a multiple of 8, so Command
                // adds no padding zero that would end the name.
                f.commands.push_back(
                    Command(0xc, Cat({Le32(24), Le32(0), Le32(0), Le32(0), Bytes(8, 'x')})));
            },
            "not terminated"),
        F(
            "built for iOS", [](Fixture& f) { f.platform = 2; }, "platform 2, not macOS"),
        F(
            "an iOS minimum version",
            [](Fixture& f) {
                // Platform 0 leaves out LC_BUILD_VERSION, so the iOS minimum version command is
                // the only one that names a platform.
                f.platform = 0;
                f.commands.push_back(Command(0x25, Cat({Le32(0x000e0000), Le32(0)})));
            },
            "not macOS"),
        B(
            "a segment command too short for its fields, at the file's end",
            [](Bytes& b, std::uint32_t) {
                // One command of 8 bytes, in a file that ends with it at 32 + 8 = 40. The size is
                // a multiple of 8 and fits the file, so only a check against the 72 bytes of a
                // segment command stops a read past the end of the buffer.
                Put32(b, 16, 1);
                Put32(b, 20, 8);
                Put32(b, 36, 8);
                b.resize(40);
            },
            "a segment command is too short"),
        F(
            "a 32-bit segment command",
            [](Fixture& f) { f.commands.push_back(Command(0x1, Bytes(48))); },
            "a 32-bit segment")));

// The segments are 0 __TEXT, 1 __DATA and 2 __LINKEDIT. In memory __DATA covers 0x1000 to 0x3000
// and in the file 0x1000 to 0x2000, so a vmaddr of 0x800 runs into __TEXT and a __LINKEDIT file
// offset of 0x1800 into __DATA. A vmsize of ~0 - 0x800 from 0x1000 wraps to an end of 0x7ff.
INSTANTIATE_TEST_SUITE_P(
    Segments, MachImageRefusalTest,
    testing::Values(
        F(
            "__DATA before __TEXT", [](Fixture& f) { std::swap(f.segments[0], f.segments[1]); },
            "__TEXT is not the first segment"),
        F(
            "__TEXT not at file offset 0", [](Fixture& f) { f.segments[0].fileoff = 8; },
            "__TEXT is not the first segment"),
        F(
            "__TEXT without the commands", [](Fixture& f) { f.segments[0].filesize = 0x40; },
            "__TEXT is not the first segment"),
        B(
            "a segment past the file's end",
            [](Bytes& b, std::uint32_t) { b.resize(b.size() - 8); },
            "segment __LINKEDIT lies outside the file"),
        F(
            "a segment larger in the file than in memory",
            [](Fixture& f) { f.segments[1].vmsize = 0x800; }, "larger in the file than in memory"),
        F(
            "segments overlapping in memory", [](Fixture& f) { f.segments[1].vmaddr = 0x800; },
            "overlaps or precedes __TEXT"),
        F(
            "segments overlapping in the file", [](Fixture& f) { f.segments[2].fileoff = 0x1800; },
            "overlap in the file"),
        F(
            "a segment wrapping around", [](Fixture& f) { f.segments[1].vmsize = ~0ull - 0x800; },
            "wraps around"),
        F(
            "an image of 1 GiB", [](Fixture& f) { f.segments[2].vmsize = 1ull << 30; },
            "no plugin's size"),
        F(
            "a section outside its segment",
            [](Fixture& f) { f.segments[1].sections[0].size = 0x3000; },
            "section __DATA,__data lies outside its segment"),
        F(
            "__mod_init_func",
            [](Fixture& f) {
                // 0x1200 lies behind __got, which ends at 0x1190, and inside __DATA, so the
                // section is well placed and only its type, 9, is refused.
                f.segments[1].sections.push_back({"__mod_init_func", at.data + 0x200, 8, 0x9});
            },
            "__DATA,__mod_init_func holds static initialisers"),
        F(
            "__mod_term_func",
            [](Fixture& f) {
                // The same place with type 0xa, the terminators.
                f.segments[1].sections.push_back({"__mod_term_func", at.data + 0x200, 8, 0xa});
            },
            "__DATA,__mod_term_func holds static initialisers or terminators"),
        F(
            "a thread-local section",
            [](Fixture& f) {
                // Type 0x13 with one descriptor of 24 bytes. The header's thread-local flag stays
                // clear here, so the section's type alone has to be enough.
                f.segments[1].sections.push_back({"__thread_vars", at.data + 0x200, 24, 0x13});
            },
            "__DATA,__thread_vars holds thread-local variables"),
        B(
            "the rebase stream past the file",
            [](Bytes& b, std::uint32_t) { Put32(b, StreamField(b, 0), std::uint32_t(b.size())); },
            "the rebase stream lies outside the file"),
        B(
            "the export trie past the file",
            [](Bytes& b, std::uint32_t) { Put32(b, StreamField(b, 4) + 4, 0x100000); },
            "the export trie stream lies outside the file")));

// Most streams here begin with a valid opening, so the reader reaches the damage with its state
// set up. They can do without a DONE of their own where Build's padding supplies zeros. Cutting
// the rebase stream to 3 bytes leaves 11 21 80, whose last byte promises another; cutting the bind
// stream to 8 ends it within dyld_stub_binder's name.
INSTANTIATE_TEST_SUITE_P(
    Fixups, MachImageRefusalTest,
    testing::Values(
        F(
            "an unknown rebase opcode",
            [](Fixture& f) {
                // The opening is 5 bytes long, hence the offset 0x5 in the message. A change to
                // LazyPointerRebases moves it.
                f.rebase = Cat({LazyPointerRebases(), {0x90, 0x00}});
            },
            "the rebase stream, at offset 0x5: unknown rebase opcode 0x90"),
        F(
            "an unknown bind opcode",
            [](Fixture& f) {
                f.bind = Cat({StubBinderBind(), {0xe0, 0x00}});
            },
            "unknown bind opcode 0xE0"),
        F(
            "threaded binds",
            [](Fixture& f) {
                f.bind = Cat({StubBinderBind(), {0xd0, 0x00}});
            },
            "threaded binds"),
        F(
            "a rebase of a 32-bit kind",
            [](Fixture& f) {
                // 0x12 sets type 2 in place of 1, the pointer; the segment and offset that follow
                // are valid.
                f.rebase = Cat({LazyPointerRebases(), {0x12, 0x21, 0x00, 0x51}});
            },
            "a fixup of type 2"),
        F(
            "a rebase before its segment is set",
            [](Fixture& f) {
                // The type is set and a rebase done, with no segment opcode between them.
                f.rebase = {0x11, 0x51, 0x00};
            },
            "before its segment is set"),
        F(
            "a rebase in __TEXT",
            [](Fixture& f) {
                // Segment 0 at offset 0. __TEXT has protection 5, read and execute.
                f.rebase = Cat({LazyPointerRebases(), {0x20, 0x00, 0x51}});
            },
            "in __TEXT, which is not writable"),
        F(
            "a rebase in __LINKEDIT",
            [](Fixture& f) {
                // Segment 2, whose file part holds the very streams being read.
                f.rebase = Cat({LazyPointerRebases(), {0x22, 0x00, 0x51}});
            },
            "a fixup in __LINKEDIT"),
        F(
            "a rebase past its segment's end",
            [](Fixture& f) {
                // Offset 0x1ffc is still inside __DATA's 0x2000 bytes, but the 8-byte pointer
                // there would end at 0x2004. The check has to count the pointer's width, not just
                // its start.
                f.rebase = Cat({LazyPointerRebases(), {0x21}, Uleb(2 * at.unit - 4), {0x51}});
            },
            "past the segment's end"),
        F(
            "a rebase in a segment that is not there",
            [](Fixture& f) {
                // The image has segments 0 to 2 only.
                f.rebase = Cat({LazyPointerRebases(), {0x25, 0x00, 0x51}});
            },
            "segment 5 names no segment"),
        B(
            "a ULEB cut off by the stream's end",
            [](Bytes& b, std::uint32_t) { Put32(b, StreamField(b, 0) + 4, 3); },
            "truncated ULEB128"),
        F(
            "a ULEB beyond 64 bits",
            [](Fixture& f) {
                // Each byte carries 7 bits, so the tenth starts at bit 63 and has room for one; FF
                // there, and an eleventh byte after it, go beyond 64 bits.
                f.rebase = Cat({LazyPointerRebases(), {0x21}, Bytes(10, 0xff), {0x01, 0x51}});
            },
            "ULEB128 larger than 64 bits"),
        B(
            "an SLEB cut off by the stream's end",
            [](Bytes& b, std::uint32_t) {
                // The bind stream's last byte before its padding begins one.
                const std::size_t field = StreamField(b, 1);
                const std::uint32_t offset = hostsim::image::Read32(b.data() + field);
                const std::uint32_t used = std::uint32_t(StubBinderBind().size());
                // The opening takes 24 bytes, so this replaces the DONE at 24 with the opcode that
                // sets an addend, and the first padding byte with 0x80, an SLEB byte that promises
                // another. Both lie inside the stream's padded 32 bytes.
                b[offset + used] = 0x60;
                b[offset + used + 1] = 0x80;
                // The stream now ends right after the 0x80, at 26 bytes.
                Put32(b, field + 4, used + 2);
            },
            "truncated SLEB128"),
        B(
            "a symbol name cut off by the stream's end",
            [](Bytes& b, std::uint32_t) { Put32(b, StreamField(b, 1) + 4, 8); },
            "truncated symbol name"),
        F(
            "rebasing stopped early",
            [](Fixture& f) {
                // The DONE is the sixth byte. The 16 bytes after it bring the stream to 22, padded
                // to 24, so 18 are left: more than the 7 that padding to 8 can add at most.
                f.rebase = Cat({LazyPointerRebases(), {0x00}, Bytes(16, 0x51)});
            },
            "DONE with 18 bytes left"),
        F(
            "a rebase repeated on one place",
            [](Fixture& f) {
                // Opcode 0x80 takes a count and a skip. The skip is -8 as an unsigned number, so
                // each step of 8 + skip stays on the same pointer, and each of the 2^40 rebases is
                // in range. Only a limit on their number ends the loop early.
                f.rebase = Cat(
                    {LazyPointerRebases(), {0x21, 0x00, 0x80}, Uleb(1ull << 40), Uleb(~0ull - 7)});
            },
            "more fixups than the image has pointers"),
        F(
            "a bind to ordinal 2",
            [](Fixture& f) {
                // Name, pointer type, ordinal, segment 1 at offset 0, bind: the cases after this
                // one vary the ordinal. The fixture links libSystem alone, which is ordinal 1.
                f.bind = Cat({Symbol("_a"), {0x51, 0x12, 0x71, 0x00, 0x90}});
            },
            "_a bound to ordinal 2, which names no dylib"),
        F(
            "a bind to ordinal 2 by ULEB",
            [](Fixture& f) {
                // The same ordinal through the opcode that reads it as a ULEB, so both ways of
                // setting it need the check.
                f.bind = Cat({Symbol("_a"), {0x51, 0x20, 0x02, 0x71, 0x00, 0x90}});
            },
            "ordinal 2, which names no dylib"),
        F(
            "a bind to the image itself",
            [](Fixture& f) {
                // 0x30 sets a special ordinal from its low four bits; 0 is the image itself.
                f.bind = Cat({Symbol("_a"), {0x51, 0x30, 0x71, 0x00, 0x90}});
            },
            "_a bound to the image itself"),
        F(
            "a bind to the main executable",
            [](Fixture& f) {
                // The low four bits are sign-extended: F is -1, and E, D and C in the next cases
                // are -2, -3 and -4.
                f.bind = Cat({Symbol("_a"), {0x51, 0x3f, 0x71, 0x00, 0x90}});
            },
            "the main executable (ordinal -1)"),
        F(
            "a flat-namespace bind",
            [](Fixture& f) {
                f.bind = Cat({Symbol("_a"), {0x51, 0x3e, 0x71, 0x00, 0x90}});
            },
            "flat namespace (ordinal -2)"),
        F(
            "a weak lookup",
            [](Fixture& f) {
                f.bind = Cat({Symbol("_a"), {0x51, 0x3d, 0x71, 0x00, 0x90}});
            },
            "weak lookup (ordinal -3)"),
        F(
            "a special ordinal below -3",
            [](Fixture& f) {
                f.bind = Cat({Symbol("_a"), {0x51, 0x3c, 0x71, 0x00, 0x90}});
            },
            "ordinal -4, which names no dylib"),
        F(
            "a weak import",
            [](Fixture& f) {
                // The flag goes into the symbol opcode's low bits, 0x41 instead of 0x40; the
                // ordinal and place are valid.
                f.bind = Cat({Symbol("_a", 1), {0x51, 0x11, 0x71, 0x00, 0x90}});
            },
            "a weak import of _a"),
        F(
            "weak binds",
            [](Fixture& f) {
                // There is no ordinal opcode, as weak binds go by name across images. SmallBundle
                // leaves this stream empty.
                f.weakBind = Cat({Symbol("_a"), {0x51, 0x71, 0x00, 0x90, 0x00}});
            },
            "weak binds"),
        F(
            "a bind without a symbol",
            [](Fixture& f) {
                // A complete bind but for the name, so the reader must not go on with an empty
                // one.
                f.bind = {0x51, 0x11, 0x71, 0x00, 0x90};
            },
            "a bind without a symbol"),
        F(
            "a bind of a 32-bit kind",
            [](Fixture& f) {
                f.bind = Cat({Symbol("_a"), {0x53, 0x11, 0x71, 0x00, 0x90}});
            },
            "a fixup of type 3"),
        F(
            "a lazy record leaning on the record before",
            [](Fixture& f) {
                // The added record sets no ordinal. Ordinal 1 from the record before does not
                // carry over, so it counts as 0, the image itself. The two good records take 29
                // bytes, the segment opcode 2 and the symbol 4, which puts the bind opcode at 35,
                // 0x23.
                f.lazyBind = Cat({f.lazyBind, {0x71, 0x00}, Symbol("_a"), {0x90, 0x00}});
            },
            "the lazy bind stream, at offset 0x23: _a bound to the image itself"),
        F(
            "an import the resolver does not know",
            [](Fixture& f) {
                // Ordinal and place are valid; Resolve returns nullptr for the name.
                f.bind = Cat({Symbol("_nowhere"), {0x51, 0x11, 0x71, 0x00, 0x90}});
            },
            "imports _nowhere, which the resolver does not know"),
        F(
            "a lazy import the resolver does not know",
            [](Fixture& f) {
                // Map resolves lazy imports as well, so an unknown one is refused at loading
                // rather than at its first call.
                f.lazyBind =
                    Cat({f.lazyBind, {0x71, 0x00, 0x11}, Symbol("_nowhere"), {0x90, 0x00}});
            },
            "imports _nowhere, which the resolver does not know")));

// Each lazy pointer must lead to its own helper entry, and that entry must name the record that
// binds the same pointer. These cases break one link of that chain at a time. A helper of 36 bytes
// on arm64 or 26 on x86_64 holds its head and one entry, leaving none for the second pointer; a
// section of 12 bytes is one and a half pointers.
INSTANTIATE_TEST_SUITE_P(
    StubHelpers, MachImageRefusalTest,
    testing::Values(
        F(
            "lazy pointers not rebased", [](Fixture& f) { f.rebase = {0x00}; },
            "not to its __stub_helper entry"),
        F(
            "helper entries naming each other's records",
            [](Fixture& f) {
                // LazyRecords is called for the second record's offset alone, 0xE; the stream in
                // the fixture stays as it is.
                std::uint32_t second = 0;
                LazyRecords(at, second);
                for (int k = 0; k < 2; ++k) {
                    const std::uint64_t entry = HelperEntryAt(f.cpu, at, k);
                    // The entries stay where they are and only the offsets in them are exchanged,
                    // so pointer 0 at 0x1100 reaches the record for 0x1108.
                    f.content[entry] = HelperEntry(f.cpu, entry, at.helper, k == 0 ? second : 0);
                }
            },
            "lazy pointer 0 of __DATA,__la_symbol_ptr (0x1100) leads to a __stub_helper entry "
            "naming the lazy-bind record at 0xE, which binds 0x1108 (_Thrice)"),
        F(
            "a helper entry naming the middle of a record",
            [](Fixture& f) {
                // The first record starts 71 80 02, so offset 2 is the last byte of its ULEB:
                // inside the stream, but no record's start.
                const std::uint64_t entry = HelperEntryAt(f.cpu, at, 1);
                f.content[entry] = HelperEntry(f.cpu, entry, at.helper, 2);
            },
            "lazy pointer 1 of __DATA,__la_symbol_ptr (0x1108) leads to a __stub_helper entry "
            "naming lazy-bind offset 0x2, where no record starts"),
        F(
            "a helper entry that is no such entry",
            [](Fixture& f) { f.content[HelperEntryAt(f.cpu, at, 0)] = Bytes(12, 0x00); },
            "which is no"),
        F(
            "a helper entry jumping past the helper's start",
            [](Fixture& f) {
                // The entry has the right form and record; its jump, worked out for a helper 4
                // bytes further on, misses the helper's first instruction.
                const std::uint64_t entry = HelperEntryAt(f.cpu, at, 0);
                f.content[entry] = HelperEntry(f.cpu, entry, at.helper + 4, 0);
            },
            "which is no"),
        F(
            "a lazy pointer leading to the helper's head",
            [](Fixture& f) { f.content[at.lazy] = Le64(at.helper); },
            "not to its __stub_helper entry"),
        F(
            "lazy pointers leading to each other's entries, each naming its own record",
            [](Fixture& f) {
                std::uint32_t second = 0;
                LazyRecords(at, second);
                // Pointer k leads to entry 1 - k, and that entry names pointer k's record.
                // Pointer, entry and record agree, so following the chain finds nothing wrong;
                // only the entry's position tells that it is the other pointer's.
                for (int k = 0; k < 2; ++k) {
                    const std::uint64_t entry = HelperEntryAt(f.cpu, at, 1 - k);
                    f.content[at.lazy + 8 * k] = Le64(entry);
                    f.content[entry] = HelperEntry(f.cpu, entry, at.helper, k == 0 ? 0 : second);
                }
            },
            "lazy pointer 0 of __DATA,__la_symbol_ptr (0x1100) leads to 0x"),
        F(
            "a __stub_helper without an entry for the second lazy pointer",
            [](Fixture& f) { f.segments[0].sections[2].size = f.cpu == kArm64 ? 36 : 26; },
            "lazy pointer 1 of __DATA,__la_symbol_ptr (0x1108) has no entry of its own"),
        F(
            "no __stub_helper",
            [](Fixture& f) { f.segments[0].sections[2].name = "__stub_helpes"; },
            "has no __stub_helper"),
        F(
            "lazy pointers not whole", [](Fixture& f) { f.segments[1].sections[1].size = 12; },
            "are not whole")));

// exports[0] is _Answer. The low two bits of its flags are the kind, 0 regular, 1 thread-local, 2
// absolute, and 3 none of these; 0x8 and 0x10 mark a re-export and a resolver. Cutting the trie to
// 4 bytes keeps the root's edge text, _ and its zero, but drops the child's offset.
INSTANTIATE_TEST_SUITE_P(
    Exports, MachImageRefusalTest,
    testing::Values(
        F(
            "a re-export", [](Fixture& f) { f.exports[0].flags = 0x8; }, "_Answer is a re-export"),
        F(
            "a resolver", [](Fixture& f) { f.exports[0].flags = 0x10; }, "_Answer has a resolver"),
        F(
            "a thread-local export", [](Fixture& f) { f.exports[0].flags = 1; },
            "_Answer is thread-local"),
        F(
            "an absolute export", [](Fixture& f) { f.exports[0].flags = 2; },
            "_Answer is absolute"),
        F(
            "an export of an unknown kind", [](Fixture& f) { f.exports[0].flags = 3; },
            "unknown kind"),
        F(
            "an export outside the image", [](Fixture& f) { f.exports[0].address = 0x100000; },
            "_Answer lies outside the image"),
        F(
            "a trie that loops",
            [](Fixture& f) {
                // The root has no terminal and one edge, _, whose child offset 0 is the root
                // again. Without a record of the nodes visited the walk would not end.
                f.exportTrie = {0x00, 0x01, '_', 0x00, 0x00};
            },
            "node at 0x0 is reached twice"),
        F(
            "a trie's child outside it",
            [](Fixture& f) {
                // The child is at 64, while the trie is 5 bytes padded to 8.
                f.exportTrie = {0x00, 0x01, '_', 0x00, 0x40};
            },
            "node at 0x40 lies outside the trie"),
        B(
            "a trie's edge cut short",
            [](Bytes& b, std::uint32_t) { Put32(b, StreamField(b, 4) + 4, 4); }, "edge cut short"),
        F(
            "a terminal larger than the trie",
            [](Fixture& f) {
                // The terminal claims 32 bytes in a trie padded to 8.
                f.exportTrie = {0x20, 0x00};
            },
            "bad terminal size"),
        F(
            "a name exported twice",
            [](Fixture& f) {
                // Two edges of the root are both _a, leading to separate leaves at 10 and 14 with
                // addresses 0x10 and 0x18. ExportTrie cannot make this, as Insert merges equal
                // names, so the bytes are written out.
                f.exportTrie = {0,  2, '_', 'a',  0, 10, '_', 'a',  0,
                                14, 2, 0,   0x10, 0, 2,  0,   0x18, 0};
            },
            "export _a appears twice")));

// The universal header is 8 bytes, with the slice count at 4, followed by 20 bytes for each slice.
// A header that counts 2 slices but ends after 8 bytes is cut short; one that counts 0 is whole
// but has nothing to choose from.
INSTANTIATE_TEST_SUITE_P(
    Universal, MachImageRefusalTest,
    testing::Values(B(
                        "a slice not page aligned",
                        [](Bytes& b, std::uint32_t cpu) {
                            // Page size depends on the architecture: 0x1000 is a 4 KiB boundary
                            // but not one of arm64's 16 KiB, and 0x1800 is neither.
                            b = Universal({{cpu, b, cpu == kArm64 ? 0x1000u : 0x1800u}});
                        },
                        "is not page aligned"),
                    B(
                        "a slice past the file's end",
                        [](Bytes& b, std::uint32_t cpu) {
                            // The slice is the last thing in the file, so dropping one byte leaves
                            // its stated size one too large.
                            b = Universal({{cpu, b}});
                            b.resize(b.size() - 1);
                        },
                        "lies outside the file"),
                    B(
                        "a slice over the universal header",
                        [](Bytes& b, std::uint32_t cpu) {
                            b = Universal({{cpu, b}});
                            // Offset 16 is the first slice's offset field, after the 8-byte header
                            // and two words. It has to be patched in afterwards, because Universal
                            // reads an offset of 0 as a request for the next boundary.
                            PutBig32(b, 16, 0);
                        },
                        "overlaps the universal header"),
                    B(
                        "slices overlapping",
                        [](Bytes& b, std::uint32_t cpu) {
                            // The architectures differ, so the shared offset is the only conflict.
                            // The second slice's bytes are written over the first's.
                            b = Universal({{cpu, b, 0x4000},
                                           {Other(cpu), SmallBundle(Other(cpu)).Build(), 0x4000}});
                        },
                        "overlap"),
                    B(
                        "two slices of one architecture",
                        [](Bytes& b, std::uint32_t cpu) {
                            // The second copy goes to the next 16 KiB boundary, so the slices do
                            // not overlap and only the architecture is repeated.
                            b = Universal({{cpu, b}, {cpu, b}});
                        },
                        "two slices for"),
                    B(
                        "no slice for this machine",
                        [](Bytes& b, std::uint32_t) {
                            // The choice of slice depends on the host, so this case uses
                            // ThisMachine and ignores the loop's architecture; both passes build
                            // the same file.
                            const std::uint32_t other = Other(MachImage::ThisMachine());
                            b = Universal({{other, SmallBundle(other).Build()}});
                        },
                        "no slice for this machine"),
                    B(
                        "this machine's slice holding the other's image",
                        [](Bytes& b, std::uint32_t) {
                            // The header names this machine but the image inside is for the other,
                            // so the slice's label alone must not be believed.
                            const std::uint32_t here = MachImage::ThisMachine();
                            b = Universal({{here, SmallBundle(Other(here)).Build()}});
                        },
                        "holds an image for"),
                    B(
                        "more slices than the first page holds",
                        [](Bytes& b, std::uint32_t cpu) {
                            b = Universal({{cpu, b}});
                            // 300 slices need 8 + 300 * 20 = 6008 bytes, more than a page of 4096.
                            // The file itself is longer than that, so the refusal cannot come from
                            // its end.
                            PutBig32(b, 4, 300);
                        },
                        "more than its first page holds"),
                    B(
                        "the universal header cut short",
                        [](Bytes& b, std::uint32_t) { b = {0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 2}; },
                        "truncated: the universal header's slices"),
                    B(
                        "a universal file without slices",
                        [](Bytes& b, std::uint32_t) { b = {0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 0}; },
                        "without slices")));

}  // namespace

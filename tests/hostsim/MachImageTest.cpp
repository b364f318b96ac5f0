// The stand-in host's own loader of macOS bundles: small Mach-O images built
// here, mapped on any machine, each fixup opcode seen in what lands in memory,
// the export trie at depth, pages protected as their segments ask; and code of
// this machine's slice called, also through a pointer bound to an import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MachFixture.hpp"
#include "MachImage.hpp"
#include "PagePermissions.hpp"
#include "ScratchFolder.hpp"

namespace {

using namespace machfixture;
using hostsim::MachImage;
using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::PagePermissions;
using testing_support::Readable;

std::uint64_t Word(const MachImage& image, std::uint64_t address) {
    std::uint64_t value;
    std::memcpy(&value, image.Base() + address, 8);
    return value;
}

std::uint64_t Slide(const MachImage& image) {
    return reinterpret_cast<std::uintptr_t>(image.Base());
}

bool Map(MachImage& image, const Bytes& file) {
    return image.Map(file.data(), file.size(), Resolve);
}

TEST(MachImageTest, SegmentsLandAtTheirAddressesAndTheRestIsZero) {
    const Fixture fixture = SmallBundle(kX86_64);
    const Bytes file = fixture.Build();
    MachImage image;
    ASSERT_TRUE(Map(image, file)) << image.Error();
    const Places at = At();
    EXPECT_GE(image.Size(), 3 * at.unit + 0x1000);
    // __TEXT as in the file, the header too.
    EXPECT_EQ(std::memcmp(image.Base(), file.data(), at.unit), 0);
    // __DATA's file part as in the file but for the pointers fixed, its
    // memory-only half zero.
    EXPECT_EQ(std::memcmp(image.Base() + at.data, file.data() + at.unit, at.lazy - at.data), 0);
    const std::vector<std::uint8_t> zeros(at.unit, 0);
    EXPECT_EQ(std::memcmp(image.Base() + 2 * at.unit, zeros.data(), at.unit), 0);
    EXPECT_EQ(std::memcmp(image.Base() + at.linkedit, file.data() + 2 * at.unit, 0x20), 0);
}

// Rebases first, then binds, then lazy binds: each lazy pointer, rebased to
// its helper entry, ends bound to its import, as dyld today binds them at once.
TEST(MachImageTest, EveryImportIsBoundAtOnceLazyPointersToo) {
    for (const std::uint32_t cpu : {kX86_64, kArm64}) {
        MachImage image;
        ASSERT_TRUE(Map(image, SmallBundle(cpu).Build())) << image.Error();
        const Places at = At();
        EXPECT_EQ(Word(image, at.got), ImportAddress("dyld_stub_binder")) << cpu;
        EXPECT_EQ(Word(image, at.got + 8), 0u) << cpu;  // no fixup: as in the file
        EXPECT_EQ(Word(image, at.lazy), ImportAddress("_Twice")) << cpu;
        EXPECT_EQ(Word(image, at.lazy + 8), ImportAddress("_Thrice")) << cpu;
        EXPECT_THAT(image.Imports(), ElementsAre("dyld_stub_binder", "_Twice", "_Thrice"));
    }
}

TEST(MachImageTest, EachImportIsAskedOnce) {
    Fixture fixture = SmallBundle(kX86_64);
    // _a bound twice, into two slots.
    fixture.bind = Cat({StubBinderBind(), Symbol("_a"), {0x71, 0x00, 0x90, 0x90, 0x00}});
    std::map<std::string, int> asked;
    MachImage image;
    const Bytes file = fixture.Build();
    ASSERT_TRUE(image.Map(file.data(), file.size(), [&](const std::string& name) {
        ++asked[name];
        return Resolve(name);
    })) << image.Error();
    EXPECT_THAT(asked, ElementsAre(std::pair<const std::string, int>{"_Thrice", 1},
                                   std::pair<const std::string, int>{"_Twice", 1},
                                   std::pair<const std::string, int>{"_a", 1},
                                   std::pair<const std::string, int>{"dyld_stub_binder", 1}));
}

// What each of __data's pointers holds after mapping: '.' as in the file, 'R'
// rebased, a letter bound to that import (`_a`...) plus the row's addend.
std::string Slots(const MachImage& image, std::int64_t addend) {
    std::string slots;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::uint64_t value = Word(image, At().data + 8 * slot);
        char seen = '?';
        if (value == SlotValue(slot)) seen = '.';
        if (value == SlotValue(slot) + Slide(image)) seen = 'R';
        for (char letter = 'a'; letter <= 'f'; ++letter) {
            const std::string name{'_', letter};
            if (value == ImportAddress(name) + std::uint64_t(addend)) seen = letter;
        }
        slots += seen;
    }
    return slots;
}

// One row per opcode, after the fixture's own opening of each stream (the
// lazy pointers rebased, dyld_stub_binder bound, the two lazy records).
struct OpcodeCase {
    const char* what;
    Bytes rebase, bind, lazyBind;
    std::int64_t addend;
    const char* slots;
};

void PrintTo(const OpcodeCase& c, std::ostream* os) { *os << c.what; }

class MachImageOpcodeTest : public testing::TestWithParam<OpcodeCase> {};

TEST_P(MachImageOpcodeTest, LandsInMemoryAsTheOpcodeSays) {
    const OpcodeCase& c = GetParam();
    for (const std::uint32_t cpu : {kX86_64, kArm64}) {
        Fixture fixture = SmallBundle(cpu);
        fixture.rebase = Cat({LazyPointerRebases(), c.rebase, {0x00}});
        fixture.bind = Cat({StubBinderBind(), c.bind, {0x00}});
        fixture.lazyBind = Cat({fixture.lazyBind, c.lazyBind});
        MachImage image;
        ASSERT_TRUE(Map(image, fixture.Build())) << image.Error();
        EXPECT_EQ(Slots(image, c.addend), c.slots) << std::hex << cpu;
    }
}

OpcodeCase Rebase(const char* what, Bytes rebase, const char* slots) {
    return OpcodeCase{what, std::move(rebase), {}, {}, 0, slots};
}
OpcodeCase Bind(const char* what, Bytes bind, const char* slots, std::int64_t addend = 0) {
    return OpcodeCase{what, {}, std::move(bind), {}, addend, slots};
}
OpcodeCase Both(const char* what, Bytes rebase, Bytes bind, Bytes lazyBind, const char* slots) {
    return OpcodeCase{what, std::move(rebase), std::move(bind), std::move(lazyBind), 0, slots};
}

// ULEB operands of 0x80 and more take two bytes: slot 16 is at 0x80.
INSTANTIATE_TEST_SUITE_P(
    EveryOpcode, MachImageOpcodeTest,
    testing::Values(
        Rebase("REBASE_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB, DO_REBASE_IMM_TIMES 1",
               {0x21, 0x08, 0x51}, ".R......................"),
        Rebase("REBASE_OPCODE_DO_REBASE_IMM_TIMES 3", {0x21, 0x10, 0x53},
               "..RRR..................."),
        Rebase("REBASE_OPCODE_DO_REBASE_ULEB_TIMES", Cat({{0x21}, Uleb(0x80), {0x60, 0x03}}),
               "................RRR....."),
        Rebase("REBASE_OPCODE_ADD_ADDR_ULEB", Cat({{0x21, 0x00, 0x30}, Uleb(0x80), {0x51}}),
               "................R......."),
        Rebase("REBASE_OPCODE_ADD_ADDR_IMM_SCALED", {0x21, 0x08, 0x45, 0x51},
               "......R................."),
        Rebase("REBASE_OPCODE_DO_REBASE_ADD_ADDR_ULEB", {0x21, 0x00, 0x70, 0x08, 0x70, 0x00, 0x51},
               "R.RR...................."),
        Rebase("REBASE_OPCODE_DO_REBASE_ULEB_TIMES_SKIPPING_ULEB", {0x21, 0x08, 0x80, 0x03, 0x10},
               ".R..R..R................"),
        Rebase("REBASE_OPCODE_SET_TYPE_IMM pointer, again", {0x11, 0x21, 0x18, 0x51},
               "...R...................."),
        Rebase("REBASE_OPCODE_DONE: what follows is not read",
               {0x21, 0x00, 0x51, 0x00, 0x21, 0x08, 0x51}, "R......................."),
        Bind("BIND_OPCODE_SET_SYMBOL_TRAILING_FLAGS_IMM, SET_DYLIB_ORDINAL_IMM, DO_BIND",
             Cat({Symbol("_a"), {0x11, 0x51, 0x71, 0x08, 0x90}}), ".a......................"),
        Bind("BIND_OPCODE_SET_DYLIB_ORDINAL_ULEB, after the image's own",
             Cat({Symbol("_b"), {0x30, 0x20, 0x81, 0x00, 0x71, 0x10, 0x90}}),
             "..b....................."),
        Bind("BIND_OPCODE_SET_ADDEND_SLEB, negative",
             Cat({Symbol("_c"), {0x11, 0x60}, Sleb(-16), {0x71, 0x18, 0x90}}),
             "...c....................", -16),
        Bind("BIND_OPCODE_SET_ADDEND_SLEB, two bytes",
             Cat({Symbol("_c"), {0x11, 0x60}, Sleb(200), {0x71, 0x18, 0x90}}),
             "...c....................", 200),
        Bind("BIND_OPCODE_SET_SEGMENT_AND_OFFSET_ULEB, two bytes",
             Cat({Symbol("_d"), {0x11, 0x71}, Uleb(0x88), {0x90}}), ".................d......"),
        Bind("BIND_OPCODE_ADD_ADDR_ULEB",
             Cat({Symbol("_a"), {0x11, 0x71, 0x00, 0x80}, Uleb(0x80), {0x90}}),
             "................a......."),
        Bind("BIND_OPCODE_DO_BIND moves on by a pointer",
             Cat({Symbol("_a"), {0x11, 0x71, 0x28, 0x90}, Symbol("_b"), {0x90}}),
             ".....ab................."),
        Bind("BIND_OPCODE_DO_BIND_ADD_ADDR_ULEB",
             Cat({Symbol("_a"), {0x11, 0x71, 0x00, 0xa0, 0x08, 0x90}}), "a.a....................."),
        Bind("BIND_OPCODE_DO_BIND_ADD_ADDR_IMM_SCALED",
             Cat({Symbol("_a"), {0x11, 0x71, 0x00, 0xb2, 0x90}}), "a..a...................."),
        Bind("BIND_OPCODE_DO_BIND_ULEB_TIMES_SKIPPING_ULEB",
             Cat({Symbol("_e"), {0x11, 0x71, 0x08, 0xc0, 0x03, 0x08}}), ".e.e.e.................."),
        Bind("BIND_OPCODE_SET_TYPE_IMM pointer",
             Cat({Symbol("_f"), {0x11, 0x50, 0x51, 0x71, 0x00, 0x90}}), "f......................."),
        Bind("BIND_OPCODE_DONE ends the bind stream",
             Cat({Symbol("_a"), {0x11, 0x71, 0x00, 0x90, 0x00}, Symbol("_b"), {0x90}}),
             "a......................."),
        Both("a pointer rebased, then bound, holds the bind", {0x21, 0x00, 0x51},
             Cat({Symbol("_a"), {0x11, 0x71, 0x00, 0x90}}), {}, "a......................."),
        Both("lazy-bind records, each ended by DONE, the stream read to its end", {}, {},
             Cat({{0x71, 0x20, 0x11},
                  Symbol("_d"),
                  {0x90, 0x00, 0x71, 0x30, 0x11},
                  Symbol("_e"),
                  {0x90, 0x00}}),
             "....d.e................."),
        Both("a lazy bind over a bind", {}, Cat({Symbol("_a"), {0x11, 0x71, 0x00, 0x90}}),
             Cat({{0x71, 0x00, 0x11}, Symbol("_b"), {0x90, 0x00}}), "b.......................")));

// A trie several levels deep, names sharing prefixes at every level, and a
// chain of 40 names each the one before with one more letter.
TEST(MachImageTest, ExportsAreFoundAtAnyDepthOfTheTrie) {
    Fixture fixture = SmallBundle(kX86_64);
    fixture.exports = {{"_Probe", 0x100},      {"_ProbeAlpha", 0x108}, {"_ProbeAlphabet", 0x110},
                       {"_ProbeAlps", 0x118},  {"_ProbeBeta", 0x120},  {"_Pr", 0x128},
                       {"_Quorvantel", 0x130}, {"_P", 0x138}};
    std::string chain = "_z";
    for (int i = 0; i < 40; ++i, chain += char('a' + i % 26)) {
        fixture.exports.push_back({chain, 0x200 + 8 * std::uint64_t(i)});
    }
    MachImage image;
    ASSERT_TRUE(Map(image, fixture.Build())) << image.Error();
    std::map<std::string, std::uint64_t> expected;
    for (const ExportSpec& exported : fixture.exports) expected[exported.name] = exported.address;
    EXPECT_EQ(image.Exports(), expected);
    EXPECT_EQ(image.Find("ProbeAlphabet"), image.Base() + 0x110);
    EXPECT_EQ(image.Find("Pr"), image.Base() + 0x128);
    EXPECT_EQ(image.Find(chain.substr(1, 39).c_str()), image.Base() + 0x200 + 8 * 38);
    // dlsym's names: without the underscore, and no prefix of a name.
    EXPECT_EQ(image.Find("_ProbeAlpha"), nullptr);
    EXPECT_EQ(image.Find("ProbeAlph"), nullptr);
    EXPECT_EQ(image.Find("ProbeB"), nullptr);
}

// Each page as its segments ask, __LINKEDIT read-only; where segments share a
// page (0x800 apart, on 4 KiB pages) it takes what all of them ask.
TEST(MachImageTest, EachPageIsProtectedAsItsSegmentsAsk) {
    struct Case {
        std::uint64_t unit;
        std::uint32_t text, data, linkedit;
        std::vector<const char*> pages;
    } cases[] = {
        {0x1000, 5, 3, 1, {"r-x", "rw-", "rw-", "r--"}},
        {0x1000, 1, 7, 0, {"r--", "rwx", "rwx", "---"}},
        {0x800, 5, 3, 1, {"rwx", "rw-"}},
        {0x800, 1, 3, 0, {"rw-", "rw-"}},
    };
    for (const Case& c : cases) {
        Fixture fixture = SmallBundle(MachImage::ThisMachine(), c.unit);
        fixture.segments[0].prot = c.text;
        fixture.segments[1].prot = c.data;
        fixture.segments[2].prot = c.linkedit;
        MachImage image;
        ASSERT_TRUE(Map(image, fixture.Build())) << image.Error();
        for (std::size_t page = 0; page < c.pages.size(); ++page) {
            EXPECT_EQ(Readable(PagePermissions(image.Base() + 0x1000 * page)),
                      Readable(c.pages[page]))
                << c.unit << " " << c.text << " page " << page;
        }
        // Code on an executable page runs.
        if (image.Callable() && (c.text & 4)) {
            EXPECT_EQ(reinterpret_cast<int (*)()>(image.Find("Answer"))(), 42);
        }
    }
}

TEST(MachImageTest, OnlyThisMachinesSliceIsCallable) {
    for (const std::uint32_t cpu : {kX86_64, kArm64}) {
        MachImage image;
        ASSERT_TRUE(Map(image, SmallBundle(cpu).Build())) << image.Error();
        EXPECT_EQ(image.CpuType(), cpu);
        EXPECT_EQ(image.Callable(), cpu == MachImage::ThisMachine());
        EXPECT_EQ(image.Find("Answer"), image.Base() + At().text);
    }
}

// This machine's slice comes from a universal file also where the other
// architecture's is first.
TEST(MachImageTest, AUniversalFileGivesThisMachinesSliceWhereverItStands) {
    const std::uint32_t here = MachImage::ThisMachine(), other = Other(here);
    const Bytes slices[2][2] = {{SmallBundle(other).Build(), SmallBundle(here).Build()},
                                {SmallBundle(here).Build(), SmallBundle(other).Build()}};
    const std::uint32_t order[2][2] = {{other, here}, {here, other}};
    for (int i = 0; i < 2; ++i) {
        MachImage image;
        ASSERT_TRUE(
            Map(image, Universal({{order[i][0], slices[i][0]}, {order[i][1], slices[i][1]}})))
            << image.Error();
        EXPECT_EQ(image.CpuType(), here);
        EXPECT_TRUE(image.Callable());
        EXPECT_EQ(std::memcmp(image.Base(), slices[i][order[i][0] == here ? 0 : 1].data(), 0x400),
                  0);
    }
}

TEST(MachImageTest, CodeOfThisMachineRunsAndReachesItsImportsThroughTheirPointers) {
    if (MachImage::ThisMachine() == 0) GTEST_SKIP() << "no Mac architecture here";
    MachImage image;
    ASSERT_TRUE(Map(image, SmallBundle(MachImage::ThisMachine()).Build())) << image.Error();
    ASSERT_TRUE(image.Callable());
    EXPECT_EQ(reinterpret_cast<int (*)()>(image.Find("Answer"))(), 42);
    // The stubs jump through the lazy pointers to the resolver's functions.
    EXPECT_EQ(reinterpret_cast<int (*)(int)>(image.Find("Twice"))(21), 42);
    EXPECT_EQ(reinterpret_cast<int (*)(int)>(image.Find("Thrice"))(14), 42);
}

TEST(MachImageTest, ADylibWithItsIdMaps) {
    Fixture fixture = SmallBundle(kX86_64);
    fixture.fileType = 6;
    const std::string name = "@rpath/libprobe.dylib";
    Bytes text(name.begin(), name.end());
    text.push_back(0);
    fixture.commands.push_back(
        Command(0xd, Cat({Le32(24), Le32(2), Le32(1 << 16), Le32(1 << 16), text})));
    MachImage image;
    EXPECT_TRUE(Map(image, fixture.Build())) << image.Error();
}

// dyld skips a load command it does not know unless its LC_REQ_DYLD bit is set.
TEST(MachImageTest, ACommandDyldMaySkipIsSkipped) {
    Fixture fixture = SmallBundle(kX86_64);
    fixture.commands.push_back(Command(0x7e, Bytes(8, 0xee)));
    MachImage image;
    EXPECT_TRUE(Map(image, fixture.Build())) << image.Error();
}

TEST(MachImageTest, MapFileReadsTheFileAndRefusesWhatIsNotThere) {
    testing_support::ScratchFolder folder;
    const Bytes file = SmallBundle(kArm64).Build();
    folder.Write("probe.far-plug-wide", std::string(file.begin(), file.end()));
    MachImage image;
    ASSERT_TRUE(image.MapFile(folder.Path("probe.far-plug-wide"), Resolve)) << image.Error();
    EXPECT_EQ(image.CpuType(), kArm64);
    EXPECT_FALSE(image.MapFile(folder.Path("missing"), Resolve));
    EXPECT_THAT(image.Error(), HasSubstr("cannot open the file"));
    EXPECT_FALSE(image.Mapped());
}

TEST(MachImageTest, TheMagicsTellAMachOFileApart) {
    struct Case {
        Bytes start;
        bool machO;
    } cases[] = {
        {{0xcf, 0xfa, 0xed, 0xfe}, true},   // 0xfeedfacf, little-endian
        {{0xca, 0xfe, 0xba, 0xbe}, true},   // 0xcafebabe, big-endian
        {{0xce, 0xfa, 0xed, 0xfe}, false},  // 32-bit
        {{0xfe, 0xed, 0xfa, 0xcf}, false},  // big-endian 64-bit
        {{0x7f, 'E', 'L', 'F'}, false},    {{'M', 'Z', 0x90, 0x00}, false},
        {{0xcf, 0xfa, 0xed}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostsim::LooksLikeMachO(c.start.data(), c.start.size()), c.machO)
            << int(c.start[0]);
    }
}

}  // namespace

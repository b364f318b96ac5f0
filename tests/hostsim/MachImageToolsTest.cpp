// The Mach-O loader against LLVM's own reading of the same files: the fixups
// llvm-objdump-14 decodes from a hand-built image of every opcode and from
// real ld64.lld-14 bundles are exactly the pointers the loader changed, to
// the values they name; the real bundles map with every import resolved, and
// this machine's slice runs, its imports reached through their pointers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MachFixture.hpp"
#include "MachImage.hpp"
#include "ScratchFolder.hpp"

namespace {

using namespace machfixture;
using hostsim::ImportResolver;
using hostsim::MachImage;
using testing::ElementsAre;

#ifdef QUORVANTEL_LLVM_OBJDUMP
// What llvm-objdump reads of a thin file: segments, every fixup (an import's
// name and addend for a bind, lazy or not) and the exports.
struct Tables {
    struct Segment {
        std::string name;
        std::uint64_t vmaddr = 0, vmsize = 0, fileoff = 0, filesize = 0;
    };
    std::vector<Segment> segments;
    std::set<std::uint64_t> rebases;
    std::map<std::uint64_t, std::pair<std::string, std::int64_t>> binds;
    std::map<std::string, std::uint64_t> exports;
};

Tables ReadTables(const std::string& path) {
    const std::string command = std::string(QUORVANTEL_LLVM_OBJDUMP) +
                                " --macho --private-headers --rebase --bind --lazy-bind" +
                                " --exports-trie '" + path + "' 2>&1";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
            text.append(chunk, got);
        }
        pclose(pipe);
    }
    Tables tables;
    enum { kNone, kSegment, kRebase, kBind, kLazy, kExports } in = kNone;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        const std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (fields.empty()) continue;
        const auto number = [&](std::size_t i) {
            return std::strtoull(fields[i].c_str(), nullptr, 0);
        };
        if (fields.size() == 2 && fields[0] == "cmd") {
            in = fields[1] == "LC_SEGMENT_64" ? kSegment : kNone;
            if (in == kSegment) tables.segments.emplace_back();
        } else if (line == "Section") {
            in = kNone;
        } else if (line == "Rebase table:") {
            in = kRebase;
        } else if (line == "Bind table:") {
            in = kBind;
        } else if (line == "Lazy bind table:") {
            in = kLazy;
        } else if (line == "Exports trie:") {
            in = kExports;
        } else if (line.back() == ':') {
            in = kNone;
        } else if (in == kSegment && fields.size() == 2) {
            Tables::Segment& segment = tables.segments.back();
            if (fields[0] == "segname") segment.name = fields[1];
            if (fields[0] == "vmaddr") segment.vmaddr = number(1);
            if (fields[0] == "vmsize") segment.vmsize = number(1);
            if (fields[0] == "fileoff") segment.fileoff = number(1);
            if (fields[0] == "filesize") segment.filesize = number(1);
        } else if (fields[0] == "segment") {
            continue;  // a table's heading
        } else if (in == kRebase && fields.size() == 4) {
            tables.rebases.insert(number(2));
        } else if (in == kBind && fields.size() == 7) {
            tables.binds[number(2)] = {fields[6],
                                       std::int64_t(std::strtoll(fields[4].c_str(), nullptr, 0))};
        } else if (in == kLazy && fields.size() == 5) {
            tables.binds[number(2)] = {fields[4], 0};
        } else if (in == kExports && fields.size() == 2) {
            tables.exports[fields[1]] = number(0);
        }
    }
    return tables;
}

// Every word of every segment as LLVM says it lands: a rebased pointer moved
// by the slide, a bound one the resolver's address plus its addend, anything
// else as in the file (zero past a segment's file part).
void ExpectWhatLlvmReads(const std::string& path, const Bytes& file, const MachImage& image,
                         const ImportResolver& resolve) {
    const Tables tables = ReadTables(path);
    ASSERT_FALSE(tables.segments.empty()) << path;
    ASSERT_FALSE(tables.rebases.empty()) << path;
    ASSERT_FALSE(tables.binds.empty()) << path;
    EXPECT_EQ(image.Exports(), tables.exports);
    const std::uint64_t slide = reinterpret_cast<std::uintptr_t>(image.Base());
    int checked = 0, wrong = 0;
    for (const Tables::Segment& segment : tables.segments) {
        for (std::uint64_t at = 0; at + 8 <= segment.vmsize; at += 8) {
            const std::uint64_t address = segment.vmaddr + at;
            std::uint64_t inFile = 0, inMemory;
            if (at + 8 <= segment.filesize)
                std::memcpy(&inFile, file.data() + segment.fileoff + at, 8);
            std::memcpy(&inMemory, image.Base() + address, 8);
            std::uint64_t expected = inFile;
            if (tables.rebases.count(address)) expected = inFile + slide;
            const auto bind = tables.binds.find(address);
            if (bind != tables.binds.end()) {
                expected = reinterpret_cast<std::uintptr_t>(resolve(bind->second.first)) +
                           std::uint64_t(bind->second.second);
            }
            ++checked;
            if (inMemory != expected) {
                ++wrong;
                ADD_FAILURE() << path << ": " << segment.name << " at " << std::hex << address
                              << " holds " << inMemory << ", not " << expected;
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0);
}

// One stream of each kind using every opcode the loader accepts, on pointers
// of their own.
Fixture EveryOpcode(std::uint32_t cpu) {
    Fixture fixture = SmallBundle(cpu);
    fixture.rebase = Cat({LazyPointerRebases(),
                          {0x21, 0x00, 0x51, 0x30},
                          Uleb(8),
                          {0x52, 0x41, 0x60, 0x02, 0x70, 0x08, 0x80, 0x02, 0x08, 0x00}});
    fixture.bind = Cat({StubBinderBind(),
                        Symbol("_a"),
                        {0x11, 0x51, 0x71},
                        Uleb(8 * 14),
                        {0x90},
                        Symbol("_b"),
                        {0x20, 0x01, 0xa0, 0x08},
                        Symbol("_c"),
                        {0x60},
                        Sleb(-16),
                        {0xb0},
                        Symbol("_d"),
                        {0x60},
                        Sleb(0),
                        {0x80},
                        Uleb(8),
                        {0xc0, 0x02, 0x00, 0x00}});
    fixture.lazyBind =
        Cat({fixture.lazyBind, {0x71}, Uleb(8 * 22), {0x11}, Symbol("_e"), {0x90, 0x00}});
    return fixture;
}

TEST(MachImageToolsTest, EveryOpcodeFixesWhatLlvmDecodes) {
    testing_support::ScratchFolder folder;
    for (const std::uint32_t cpu : {kX86_64, kArm64}) {
        const Bytes file = EveryOpcode(cpu).Build();
        const std::string name = cpu == kArm64 ? "arm64.bundle" : "x86_64.bundle";
        folder.Write(name, std::string(file.begin(), file.end()));
        MachImage image;
        ASSERT_TRUE(image.Map(file.data(), file.size(), Resolve)) << image.Error();
        ExpectWhatLlvmReads(folder.Path(name), file, image, Resolve);
    }
}
#endif

#ifdef QUORVANTEL_MACH_PROBE
// The probe bundle's imports: two of this program, and the binder macOS 10.13
// to 11 would call at an import's first use, which must never run here.
int probeValue = 1234;
int ProbeTwice(int value) { return 2 * value; }
[[noreturn]] void StubBinder() { std::abort(); }

void* ResolveProbe(const std::string& name) {
    if (name == "_probe_twice") return reinterpret_cast<void*>(&ProbeTwice);
    if (name == "_probe_value") return &probeValue;
    if (name == "dyld_stub_binder") return reinterpret_cast<void*>(&StubBinder);
    return nullptr;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MachImageToolsTest, RealBundlesMapWithEveryImportResolved) {
    const std::string probe = QUORVANTEL_MACH_PROBE;
    const struct {
        const char* path;
        std::uint32_t cpu;
    } files[] = {{"/x86_64/Probe.bundle", kX86_64},
                 {"/arm64/Probe.bundle", kArm64},
                 {"/Probe.bundle", MachImage::ThisMachine()}};
    for (const auto& file : files) {
        MachImage image;
        ASSERT_TRUE(image.MapFile(probe + file.path, ResolveProbe)) << file.path << image.Error();
        EXPECT_EQ(image.CpuType(), file.cpu) << file.path;
        std::vector<std::string> exports;
        for (const auto& entry : image.Exports()) exports.push_back(entry.first);
        EXPECT_THAT(exports,
                    ElementsAre("_ProbeAnswer", "_ProbeCall", "_ProbeIndirect", "_ProbeRead"))
            << file.path;
        EXPECT_THAT(Sorted(image.Imports()),
                    ElementsAre("_probe_twice", "_probe_value", "dyld_stub_binder"))
            << file.path;
        if (!image.Callable()) continue;
        EXPECT_EQ(reinterpret_cast<int (*)()>(image.Find("ProbeAnswer"))(), 42) << file.path;
        EXPECT_EQ(reinterpret_cast<int (*)(int)>(image.Find("ProbeCall"))(20), 41) << file.path;
        EXPECT_EQ(reinterpret_cast<int (*)()>(image.Find("ProbeRead"))(), 1234) << file.path;
        EXPECT_EQ(reinterpret_cast<int (*)()>(image.Find("ProbeIndirect"))(), 7) << file.path;
    }
}

#ifdef QUORVANTEL_LLVM_OBJDUMP
TEST(MachImageToolsTest, RealBundlesFixWhatLlvmDecodes) {
    for (const char* arch : {"/x86_64/Probe.bundle", "/arm64/Probe.bundle"}) {
        const std::string path = std::string(QUORVANTEL_MACH_PROBE) + arch;
        const Bytes file = ReadFile(path);
        MachImage image;
        ASSERT_TRUE(image.Map(file.data(), file.size(), ResolveProbe)) << image.Error();
        ExpectWhatLlvmReads(path, file, image, ResolveProbe);
    }
}
#endif
#endif

}  // namespace

// The Mach-O format as the Mach-O loader reads it: the public layout of the
// headers, load commands and dyld-info streams, in our own constants, and
// what the loader makes of a slice before anything is mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MachImage.hpp"

namespace hostsim {

namespace macho {

constexpr std::uint32_t kMagic64 = 0xfeedfacf, kFatMagic = 0xcafebabe;
constexpr std::size_t kHeaderSize = 32, kFatHeaderSize = 8, kFatEntrySize = 20;
constexpr std::uint32_t kFileDylib = 6, kFileBundle = 8;
constexpr std::uint32_t kFlagHasTlvDescriptors = 0x800000;

// Load commands; one with kReqDyld set must be understood or refused.
constexpr std::uint32_t kReqDyld = 0x80000000;
constexpr std::uint32_t kSegment32 = 0x1, kSymtab = 0x2, kDysymtab = 0xb, kLoadDylib = 0xc,
                        kIdDylib = 0xd, kUuid = 0x1b, kSegment64 = 0x19, kCodeSignature = 0x1d,
                        kLazyLoadDylib = 0x20, kDyldInfo = 0x22, kVersionMinMacos = 0x24,
                        kVersionMinIphoneos = 0x25, kFunctionStarts = 0x26, kDataInCode = 0x29,
                        kSourceVersion = 0x2a, kVersionMinTvos = 0x2f, kVersionMinWatchos = 0x30,
                        kBuildVersion = 0x32;
constexpr std::uint32_t kLoadWeakDylib = 0x18 | kReqDyld, kRpath = 0x1c | kReqDyld,
                        kReexportDylib = 0x1f | kReqDyld, kDyldInfoOnly = 0x22 | kReqDyld,
                        kLoadUpwardDylib = 0x23 | kReqDyld, kDyldExportsTrie = 0x33 | kReqDyld,
                        kDyldChainedFixups = 0x34 | kReqDyld;
constexpr std::uint32_t kPlatformMacos = 1;
constexpr std::size_t kSegmentCommandSize = 72, kSectionSize = 80;

// Section types (the low byte of a section's flags).
constexpr std::uint32_t kSectionTypeMask = 0xff;
constexpr std::uint32_t kLazySymbolPointers = 0x7, kModInitFuncPointers = 0x9,
                        kModTermFuncPointers = 0xa, kThreadLocalFirst = 0x11,
                        kThreadLocalLast = 0x15, kInitFuncOffsets = 0x16;

constexpr std::uint32_t kProtRead = 1, kProtWrite = 2, kProtExecute = 4;

// The dyld-info opcodes: the high nibble the opcode, the low one its immediate.
constexpr std::uint8_t kOpcodeMask = 0xf0, kImmediateMask = 0x0f;
constexpr std::uint8_t kRebaseDone = 0x00, kRebaseSetTypeImm = 0x10,
                       kRebaseSetSegmentAndOffsetUleb = 0x20, kRebaseAddAddrUleb = 0x30,
                       kRebaseAddAddrImmScaled = 0x40, kRebaseDoRebaseImmTimes = 0x50,
                       kRebaseDoRebaseUlebTimes = 0x60, kRebaseDoRebaseAddAddrUleb = 0x70,
                       kRebaseDoRebaseUlebTimesSkippingUleb = 0x80;
constexpr std::uint8_t kBindDone = 0x00, kBindSetDylibOrdinalImm = 0x10,
                       kBindSetDylibOrdinalUleb = 0x20, kBindSetDylibSpecialImm = 0x30,
                       kBindSetSymbolTrailingFlagsImm = 0x40, kBindSetTypeImm = 0x50,
                       kBindSetAddendSleb = 0x60, kBindSetSegmentAndOffsetUleb = 0x70,
                       kBindAddAddrUleb = 0x80, kBindDoBind = 0x90, kBindDoBindAddAddrUleb = 0xa0,
                       kBindDoBindAddAddrImmScaled = 0xb0, kBindDoBindUlebTimesSkippingUleb = 0xc0,
                       kBindThreaded = 0xd0;
constexpr std::uint8_t kTypePointer = 1;
constexpr std::uint8_t kBindSymbolWeakImport = 0x1;
// The special ordinals, as SET_DYLIB_SPECIAL_IMM sign-extends them.
constexpr std::int64_t kOrdinalSelf = 0, kOrdinalMainExecutable = -1, kOrdinalFlatLookup = -2,
                       kOrdinalWeakLookup = -3;

// The export trie's terminal flags.
constexpr std::uint64_t kExportKindMask = 0x3, kExportKindRegular = 0, kExportKindThreadLocal = 1,
                        kExportKindAbsolute = 2;
constexpr std::uint64_t kExportReexport = 0x8, kExportStubAndResolver = 0x10;

constexpr const char* kLibSystem = "/usr/lib/libSystem.B.dylib";

struct Segment {
    std::string name;
    std::uint64_t vmaddr, vmsize, fileoff, filesize;
    std::uint32_t initprot;
};

struct Section {
    std::string segment, name;
    std::uint64_t addr, size;
    std::uint32_t type;
};

// A stream of the dyld-info command: its place in the slice.
struct Stream {
    std::uint32_t offset = 0, size = 0;
};

// What the load commands say, checked against the slice.
struct Layout {
    std::uint32_t cpuType = 0;
    std::vector<Segment> segments;  // in address order, __TEXT first
    std::vector<Section> sections;
    std::vector<std::string> dylibs;  // by ordinal, from 1
    Stream rebase, bind, weakBind, lazyBind, exportTrie;
};

// The bytes of the slice this loader maps: a thin file whole, this machine's
// slice of a universal one. An empty answer, or why not.
std::string FindSlice(const std::uint8_t* data, std::size_t size, std::uint32_t machine,
                      const std::uint8_t*& slice, std::size_t& sliceSize,
                      std::uint32_t& expectedCpu);
// The header and load commands of a slice; expectedCpu is 0 for a thin file.
std::string ReadLayout(const std::uint8_t* slice, std::size_t size, std::uint32_t expectedCpu,
                       Layout& layout);
std::string CpuName(std::uint32_t cpuType);
// The bytes from __TEXT, the lowest segment, to the end of the highest.
std::uint64_t ImageSpan(const Layout& layout);

// One pointer the streams change, at its address in the image's own terms
// (unslid): rebased by the slide, or bound to an import plus an addend.
struct Fixup {
    std::uint64_t address;
    std::size_t import;  // index into Fixups::imports; unused for a rebase
    std::int64_t addend;
};

struct Fixups {
    std::vector<std::uint64_t> rebases;
    std::vector<Fixup> binds, lazyBinds;
    std::vector<std::string> imports;  // each name once
    // The lazy-bind stream's records by their offset in it, each with the
    // fixups (indices into lazyBinds) it makes: what a __stub_helper entry names.
    std::map<std::uint32_t, std::vector<std::size_t>> lazyRecords;
};

// Decodes the rebase, bind and lazy-bind streams, checking every fixup's
// place; refuses weak binds and any ordinal but libSystem's.
std::string ReadFixups(const std::uint8_t* slice, const Layout& layout, Fixups& fixups);
// Each lazy pointer, as rebased in the mapped image, must lead to its own
// __stub_helper entry, and that entry name the lazy-bind record binding it.
std::string CheckStubHelpers(const std::uint8_t* base, const Layout& layout, const Fixups& fixups);

std::string ReadExportTrie(const std::uint8_t* trie, std::size_t size, std::uint64_t imageSpan,
                           std::map<std::string, std::uint64_t>& exports);

}  // namespace macho

}  // namespace hostsim

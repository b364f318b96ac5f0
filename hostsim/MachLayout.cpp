// The slice of a Mach-O file and its load commands, checked as dyld checks
// them on dlopen before anything is mapped.
#include <algorithm>
#include <cstring>

#include "ImageMemory.hpp"
#include "MachFormat.hpp"

namespace hostsim {

namespace macho {

namespace {

using image::Hex;
using image::Read32;
using image::Read64;
using image::Within;

// The universal header is big-endian on any machine, so the value is built byte by byte. Each byte
// is widened before its shift: a plain `at[0] << 24` would be done in signed int, where a first
// byte such as 0xca does not fit.
std::uint32_t ReadBig32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
           std::uint32_t(at[3]);
}

// A name fills a 16-byte field and has no NUL when it is exactly 16 characters long, hence the
// bounded strnlen. The caller must have made sure that all 16 bytes can be read.
std::string FixedName(const std::uint8_t* at) {
    const char* text = reinterpret_cast<const char*>(at);
    return std::string(text, strnlen(text, 16));
}

// dyld maps an arm64 slice in 16 KiB pages, any other in 4 KiB ones.
std::uint32_t SlicePage(std::uint32_t cpuType) {
    return cpuType == MachImage::kArm64 ? 0x4000 : 0x1000;
}

// `index` keeps the slice's place in the universal header, because FindSlice sorts the entries by
// offset and its overlap message must still number them as the header does.
struct FatEntry {
    std::uint32_t index, cpuType, offset, size;
};

// The commands whose size is fixed, and that size.
std::uint32_t FixedCommandSize(std::uint32_t command) {
    switch (command) {
        case kUuid:
        case kSymtab:
            return 24;
        case kDysymtab:
            return 80;
        case kDyldInfo:
        case kDyldInfoOnly:
            return 48;
        case kVersionMinMacos:
        case kVersionMinIphoneos:
        case kVersionMinTvos:
        case kVersionMinWatchos:
        case kCodeSignature:
        case kFunctionStarts:
        case kDataInCode:
        case kSourceVersion:
        case kDyldExportsTrie:
        case kDyldChainedFixups:
            return 16;
        default:
            // Zero tells ReadCommand that there is no fixed size to hold the command to. Segment,
            // dylib and build version commands vary in length and have their size checked where
            // they are read.
            return 0;
    }
}

// kIdDylib is included because its name is stored as in the others. ReadCommand tells it apart
// once the name has been read.
bool IsDylibCommand(std::uint32_t command) {
    return command == kLoadDylib || command == kLoadWeakDylib || command == kReexportDylib ||
           command == kLazyLoadDylib || command == kLoadUpwardDylib || command == kIdDylib;
}

// What the commands say beyond the layout itself, for the checks after them.
struct Seen {
    // These are counts, since ReadLayout accepts one of each but not two. Both dyld-info commands
    // add to `dyldInfos`, so an image with one of each kind is refused as well.
    int uuids = 0, dyldInfos = 0;
    bool idDylib = false, chainedFixups = false;
    std::uint32_t platform = kPlatformMacos;  // with no platform command, macOS
};

// Returns an empty string on success, else the reason for refusal, as the other readers here do.
// Sections are appended as they pass, so after a refusal `layout` may be partly filled and must
// not be used.
std::string ReadSegment(const std::uint8_t* command, std::uint32_t commandSize, Layout& layout) {
    if (commandSize < kSegmentCommandSize) return "a segment command is too short";
    const std::uint32_t sectionCount = Read32(command + 64);
    // The product is taken in 64 bits so that a huge section count cannot wrap round to the
    // command's size. With the format's 72-byte header and 80-byte sections, two sections need
    // exactly 232 bytes. This equality also keeps the loop below inside the command.
    if (commandSize != kSegmentCommandSize + std::uint64_t(sectionCount) * kSectionSize) {
        return "a segment command's size does not fit its " + std::to_string(sectionCount) +
               " sections";
    }
    Segment segment{FixedName(command + 8), Read64(command + 24), Read64(command + 32),
                    Read64(command + 40),   Read64(command + 48), Read32(command + 60)};
    // CheckSegments and ImageSpan later add address and size, and offset and size, with no
    // overflow check of their own. They rely on this one having ruled out a wrap.
    if (!Within(segment.vmaddr, segment.vmsize, ~std::uint64_t(0)) ||
        !Within(segment.fileoff, segment.filesize, ~std::uint64_t(0))) {
        return "segment " + segment.name + " wraps around the address space";
    }
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* at = command + kSegmentCommandSize + kSectionSize * i;
        // A section record stores its own name first and its segment's name 16 bytes later, so the
        // two are read in the reverse of the file's order. The type is only a part of the flags
        // word, hence the mask.
        Section section{FixedName(at + 16), FixedName(at), Read64(at + 32), Read64(at + 40),
                        Read32(at + 64) & kSectionTypeMask};
        const std::string name = section.segment + "," + section.name;
        // The comparison must come before the subtraction, which is unsigned and would wrap for a
        // section below its segment. In a segment at 0x1000 of size 0x1000, a section at 0x1f00 of
        // size 0x200 is refused: 0xf00 + 0x200 is 0x1100.
        if (section.addr < segment.vmaddr ||
            !Within(section.addr - segment.vmaddr, section.size, segment.vmsize)) {
            return "section " + name + " lies outside its segment " + segment.name;
        }
        if (section.type == kModInitFuncPointers || section.type == kModTermFuncPointers ||
            section.type == kInitFuncOffsets) {
            return "section " + name + " holds static initialisers or terminators, " +
                   "which dyld would run";
        }
        if (section.type >= kThreadLocalFirst && section.type <= kThreadLocalLast) {
            return "section " + name + " holds thread-local variables";
        }
        layout.sections.push_back(section);
    }
    // Segments stay in the order of their commands. CheckSegments demands that this is also their
    // order in memory, and ImageSpan depends on it.
    layout.segments.push_back(segment);
    return std::string();
}

// The name of a dylib command, NUL-terminated inside the command.
std::string ReadDylibName(const std::uint8_t* command, std::uint32_t commandSize,
                          std::string& name) {
    if (commandSize < 24) return "a dylib command is too short";
    const std::uint32_t at = Read32(command + 8);
    // The name's offset counts from the start of the command and may not point into the 24 bytes
    // of fixed fields. Being below `commandSize`, it leaves at least one byte to scan.
    if (at < 24 || at >= commandSize) return "a dylib command's name lies outside it";
    const char* text = reinterpret_cast<const char*>(command + at);
    const std::size_t length = strnlen(text, commandSize - at);
    // The scan stops at the command's end, so a length equal to the whole remainder means that no
    // NUL was met. A 56-byte command with its name at 24 leaves 32 bytes, room for 31 characters
    // and the NUL.
    if (length == commandSize - at) return "a dylib command's name is not terminated";
    name.assign(text, length);
    return std::string();
}

// Handles one command, filling `layout` with what the mapping needs and `seen` with what can be
// judged only after the last command. The caller must have checked that the command is at least 8
// bytes long and lies wholly in the slice.
std::string ReadCommand(const std::uint8_t* command, std::uint32_t commandSize, Layout& layout,
                        Seen& seen) {
    const std::uint32_t kind = Read32(command);
    const std::uint32_t fixed = FixedCommandSize(kind);
    // The exact size is what lets the cases below read at fixed offsets without checks of their
    // own. The last dyld-info stream, for instance, takes bytes 40 to 47 of a 48-byte command.
    if (fixed != 0 && commandSize != fixed) {
        return "load command " + Hex(kind) + " is " + std::to_string(commandSize) + " bytes, not " +
               std::to_string(fixed);
    }
    if (IsDylibCommand(kind)) {
        std::string name;
        std::string problem = ReadDylibName(command, commandSize, name);
        if (!problem.empty()) return problem;
        // This is the image's own name and not a dependency, so it is neither compared with
        // libSystem nor added to `dylibs`. ReadLayout later compares its presence with the file
        // type.
        if (kind == kIdDylib) {
            seen.idDylib = true;
            return std::string();
        }
        if (name != kLibSystem) return "links " + name + ": only libSystem is served here";
        layout.dylibs.push_back(name);
        return std::string();
    }
    // A stream is a pair of 32-bit words, offset then size: `stream(8)` takes bytes 8 to 15. The
    // pair is stored unchecked here, and ReadLayout compares it with the slice's size at the end.
    const auto stream = [&](std::size_t at) {
        return Stream{Read32(command + at), Read32(command + at + 4)};
    };
    switch (kind) {
        case kSegment64:
            return ReadSegment(command, commandSize, layout);
        case kSegment32:
            return "a 32-bit segment command in a 64-bit image";
        case kDyldInfo:
        case kDyldInfoOnly:
            ++seen.dyldInfos;
            layout.rebase = stream(8);
            layout.bind = stream(16);
            layout.weakBind = stream(24);
            layout.lazyBind = stream(32);
            layout.exportTrie = stream(40);
            return std::string();
        case kDyldExportsTrie:
            // This sets the same field as the dyld-info command does, so when an image has both,
            // the later command decides which trie is read.
            layout.exportTrie = stream(8);
            return std::string();
        case kDyldChainedFixups:
            // Only noted here: ReadLayout refuses the image after the walk, so a malformed command
            // anywhere in the list is reported first.
            seen.chainedFixups = true;
            return std::string();
        case kUuid:
            ++seen.uuids;
            return std::string();
        case kBuildVersion:
            // The tool count sits at byte 20, so the command must be known to have 24 bytes before
            // it is read. Each tool adds 8 bytes: one tool makes 32. The product is widened so
            // that a large count cannot wrap.
            if (commandSize < 24 || commandSize != 24 + std::uint64_t(Read32(command + 20)) * 8) {
                return "the build version command's size does not fit its tools";
            }
            seen.platform = Read32(command + 8);
            return std::string();
        case kVersionMinIphoneos:
        case kVersionMinTvos:
        case kVersionMinWatchos:
            seen.platform = 0;  // not macOS, whichever it is
            return std::string();
        case kRpath:
        case kVersionMinMacos:
            return std::string();
        default:
            // dyld skips a command it does not know, unless it must know it.
            if (kind & kReqDyld)
                return "unknown load command " + Hex(kind) + " that dyld must know";
            return std::string();
    }
}

// The segments against each other and the slice: __TEXT first at offset 0
// holding the commands, each inside the file and no larger there than in
// memory, none overlapping another in memory or in the file.
std::string CheckSegments(const Layout& layout, std::size_t size, std::uint64_t commandsEnd) {
    // The order of the checks matters: the memory loop proves the segments ascending, and only
    // then does ImageSpan's subtraction of the first from the last give a true size.
    const std::vector<Segment>& segments = layout.segments;
    if (segments.empty() || segments[0].name != "__TEXT" || segments[0].fileoff != 0 ||
        segments[0].filesize < commandsEnd) {
        return "__TEXT is not the first segment, at file offset 0 and holding the load commands";
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        if (segment.filesize > segment.vmsize) {
            return "segment " + segment.name + " is larger in the file than in memory";
        }
        if (!Within(segment.fileoff, segment.filesize, size)) {
            return "segment " + segment.name + " lies outside the file";
        }
        // A segment may start exactly where the one before it ends, or leave a gap. After one at 0
        // of size 0x4000, the next may start at 0x4000 but not at 0x3000.
        if (i > 0 && segment.vmaddr < segments[i - 1].vmaddr + segments[i - 1].vmsize) {
            return "segment " + segment.name + " overlaps or precedes " + segments[i - 1].name +
                   " in memory";
        }
    }
    std::vector<const Segment*> inFile;
    for (const Segment& segment : segments) {
        // Segments without file bytes are left out, since they cannot overlap anything there. The
        // rest are sorted by offset because the file's order need not be that of memory, and then
        // comparing neighbours is enough.
        if (segment.filesize != 0) inFile.push_back(&segment);
    }
    std::sort(inFile.begin(), inFile.end(),
              [](const Segment* a, const Segment* b) { return a->fileoff < b->fileoff; });
    for (std::size_t i = 1; i < inFile.size(); ++i) {
        if (inFile[i]->fileoff < inFile[i - 1]->fileoff + inFile[i - 1]->filesize) {
            return "segments " + inFile[i - 1]->name + " and " + inFile[i]->name +
                   " overlap in the file";
        }
    }
    // A span of zero means that no segment has any size in memory. The upper limit stops a widely
    // spread image before anything tries to reserve room for it.
    const std::uint64_t span = ImageSpan(layout);
    if (span == 0 || span > image::kLargestImage) {
        return "the segments span " + Hex(span) + " bytes, no plugin's size";
    }
    return std::string();
}

}  // namespace

// Right only for segments in ascending order, as CheckSegments ensures. Gaps count too: a first
// segment at 0 and a last at 0x8000 of size 0x4000 span 0xc000 bytes, whatever lies between.
std::uint64_t ImageSpan(const Layout& layout) {
    if (layout.segments.empty()) return 0;
    return layout.segments.back().vmaddr + layout.segments.back().vmsize -
           layout.segments.front().vmaddr;
}

std::string CpuName(std::uint32_t cpuType) {
    if (cpuType == MachImage::kX86_64) return "x86_64";
    if (cpuType == MachImage::kArm64) return "arm64";
    return "cputype " + Hex(cpuType);
}

// On success `slice` points into `data`, which must outlive it; on refusal the three outputs are
// left as they were. Every entry of a universal file is checked before one is chosen, so a bad
// slice for another machine refuses the whole file.
std::string FindSlice(const std::uint8_t* data, std::size_t size, std::uint32_t machine,
                      const std::uint8_t*& slice, std::size_t& sliceSize,
                      std::uint32_t& expectedCpu) {
    if (size < 4) return "not a Mach-O file: too short for a magic";
    if (Read32(data) == kMagic64) {
        slice = data;
        sliceSize = size;
        // Zero means that no universal header has promised a cpu type, so ReadLayout accepts a
        // thin image of either supported type, even one this machine cannot run.
        expectedCpu = 0;
        return std::string();
    }
    if (ReadBig32(data) != kFatMagic) return "not a Mach-O file: no 64-bit or universal magic";
    if (size < kFatHeaderSize) return "truncated: the universal header is cut short";
    const std::uint32_t count = ReadBig32(data + 4);
    if (count == 0) return "a universal file without slices";
    // Widened to 64 bits, so that no slice count can wrap the sum. With the format's 8-byte header
    // and 20-byte entries, 204 slices end at 4088 and fit the first page, while 205 end at 4108
    // and do not.
    const std::uint64_t headerEnd = kFatHeaderSize + std::uint64_t(count) * kFatEntrySize;
    // dyld reads the universal header from the file's first page.
    if (headerEnd > 0x1000)
        return "the universal header has " + std::to_string(count) +
               " slices, more than its first page holds";
    if (headerEnd > size) return "truncated: the universal header's slices are cut short";
    std::vector<FatEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* at = data + kFatHeaderSize + kFatEntrySize * i;
        // The word at offset 4, the cpu subtype, is not read. Two slices that differ only in
        // subtype therefore count as duplicates below.
        const FatEntry entry{i, ReadBig32(at), ReadBig32(at + 8), ReadBig32(at + 12)};
        const std::string which =
            "slice " + std::to_string(i) + " (" + CpuName(entry.cpuType) + ")";
        if (!Within(entry.offset, entry.size, size) || entry.size == 0) {
            return which + " lies outside the file";
        }
        if (entry.offset < headerEnd) return which + " overlaps the universal header";
        // An arm64 slice at 0x5000 is refused, as 0x5000 leaves 0x1000 over when divided by
        // 0x4000. An x86_64 slice may start there.
        if (entry.offset % SlicePage(entry.cpuType) != 0) {
            return which + " at " + Hex(entry.offset) + " is not page aligned (" +
                   std::to_string(SlicePage(entry.cpuType) / 1024) + " KiB)";
        }
        for (const FatEntry& other : entries) {
            if (other.cpuType == entry.cpuType) return "two slices for " + CpuName(entry.cpuType);
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const FatEntry& a, const FatEntry& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].offset < entries[i - 1].offset + entries[i - 1].size) {
            return "slices " + std::to_string(entries[i - 1].index) + " and " +
                   std::to_string(entries[i].index) + " overlap";
        }
    }
    std::string present;
    for (const FatEntry& entry : entries) {
        if (entry.cpuType == machine) {
            slice = data + entry.offset;
            sliceSize = entry.size;
            expectedCpu = entry.cpuType;
            return std::string();
        }
        present += (present.empty() ? "" : ", ") + CpuName(entry.cpuType);
    }
    return "no slice for this machine (" + CpuName(machine) + "), only " + present;
}

// `layout` should come in empty, because the commands append to its lists. The header is judged
// first, then each command by itself, and last the rules that need them all, such as overlaps and
// the platform.
std::string ReadLayout(const std::uint8_t* slice, std::size_t size, std::uint32_t expectedCpu,
                       Layout& layout) {
    if (size < kHeaderSize) return "truncated: the Mach-O header is cut short";
    if (Read32(slice) != kMagic64) return "the slice is not a 64-bit Mach-O image";
    layout.cpuType = Read32(slice + 4);
    const std::uint32_t fileType = Read32(slice + 12), commandCount = Read32(slice + 16);
    const std::uint32_t commandsSize = Read32(slice + 20), flags = Read32(slice + 24);
    if (layout.cpuType != MachImage::kX86_64 && layout.cpuType != MachImage::kArm64) {
        return CpuName(layout.cpuType) + " is neither x86_64 nor arm64";
    }
    if (expectedCpu != 0 && layout.cpuType != expectedCpu) {
        return "the slice for " + CpuName(expectedCpu) + " holds an image for " +
               CpuName(layout.cpuType);
    }
    if (fileType != kFileBundle && fileType != kFileDylib) {
        return "file type " + std::to_string(fileType) + " is neither a bundle nor a dylib";
    }
    if (flags & kFlagHasTlvDescriptors) return "the image has thread-local variables";
    if (!Within(kHeaderSize, commandsSize, size)) {
        return "truncated: the load commands run past the file";
    }
    Seen seen;
    std::uint64_t at = kHeaderSize;
    const std::uint64_t end = kHeaderSize + std::uint64_t(commandsSize);
    for (std::uint32_t i = 0; i < commandCount; ++i) {
        const std::string which = "load command " + std::to_string(i);
        // `at` never passes `end`, so the subtraction cannot wrap. At least 8 bytes must remain
        // before the command's kind and size may be read.
        if (end - at < 8) return which + " runs past the load commands";
        const std::uint32_t commandSize = Read32(slice + at + 4);
        // The minimum of 8 also makes the walk move on with each command; a size of zero would
        // read the same one again.
        if (commandSize < 8 || commandSize % 8 != 0) return which + " has a bad size";
        if (commandSize > end - at) return which + " runs past the load commands";
        const std::string problem = ReadCommand(slice + at, commandSize, layout, seen);
        if (!problem.empty()) return which + ": " + problem;
        at += commandSize;
    }
    if (seen.uuids > 1) return "more than one LC_UUID";
    if (seen.dyldInfos > 1) return "more than one dyld-info command";
    if (seen.chainedFixups) {
        return "chained fixups (LC_DYLD_CHAINED_FIXUPS): only dyld-info opcodes are read here";
    }
    if (fileType == kFileBundle && seen.idDylib) return "a bundle with LC_ID_DYLIB";
    if (fileType == kFileDylib && !seen.idDylib) return "a dylib without LC_ID_DYLIB";
    if (seen.platform != kPlatformMacos) {
        return "built for platform " + std::to_string(seen.platform) + ", not macOS";
    }
    // `at` is the end of the commands really walked, which may lie before `end` when the header
    // declares more bytes than its commands fill. __TEXT has to hold only the walked part.
    const std::string problem = CheckSegments(layout, size, at);
    if (!problem.empty()) return problem;
    const struct {
        const char* name;
        const Stream& stream;
    } streams[] = {{"rebase", layout.rebase},
                   {"bind", layout.bind},
                   {"weak bind", layout.weakBind},
                   {"lazy bind", layout.lazyBind},
                   {"export trie", layout.exportTrie}};
    // Stream offsets count from the start of the slice, not of the universal file, so they are
    // compared with the slice's size. This waits until the walk is over because a later command
    // may replace the export trie.
    for (const auto& stream : streams) {
        if (!Within(stream.stream.offset, stream.stream.size, size)) {
            return std::string("the ") + stream.name + " stream lies outside the file";
        }
    }
    return std::string();
}

}  // namespace macho

}  // namespace hostsim

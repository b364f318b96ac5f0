/*
 * Loads a PE32+ DLL image into memory and runs its DllMain. Map has ReadLayout check the headers
 * against the file, then copies headers and sections to their RVAs, and only then lets Relocate
 * and ReadExports work on the mapped bytes; page protections come last, since those steps need to
 * read and write the pages. Attach may follow a successful Map, and Close undoes both. The helpers
 * return an empty string for success or the reason for failure, which Refuse keeps after dropping
 * the mapping.
 */
#include "PeImage.hpp"

#include <sys/mman.h>

#include <cstring>
#include <utility>
#include <vector>

namespace hostsim {

namespace {

using image::Hex;
using image::Read16;
using image::Read32;
using image::Read64;
using image::Within;

constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint16_t kFileRelocsStripped = 0x0001, kFileDll = 0x2000;
constexpr std::size_t kFixedOptionalHeader = 112;  // PE32+, before the data directories
// Indexes into the optional header's data directories, and so into Layout's two directory arrays.
constexpr int kExportDirectory = 0, kImportDirectory = 1, kRelocationDirectory = 5;
constexpr int kRelocationAbsolute = 0, kRelocationDir64 = 10;
constexpr std::uint32_t kSectionExecute = 0x20000000, kSectionRead = 0x40000000,
                        kSectionWrite = 0x80000000;
constexpr std::uint32_t kDllProcessDetach = 0, kDllProcessAttach = 1;
// Windows' BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID): on ARM64 the
// arguments in x0-x2 and the result in w0, as AAPCS64 passes them.
typedef int (*DllEntry)(void* instance, std::uint32_t reason, void* reserved);

// Write and execute each bring read with them, so 0x80000000 alone gives PROT_READ | PROT_WRITE
// and 0x60000000 gives PROT_READ | PROT_EXEC. A section with none of the three bits gets
// PROT_NONE.
int Protection(std::uint32_t characteristics) {
    int protection = PROT_NONE;
    if (characteristics & kSectionRead) protection |= PROT_READ;
    if (characteristics & kSectionWrite) protection |= PROT_READ | PROT_WRITE;
    if (characteristics & kSectionExecute) protection |= PROT_READ | PROT_EXEC;
    return protection;
}

// The section takes up `span` bytes of the image from `rva`; the first `copied` of them come from
// the file at `rawAt`. `copied` never exceeds `span`.
struct Section {
    std::string name;
    std::uint32_t rva, span, rawAt, copied, characteristics;
};

// What the headers say, checked against the file before anything is mapped.
struct Layout {
    std::uint16_t machine = 0, characteristics = 0;
    std::uint32_t entry = 0, imageSize = 0, headersSize = 0, sectionAlignment = 0;
    std::uint64_t imageBase = 0;
    // Directories the file does not list stay zero, so later code can look one up by index without
    // knowing how many there were.
    std::uint32_t directoryRva[16] = {}, directorySize[16] = {};
    std::vector<Section> sections;
};

std::string SectionProblem(std::size_t i, const Section& section, const char* what) {
    return "section " + std::to_string(i) + " (" + section.name + ") " + what;
}

// The DLL the first import descriptor names, read from the file where the
// section holding the descriptor holds the name too.
std::string ImportedDll(const std::uint8_t* data, std::size_t size, const Layout& layout) {
    const std::uint32_t importRva = layout.directoryRva[kImportDirectory];
    for (const Section& section : layout.sections) {
        // Turns an RVA into a file offset, but only within the bytes this section takes from the
        // file: with rva 0x2000 and rawAt 0x600, RVA 0x2010 gives 0x610. The first comparison
        // keeps the unsigned subtraction from wrapping, and the 64-bit sum keeps the offset from
        // doing so.
        auto fileOffset = [&](std::uint32_t rva, std::uint64_t& offset) {
            if (rva < section.rva || rva - section.rva >= section.copied) return false;
            offset = std::uint64_t(section.rawAt) + (rva - section.rva);
            return offset < size;
        };
        std::uint64_t descriptor, nameAt;
        // A descriptor is 20 bytes with the name's RVA at offset 12, so all of it must be in the
        // file before that field is read.
        if (!fileOffset(importRva, descriptor) || !Within(descriptor, 20, size)) continue;
        if (!fileOffset(Read32(data + descriptor + 12), nameAt)) continue;
        const char* text = reinterpret_cast<const char*>(data + nameAt);
        // The name may lack a terminator, so the scan stops at the end of the file.
        return std::string(text, strnlen(text, size - nameAt));
    }
    // The name serves only the refusal message, so failing to find it is no error of its own.
    return "a DLL";
}

// The DOS stub's pointer, the PE signature, the COFF and optional headers,
// the section table: an empty answer, or what is wrong.
std::string ReadLayout(const std::uint8_t* data, std::size_t size, Layout& layout) {
    if (!LooksLikePe(data, size)) return "not a PE file: no MZ signature";
    // The pointer to the PE header is the four bytes at 0x3C, which end exactly at 0x40.
    if (size < 0x40) return "truncated: the DOS header is cut short";
    const std::uint32_t header = Read32(data + 0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte COFF header, which the reads below rely
    // on.
    if (!Within(header, 24, size)) return "truncated: no room for the PE header";
    if (std::memcmp(data + header, "PE\0\0", 4) != 0) return "not a PE file: no PE signature";
    const std::uint8_t* coff = data + header + 4;
    layout.machine = Read16(coff);
    const std::uint16_t sectionCount = Read16(coff + 2);
    const std::uint16_t optionalSize = Read16(coff + 16);
    layout.characteristics = Read16(coff + 18);
    const std::uint64_t optionalAt = std::uint64_t(header) + 24;
    if (!Within(optionalAt, optionalSize, size))
        return "truncated: the optional header is cut short";
    // The fixed fields read below reach up to byte 112, so this one check covers them all, the
    // directory count at 108 included.
    if (optionalSize < kFixedOptionalHeader) return "the optional header is too short";
    const std::uint8_t* optional = data + optionalAt;
    if (Read16(optional) != kPe32Plus) {
        return "not a PE32+ image (magic " + Hex(Read16(optional)) + ")";
    }
    if ((layout.characteristics & kFileDll) == 0) return "not a DLL";
    layout.entry = Read32(optional + 16);
    layout.imageBase = Read64(optional + 24);
    layout.sectionAlignment = Read32(optional + 32);
    layout.imageSize = Read32(optional + 56);
    layout.headersSize = Read32(optional + 60);
    const std::uint32_t directoryCount = Read32(optional + 108);
    // A directory takes 8 bytes: an optional header of 240 bytes has room for (240 - 112) / 8 =
    // 16. Dividing the room, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (directoryCount > (optionalSize - kFixedOptionalHeader) / 8) {
        return "the data directories overrun the optional header";
    }
    // A longer optional header may list more than 16; the rest are ignored, as the arrays hold no
    // more.
    for (std::uint32_t i = 0; i < directoryCount && i < 16; ++i) {
        layout.directoryRva[i] = Read32(optional + kFixedOptionalHeader + 8 * i);
        layout.directorySize[i] = Read32(optional + kFixedOptionalHeader + 8 * i + 4);
    }
    // Checked here because Map reserves this many bytes on the header's word alone.
    if (layout.imageSize == 0 || layout.imageSize > image::kLargestImage) {
        return "image size " + Hex(layout.imageSize) + " is no plugin's";
    }
    // The section table starts where the optional header's stated size ends, not after its last
    // known field.
    const std::uint64_t sectionsAt = optionalAt + optionalSize;
    if (!Within(sectionsAt, std::uint64_t(sectionCount) * 40, size)) {
        return "truncated: the section table is cut short";
    }
    // Map copies this many bytes from the start of the file to the start of the image, so both
    // must be that long.
    if (layout.headersSize > layout.imageSize || layout.headersSize > size) {
        return "the headers lie outside the image or the file";
    }
    if (layout.entry != 0 && layout.entry >= layout.imageSize) {
        return "the entry point lies outside the image";
    }
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* entry = data + sectionsAt + 40 * i;
        const char* name = reinterpret_cast<const char*>(entry);
        // A name that fills all 8 bytes has no terminator, hence the bounded length. The zero for
        // `copied` is a placeholder until the raw size is known.
        Section section{std::string(name, strnlen(name, 8)),
                        Read32(entry + 12),
                        Read32(entry + 8),
                        Read32(entry + 20),
                        0,
                        Read32(entry + 36)};
        const std::uint32_t rawSize = Read32(entry + 16);
        if (section.span == 0) section.span = rawSize;
        // The smaller size wins: 0x1400 raw bytes for a span of 0x1234 copy 0x1234, while 0x200
        // raw bytes for a span of 0x1000 copy 0x200.
        section.copied = rawSize < section.span ? rawSize : section.span;
        if (!Within(section.rva, section.span, layout.imageSize)) {
            return SectionProblem(i, section, "lies outside the image");
        }
        // Copying such a section would overwrite the headers, and the two would ask for different
        // protections on the same bytes. An empty section occupies nothing and may state any RVA
        // up to the image's end.
        if (section.span != 0 && section.rva < layout.headersSize) {
            return SectionProblem(i, section, "overlaps the headers");
        }
        // A section with nothing to copy, such as one of uninitialized data, may carry any file
        // offset.
        if (section.copied != 0 && !Within(section.rawAt, section.copied, size)) {
            return SectionProblem(i, section, "lies outside the file");
        }
        layout.sections.push_back(section);
    }
    // This comes after the section loop because ImportedDll needs the sections to find the name.
    if (layout.directoryRva[kImportDirectory] != 0 || layout.directorySize[kImportDirectory] != 0) {
        return "imports from " + ImportedDll(data, size, layout) + ": this loader links no DLL";
    }
    return std::string();
}

// Base relocations, in the mapped image: blocks of a page's RVA and the
// block's size, then 16-bit entries of a type and an offset in that page.
std::string Relocate(std::uint8_t* base, const Layout& layout) {
    // Needs the sections in place and their pages still writable. The table is walked and checked
    // even when the image landed on its preferred base.
    const std::uint32_t relocRva = layout.directoryRva[kRelocationDirectory];
    const std::uint32_t relocSize = layout.directorySize[kRelocationDirectory];
    if (!Within(relocRva, relocSize, layout.imageSize))
        return "the relocations lie outside the image";
    // The difference is unsigned and may wrap, which the addition below undoes. With preferred
    // base 0x180000000 and actual base 0x170000000, a stored 0x180001000 becomes 0x170001000.
    const std::uint64_t delta = reinterpret_cast<std::uintptr_t>(base) - layout.imageBase;
    if (delta != 0 && (layout.characteristics & kFileRelocsStripped) != 0) {
        return "the image cannot move from its base " + Hex(layout.imageBase) +
               ": its relocations were stripped";
    }
    // `at` never passes relocSize, since each block is checked against what is left, so the
    // subtraction cannot wrap. A tail of fewer than 8 bytes holds no block header and is ignored.
    for (std::uint32_t at = 0; relocSize - at >= 8;) {
        const std::uint8_t* block = base + relocRva + at;
        const std::uint32_t pageRva = Read32(block), blockSize = Read32(block + 4);
        // A size below 8 would not even cover the block's own header, and zero would keep the loop
        // on the same block for ever.
        if (blockSize < 8 || blockSize > relocSize - at) {
            return "relocation block at " + Hex(relocRva + at) + " has a bad size";
        }
        for (std::uint32_t e = 8; e + 2 <= blockSize; e += 2) {
            const std::uint16_t item = Read16(block + e);
            // The top 4 bits are the type and the low 12 the offset: 0xA123 in the page at 0x3000
            // is type 10 at 0x3123.
            const int type = item >> 12;
            const std::uint64_t target = std::uint64_t(pageRva) + (item & 0xFFF);
            if (type == kRelocationAbsolute) continue;  // padding to a 4-byte block
            if (type != kRelocationDir64) {
                return "relocation of type " + std::to_string(type) + " at " + Hex(target) +
                       ": only DIR64 is known";
            }
            if (!Within(target, 8, layout.imageSize)) {
                return "relocation at " + Hex(target) + " lies outside the image";
            }
            // The headers stay read-only, as Windows maps them.
            if (target < layout.headersSize) {
                return "relocation at " + Hex(target) + " lies in the headers";
            }
            std::uint64_t value;
            // The target may have any alignment, so the value goes through memcpy rather than a
            // 64-bit pointer.
            std::memcpy(&value, base + target, 8);
            value += delta;
            std::memcpy(base + target, &value, 8);
        }
        at += blockSize;
    }
    return std::string();
}

// The export table, in the mapped image: names, their ordinals, and the
// addresses by ordinal.
std::string ReadExports(const std::uint8_t* base, const Layout& layout,
                        std::map<std::string, std::uint32_t>& exports) {
    // Only named exports are gathered. Entry i of the name array pairs with entry i of the ordinal
    // array, and that ordinal picks the address.
    const std::uint32_t exportRva = layout.directoryRva[kExportDirectory];
    const std::uint32_t exportSize = layout.directorySize[kExportDirectory];
    const std::uint32_t imageSize = layout.imageSize;
    // A DLL without an export table is accepted; its map of exports stays empty.
    if (exportRva == 0 && exportSize == 0) return std::string();
    if (!Within(exportRva, 40, imageSize) || !Within(exportRva, exportSize, imageSize)) {
        return "the export table lies outside the image";
    }
    const std::uint8_t* table = base + exportRva;
    const std::uint32_t functionCount = Read32(table + 20), nameCount = Read32(table + 24);
    const std::uint32_t functionsAt = Read32(table + 28), namesAt = Read32(table + 32);
    const std::uint32_t ordinalsAt = Read32(table + 36);
    // The counts are widened to 64 bits before multiplying, so a huge count cannot wrap to a small
    // array size and pass.
    if (!Within(functionsAt, std::uint64_t(functionCount) * 4, imageSize) ||
        !Within(namesAt, std::uint64_t(nameCount) * 4, imageSize) ||
        !Within(ordinalsAt, std::uint64_t(nameCount) * 2, imageSize)) {
        return "the export table's arrays lie outside the image";
    }
    for (std::uint32_t i = 0; i < nameCount; ++i) {
        const std::uint32_t nameRva = Read32(base + namesAt + 4 * i);
        const std::uint16_t ordinal = Read16(base + ordinalsAt + 2 * i);
        if (nameRva >= imageSize) return "an export's name lies outside the image";
        const char* text = reinterpret_cast<const char*>(base + nameRva);
        const std::size_t length = strnlen(text, imageSize - nameRva);
        // A length equal to all the bytes left means no terminator was found within the image.
        if (length == imageSize - nameRva) return "an export's name runs off the image";
        const std::string name(text, length);
        if (ordinal >= functionCount) return "export " + name + " has no address";
        // The ordinal is a zero-based index here: ordinal 2 reads the address at functionsAt + 8.
        const std::uint32_t rva = Read32(base + functionsAt + 4 * ordinal);
        if (rva >= imageSize) return "export " + name + " lies outside the image";
        // An address inside the table forwards to another DLL's export.
        if (rva >= exportRva && rva - exportRva < exportSize) {
            return "export " + name + " forwards to another DLL";
        }
        // If a name occurs twice, the later entry replaces the earlier one.
        exports[name] = rva;
    }
    return std::string();
}

}  // namespace

std::uint16_t CallableMachine() {
#if defined(__aarch64__) && !defined(_WIN32)
    return 0xAA64;  // ARM64
#else
    return 0;
#endif
}

bool LooksLikePe(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'M' && data[1] == 'Z';
}

// Close leaves error_ alone, so the reason is set after it and outlives the mapping. `why` is a
// copy, which lets Attach pass error_ itself.
bool PeImage::Refuse(std::string why) {
    Close();
    error_ = std::move(why);
    return false;
}

// A file that cannot be read also drops the image mapped before. The buffer may go on return,
// because Map copies what it needs.
bool PeImage::MapFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const std::string problem = image::ReadFile(path, bytes);
    if (!problem.empty()) return Refuse(problem);
    return Map(bytes.data(), bytes.size());
}

bool PeImage::Map(const std::uint8_t* data, std::size_t size) {
    // The previous image is detached and released first, even if the new bytes then prove
    // unusable.
    Close();
    error_.clear();
    Layout layout;
    std::string problem = ReadLayout(data, size, layout);
    if (problem.empty()) problem = memory_.Reserve(layout.imageSize);
    if (!problem.empty()) return Refuse(problem);
    std::uint8_t* const base = memory_.Base();
    std::memcpy(base, data, layout.headersSize);
    for (const Section& section : layout.sections) {
        if (section.copied != 0)
            std::memcpy(base + section.rva, data + section.rawAt, section.copied);
    }
    // Both steps must precede Protect: relocations write into sections that may end up read-only,
    // and exports may lie in pages that end up unreadable.
    problem = Relocate(base, layout);
    if (problem.empty()) problem = ReadExports(base, layout, exports_);
    if (problem.empty()) {
        // The headers are read-only; each section as it asks.
        std::vector<image::PageAsk> asks{{0, layout.headersSize, PROT_READ}};
        for (const Section& section : layout.sections) {
            asks.push_back({section.rva, section.span, Protection(section.characteristics)});
        }
        problem = memory_.Protect(asks, "their sections");
    }
    if (!problem.empty()) return Refuse(problem);
    // Set only once everything has succeeded; after a failed Map both stay zero.
    machine_ = layout.machine;
    entry_ = layout.entry;
    return true;
}

bool PeImage::Attach() {
    // After a failed Map, its reason is passed on rather than hidden behind a general one.
    if (!Mapped()) return Refuse(error_.empty() ? "nothing mapped" : error_);
    if (machine_ != CallableMachine()) {
        return Refuse("an image for machine " + Hex(machine_) +
                      " cannot be called here: its calling convention is not this host's");
    }
    if (entry_ != 0) {
        const DllEntry dllMain = reinterpret_cast<DllEntry>(memory_.Base() + entry_);
        // attached_ is still false here, so when DllMain returns 0 the Close inside Refuse
        // releases the image without a detach call.
        if (dllMain(memory_.Base(), kDllProcessAttach, nullptr) == 0) {
            return Refuse("DllMain refused the attach");
        }
    }
    // Set for an image without an entry point too; Close checks entry_ again before calling it.
    attached_ = true;
    return true;
}

// DllMain's code lies in the mapping, so the detach call must come before Release. Addresses given
// out by Find are dead afterwards. A second call does nothing.
void PeImage::Close() {
    if (!Mapped()) return;
    std::uint8_t* const base = memory_.Base();
    if (attached_ && entry_ != 0) {
        reinterpret_cast<DllEntry>(base + entry_)(base, kDllProcessDetach, nullptr);
    }
    attached_ = false;
    memory_.Release();
    machine_ = 0;
    entry_ = 0;
    exports_.clear();
}

// Works from a successful Map on, with or without Attach. The export's RVA becomes an address by
// adding the mapping's base.
void* PeImage::Find(const char* name) const {
    if (!Mapped()) return nullptr;
    const auto found = exports_.find(name);
    return found == exports_.end() ? nullptr : memory_.Base() + found->second;
}

}  // namespace hostsim

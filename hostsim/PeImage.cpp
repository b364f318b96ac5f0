#include "PeImage.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

namespace hostsim {

namespace {

constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint16_t kFileRelocsStripped = 0x0001, kFileDll = 0x2000;
constexpr std::size_t kFixedOptionalHeader = 112;  // PE32+, before the data directories
constexpr int kExportDirectory = 0, kImportDirectory = 1, kRelocationDirectory = 5;
constexpr int kRelocationAbsolute = 0, kRelocationDir64 = 10;
constexpr std::uint32_t kSectionExecute = 0x20000000, kSectionRead = 0x40000000,
                        kSectionWrite = 0x80000000;
constexpr std::uint32_t kDllProcessDetach = 0, kDllProcessAttach = 1;
// A plugin is a few KiB; a larger image is damaged, not a plugin.
constexpr std::uint64_t kLargestImage = 16u << 20;
constexpr std::uint64_t kLargestFile = 16u << 20;

// Windows' BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID): on ARM64 the
// arguments in x0-x2 and the result in w0, as AAPCS64 passes them.
typedef int (*DllEntry)(void* instance, std::uint32_t reason, void* reserved);

std::uint16_t Read16(const std::uint8_t* at) { return std::uint16_t(at[0] | at[1] << 8); }
std::uint32_t Read32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}
std::uint64_t Read64(const std::uint8_t* at) {
    return std::uint64_t(Read32(at)) | std::uint64_t(Read32(at + 4)) << 32;
}

// [offset, offset + length) lies within [0, limit), without overflow.
bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

std::string Hex(std::uint64_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

int Protection(std::uint32_t characteristics) {
    int protection = PROT_NONE;
    if (characteristics & kSectionRead) protection |= PROT_READ;
    if (characteristics & kSectionWrite) protection |= PROT_READ | PROT_WRITE;
    if (characteristics & kSectionExecute) protection |= PROT_READ | PROT_EXEC;
    return protection;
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

bool PeImage::Refuse(std::string why) {
    Close();
    error_ = std::move(why);
    return false;
}

bool PeImage::MapFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Refuse("cannot open the file");
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > kLargestFile) return Refuse("larger than any plugin");
    }
    return Map(bytes.data(), bytes.size());
}

bool PeImage::Map(const std::uint8_t* data, std::size_t size) {
    Close();
    error_.clear();
    if (!LooksLikePe(data, size)) return Refuse("not a PE file: no MZ signature");
    if (size < 0x40) return Refuse("truncated: the DOS header is cut short");
    const std::uint32_t header = Read32(data + 0x3C);
    if (!Within(header, 24, size)) return Refuse("truncated: no room for the PE header");
    if (std::memcmp(data + header, "PE\0\0", 4) != 0)
        return Refuse("not a PE file: no PE signature");
    const std::uint8_t* coff = data + header + 4;
    const std::uint16_t machine = Read16(coff);
    const std::uint16_t sectionCount = Read16(coff + 2);
    const std::uint16_t optionalSize = Read16(coff + 16);
    const std::uint16_t characteristics = Read16(coff + 18);
    const std::uint64_t optionalAt = std::uint64_t(header) + 24;
    if (!Within(optionalAt, optionalSize, size)) {
        return Refuse("truncated: the optional header is cut short");
    }
    if (optionalSize < kFixedOptionalHeader) return Refuse("the optional header is too short");
    const std::uint8_t* optional = data + optionalAt;
    if (Read16(optional) != kPe32Plus) {
        return Refuse("not a PE32+ image (magic " + Hex(Read16(optional)) + ")");
    }
    if ((characteristics & kFileDll) == 0) return Refuse("not a DLL");
    const std::uint32_t entry = Read32(optional + 16);
    const std::uint64_t imageBase = Read64(optional + 24);
    const std::uint32_t imageSize = Read32(optional + 56);
    const std::uint32_t headersSize = Read32(optional + 60);
    const std::uint32_t directoryCount = Read32(optional + 108);
    if (directoryCount > (optionalSize - kFixedOptionalHeader) / 8) {
        return Refuse("the data directories overrun the optional header");
    }
    if (imageSize == 0 || imageSize > kLargestImage) {
        return Refuse("image size " + Hex(imageSize) + " is no plugin's");
    }
    auto directory = [&](int index, std::uint32_t& rva, std::uint32_t& length) {
        rva = length = 0;
        if (std::uint32_t(index) >= directoryCount) return;
        rva = Read32(optional + kFixedOptionalHeader + 8 * index);
        length = Read32(optional + kFixedOptionalHeader + 8 * index + 4);
    };
    const std::uint64_t sectionsAt = optionalAt + optionalSize;
    if (!Within(sectionsAt, std::uint64_t(sectionCount) * 40, size)) {
        return Refuse("truncated: the section table is cut short");
    }
    if (headersSize > imageSize || headersSize > size) {
        return Refuse("the headers lie outside the image or the file");
    }
    if (entry != 0 && entry >= imageSize) return Refuse("the entry point lies outside the image");

    // Every section's place checked before anything is mapped.
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* section = data + sectionsAt + 40 * i;
        const std::uint32_t virtualSize = Read32(section + 8);
        const std::uint32_t rva = Read32(section + 12);
        const std::uint32_t rawSize = Read32(section + 16);
        const std::uint32_t rawAt = Read32(section + 20);
        const std::uint32_t span = virtualSize != 0 ? virtualSize : rawSize;
        const std::string name(reinterpret_cast<const char*>(section),
                               strnlen(reinterpret_cast<const char*>(section), 8));
        if (!Within(rva, span, imageSize)) {
            return Refuse("section " + std::to_string(i) + " (" + name +
                          ") lies outside the image");
        }
        if (span != 0 && rva < headersSize) {
            return Refuse("section " + std::to_string(i) + " (" + name + ") overlaps the headers");
        }
        const std::uint32_t copied = rawSize < span ? rawSize : span;
        if (copied != 0 && !Within(rawAt, copied, size)) {
            return Refuse("section " + std::to_string(i) + " (" + name + ") lies outside the file");
        }
    }

    std::uint32_t importRva, importSize;
    directory(kImportDirectory, importRva, importSize);
    if (importRva != 0 || importSize != 0) {
        // The first descriptor names a DLL (in the same section); say which.
        std::string which;
        for (std::uint16_t i = 0; i < sectionCount && which.empty(); ++i) {
            const std::uint8_t* section = data + sectionsAt + 40 * i;
            const std::uint32_t rva = Read32(section + 12), rawSize = Read32(section + 16);
            const std::uint32_t rawAt = Read32(section + 20);
            auto fileOffset = [&](std::uint32_t at, std::uint64_t& offset) {
                if (at < rva || at - rva >= rawSize) return false;
                offset = std::uint64_t(rawAt) + (at - rva);
                return offset < size;
            };
            std::uint64_t descriptor, nameAt;
            if (!fileOffset(importRva, descriptor) || !Within(descriptor, 20, size)) continue;
            if (!fileOffset(Read32(data + descriptor + 12), nameAt)) continue;
            const char* text = reinterpret_cast<const char*>(data + nameAt);
            which = std::string(text, strnlen(text, size - nameAt));
        }
        return Refuse("imports from " + (which.empty() ? std::string("a DLL") : which) +
                      ": this loader links no DLL");
    }

    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t mapped = (std::size_t(imageSize) + page - 1) / page * page;
    void* memory =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return Refuse("cannot map " + std::to_string(mapped) + " bytes");
    base_ = static_cast<std::uint8_t*>(memory);
    size_ = mapped;
    std::memcpy(base_, data, headersSize);
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* section = data + sectionsAt + 40 * i;
        const std::uint32_t virtualSize = Read32(section + 8), rva = Read32(section + 12);
        const std::uint32_t rawSize = Read32(section + 16), rawAt = Read32(section + 20);
        const std::uint32_t span = virtualSize != 0 ? virtualSize : rawSize;
        const std::uint32_t copied = rawSize < span ? rawSize : span;
        if (copied != 0) std::memcpy(base_ + rva, data + rawAt, copied);
    }

    // Base relocations: blocks of a page's RVA, the block's size, then 16-bit
    // entries of a type and an offset in that page.
    std::uint32_t relocRva, relocSize;
    directory(kRelocationDirectory, relocRva, relocSize);
    if (!Within(relocRva, relocSize, imageSize)) {
        return Refuse("the relocations lie outside the image");
    }
    const std::uint64_t delta = reinterpret_cast<std::uintptr_t>(base_) - imageBase;
    if (delta != 0 && (characteristics & kFileRelocsStripped) != 0) {
        return Refuse("the image cannot move from its base " + Hex(imageBase) +
                      ": its relocations were stripped");
    }
    for (std::uint32_t at = 0; relocSize - at >= 8;) {
        const std::uint8_t* block = base_ + relocRva + at;
        const std::uint32_t pageRva = Read32(block), blockSize = Read32(block + 4);
        if (blockSize < 8 || blockSize > relocSize - at) {
            return Refuse("relocation block at " + Hex(relocRva + at) + " has a bad size");
        }
        for (std::uint32_t e = 8; e + 2 <= blockSize; e += 2) {
            const std::uint16_t item = Read16(block + e);
            const int type = item >> 12;
            const std::uint64_t target = std::uint64_t(pageRva) + (item & 0xFFF);
            if (type == kRelocationAbsolute) continue;  // padding to a 4-byte block
            if (type != kRelocationDir64) {
                return Refuse("relocation of type " + std::to_string(type) + " at " + Hex(target) +
                              ": only DIR64 is known");
            }
            if (!Within(target, 8, imageSize)) {
                return Refuse("relocation at " + Hex(target) + " lies outside the image");
            }
            // The headers stay read-only, as Windows maps them.
            if (target < headersSize) {
                return Refuse("relocation at " + Hex(target) + " lies in the headers");
            }
            std::uint64_t value;
            std::memcpy(&value, base_ + target, 8);
            value += delta;
            std::memcpy(base_ + target, &value, 8);
        }
        at += blockSize;
    }

    // The export table: names, their ordinals, and the addresses by ordinal.
    std::uint32_t exportRva, exportSize;
    directory(kExportDirectory, exportRva, exportSize);
    if (exportRva != 0 || exportSize != 0) {
        if (!Within(exportRva, 40, imageSize) || !Within(exportRva, exportSize, imageSize)) {
            return Refuse("the export table lies outside the image");
        }
        const std::uint8_t* table = base_ + exportRva;
        const std::uint32_t functionCount = Read32(table + 20), nameCount = Read32(table + 24);
        const std::uint32_t functionsAt = Read32(table + 28), namesAt = Read32(table + 32);
        const std::uint32_t ordinalsAt = Read32(table + 36);
        if (!Within(functionsAt, std::uint64_t(functionCount) * 4, imageSize) ||
            !Within(namesAt, std::uint64_t(nameCount) * 4, imageSize) ||
            !Within(ordinalsAt, std::uint64_t(nameCount) * 2, imageSize)) {
            return Refuse("the export table's arrays lie outside the image");
        }
        for (std::uint32_t i = 0; i < nameCount; ++i) {
            const std::uint32_t nameRva = Read32(base_ + namesAt + 4 * i);
            const std::uint16_t ordinal = Read16(base_ + ordinalsAt + 2 * i);
            if (nameRva >= imageSize) return Refuse("an export's name lies outside the image");
            const char* name = reinterpret_cast<const char*>(base_ + nameRva);
            const std::size_t length = strnlen(name, imageSize - nameRva);
            if (length == imageSize - nameRva) return Refuse("an export's name runs off the image");
            if (ordinal >= functionCount) {
                return Refuse("export " + std::string(name, length) + " has no address");
            }
            const std::uint32_t rva = Read32(base_ + functionsAt + 4 * ordinal);
            if (rva >= imageSize) {
                return Refuse("export " + std::string(name, length) + " lies outside the image");
            }
            // An address inside the table forwards to another DLL's export.
            if (rva >= exportRva && rva - exportRva < exportSize) {
                return Refuse("export " + std::string(name, length) + " forwards to another DLL");
            }
            exports_[std::string(name, length)] = rva;
        }
    }

    // Each section as it asks, where its pages are its own; the headers read-only.
    if (std::uint32_t(Read32(optional + 32)) % page == 0) {
        mprotect(base_, (std::size_t(headersSize) + page - 1) / page * page, PROT_READ);
        for (std::uint16_t i = 0; i < sectionCount; ++i) {
            const std::uint8_t* section = data + sectionsAt + 40 * i;
            const std::uint32_t virtualSize = Read32(section + 8), rva = Read32(section + 12);
            const std::uint32_t span = virtualSize != 0 ? virtualSize : Read32(section + 16);
            if (span == 0 || rva % page != 0) continue;
            const std::size_t length = (std::size_t(span) + page - 1) / page * page;
            if (rva + length > size_) continue;
            if (mprotect(base_ + rva, length, Protection(Read32(section + 36))) != 0) {
                return Refuse("cannot protect section " + std::to_string(i));
            }
        }
    }
#if defined(__aarch64__)
    __builtin___clear_cache(reinterpret_cast<char*>(base_), reinterpret_cast<char*>(base_ + size_));
#endif
    machine_ = machine;
    entry_ = entry;
    return true;
}

bool PeImage::Attach() {
    if (!Mapped()) return Refuse(error_.empty() ? "nothing mapped" : error_);
    if (machine_ != CallableMachine()) {
        return Refuse("an image for machine " + Hex(machine_) +
                      " cannot be called here: its calling convention is not this host's");
    }
    if (entry_ != 0) {
        const DllEntry dllMain = reinterpret_cast<DllEntry>(base_ + entry_);
        if (dllMain(base_, kDllProcessAttach, nullptr) == 0) {
            return Refuse("DllMain refused the attach");
        }
    }
    attached_ = true;
    return true;
}

void PeImage::Close() {
    if (base_ == nullptr) return;
    if (attached_ && entry_ != 0) {
        reinterpret_cast<DllEntry>(base_ + entry_)(base_, kDllProcessDetach, nullptr);
    }
    attached_ = false;
    munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
    machine_ = 0;
    entry_ = 0;
    exports_.clear();
}

void* PeImage::Find(const char* name) const {
    if (base_ == nullptr) return nullptr;
    const auto found = exports_.find(name);
    return found == exports_.end() ? nullptr : base_ + found->second;
}

}  // namespace hostsim

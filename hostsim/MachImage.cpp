#include "MachImage.hpp"

#include <sys/mman.h>

#include <cstring>
#include <utility>

#include "MachFormat.hpp"

namespace hostsim {

namespace {

int Protection(std::uint32_t initprot) {
    int protection = PROT_NONE;
    if (initprot & macho::kProtRead) protection |= PROT_READ;
    if (initprot & macho::kProtWrite) protection |= PROT_WRITE;
    if (initprot & macho::kProtExecute) protection |= PROT_EXEC;
    return protection;
}

// Every import by its index in the fixups, asked of the resolver once.
std::string ResolveImports(const macho::Fixups& fixups, const ImportResolver& resolve,
                           std::vector<std::uintptr_t>& addresses) {
    for (const std::string& name : fixups.imports) {
        void* address = resolve ? resolve(name) : nullptr;
        if (address == nullptr) return "imports " + name + ", which the resolver does not know";
        addresses.push_back(reinterpret_cast<std::uintptr_t>(address));
    }
    return std::string();
}

}  // namespace

std::uint32_t MachImage::ThisMachine() {
#if defined(__x86_64__)
    return kX86_64;
#elif defined(__aarch64__)
    return kArm64;
#else
    return 0;
#endif
}

bool LooksLikeMachO(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return false;
    return image::Read32(data) == macho::kMagic64 || (std::uint32_t(data[0]) << 24 | data[1] << 16 |
                                                      data[2] << 8 | data[3]) == macho::kFatMagic;
}

bool MachImage::Refuse(std::string why) {
    Close();
    error_ = std::move(why);
    return false;
}

bool MachImage::MapFile(const std::string& path, const ImportResolver& resolve) {
    std::vector<std::uint8_t> bytes;
    const std::string problem = image::ReadFile(path, bytes);
    if (!problem.empty()) return Refuse(problem);
    return Map(bytes.data(), bytes.size(), resolve);
}

bool MachImage::Map(const std::uint8_t* data, std::size_t size, const ImportResolver& resolve) {
    Close();
    error_.clear();
    // Everything the file says is read and checked, and every import
    // resolved, before any memory is taken.
    const std::uint8_t* slice = nullptr;
    std::size_t sliceSize = 0;
    std::uint32_t expectedCpu = 0;
    macho::Layout layout;
    macho::Fixups fixups;
    std::vector<std::uintptr_t> addresses;
    std::map<std::string, std::uint64_t> exports;
    std::string problem =
        macho::FindSlice(data, size, ThisMachine(), slice, sliceSize, expectedCpu);
    if (problem.empty()) problem = macho::ReadLayout(slice, sliceSize, expectedCpu, layout);
    if (problem.empty()) problem = macho::ReadFixups(slice, layout, fixups);
    if (problem.empty()) problem = ResolveImports(fixups, resolve, addresses);
    const std::uint64_t low = layout.segments.empty() ? 0 : layout.segments.front().vmaddr;
    const std::uint64_t span = macho::ImageSpan(layout);
    if (problem.empty()) {
        problem = macho::ReadExportTrie(slice + layout.exportTrie.offset, layout.exportTrie.size,
                                        span, exports);
    }
    if (problem.empty()) problem = memory_.Reserve(span);
    if (!problem.empty()) return Refuse(problem);

    std::uint8_t* const base = memory_.Base();
    for (const macho::Segment& segment : layout.segments) {
        // The rest of each segment stays as reserved: zero.
        if (segment.filesize != 0) {
            std::memcpy(base + (segment.vmaddr - low), slice + segment.fileoff, segment.filesize);
        }
    }
    const std::uint64_t slide = reinterpret_cast<std::uintptr_t>(base) - low;
    const auto at = [&](std::uint64_t address) { return base + (address - low); };
    for (const std::uint64_t address : fixups.rebases) {
        std::uint64_t value;
        std::memcpy(&value, at(address), 8);
        value += slide;
        std::memcpy(at(address), &value, 8);
    }
    problem = macho::CheckStubHelpers(base, layout, fixups);
    if (!problem.empty()) return Refuse(problem);
    // Then binds, then lazy binds over them: today's dyld binds lazy pointers at once.
    for (const std::vector<macho::Fixup>* binds : {&fixups.binds, &fixups.lazyBinds}) {
        for (const macho::Fixup& bind : *binds) {
            const std::uint64_t value = addresses[bind.import] + std::uint64_t(bind.addend);
            std::memcpy(at(bind.address), &value, 8);
        }
    }
    std::vector<image::PageAsk> asks;
    for (const macho::Segment& segment : layout.segments) {
        asks.push_back({segment.vmaddr - low, segment.vmsize, Protection(segment.initprot)});
    }
    problem = memory_.Protect(asks, "their segments");
    if (!problem.empty()) return Refuse(problem);
    cpuType_ = layout.cpuType;
    exports_ = std::move(exports);
    imports_ = std::move(fixups.imports);
    return true;
}

void MachImage::Close() {
    memory_.Release();
    cpuType_ = 0;
    exports_.clear();
    imports_.clear();
}

void* MachImage::Find(const char* name) const {
    if (!Mapped()) return nullptr;
    const auto found = exports_.find(std::string("_") + name);
    return found == exports_.end() ? nullptr : memory_.Base() + found->second;
}

}  // namespace hostsim

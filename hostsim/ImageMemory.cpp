/*
 * Reads a whole file into memory and manages the page mapping an image is laid out in. Reserve
 * sets base_ and size_, which Protect and Release work from; the image has to be written between
 * Reserve and Protect, since Protect may take write access away. Reading, reserving and protecting
 * report failure as text, empty on success.
 */
#include "ImageMemory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace hostsim {

namespace image {

std::string Hex(std::uint64_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Runs at least once, so zero gives "0x0" and not a bare "0x".
    do {
        text.insert(text.begin(), digits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

std::string ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot open the file";
    bytes.clear();
    char chunk[4096];
    // The last, short chunk fails the read but still has a count, so it is appended before the
    // loop ends.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > kLargestFile) return "larger than any plugin";
    }
    return std::string();
}

std::size_t ImageMemory::PageSize() { return std::size_t(sysconf(_SC_PAGESIZE)); }

std::string ImageMemory::Reserve(std::size_t bytes) {
    Release();
    const std::size_t page = PageSize();
    // With 4096-byte pages, 5000 bytes become 8192.
    const std::size_t whole = (bytes + page - 1) / page * page;
    void* memory = mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return "cannot map " + std::to_string(whole) + " bytes";
    base_ = static_cast<std::uint8_t*>(memory);
    size_ = whole;
    return std::string();
}

std::string ImageMemory::Protect(const std::vector<PageAsk>& asks, const char* parts) {
#if defined(__aarch64__)
    // Cleaning the cache of a page without access would fault.
    __builtin___clear_cache(reinterpret_cast<char*>(base_), reinterpret_cast<char*>(base_ + size_));
#endif
    const std::size_t page = PageSize();
    // -1 marks a page no part names, distinct from PROT_NONE, which is 0.
    std::vector<int> wanted(size_ / page, -1);
    for (const PageAsk& ask : asks) {
        if (ask.span == 0 || ask.offset >= size_) continue;
        // The last byte picks the last page: offset 4096 and span 4097 cover pages 1 and 2.
        const std::size_t last = std::min((ask.offset + ask.span - 1) / page, wanted.size() - 1);
        for (std::size_t at = ask.offset / page; at <= last; ++at) {
            // The -1 is raised to 0 first, because OR-ing bits into -1 would leave it -1.
            wanted[at] = std::max(wanted[at], 0) | ask.protection;
        }
    }
    // Neighbouring pages with equal protection share one mprotect call; a refusal leaves earlier
    // runs already changed.
    for (std::size_t first = 0; first < wanted.size();) {
        std::size_t end = first + 1;
        while (end < wanted.size() && wanted[end] == wanted[first]) ++end;
        if (wanted[first] >= 0 &&
            mprotect(base_ + first * page, (end - first) * page, wanted[first]) != 0) {
            return "the pages at " + Hex(first * page) + " cannot be protected as " + parts +
                   " ask";
        }
        first = end;
    }
    return std::string();
}

void ImageMemory::Release() {
    // A null base_ means nothing is mapped, so Reserve and the destructor can call this at any
    // time.
    if (base_ == nullptr) return;
    munmap(base_, size_);
    base_ = nullptr;
    size_ = 0;
}

}  // namespace image

}  // namespace hostsim

// What the stand-in host's own loaders (PeImage, MachImage) share: the file
// read whole, little-endian fields read without alignment, bounds without
// overflow, and the mapping's memory, each page protected as the parts of the
// image on it ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

namespace image {

// A plugin is a few KiB; a larger file or image is damaged, not a plugin.
constexpr std::uint64_t kLargestFile = 16u << 20;
constexpr std::uint64_t kLargestImage = 16u << 20;

inline std::uint16_t Read16(const std::uint8_t* at) { return std::uint16_t(at[0] | at[1] << 8); }
inline std::uint32_t Read32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}
inline std::uint64_t Read64(const std::uint8_t* at) {
    return std::uint64_t(Read32(at)) | std::uint64_t(Read32(at + 4)) << 32;
}

// [offset, offset + length) lies within [0, limit), without overflow.
inline bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

std::string Hex(std::uint64_t value);

// The file's bytes, at most kLargestFile: an empty answer, or why not.
std::string ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// What one part of the image (a section, a segment, the headers) asks of the
// pages it lies on: PROT_* bits, for [offset, offset + span) of the mapping.
struct PageAsk {
    std::size_t offset, span;
    int protection;
};

// Anonymous memory of whole pages, readable and writable while the image is
// laid out, and given back whole.
class ImageMemory {
  public:
    ImageMemory() = default;
    ImageMemory(const ImageMemory&) = delete;
    ImageMemory& operator=(const ImageMemory&) = delete;
    ~ImageMemory() { Release(); }

    static std::size_t PageSize();
    // An empty answer, or why not; at least `bytes`, rounded up to pages.
    std::string Reserve(std::size_t bytes);
    // Each page as the parts on it ask: where a page is larger than the
    // image's alignment (16 or 64 KiB on some aarch64 kernels) it holds
    // several parts and takes what all of them ask; a page no part names
    // stays as reserved. The instruction cache is cleaned first, while every
    // page is still readable. `parts` names them in the refusal.
    std::string Protect(const std::vector<PageAsk>& asks, const char* parts);
    void Release();

    std::uint8_t* Base() const { return base_; }
    std::size_t Size() const { return size_; }

  private:
    std::uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace image

}  // namespace hostsim

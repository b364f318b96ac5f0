// A Windows DLL (a PE32+ image) mapped by the stand-in host itself, where the
// system has no loader for it: the ARM64 DLL on aarch64 Linux. Two steps:
// Map() lays the image out (any PE32+ machine, here and in the fuzz target)
// and runs none of its code; Attach() calls its DllMain, and only for an image
// of this very machine, whose calling convention then agrees with ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "ImageMemory.hpp"

namespace hostsim {

// The PE machine this process can call: 0xAA64 on aarch64, 0 (none) elsewhere;
// an x64 image on x86-64 Linux follows Microsoft's convention, not System V's.
std::uint16_t CallableMachine();

// True if the bytes begin as a DOS stub does ("MZ"): a file for PeImage.
bool LooksLikePe(const std::uint8_t* data, std::size_t size);

class PeImage {
  public:
    PeImage() = default;
    PeImage(const PeImage&) = delete;
    PeImage& operator=(const PeImage&) = delete;
    ~PeImage() { Close(); }

    // Maps the file's bytes: sections at their RVAs, DIR64 relocations applied
    // for the new base, exports read by name, protections as the sections ask.
    // False, with Error() saying why, for anything it cannot load.
    bool Map(const std::uint8_t* data, std::size_t size);
    bool MapFile(const std::string& path);  // the same for a file's bytes
    // DllMain for attach; false if the image is not callable here or refuses.
    bool Attach();
    // DllMain for detach if attached, then the mapping goes.
    void Close();

    bool Mapped() const { return memory_.Base() != nullptr; }
    std::uint16_t Machine() const { return machine_; }
    const std::uint8_t* Base() const { return memory_.Base(); }
    std::size_t Size() const { return memory_.Size(); }
    // The address of an export by its exact name, or nullptr.
    void* Find(const char* name) const;
    const std::map<std::string, std::uint32_t>& Exports() const { return exports_; }
    const std::string& Error() const { return error_; }

  private:
    bool Refuse(std::string why);

    image::ImageMemory memory_;  // whole pages
    std::uint16_t machine_ = 0;
    std::uint32_t entry_ = 0;  // DllMain's RVA, 0 for none
    bool attached_ = false;
    std::map<std::string, std::uint32_t> exports_;
    std::string error_;
};

}  // namespace hostsim

// A macOS bundle (a 64-bit Mach-O image, thin or universal) mapped by the
// stand-in host itself, as dyld would map it, on Linux. Two steps, as for the
// PE loader: Map() lays the image out and binds its imports, running none of
// its code (a bundle has no entry point, and static initialisers are
// refused); its exports may then be called only if Callable(), where the
// slice is this machine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ImageMemory.hpp"

namespace hostsim {

// True if the bytes begin as a 64-bit little-endian Mach-O (0xfeedfacf) or a
// universal file (0xcafebabe, big-endian) does: a file for MachImage.
bool LooksLikeMachO(const std::uint8_t* data, std::size_t size);

// The address an import is bound to, by its name as the image spells it
// (`_open`, `_fstat$INODE64`, `dyld_stub_binder`), or nullptr for one it does
// not know: the image is then refused.
using ImportResolver = std::function<void*(const std::string& name)>;

class MachImage {
  public:
    // Mach-O cpu types.
    static constexpr std::uint32_t kX86_64 = 0x01000007, kArm64 = 0x0100000c;
    // The cpu type this process runs: its slice is the one taken from a
    // universal file, and the only one whose code may be called.
    static std::uint32_t ThisMachine();

    MachImage() = default;
    MachImage(const MachImage&) = delete;
    MachImage& operator=(const MachImage&) = delete;
    ~MachImage() { Close(); }

    // Maps a thin image of x86_64 or arm64, or this machine's slice of a
    // universal file: segments at their addresses, rebased, every import
    // bound at once (lazy ones too), exports read from the trie, each page
    // protected as its segments ask. False, with Error() saying why, for
    // anything dyld would refuse or this loader does not serve.
    bool Map(const std::uint8_t* data, std::size_t size, const ImportResolver& resolve);
    bool MapFile(const std::string& path, const ImportResolver& resolve);
    void Close();

    bool Mapped() const { return memory_.Base() != nullptr; }
    // The mapped slice's cpu type; its exports may be called only if it is
    // this machine's.
    std::uint32_t CpuType() const { return cpuType_; }
    bool Callable() const { return Mapped() && cpuType_ == ThisMachine(); }
    // The Mach-O header's address: __TEXT, the lowest segment, starts there.
    const std::uint8_t* Base() const { return memory_.Base(); }
    std::size_t Size() const { return memory_.Size(); }
    // An export by its plain name, as dlsym finds it: the image's
    // `_SetStartupInfoW` as "SetStartupInfoW". nullptr if there is none.
    void* Find(const char* name) const;
    // The exports as the image spells them, each with its offset from Base().
    const std::map<std::string, std::uint64_t>& Exports() const { return exports_; }
    // Every import the image binds, each once, as the resolver was asked.
    const std::vector<std::string>& Imports() const { return imports_; }
    const std::string& Error() const { return error_; }

  private:
    bool Refuse(std::string why);

    image::ImageMemory memory_;
    std::uint32_t cpuType_ = 0;
    std::map<std::string, std::uint64_t> exports_;
    std::vector<std::string> imports_;
    std::string error_;
};

}  // namespace hostsim

// A shared library opened by file name, its symbols looked up by exact name:
// what every personality's loader shares. Off Windows the file's magic says
// who loads it: an ELF file the system's loader; a PE file (a DLL) the
// stand-in host's own PeImage, and a Mach-O file (a macOS bundle) its own
// MachImage with its own libSystem, each where its code can be called.
#pragma once

#include <memory>
#include <string>

namespace hostsim {

class PeImage;
class MachImage;

class SharedLibrary {
  public:
    SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // False, with Error() saying why, if the file cannot be loaded. far2l
    // binds a plugin's symbols lazily; the others' loaders bind at once, as
    // dyld binds a bundle's.
    enum class Binding { Now, Lazy };
    bool Open(const std::string& path, Binding binding = Binding::Now);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    void* Find(const char* name) const;
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }
    // An arm64 Mach-O image: Apple's code, whose calls lay their stack
    // arguments out as Apple's convention does, not as AAPCS64.
    bool IsAppleArm64() const;

  private:
    bool Refuse(const std::string& why);

    void* handle_ = nullptr;
    // A DLL or a bundle mapped here, then handle_ is its base.
    std::unique_ptr<PeImage> image_;
    std::unique_ptr<MachImage> machImage_;
    std::string error_;
    std::string path_;
};

// The plugin interfaces a library offers, told by its exports as the hosts tell
// them: GetGlobalInfoW for the Unicode one, SetStartupInfo for the 1.x one,
// SetStartupInfoW and OpenPluginW without GetGlobalInfoW for far2l's. Both:
// more than one of them.
enum class PluginInterface { None, Ansi, Unicode, Far2l, Both };
PluginInterface InterfaceOf(const SharedLibrary& library);
// far2l's entry points, whatever else the library exports.
bool HasFar2lEntries(const SharedLibrary& library);

}  // namespace hostsim

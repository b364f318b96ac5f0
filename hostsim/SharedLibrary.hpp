// A shared library opened by file name, its symbols looked up by exact name:
// what every personality's loader shares. Off Windows a PE file (a DLL) is
// mapped by the stand-in host's own loader, PeImage, where it can be called.
#pragma once

#include <memory>
#include <string>

namespace hostsim {

class PeImage;

class SharedLibrary {
  public:
    SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // False, with Error() saying why, if the file cannot be loaded. far2l
    // binds a plugin's symbols lazily; the others' loaders bind at once.
    enum class Binding { Now, Lazy };
    bool Open(const std::string& path, Binding binding = Binding::Now);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    void* Find(const char* name) const;
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

  private:
    void* handle_ = nullptr;
    std::unique_ptr<PeImage> image_;  // a DLL mapped here, then handle_ is its base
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

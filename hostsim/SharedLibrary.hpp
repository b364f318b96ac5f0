// A shared library opened by file name, its symbols looked up by exact name:
// what both personalities' loaders share.
#pragma once

#include <string>

namespace hostsim {

class SharedLibrary {
  public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() { Close(); }

    // False, with Error() saying why, if the file cannot be loaded.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }
    void* Find(const char* name) const;
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

  private:
    void* handle_ = nullptr;
    std::string error_;
    std::string path_;
};

// The plugin interfaces a library offers, told by its exports as the host tells
// them: GetGlobalInfoW for the Unicode one, SetStartupInfo for the 1.x one.
enum class PluginInterface { None, Ansi, Unicode, Both };
PluginInterface InterfaceOf(const SharedLibrary& library);

}  // namespace hostsim

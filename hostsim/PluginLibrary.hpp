// A plugin library loaded by file name, its entry points found by name, as the
// host finds them.
#pragma once

#include <string>

#include "../plugin/ansi/host/HostInterface.hpp"
#include "SharedLibrary.hpp"

namespace hostsim {

struct EntryPoints {
    SetStartupInfoEntry SetStartupInfo = nullptr;
    GetPluginInfoEntry GetPluginInfo = nullptr;
    OpenPluginEntry OpenPlugin = nullptr;
    ProcessEditorEventEntry ProcessEditorEvent = nullptr;
    ExitFarEntry ExitFAR = nullptr;
};

class PluginLibrary {
  public:
    PluginLibrary() = default;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary() { Unload(); }

    // False, with Error() saying why, if the file cannot be loaded.
    bool Load(const std::string& path);
    void Unload();

    bool Loaded() const { return library_.IsOpen(); }
    const EntryPoints& Entries() const { return entries_; }
    // Names of the entry points the library lacks, blank-separated.
    std::string MissingEntries() const;
    const std::string& Error() const { return library_.Error(); }
    const std::string& Path() const { return library_.Path(); }

  private:
    SharedLibrary library_;
    EntryPoints entries_;
};

// The plugin's file name on this platform: Quorvantel.dll or Quorvantel.so.
std::string PluginFileName();
// The folder of the running program, ending in a separator.
std::string ExecutableFolder();
// The folder part of a path, ending in its separator; "./" for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace hostsim

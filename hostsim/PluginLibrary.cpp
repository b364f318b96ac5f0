/*
 * Loads a plugin through SharedLibrary, keeps a table of its exported entry points found by name,
 * and works out the file and folder names for loading one. An export that is not found stays null
 * in the table, which Load does not count as failure, so a caller learns of it from
 * MissingEntries. The pointers lead into the loaded library, so Unload empties the table when it
 * closes the library.
 */
#include "PluginLibrary.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

namespace hostsim {

bool PluginLibrary::Load(const std::string& path) {
    // Drops the previous library first, so a failed load leaves an empty table and not pointers
    // into the old one.
    Unload();
    if (!library_.Open(path)) return false;
    auto find = [this](const char* name) { return library_.Find(name); };
    entries_.SetStartupInfo = reinterpret_cast<SetStartupInfoEntry>(find("SetStartupInfo"));
    entries_.GetPluginInfo = reinterpret_cast<GetPluginInfoEntry>(find("GetPluginInfo"));
    entries_.OpenPlugin = reinterpret_cast<OpenPluginEntry>(find("OpenPlugin"));
    entries_.ProcessEditorEvent =
        reinterpret_cast<ProcessEditorEventEntry>(find("ProcessEditorEvent"));
    entries_.ExitFAR = reinterpret_cast<ExitFarEntry>(find("ExitFAR"));
    return true;
}

void PluginLibrary::Unload() {
    library_.Close();
    entries_ = EntryPoints{};
}

std::string PluginLibrary::MissingEntries() const {
    std::string missing;
    auto note = [&](const void* entry, const char* name) {
        if (entry != nullptr) return;
        if (!missing.empty()) missing += ' ';
        missing += name;
    };
    note(reinterpret_cast<const void*>(entries_.SetStartupInfo), "SetStartupInfo");
    note(reinterpret_cast<const void*>(entries_.GetPluginInfo), "GetPluginInfo");
    note(reinterpret_cast<const void*>(entries_.OpenPlugin), "OpenPlugin");
    note(reinterpret_cast<const void*>(entries_.ProcessEditorEvent), "ProcessEditorEvent");
    note(reinterpret_cast<const void*>(entries_.ExitFAR), "ExitFAR");
    return missing;
}

std::string PluginFileName() {
#ifdef _WIN32
    return "Quorvantel.dll";
#else
    return "Quorvantel.so";
#endif
}

std::string ExecutableFolder() {
#ifdef _WIN32
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return FolderOf(std::string(path, length));
#else
    char path[PATH_MAX];
    // readlink writes no ending zero, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0) return "./";
    return FolderOf(std::string(path, length));
#endif
}

std::string FolderOf(const std::string& path) {
    // Either separator counts on both platforms: "a/b\c.so" gives "a/b\".
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace hostsim

#include "PluginLibrary.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace hostsim {

bool PluginLibrary::Load(const std::string& path) {
    Unload();
    path_ = path;
#ifdef _WIN32
    handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (handle_ == nullptr) {
        error_ = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
#else
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = "cannot load " + path + (reason ? std::string(": ") + reason : std::string());
        return false;
    }
#endif
    entries_.SetStartupInfo = reinterpret_cast<SetStartupInfoEntry>(Find("SetStartupInfo"));
    entries_.GetPluginInfo = reinterpret_cast<GetPluginInfoEntry>(Find("GetPluginInfo"));
    entries_.OpenPlugin = reinterpret_cast<OpenPluginEntry>(Find("OpenPlugin"));
    entries_.ProcessEditorEvent =
        reinterpret_cast<ProcessEditorEventEntry>(Find("ProcessEditorEvent"));
    entries_.ExitFAR = reinterpret_cast<ExitFarEntry>(Find("ExitFAR"));
    error_.clear();
    return true;
}

void PluginLibrary::Unload() {
    if (handle_ == nullptr) return;
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    handle_ = nullptr;
    entries_ = EntryPoints{};
}

void* PluginLibrary::Find(const char* name) const {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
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
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0) return "./";
    return FolderOf(std::string(path, length));
#endif
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace hostsim

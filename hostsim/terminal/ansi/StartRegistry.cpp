/*
 * Prepares the registry for the plugin's run: UseRegistryFile picks where it is kept, then
 * StoreStartSettings writes the values asked for. Off Windows the file has to be chosen before
 * anything is written. One set of Reg calls serves both platforms, declared by windows.h or by
 * Registry.h.
 */
#include "StartRegistry.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include "Registry.h"
#include "RegistryFile.hpp"
#endif

namespace standin {

bool UseRegistryFile(const std::string& file, std::string& problem) {
#ifdef _WIN32
    (void)file;
    (void)problem;
    return true;
#else
    const std::string path = file.empty() ? registry::DefaultFilePath() : file;
    if (path.empty()) {
        problem = "no home folder is known, so the registry is kept in memory only";
        return false;
    }
    return registry::UseFile(path, &problem);
#endif
}

bool StoreStartSettings(const std::string& rootKey, std::optional<int> enable,
                        std::optional<int> color, std::string& problem) {
    // With nothing asked for, not even the key is created.
    if (!enable && !color) return true;
    // The default root gives Software\QuorvantelHost\Plugins\Quorvantel.
    const std::string path = rootKey + "\\Quorvantel";
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        problem = "cannot create the registry key HKEY_CURRENT_USER\\" + path;
        return false;
    }
    bool stored = true;
    auto store = [&](const char* name, std::optional<int> value) {
        // An absent setting keeps whatever value is already stored.
        if (!value) return;
        const DWORD data = static_cast<DWORD>(*value);
        if (RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                           sizeof data) != ERROR_SUCCESS) {
            problem = std::string("cannot store ") + name + " in HKEY_CURRENT_USER\\" + path;
            stored = false;
        }
    };
    // Both are tried even if the first fails; when both fail, `problem` names Color, the later
    // one.
    store("Enable", enable);
    store("Color", color);
    RegCloseKey(key);
    return stored;
}

}  // namespace standin

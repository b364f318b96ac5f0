#include "Settings.hpp"

#include "../../common/SettingsRules.hpp"
#include "../../common/Text.hpp"

char SettingsKey[SettingsKeySize];
int Enable;
int Color;

static const char PluginKeyName[] = "\\Quorvantel";

void FillSettingsKey(const char* rootKey) {
    SettingsKey[0] = 0;
    if (rootKey == nullptr || rootKey[0] == 0) return;
    if (!CopyText(SettingsKey, sizeof SettingsKey, rootKey) ||
        !AppendText(SettingsKey, sizeof SettingsKey, PluginKeyName)) {
        SettingsKey[0] = 0;
    }
}

// False when there is no usable key or the path would not fit: never a
// shortened path, which would be another key.
static bool BuildKeyPath(char* path, const char* subkey) {
    if (SettingsKey[0] == 0) return false;
    if (!CopyText(path, KeyPathSize, SettingsKey)) return false;
    if (subkey != nullptr && subkey[0] != 0) {
        if (!AppendText(path, KeyPathSize, "\\") || !AppendText(path, KeyPathSize, subkey)) {
            return false;
        }
    }
    return true;
}

HKEY OpenSettingsKeyForRead(HKEY root, const char* subkey) {
    char path[KeyPathSize];
    if (!BuildKeyPath(path, subkey)) return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

HKEY OpenSettingsKeyForWrite(HKEY root, const char* subkey) {
    char path[KeyPathSize];
    if (!BuildKeyPath(path, subkey)) return nullptr;
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

int ReadDwordSetting(HKEY root, const char* subkey, const char* name, int* target, int fallback) {
    HKEY key = OpenSettingsKeyForRead(root, subkey);
    if (key == nullptr) {
        *target = fallback;
        return 0;
    }
    // A shorter value fills only the low-order bytes; the rest keep what the
    // setting held, as the stored form has always been read.
    int value = *target;
    DWORD type = 0;
    DWORD size = sizeof value;
    LONG result =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || size > sizeof value) {
        *target = fallback;
        return 0;
    }
    *target = value;
    return 1;
}

void WriteDwordSetting(HKEY root, const char* subkey, const char* name, int value) {
    HKEY key = OpenSettingsKeyForWrite(root, subkey);
    if (key == nullptr) return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

void LoadSettings() {
    // A value that could not be read is the default already; a stored one out
    // of range becomes the default too.
    ReadDwordSetting(HKEY_CURRENT_USER, "", "Enable", &Enable, EnableDefault);
    Enable = RepairEnable(Enable);
    WriteDwordSetting(HKEY_CURRENT_USER, "", "Enable", Enable);
    ReadDwordSetting(HKEY_CURRENT_USER, "", "Color", &Color, ColorDefault);
    Color = RepairColor(Color);
    WriteDwordSetting(HKEY_CURRENT_USER, "", "Color", Color);
}

void SaveSettings() {
    WriteDwordSetting(HKEY_CURRENT_USER, "", "Enable", Enable);
    WriteDwordSetting(HKEY_CURRENT_USER, "", "Color", Color);
}

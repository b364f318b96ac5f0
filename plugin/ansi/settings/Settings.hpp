// The two user settings, kept in memory for the whole load and in the
// registry between loads.
#pragma once

#include "RegistryApi.hpp"

const int SettingsKeySize = 80;
const int KeyPathSize = 512;

// Path below HKEY_CURRENT_USER; empty while there is no usable key, and then
// the registry is never touched.
extern char SettingsKey[SettingsKeySize];
extern int Enable;
extern int Color;

// Fills SettingsKey from the host's root key; a root key that would not fit
// leaves it empty rather than naming another, truncated key.
void FillSettingsKey(const char* rootKey);

HKEY OpenSettingsKeyForRead(HKEY root, const char* subkey);
HKEY OpenSettingsKeyForWrite(HKEY root, const char* subkey);
int ReadDwordSetting(HKEY root, const char* subkey, const char* name, int* target, int fallback);
void WriteDwordSetting(HKEY root, const char* subkey, const char* name, int value);

void LoadSettings();
void SaveSettings();

/*
 * Keeps a copy of the host's startup record, through which the plugin's later calls to the host
 * go. The settings are loaded when that record arrives and saved when the host exits.
 */
#include "Frame.hpp"

#include "../../common/Bytes.hpp"
#include "../settings/Settings.hpp"

PluginStartupInfo StartupRecord;
// The host keeps the address of this pointer and reads through it later.
const char* MenuString;

const char* LookupMessage(int number) {
    return StartupRecord.GetMsg(StartupRecord.ModuleNumber, number);
}

extern "C" PLUGIN_EXPORT void HOSTAPI SetStartupInfo(const PluginStartupInfo* Info) {
    CopyBytes(&StartupRecord, sizeof StartupRecord, Info, sizeof *Info);
    // LoadSettings builds its registry paths from this key, so it must be filled first.
    FillSettingsKey(StartupRecord.RootKey);
    LoadSettings();
}

extern "C" PLUGIN_EXPORT void HOSTAPI GetPluginInfo(PluginInfo* Info) {
    MenuString = LookupMessage(MsgTitle);
    Info->Flags = PF_EDITOR | PF_DISABLEPANELS;
    Info->StructSize = sizeof(PluginInfo);
    Info->PluginMenuStrings = &MenuString;
    Info->PluginMenuStringsNumber = 1;
}

extern "C" PLUGIN_EXPORT void HOSTAPI ExitFAR() { SaveSettings(); }

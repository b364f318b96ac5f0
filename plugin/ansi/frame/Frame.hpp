// Where the host enters the plugin: the copy of its startup record and the
// lookup of the plugin's messages.
#pragma once

#include "../../common/Export.hpp"
#include "../../common/Messages.hpp"
#include "../host/HostInterface.hpp"

extern PluginStartupInfo StartupRecord;
extern const char* MenuString;

const char* LookupMessage(int number);

extern "C" {
PLUGIN_EXPORT void HOSTAPI SetStartupInfo(const PluginStartupInfo* Info);
PLUGIN_EXPORT void HOSTAPI GetPluginInfo(PluginInfo* Info);
PLUGIN_EXPORT void HOSTAPI ExitFAR();
}

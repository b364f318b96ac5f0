// Where far2l enters the plugin: the copy of its startup record, whether the
// plugin may call the host at all, and the lookup of the plugin's messages.
#pragma once

#include "../../common/Export.hpp"
#include "../../common/Messages.hpp"
#include "../host/HostInterface.hpp"

namespace far2l {

extern PluginStartupInfo StartupRecord;

// False until a startup record came that holds every service the plugin
// calls; while false the plugin makes no host call at all.
extern bool HostUsable;

// The message's text; an empty text where the host has none, never null.
const WideChar* LookupMessage(int number);

}  // namespace far2l

extern "C" {
PLUGIN_EXPORT int GetMinFarVersionW();
PLUGIN_EXPORT void SetStartupInfoW(const far2l::PluginStartupInfo* Info);
PLUGIN_EXPORT void GetPluginInfoW(far2l::PluginInfo* Info);
PLUGIN_EXPORT void ExitFARW();
}

// Where the Unicode host enters the plugin: its identity, the copy of the
// startup record and the lookup of the plugin's messages.
#pragma once

#include "../../common/Export.hpp"
#include "../../common/Messages.hpp"
#include "../host/HostInterface.hpp"

namespace unicode {

extern PluginStartupInfo StartupRecord;

// Fixed for good: the host and users' macros know the plugin by these.
extern const Uuid PluginGuid;
extern const Uuid MenuEntryGuid;
extern const Uuid ConfigEntryGuid;
extern const Uuid MenuGuid;
extern const Uuid DialogGuid;

// The message's text; an empty text where the host has none, never null.
const WideChar* LookupMessage(int number);

}  // namespace unicode

extern "C" {
PLUGIN_EXPORT void HOSTAPI GetGlobalInfoW(unicode::GlobalInfo* Info);
PLUGIN_EXPORT void HOSTAPI SetStartupInfoW(const unicode::PluginStartupInfo* Info);
PLUGIN_EXPORT void HOSTAPI GetPluginInfoW(unicode::PluginInfo* Info);
PLUGIN_EXPORT void HOSTAPI ExitFARW(const unicode::ExitInfo* Info);
}

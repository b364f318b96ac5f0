// Where the host enters the plugin: the copy of its startup record and the
// lookup of the plugin's messages.
#pragma once

#include "../host/HostInterface.hpp"

// The order mirrors the message files.
enum MessageNumber {
    MsgTitle,           // plugin menu entry, menu title, dialog frame
    MsgToggleWhileOff,  // switch entry while the marks are off
    MsgToggleWhileOn,   // switch entry while the marks are on
    MsgColorEntry,      // opens the color dialog
    MsgColorLabel,      // beside the color field
    MsgAccept,          // the dialog's default button
    MsgCancel,          // the dialog's second button
};

extern PluginStartupInfo StartupRecord;
extern const char* MenuString;

const char* LookupMessage(int number);

#ifdef _WIN32
#define PLUGIN_EXPORT
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
PLUGIN_EXPORT void HOSTAPI SetStartupInfo(const PluginStartupInfo* Info);
PLUGIN_EXPORT void HOSTAPI GetPluginInfo(PluginInfo* Info);
PLUGIN_EXPORT void HOSTAPI ExitFAR();
}

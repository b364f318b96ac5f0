// Built twice: as ProbeW, and without SetStartupInfoW (PROBE_WITHOUT_STARTUP)
// as a library the host must refuse.
#include "ProbePlugin.hpp"

#include <string.h>

#ifdef _WIN32
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED __attribute__((visibility("default")))
#endif

namespace {

// Members not named here are zero: no callbacks, counters at 0, and both switches for odd
// behaviour off.
ProbeControls Defaults() {
    ProbeControls defaults{};
    defaults.title = u"Probe";
    defaults.description = u"A probe of the host";
    defaults.author = u"Tests";
    defaults.guid = kProbeGuid;
    defaults.minVersion = {3, 0, 0, 4134, unicode::VS_RELEASE};
    return defaults;
}

// One set for each loaded module, shared by the test and the host that open the same library.
ProbeControls controls = Defaults();
const unicode::WideChar* const kMenuStrings[] = {u"Probe entry"};
const unicode::WideChar* const kConfigStrings[] = {u"Probe settings"};

}  // namespace

extern "C" {

// Sets everything back on each call, so changes made through an earlier pointer are lost.
EXPORTED ProbeControls* ProbeControlsOf() {
    controls = Defaults();
    return &controls;
}

EXPORTED void HOSTAPI GetGlobalInfoW(unicode::GlobalInfo* info) {
    // Taken from the controls, so a test can change the identity or the version asked for before
    // the host loads the library.
    info->MinFarVersion = controls.minVersion;
    info->Version = {1, 0, 0, 1, unicode::VS_RELEASE};
    info->Guid = controls.guid;
    info->Title = controls.title;
    info->Description = controls.description;
    info->Author = controls.author;
    // These two switches let a test have the plugin overwrite members that are otherwise left as
    // the host passed them.
    if (controls.writeInstance) info->Instance = nullptr;
    if (controls.zeroStructSize) info->StructSize = 0;
}

#ifndef PROBE_WITHOUT_STARTUP
EXPORTED void HOSTAPI SetStartupInfoW(const unicode::PluginStartupInfo* info) {
    controls.startupSize = info->StructSize;
    // Cleared first, so whatever the host's record did not cover reads as zero or null.
    memset(&controls.startup, 0, sizeof controls.startup);
    // The smaller of the two sizes: a short record is not read past its end, and a longer one does
    // not overrun the copy.
    size_t size =
        info->StructSize < sizeof controls.startup ? info->StructSize : sizeof controls.startup;
    memcpy(&controls.startup, info, size);
    ++controls.starts;
}
#endif

EXPORTED void HOSTAPI GetPluginInfoW(unicode::PluginInfo* info) {
    info->Flags = unicode::PF_EDITOR;
    // Guids and Strings run in parallel, one of each for every entry. With a count of 1, the
    // address of a single identifier serves as the array.
    info->PluginMenu.Guids = &kProbeMenuGuid;
    info->PluginMenu.Strings = kMenuStrings;
    info->PluginMenu.Count = 1;
    info->PluginConfig.Guids = &kProbeConfigGuid;
    info->PluginConfig.Strings = kConfigStrings;
    info->PluginConfig.Count = 1;
    // The same switch as in GetGlobalInfoW, so both information calls overwrite the member when it
    // is on.
    if (controls.writeInstance) info->Instance = nullptr;
}

EXPORTED void* HOSTAPI OpenW(const unicode::OpenInfo* info) {
    ++controls.opens;
    // Null when no callback is set, yet the call is still counted.
    return controls.onOpen ? controls.onOpen(info) : nullptr;
}

EXPORTED intptr_t HOSTAPI ProcessEditorEventW(const unicode::ProcessEditorEventInfo* info) {
    ++controls.events;
    if (controls.onEvent) controls.onEvent(info);
    // Always 0, since the callback has no result to pass on.
    return 0;
}

EXPORTED intptr_t HOSTAPI ConfigureW(const unicode::ConfigureInfo* info) {
    ++controls.configures;
    // Hands over the host's record itself, so the callback can examine it but should copy what it
    // wants to keep.
    return controls.onConfigure ? controls.onConfigure(info) : 0;
}

EXPORTED void HOSTAPI ExitFARW(const unicode::ExitInfo*) { ++controls.exits; }
}

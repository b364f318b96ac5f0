// Built twice: as Probe2l, and without GetMinFarVersionW
// (PROBE_WITHOUT_VERSION).
#include "ProbePlugin.hpp"

#include <string.h>

// Exports the entry points of a plugin that notes what the host passes and answers from one block
// of controls. A test fetches the block first, which resets it, then sets answers and hooks; the
// host loads the same module afterwards and so meets the same block. The macro keeps the entry
// points visible to a lookup by name even when symbols are hidden by default.
#define EXPORTED __attribute__((visibility("default")))

namespace {

// Everything but the version is zero, so no hook is set and all counts start at 0.
Far2lProbeControls Defaults() {
    Far2lProbeControls defaults{};
    defaults.minVersion = far2l::MAKEFARVERSION(2, 6);
    return defaults;
}

// One block for each loaded module: a copy of the file under another name has its own.
Far2lProbeControls controls = Defaults();
const far2l::WideChar* const kMenuStrings[] = {L"Probe entry", L"Second entry"};
const far2l::WideChar* const kConfigStrings[] = {L"Probe settings"};

}  // namespace

extern "C" {

EXPORTED Far2lProbeControls* ProbeControlsOf() {
    controls = Defaults();
    return &controls;
}

EXPORTED void PluginModuleOpen(const char* path) {
    ++controls.moduleOpens;
    // Copies at most 511 bytes, leaving the last byte at its zero from the defaults, so a longer
    // path is cut but still terminated.
    strncpy(controls.openedPath, path, sizeof controls.openedPath - 1);
}

#ifndef PROBE_WITHOUT_VERSION
EXPORTED int GetMinFarVersionW() {
    ++controls.versionAsks;
    return controls.minVersion;
}
#endif

EXPORTED void SetStartupInfoW(const far2l::PluginStartupInfo* info) {
    // Kept as given, before any limit is applied, so a test sees the host's own number.
    controls.startupSize = info->StructSize;
    memset(&controls.startup, 0, sizeof controls.startup);
    // A negative size copies nothing, and one above the probe's own record is cut to it. With 140,
    // the first 140 bytes are copied and the rest stay zero.
    size_t size = info->StructSize < 0 ? 0 : size_t(info->StructSize);
    if (size > sizeof controls.startup) size = sizeof controls.startup;
    memcpy(&controls.startup, info, size);
    ++controls.starts;
}

EXPORTED void GetPluginInfoW(far2l::PluginInfo* info) {
    info->StructSize = sizeof *info;
    info->Flags = far2l::PF_EDITOR;
    info->PluginMenuStrings = kMenuStrings;
    // Must match the length of the array, since the host has only this number to go by.
    info->PluginMenuStringsNumber = 2;
    info->PluginConfigStrings = kConfigStrings;
    info->PluginConfigStringsNumber = 1;
    info->SysID = controls.sysId;
}

EXPORTED far2l::HANDLE OpenPluginW(int openFrom, far2l::INT_PTR item) {
    ++controls.opens;
    controls.lastOpenFrom = openFrom;
    controls.lastItem = item;
    return controls.onOpen ? controls.onOpen(openFrom, item) : FAR2L_INVALID_HANDLE_VALUE;
}

EXPORTED int ProcessEditorEventW(int event, void* param) {
    ++controls.events;
    if (controls.onEvent) controls.onEvent(event, param);
    // The answer is 0 whatever the hook does, as the hook returns nothing.
    return 0;
}

EXPORTED int ConfigureW(int item) {
    ++controls.configures;
    return controls.onConfigure ? controls.onConfigure(item) : 0;
}

EXPORTED void ExitFARW() { ++controls.exits; }
}

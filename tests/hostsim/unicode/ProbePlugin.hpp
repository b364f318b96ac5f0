// A plugin of the Unicode interface that does only what a test of the
// stand-in host asks: the test opens the library itself, sets the probe's
// controls, and then lets the host load the same library.
#pragma once

#include "../../../plugin/unicode/host/HostInterface.hpp"

struct ProbeControls {
    const unicode::WideChar* title;
    const unicode::WideChar* description;
    const unicode::WideChar* author;
    unicode::Uuid guid;
    unicode::VersionInfo minVersion;
    bool writeInstance;  // writes the host's field, which it must not
    bool zeroStructSize;
    // Called from the entry points when set; the probe answers 0 otherwise.
    void (*onEvent)(const unicode::ProcessEditorEventInfo* info);
    void* (*onOpen)(const unicode::OpenInfo* info);
    intptr_t (*onConfigure)(const unicode::ConfigureInfo* info);
    // What the host handed over.
    size_t startupSize;
    unicode::PluginStartupInfo startup;  // as much as StructSize gave
    int starts, exits, events, opens, configures;
};

// The controls, set back to their defaults.
typedef ProbeControls* (*ProbeControlsEntry)();

// The probe's GUIDs: the plugin, its menu entry, its configuration entry.
const unicode::Uuid kProbeGuid = {0x6C0DE5A1, 0x1B2C, 0x4D3E, {0x8F, 0x90, 1, 2, 3, 4, 5, 6}};
const unicode::Uuid kProbeMenuGuid = {0x6C0DE5A2, 0x1B2C, 0x4D3E, {0x8F, 0x90, 1, 2, 3, 4, 5, 6}};
const unicode::Uuid kProbeConfigGuid = {0x6C0DE5A3, 0x1B2C, 0x4D3E, {0x8F, 0x90, 1, 2, 3, 4, 5, 6}};

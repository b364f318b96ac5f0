// A far2l plugin that does only what a test of the stand-in host asks: the
// test opens the library itself, sets the probe's controls, and then lets
// the host load the same library.
#pragma once

#include "../../../plugin/far2l/host/HostInterface.hpp"

struct Far2lProbeControls {
    int minVersion;      // what GetMinFarVersionW answers
    far2l::DWORD sysId;  // what GetPluginInfoW gives as SysID
    // Called from the entry points when set.
    void (*onEvent)(int event, void* param);
    far2l::HANDLE (*onOpen)(int openFrom, far2l::INT_PTR item);
    int (*onConfigure)(int item);
    // What the host handed over: the record's StructSize, and as much of it
    // as StructSize gave.
    int startupSize;
    far2l::PluginStartupInfo startup;
    char openedPath[512];  // PluginModuleOpen's argument
    int starts, exits, events, opens, configures, versionAsks, moduleOpens;
    int lastOpenFrom;
    far2l::INT_PTR lastItem;
};

// The controls, set back to their defaults.
typedef Far2lProbeControls* (*Far2lProbeControlsEntry)();

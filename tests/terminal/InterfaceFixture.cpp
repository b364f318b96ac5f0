// Libraries the program judges by their exports: one with only some of the
// 1.x entry points, one with the entry points of both plugin interfaces, one
// with far2l's and the 1.x host's, one with none.
#include "../../plugin/ansi/host/HostInterface.hpp"

#ifdef _WIN32
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED __attribute__((visibility("default")))
#endif

extern "C" {
#if defined(FIXTURE_IncompletePlugin)
EXPORTED void HOSTAPI SetStartupInfo(const PluginStartupInfo*) {}
EXPORTED void HOSTAPI GetPluginInfo(PluginInfo*) {}
#elif defined(FIXTURE_BothInterfaces)
EXPORTED void HOSTAPI GetGlobalInfoW(void*) {}
EXPORTED void HOSTAPI SetStartupInfo(const PluginStartupInfo*) {}
#elif defined(FIXTURE_Far2lAndAnsiInterfaces)
EXPORTED void SetStartupInfoW(const void*) {}
EXPORTED void* OpenPluginW(int, long) { return nullptr; }
EXPORTED void HOSTAPI SetStartupInfo(const PluginStartupInfo*) {}
#else
EXPORTED void HOSTAPI GetGlobalInfo(void*) {}
#endif
}

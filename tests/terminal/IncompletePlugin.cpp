// A library with only some of the plugin's entry points.
#include "../../plugin/host/HostInterface.hpp"

#ifdef _WIN32
#define EXPORTED __declspec(dllexport)
#else
#define EXPORTED __attribute__((visibility("default")))
#endif

extern "C" {
EXPORTED void HOSTAPI SetStartupInfo(const PluginStartupInfo*) {}
EXPORTED void HOSTAPI GetPluginInfo(PluginInfo*) {}
}

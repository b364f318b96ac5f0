// How an entry point is exported: by the .def file on Windows, by visibility
// elsewhere, where everything else stays hidden.
#pragma once

#ifdef _WIN32
#define PLUGIN_EXPORT
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

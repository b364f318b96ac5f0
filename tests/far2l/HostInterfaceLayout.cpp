// Compiled alone for other targets (aarch64 Linux, macOS) with no system
// library: the interface header's static_asserts prove its layout there.
#include "../../plugin/far2l/host/HostInterface.hpp"

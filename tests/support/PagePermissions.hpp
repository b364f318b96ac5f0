// A page's protection in this process, as the loaders' tests read it back.
#pragma once

#include <string>

namespace testing_support {

// The protection of the page holding `address`, as /proc/self/maps shows it
// ("r-x"), or "" if nothing is mapped there.
std::string PagePermissions(const void* address);

// What a test can read of a page's protection here. qemu's user-mode
// emulation shows no execute bit in /proc/self/maps, so on aarch64 (run under
// it) execution is proven by calling into the page instead.
std::string Readable(std::string permissions);

}  // namespace testing_support

/*
 * Finds the mapped range that holds an address by reading the process's own memory map line by
 * line.
 */
#include "PagePermissions.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace testing_support {

std::string PagePermissions(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0, end = 0;
        char permissions[5] = {};
        // The end address is exclusive; of four letters such as "r-xp" only the first three are
        // returned.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, permissions) ==
                3 &&
            start <= at && at < end) {
            return std::string(permissions, 3);
        }
    }
    return "";
}

std::string Readable(std::string permissions) {
#if defined(__aarch64__)
    // "r-x" becomes "r-?", while the empty answer for an unmapped address stays empty.
    if (permissions.size() == 3) permissions[2] = '?';
#endif
    return permissions;
}

}  // namespace testing_support

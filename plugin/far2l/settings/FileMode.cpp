#include "FileMode.hpp"

// The kernel's own records: glibc's <sys/stat.h> would clash with them, and
// its stat functions are what this file avoids.
#include <asm/stat.h>
#include <errno.h>
#include <linux/fcntl.h>
#include <linux/stat.h>
#include <stddef.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace far2l {

// statx has one layout on every machine; fstat's record differs between them.
static_assert(offsetof(struct statx, stx_mode) == 28, "statx as the kernel lays it out");

int FileMode(int file) {
    struct statx status = {};
    if (syscall(SYS_statx, file, "", AT_EMPTY_PATH, STATX_MODE, &status) == 0) {
        return (status.stx_mask & STATX_MODE) != 0 ? status.stx_mode : -1;
    }
    // Kernels before 4.11 have no statx.
    if (errno != ENOSYS) return -1;
    struct stat old = {};
    if (syscall(SYS_fstat, file, &old) != 0) return -1;
    return static_cast<int>(old.st_mode);
}

}  // namespace far2l

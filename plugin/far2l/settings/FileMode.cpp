#include "FileMode.hpp"

// The kernel's own records: glibc's <sys/stat.h> would clash with them, and
// its stat functions are what this file avoids.
#include <asm/stat.h>
#include <linux/fcntl.h>
#include <linux/stat.h>
#include <stddef.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace far2l {

static_assert(offsetof(struct statx, stx_mode) == 28, "statx as the kernel lays it out");

int StatxMode(int file) {
    struct statx status = {};
    if (syscall(SYS_statx, file, "", AT_EMPTY_PATH, STATX_MODE, &status) != 0) return -1;
    return (status.stx_mask & STATX_MODE) != 0 ? status.stx_mode : -1;
}

int FstatMode(int file) {
    struct stat status = {};
    if (syscall(SYS_fstat, file, &status) != 0) return -1;
    return static_cast<int>(status.st_mode);
}

// Kernels before 4.11 have no statx, and some sandboxes refuse it where they
// allow fstat.
int FileMode(int file) {
    int mode = StatxMode(file);
    return mode >= 0 ? mode : FstatMode(file);
}

}  // namespace far2l

#include "FileMode.hpp"

#include "CLibrary.hpp"

namespace far2l {

int StatxMode(int file) { return libc::StatxMode(file); }

int FstatMode(int file) { return libc::FstatMode(file); }

// Kernels before 4.11 have no statx, and some sandboxes refuse it where they
// allow fstat.
int FileMode(int file) {
    int mode = StatxMode(file);
    return mode >= 0 ? mode : FstatMode(file);
}

}  // namespace far2l

// An open file's type and permission bits, read without glibc's stat family:
// its symbols bind to versions newer than the oldest glibc this plugin loads on.
#pragma once

namespace far2l {

// The file's st_mode; -1 when it cannot be read. Through statx, else fstat.
int FileMode(int file);

// Each way alone, -1 when it fails: statx (one record on every machine,
// kernel 4.11 on) and fstat (the kernel's record of this machine).
int StatxMode(int file);
int FstatMode(int file);

}  // namespace far2l

// An open file's type and permission bits. On Linux without glibc's stat
// family, whose symbols bind to versions newer than the oldest glibc this
// plugin loads on; on macOS through fstat.
#pragma once

namespace far2l {

// The file's st_mode; -1 when it cannot be read. Through statx, else fstat.
int FileMode(int file);

// Each way alone, -1 when it fails: statx (one record on every Linux
// machine, kernel 4.11 on; none on macOS) and fstat (the record of this
// machine).
int StatxMode(int file);
int FstatMode(int file);

}  // namespace far2l

// An open file's permission bits, read without glibc's stat family: its
// symbols bind to versions newer than the oldest glibc this plugin loads on.
#pragma once

namespace far2l {

// The file's st_mode (type and permission bits); -1 when it cannot be read.
int FileMode(int file);

}  // namespace far2l

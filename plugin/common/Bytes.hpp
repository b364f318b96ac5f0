// Bounded byte copy, for records a host hands over: neither edition's DLL
// links the C run-time, so neither has its memcpy.
#pragma once

#include <stddef.h>

// Copies `count` bytes of source into target, but never more than `size`, the
// target's size; tells how many bytes it copied.
inline size_t CopyBytes(void* target, size_t size, const void* source, size_t count) {
    unsigned char* to = static_cast<unsigned char*>(target);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    size_t copied = count < size ? count : size;
    for (size_t at = 0; at < copied; ++at) to[at] = from[at];
    return copied;
}

// Clears `size` bytes: what a shorter record from an older host lacks reads
// as zero.
inline void ZeroBytes(void* target, size_t size) {
    unsigned char* to = static_cast<unsigned char*>(target);
    for (size_t at = 0; at < size; ++at) to[at] = 0;
}

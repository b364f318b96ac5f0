// The helpers clang calls on its own, for the ARM64 DLL only: it links no C
// run-time, since Debian has none for the target. A zeroed record becomes a
// memset call; a link error names any other helper a change brings in.
#include <stddef.h>

// clang does not turn the loop of a function named memset into a call of itself.
extern "C" void* memset(void* target, int value, size_t count) {
    unsigned char* byte = static_cast<unsigned char*>(target);
    while (count-- > 0) *byte++ = static_cast<unsigned char>(value);
    return target;
}

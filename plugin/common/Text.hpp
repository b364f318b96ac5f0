// Bounded text copies for both editions' characters: every plugin buffer has
// a fixed size, and a copy never writes past it.
#pragma once

#include <stddef.h>

// Copies source into target (size characters in all) and ends it with a zero.
// A source that does not fit is cut; the result tells whether all of it fit.
// A null source copies as the empty text.
template <typename Char>
bool CopyText(Char* target, size_t size, const Char* source) {
    if (size == 0) return false;
    // A host may answer a lookup with no text at all: copy it as empty.
    static const Char empty[1] = {0};
    if (source == nullptr) source = empty;
    size_t length = 0;
    while (source[length] != 0 && length + 1 < size) {
        target[length] = source[length];
        ++length;
    }
    target[length] = 0;
    return source[length] == 0;
}

// Appends source to the text already in target, with the same bound.
template <typename Char>
bool AppendText(Char* target, size_t size, const Char* source) {
    size_t used = 0;
    while (used < size && target[used] != 0) ++used;
    if (used == size) return false;
    return CopyText(target + used, size - used, source);
}

// Bounded text copies: every plugin buffer has a fixed size, and a copy never
// writes past it.
#pragma once

#include <stddef.h>

// Copies source into target (size bytes in all) and ends it with a zero byte.
// A source that does not fit is cut; the result tells whether all of it fit.
// A null source copies as the empty text.
bool CopyText(char* target, size_t size, const char* source);

// Appends source to the text already in target, with the same bound.
bool AppendText(char* target, size_t size, const char* source);

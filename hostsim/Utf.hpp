// Conversions between the editor's UTF-8 text and the hosts' wide text:
// UTF-16 code units for the Unicode host, UTF-32 for far2l.
#pragma once

#include <string>
#include <string_view>

namespace hostsim {

// Invalid input becomes U+FFFD; a lone surrogate in UTF-16 likewise.
std::u16string ToUtf16(const std::string& utf8);
std::string ToUtf8(std::u16string_view utf16);
std::string ToUtf8(const char16_t* text);  // zero-ended; "" for nullptr
std::string ToUtf8(char32_t codePoint);
std::u32string ToUtf32(const std::string& utf8);
// A surrogate or a value past U+10FFFF becomes U+FFFD.
std::string ToUtf8(const std::u32string& utf32);
bool IsCodePoint(char32_t value);

bool IsHighSurrogate(char16_t unit);
bool IsLowSurrogate(char16_t unit);

// A..Z as a..z, every other byte as it is: the hosts compare names without
// letter case, ASCII letters only.
inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace hostsim

#include "Utf.hpp"

namespace hostsim {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Both forced inline: under the sanitizers they stayed calls, one for every
// code point past ASCII of each text a host converts.

// One code point from `text` at `at`, which moves past it.
[[gnu::always_inline]] inline char32_t DecodeUtf8(const std::string& text, std::size_t& at) {
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead >= 0xF5) return kReplacement;
    char32_t code = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return kReplacement;
    }
    return code;
}

// Writes at `out`, which moves past the 1 to 4 bytes written.
[[gnu::always_inline]] inline void PutUtf8(char32_t code, char*& out) {
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
}

// ASCII, most of what plugins pass, is copied at its exact size: a short
// text then stays inside the string, with no allocation.
template <typename Units>
bool AllAscii(const Units& units) {
    for (auto unit : units) {
        if (unit >= 0x80) return false;
    }
    return true;
}

template <typename Units>
std::string AsciiCopy(const Units& units) {
    std::string out(units.size(), '\0');
    for (std::size_t i = 0; i < units.size(); ++i) out[i] = static_cast<char>(units[i]);
    return out;
}
}  // namespace

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The hosts convert every text they serve, long messages too: each result is
// written into a buffer sized for the longest outcome, then cut.

std::u32string ToUtf32(const std::string& utf8) {
    std::u32string out(utf8.size(), U'\0');  // at most one code point a byte
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size();) out[count++] = DecodeUtf8(utf8, at);
    out.resize(count);
    return out;
}

std::u16string ToUtf16(const std::string& utf8) {
    std::u16string out(utf8.size(), u'\0');  // a pair of units takes four bytes
    char16_t* unit = out.data();
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {  // most text: no decoding
            *unit++ = byte;
            ++at;
            continue;
        }
        char32_t code = DecodeUtf8(utf8, at);
        if (code < 0x10000) {
            *unit++ = static_cast<char16_t>(code);
        } else {
            // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give
            // DE00.
            code -= 0x10000;
            *unit++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *unit++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    out.resize(static_cast<std::size_t>(unit - out.data()));
    return out;
}

std::string ToUtf8(char32_t code) {
    char bytes[4];
    char* end = bytes;
    PutUtf8(code, end);
    return std::string(bytes, end);
}

std::string ToUtf8(std::u16string_view utf16) {
    if (AllAscii(utf16)) return AsciiCopy(utf16);
    std::string out(3 * utf16.size(), '\0');  // a pair of units gives four bytes
    char* byte = out.data();
    const char16_t* unit = utf16.data();
    const char16_t* const end = unit + utf16.size();
    while (unit < end) {
        char32_t code = *unit++;
        if (code < 0x80) {  // most text: one byte as it is
            *byte++ = static_cast<char>(code);
            continue;
        }
        if (IsHighSurrogate(char16_t(code)) && unit < end && IsLowSurrogate(*unit)) {
            code = 0x10000 + ((code - 0xD800) << 10) + (*unit++ - 0xDC00);
        } else if (IsHighSurrogate(char16_t(code)) || IsLowSurrogate(char16_t(code))) {
            code = kReplacement;
        }
        PutUtf8(code, byte);
    }
    out.resize(static_cast<std::size_t>(byte - out.data()));
    return out;
}

bool IsCodePoint(char32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value >= 0xE000);
}

std::string ToUtf8(const std::u32string& utf32) {
    if (AllAscii(utf32)) return AsciiCopy(utf32);
    std::string out(4 * utf32.size(), '\0');  // at most four bytes a code point
    char* byte = out.data();
    for (char32_t code : utf32) PutUtf8(IsCodePoint(code) ? code : kReplacement, byte);
    out.resize(static_cast<std::size_t>(byte - out.data()));
    return out;
}

std::string ToUtf8(const char16_t* text) {
    // The view finds its length by reading up to the zero, so nullptr must be caught before it is
    // built.
    return text == nullptr ? std::string() : ToUtf8(std::u16string_view(text));
}

}  // namespace hostsim

/*
 * Turns the Unicode host's settings into text and back, and ties a store to a file. The file is
 * read and parsed once and loaded into the store, which then gets a hook that writes its whole
 * contents again at each commit. The writer and the parser have to change together, since the next
 * start must read back what this run wrote. Reading, replacing and the default path differ by
 * platform; the text format does not.
 */
#include "SettingsFile.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "PluginLibrary.hpp"

#ifdef _WIN32
#include <windows.h>

#include <fstream>
#include <sstream>
#else
#include "FileReplace.hpp"
#include "RegistryFile.hpp"
#endif

namespace standin {

namespace {

const char kHeader[] = "; standin-editor: the Unicode host's settings\n";

// Tested by number, so the output does not depend on the locale as isprint would. DEL (0x7F) is
// outside the range and gets escaped.
bool Printable(unsigned unit) { return unit >= 0x20 && unit < 0x7F; }

// Pads with zeros to at least the given width: 0xA with 2 digits gives 0a, 0xE9 with 4 gives 00e9.
// The lower case matters for data, whose parser takes no upper-case digits.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string QuotedName(const std::string& name) {
    std::string out = "\"";
    for (char ch : name) {
        // Where char is signed, a byte such as 0xC3 would without this step become a huge unsigned
        // value and print as more than two digits.
        const unsigned byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += std::string("\\") + ch;
        } else if (Printable(byte)) {
            out += ch;
        } else {
            out += "\\x" + Hex(byte, 2);
        }
    }
    return out + "\"";
}

std::string QuotedText(const std::u16string& text) {
    std::string out = "\"";
    for (char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (Printable(unit)) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u" + Hex(unit, 4);
        }
    }
    return out + "\"";
}

// Reads a quoted text at `at`, its escapes as units; false if malformed.
bool ReadQuoted(const std::string& line, std::size_t& at, std::u16string& units, bool wide,
                std::string& problem) {
    if (at >= line.size() || line[at] != '"') {
        problem = "a quote expected";
        return false;
    }
    ++at;
    // Moves at only when all the digits are there and valid. The length is checked first because
    // substr would quietly return a shorter part near the end of the line.
    auto hex = [&](std::size_t digits, unsigned& value) {
        if (at + digits > line.size()) return false;
        const std::string part = line.substr(at, digits);
        if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        value = static_cast<unsigned>(std::strtoul(part.c_str(), nullptr, 16));
        at += digits;
        return true;
    };
    while (at < line.size() && line[at] != '"') {
        const char ch = line[at++];
        if (ch != '\\') {
            // A plain byte becomes one unit of the same value; no UTF-8 is decoded here.
            units += static_cast<char16_t>(static_cast<unsigned char>(ch));
            continue;
        }
        // A backslash at the very end of the line leaves the loop here, and the check after it
        // reports the quote as not closed.
        if (at >= line.size()) break;
        const char escape = line[at++];
        unsigned value = 0;
        if (escape == '"' || escape == '\\') {
            units += static_cast<char16_t>(escape);
        } else if (escape == (wide ? 'u' : 'x') && hex(wide ? 4 : 2, value)) {
            units += static_cast<char16_t>(value);
        } else {
            problem = std::string("an unknown escape \\") + escape;
            return false;
        }
    }
    if (at >= line.size()) {
        problem = "the quote is not closed";
        return false;
    }
    // On success at stands just past the closing quote, so the callers can check what follows: '='
    // after a name, nothing after a string.
    ++at;
    return true;
}

bool ParseValue(const std::string& text, hostsim::StoredSetting& value, std::string& problem) {
    // The first colon ends the type, so later ones belong to the value, as in string:"a:b".
    const std::size_t colon = text.find(':');
    const std::string type = text.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (colon == std::string::npos) {
        problem = "a type expected (qword:, string: or data:)";
        return false;
    }
    if (type == "qword") {
        // The digits are checked here because strtoull would also accept a sign or leading blanks.
        // The largest value, 18446744073709551615, has 20 digits: longer texts are refused by
        // length, and a 20-digit number above it by errno.
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos ||
            rest.size() > 20) {
            problem = "a qword is a decimal number";
            return false;
        }
        // strtoull leaves errno alone on success, so an older error has to be cleared for the test
        // below to mean anything.
        errno = 0;
        const unsigned long long number = std::strtoull(rest.c_str(), nullptr, 10);
        if (errno != 0) {
            problem = "the qword is too large";
            return false;
        }
        value = hostsim::NumberSetting(number);
        return true;
    }
    if (type == "string") {
        std::size_t at = 0;
        std::u16string units;
        if (!ReadQuoted(rest, at, units, true, problem)) return false;
        if (at != rest.size()) {
            problem = "text after the string";
            return false;
        }
        value = hostsim::StoredSetting{};
        value.type = unicode::FST_STRING;
        value.text = units;
        return true;
    }
    if (type == "data") {
        // The loop below takes two digits at a time, so an odd count is refused first. 0102ff
        // gives the bytes 1, 2 and 255; no digits at all give empty data.
        if (rest.size() % 2 != 0 ||
            rest.find_first_not_of("0123456789abcdef") != std::string::npos) {
            problem = "data is pairs of lower-case hex digits";
            return false;
        }
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < rest.size(); i += 2) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::strtoul(rest.substr(i, 2).c_str(), nullptr, 16)));
        }
        value = hostsim::DataSetting(std::move(bytes));
        return true;
    }
    problem = "an unknown type " + type;
    return false;
}

#ifdef _WIN32
bool ReadFileText(const std::string& path, std::string& text, bool& missing) {
    std::ifstream file(path, std::ios::binary);
    // Tells a file that is not there from one that cannot be opened: KeepSettingsIn takes the
    // first as an empty store and the second as an error.
    missing = !file && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (!file) return false;
    std::ostringstream all;
    all << file.rdbuf();
    text = all.str();
    return true;
}

// Through the system's own services: written, flushed, and moved over the old file.
bool ReplaceWith(const std::string& path, const std::string& text, std::string& problem) {
    const std::string folder = hostsim::FolderOf(path);
    CreateDirectoryA(folder.c_str(), nullptr);
    // The temporary file lies beside the target, so the move stays within one folder, and the
    // process id keeps two running programs from sharing it.
    const std::string temporary = path + ".tmp." + std::to_string(GetCurrentProcessId());
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        problem = "cannot create " + temporary;
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
        written == text.size() && FlushFileBuffers(file) != 0;
    // The file was opened without sharing, so the handle has to be closed before the move or the
    // deletion.
    CloseHandle(file);
    if (!ok || MoveFileExA(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        problem = "cannot write " + path;
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}
#else
bool ReadFileText(const std::string& path, std::string& text, bool& missing) {
    std::string error;
    const registry::ReadResult result = registry::ReadWholeFile(path, &text, &error);
    missing = result == registry::ReadResult::Missing;
    return result == registry::ReadResult::Read;
}

bool ReplaceWith(const std::string& path, const std::string& text, std::string& problem) {
    return registry::ReplaceFile(path, text, &problem);
}
#endif

}  // namespace

std::string SettingsText(const hostsim::SettingsStore::Contents& contents) {
    std::string text = kHeader;
    for (const auto& [key, values] : contents) {
        text += "[" + key + "]\n";
        for (const auto& [name, value] : values) {
            text += QuotedName(name) + "=";
            if (value.type == unicode::FST_QWORD) {
                text += "qword:" + std::to_string(value.number);
            } else if (value.type == unicode::FST_STRING) {
                text += "string:" + QuotedText(value.text);
            } else {
                // Any type other than a number or a string is written as data.
                text += "data:";
                for (std::uint8_t byte : value.data) text += Hex(byte, 2);
            }
            text += "\n";
        }
    }
    return text;
}

bool ParseSettingsText(const std::string& text, const std::string& name,
                       hostsim::SettingsStore::Contents& contents, std::string& problem) {
    // The contents are filled line by line, so after a failure they hold whatever came before the
    // bad line and are not to be used.
    contents.clear();
    std::string key;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string what;
        auto fail = [&](const std::string& why) {
            problem = name + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // An empty key stands for "no section yet" below, so a bare [] is refused.
            if (line.back() != ']' || line.size() < 3) return fail("a section is [KEY]");
            key = line.substr(1, line.size() - 2);
            // Makes the section even if no value follows. A key that comes again goes on filling
            // the same section, and a repeated name keeps its last value.
            contents[key];
            continue;
        }
        if (key.empty()) return fail("a value before the first section");
        std::size_t at = 0;
        std::u16string units;
        if (!ReadQuoted(line, at, units, false, what)) return fail(what);
        if (at >= line.size() || line[at] != '=') return fail("'=' expected after the name");
        hostsim::StoredSetting value;
        if (!ParseValue(line.substr(at + 1), value, what)) return fail(what);
        // Each unit of a name fits in a byte, so narrowing gives back the bytes that were written.
        contents[key][std::string(units.begin(), units.end())] = std::move(value);
    }
    return true;
}

std::string DefaultSettingsPath(const std::string& registryFile) {
#ifdef _WIN32
    (void)registryFile;
    const char* appData = std::getenv("APPDATA");
    if (appData == nullptr || appData[0] == 0) return "";
    return std::string(appData) + "\\quorvantel\\unicode-settings.txt";
#else
    // The local has the name of the namespace, but lookup before :: passes over variables, so the
    // call still finds the namespace.
    const std::string registry = registryFile.empty() ? registry::DefaultFilePath() : registryFile;
    if (registry.empty()) return "";
    return hostsim::FolderOf(registry) + "unicode-settings.txt";
#endif
}

bool KeepSettingsIn(const std::string& path, hostsim::SettingsStore& store, std::string& problem) {
    // The hook is removed before anything can fail, so after an early return no commit can write
    // over the damaged file.
    store.committed = nullptr;
    store.Clear();
    std::string text;
    bool missing = false;
    if (!ReadFileText(path, text, missing) && !missing) {
        problem = path + ": cannot be read";
        return false;
    }
    hostsim::SettingsStore::Contents contents;
    if (!missing && !ParseSettingsText(text, path, contents, problem)) return false;
    store.Load(std::move(contents));
    // The path is copied but the store is held by reference, so the hook is good only while this
    // store object stays in place. A failed write is reported and the settings stay in memory; the
    // next commit writes them all again.
    store.committed = [&store, path] {
        std::string why;
        if (!ReplaceWith(path, SettingsText(store.All()), why)) {
            std::cerr << "standin-editor: the settings are not saved: " << why << "\n";
        }
    };
    return true;
}

}  // namespace standin

/*
 * Reads language files, whose first line that is not blank is `.Language=Name,NativeName`, and
 * picks the one in a folder that fits a language. Parsing goes from raw bytes, through decoding to
 * UTF-8 where the dialect reads Unicode, to lines, the header and then the quoted messages in file
 * order. The folder search takes the same steps as far as the header and falls back to another
 * file when no language matches. The dialect decides encodings, escapes, indentation and that
 * fallback. Parse errors carry a line number counted from 1, or 0 when no line applies.
 */
#include "MessageFile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "Utf.hpp"

namespace hostsim {

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

MessageFileError MakeError(const std::string& file, int line, const std::string& what) {
    return MessageFileError{file, line, what};
}

struct Escape {
    char written;
    char meant;
};
// The order counts: dialects other than Unicode search only the first kAnsiEscapes entries, so \r
// and \b are unknown escapes to them. An entry inserted among the first four would change what
// they accept.
constexpr Escape kEscapes[] = {{'n', '\n'}, {'t', '\t'}, {'\\', '\\'},
                               {'"', '"'},  {'r', '\r'}, {'b', '\b'}};
// The 1.x host knows the first four.
constexpr std::size_t kAnsiEscapes = 4;

// The text between the quotes of a message line, escapes resolved.
bool DecodeMessage(const std::string& line, std::string& message, std::string& what,
                   FileDialect dialect) {
    // With trailing blanks gone, the closing quote must be the last character. The caller
    // guarantees that the first one is the opening quote, so the loop starts at 1.
    const std::string text = TrimTrailingBlanks(line);
    const bool unicode = dialect == FileDialect::Unicode;  // far2l knows the 1.x escapes alone
    const auto escapesEnd = std::begin(kEscapes) + (unicode ? std::size(kEscapes) : kAnsiEscapes);
    message.clear();
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote stands for one: `"a""b"` gives a"b. The pair counts only if something
        // follows it, so `"a""` is refused as having a bare quote inside.
        if (c == '"' && unicode && i + 2 < text.size() && text[i + 1] == '"') {
            message += '"';
            ++i;
            continue;
        }
        if (c == '"') {
            if (i + 1 == text.size()) return true;
            what = "a '\"' inside a message must be written \\\"";
            return false;
        }
        if (c != '\\') {
            message += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the line is reported as
        // unterminated. So is `"abc\"`, whose last quote is taken by the escape.
        if (i + 1 == text.size()) break;
        const char written = text[++i];
        const auto escape =
            std::find_if(std::begin(kEscapes), escapesEnd,
                         [written](const Escape& e) { return e.written == written; });
        if (escape == escapesEnd) {
            what = std::string("unknown escape \\") + written;
            return false;
        }
        message += escape->meant;
    }
    what = "message does not end with '\"'";
    return false;
}

}  // namespace

std::string Describe(const MessageFileError& error) {
    std::ostringstream text;
    text << error.file << ':' << error.line << ": " << error.what;
    return text.str();
}

std::string LocalPath(const std::string& path) {
#ifdef _WIN32
    // A Windows build run under Wine sees the Unix root as drive Z: by default, so "/opt/x"
    // becomes "Z:/opt/x". Relative paths and those with a drive pass unchanged.
    if (!path.empty() && path[0] == '/') return "Z:" + path;
#endif
    return path;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes as stored; a translation of line ends would break UTF-16 text,
    // which is decoded only later.
    std::ifstream file(LocalPath(path), std::ios::binary);
    if (!file) return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Blank lines are kept, so that an index plus one is the line's number in error messages. A final
// newline adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string TrimTrailingBlanks(std::string text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

bool IsBlankLine(const std::string& line) { return std::all_of(line.begin(), line.end(), IsBlank); }

// The directive must start in the line's first column, in any case of letters. `value` is set only
// on a match and loses its trailing blanks.
bool ReadDirective(const std::string& line, const std::string& name, std::string& value) {
    const std::string head = "." + name + "=";
    if (line.size() < head.size() || !EqualIgnoringCase(line.substr(0, head.size()), head)) {
        return false;
    }
    value = TrimTrailingBlanks(line.substr(head.size()));
    return true;
}

bool FindLanguageLine(const std::vector<std::string>& lines, const std::string& name,
                      LanguageLine& out, MessageFileError& error) {
    const auto first = std::find_if_not(lines.begin(), lines.end(), IsBlankLine);
    if (first == lines.end()) {
        error = MakeError(name, 0, "no .Language=Name,NativeName line: the file is empty");
        return false;
    }
    const int lineNumber = static_cast<int>(first - lines.begin()) + 1;
    std::string value;
    const std::size_t comma =
        ReadDirective(*first, "Language", value) ? value.find(',') : std::string::npos;
    // Both names must be present. The first comma divides them, so later commas belong to the
    // native name: "English,English" has its comma at 7 and is 15 characters long.
    if (comma == std::string::npos || comma == 0 || comma + 1 == value.size()) {
        error = MakeError(name, lineNumber, "expected .Language=Name,NativeName");
        return false;
    }
    out.language = value.substr(0, comma);
    out.languageNative = value.substr(comma + 1);
    out.index = static_cast<std::size_t>(first - lines.begin());
    return true;
}

namespace {

std::string DecodeUtf32(const std::string& bytes, bool little) {
    std::u32string points;
    // Starts after the 4-byte mark and drops an incomplete group at the end. The most significant
    // byte is taken first in either order, so little-endian 41 00 00 00 becomes 0x41.
    for (std::size_t i = 4; i + 3 < bytes.size(); i += 4) {
        char32_t point = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char byte = bytes[i + (little ? 3 - k : k)];
            point = point << 8 | byte;
        }
        points += point;
    }
    return ToUtf8(points);
}

}  // namespace

std::string DecodeUnicodeFile(const std::string& bytes, FileDialect dialect) {
    auto startsWith = [&](const std::string& mark) { return bytes.rfind(mark, 0) == 0; };
    if (startsWith("\xEF\xBB\xBF")) return bytes.substr(3);
    // A UTF-32 mark begins as a UTF-16 one does: look for it first.
    if (dialect == FileDialect::Far2l) {
        if (startsWith(std::string("\xFF\xFE\0\0", 4))) return DecodeUtf32(bytes, true);
        if (startsWith(std::string("\0\0\xFE\xFF", 4))) return DecodeUtf32(bytes, false);
    }
    const bool little = startsWith("\xFF\xFE");
    // Bytes without a mark are returned as they are, so the callers treat them as UTF-8 already.
    if (!little && !startsWith("\xFE\xFF")) return bytes;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        // Going through unsigned char keeps bytes of 0x80 and above from turning negative and
        // spoiling the OR. Little-endian 41 04 gives 0x0441.
        const unsigned char first = bytes[i], second = bytes[i + 1];
        units += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    return ToUtf8(units);
}

bool ParseMessageText(const std::string& raw, const std::string& name, MessageFile& out,
                      MessageFileError& error, FileDialect dialect) {
    const bool unicode = ReadsUnicode(dialect);
    const std::vector<std::string> lines =
        SplitLines(unicode ? DecodeUnicodeFile(raw, dialect) : raw);
    LanguageLine header;
    if (!FindLanguageLine(lines, name, header, error)) return false;

    // Messages are gathered in a local object, so a bad line leaves `out` untouched.
    MessageFile parsed;
    parsed.language = header.language;
    parsed.languageNative = header.languageNative;
    for (std::size_t i = header.index + 1; i < lines.size(); ++i) {
        // Only dialects that read Unicode allow blanks before the quote. For the others an empty
        // line yields 1, which the next test rejects before the line is indexed; npos from a line
        // of blanks is rejected likewise.
        const std::size_t first =
            unicode ? lines[i].find_first_not_of(" \t") : (lines[i].empty() ? 1 : 0);
        if (first >= lines[i].size() || lines[i][first] != '"') continue;
        std::string message;
        std::string what;
        if (!DecodeMessage(lines[i].substr(first), message, what, dialect)) {
            error = MakeError(name, static_cast<int>(i) + 1, what);
            return false;
        }
        parsed.messages.push_back(std::move(message));
    }
    out = std::move(parsed);
    return true;
}

bool ParseMessageFile(const std::string& path, MessageFile& out, MessageFileError& error,
                      FileDialect dialect) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = MakeError(path, 0, "cannot read the file");
        return false;
    }
    return ParseMessageText(text, path, out, error, dialect);
}

bool FindMessageFile(const std::string& folder, const std::string& language, std::string& path,
                     FileDialect dialect) {
    return FindLanguageFile(folder, ".lng", language, path, dialect);
}

bool FindHelpFile(const std::string& folder, const std::string& language, std::string& path,
                  FileDialect dialect) {
    return FindLanguageFile(folder, ".hlf", language, path, dialect);
}

bool FindLanguageFile(const std::string& folder, const std::string& extension,
                      const std::string& language, std::string& path, FileDialect dialect) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code failure;
    // A folder that cannot be opened gives an empty list and so a false result. An error midway
    // ends the listing but keeps the names found so far.
    for (fs::directory_iterator entry(LocalPath(folder), failure), end; !failure && entry != end;
         entry.increment(failure)) {
        // A separate error code, so that one entry that cannot be examined is skipped without
        // ending the loop.
        std::error_code notFile;
        if (EqualIgnoringCase(entry->path().extension().string(), extension) &&
            entry->is_regular_file(notFile)) {
            names.push_back(entry->path().filename().string());
        }
    }
    // Directory order differs between systems; the choice must not.
    std::sort(names.begin(), names.end());

    const std::string separator =
        (!folder.empty() && folder.back() != '/' && folder.back() != '\\') ? "/" : "";
    std::string english;
    std::string last;
    for (const std::string& name : names) {
        const std::string candidate = folder + separator + name;
        std::string text;
        LanguageLine header;
        MessageFileError ignored;
        // A file that cannot be read, or has no valid header, is passed over and does not fail the
        // search.
        if (!ReadWholeFile(candidate, text)) continue;
        if (ReadsUnicode(dialect)) text = DecodeUnicodeFile(text, dialect);
        if (!FindLanguageLine(SplitLines(text), candidate, header, ignored)) continue;
        last = candidate;
        if (EqualIgnoringCase(header.language, language)) {
            path = candidate;
            return true;
        }
        if (english.empty() && EqualIgnoringCase(header.language, "English")) english = candidate;
    }
    // Asked for French in a folder with a.lng in German and b.lng in Polish, the Unicode dialect
    // returns b.lng, the last usable name in sorted order. The other dialects find nothing.
    if (english.empty() && dialect == FileDialect::Unicode) english = last;
    if (english.empty()) return false;
    path = english;
    return true;
}

}  // namespace hostsim

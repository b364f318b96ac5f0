/*
 * Turns a tree of keys into REGEDIT4 text and such text back into keys. Export walks down from the
 * root and appends a section for each key that needs one, giving up when a name cannot be written
 * on one line. Import reads line by line: a section line selects the current key, and the value
 * lines after it are stored there, so a value before the first section is an error. The parsing
 * steps return false at the first error, whose line and text reach the caller through Run. Keys
 * are changed as lines are read, so a failed import leaves the earlier ones in the tree.
 */
#include "ExportFormat.hpp"

#include <cstdio>
#include <utility>
#include <vector>

namespace registry {

namespace {

// Must match exactly, case included, unlike the root name, which is compared without regard to
// case.
constexpr std::string_view Header = "REGEDIT4";
constexpr std::string_view RootName = "HKEY_CURRENT_USER";
constexpr size_t WrapColumn = 80;

// ---- writing ----

bool Writable(std::string_view name, std::string* error) {
    // AppendQuoted escapes only backslashes and quotes, so a CR or LF in a name would break the
    // line in two and the file could not be read back. Text values with line breaks need no such
    // error, as they are written as hex.
    if (name.find_first_of("\r\n") == std::string_view::npos) return true;
    *error = "the name \"" + std::string(name) + "\" holds a line break, which the file cannot";
    return false;
}

// The text C:\a comes out as "C:\\a". Quoted undoes exactly these two escapes and rejects others,
// so the two must change together.
void AppendQuoted(std::string_view text, std::string& out) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// Tells whether the quoted form would read back to the same bytes, given that the reader adds one
// zero. Text with two zeros at the end fails and is written as hex(1):61,00,00 for "a"; so does a
// REG_SZ with no bytes at all, while a lone zero passes and becomes "".
bool IsPlainText(const Value& value) {
    const std::vector<BYTE>& data = value.data;
    if (value.type != REG_SZ || data.empty() || data.back() != 0) return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0 || data[i] == '\r' || data[i] == '\n') return false;
    }
    return true;
}

// `line` arrives holding the name and the hex prefix, which count towards the width. After
// "Blob"=hex: (11 characters) 22 bytes fit, giving 77 characters and the backslash; a continuation
// with its 2 spaces holds 25. Empty data leaves just the prefix, which HexBytes accepts.
void AppendHex(const std::vector<BYTE>& data, std::string& line, std::string& out) {
    // Keeps the first byte on the line of the name even when a long name alone passes the limit; a
    // break there would gain nothing.
    bool lineHasByte = false;
    for (size_t i = 0; i < data.size(); ++i) {
        // Room for "xx," and the backslash that may follow it.
        if (lineHasByte && line.size() + 4 > WrapColumn) {
            out += line + "\\\n";
            line = "  ";
        }
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        line += byte;
        // The comma comes before a possible line break, so the reader can join the pieces without
        // adding one.
        if (i + 1 < data.size()) line += ',';
        lineHasByte = true;
    }
    out += line + '\n';
}

void AppendValue(const Value& value, std::string& out) {
    std::string line;
    if (value.name.empty()) {
        line = "@";
    } else {
        AppendQuoted(value.name, line);
    }
    line += '=';
    const std::vector<BYTE>& data = value.data;
    // A REG_DWORD of another size cannot be held by eight digits and falls through to hex(4): with
    // its real bytes.
    if (value.type == REG_DWORD && data.size() == 4) {
        // The data is little-endian: 0f 00 00 00 becomes 0000000f. The top byte is made unsigned
        // first, since shifting it by 24 as an int could run into the sign bit.
        unsigned number = data[0] | data[1] << 8 | data[2] << 16 | unsigned{data[3]} << 24;
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        out += line + digits + '\n';
    } else if (IsPlainText(value)) {
        // Leaves out the terminating zero; Data puts it back.
        AppendQuoted(std::string_view(reinterpret_cast<const char*>(data.data()), data.size() - 1),
                     line);
        out += line + '\n';
    } else if (value.type == REG_BINARY) {
        line += "hex:";
        AppendHex(data, line, out);
    } else {
        char prefix[24];
        // The type is in hex too, so REG_QWORD, 11, is written as hex(b):.
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        line += prefix;
        AppendHex(data, line, out);
    }
}

// Writes a key before its subkeys, in the order the containers give. On failure `out` is left half
// filled, so it must not be used then. An empty root gets no section, and an empty registry is
// just the header.
bool AppendKey(const Key& key, const std::string& path, bool isRoot, std::string& out,
               std::string* error) {
    // A key with subkeys but no values is implied by their sections.
    if (!key.Values().empty() || (key.Children().empty() && !isRoot)) {
        out += '[' + path + "]\n";
        for (const auto& entry : key.Values()) {
            if (!Writable(entry.second.name, error)) return false;
            AppendValue(entry.second, out);
        }
        out += '\n';
    }
    for (const auto& entry : key.Children()) {
        const std::string& name = entry.second->Name();
        // Checked before going down, because the name becomes part of the section line of this key
        // and of those below it.
        if (!Writable(name, error)) return false;
        if (!AppendKey(*entry.second, path + '\\' + name, false, out, error)) return false;
    }
    return true;
}

// ---- reading ----

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters and lives no longer than they do.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldName(a) == FoldName(b);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to `maxDigits` hex digits and nothing else.
bool ParseHexNumber(std::string_view text, size_t maxDigits, DWORD* number) {
    // The limit on digits also prevents overflow: 8 digits fill a DWORD exactly. `number` is left
    // alone on failure.
    if (text.empty() || text.size() > maxDigits) return false;
    DWORD result = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        result = result << 4 | static_cast<DWORD>(digit);
    }
    *number = result;
    return true;
}

// Splits a file into lines, numbered from 1, without their CR LF or LF.
class Lines {
  public:
    // Keeps a view, as do the lines handed out, so the text must outlive both.
    explicit Lines(std::string_view text) : rest_(text) {}

    bool Next(std::string_view* line) {
        if (rest_.empty()) return false;
        size_t end = rest_.find('\n');
        *line = rest_.substr(0, end);
        // A last line without LF is still returned, while a final LF does not start another, empty
        // line: "a\nb" gives two lines and "a\n" one.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
        ++number_;
        return true;
    }
    int Number() const { return number_; }

  private:
    std::string_view rest_;
    int number_ = 0;
};

// Good for one Run, which uses up the lines. An error is kept in the members until Run passes it
// on, so that the nested steps need only return a bool.
class Importer {
  public:
    Importer(std::string_view text, KeyPtr root) : lines_(text), root_(std::move(root)) {}

    bool Run(ImportProblem* problem) {
        std::string_view line;
        // Empty text fails here as well, since there is no first line.
        if (!lines_.Next(&line) || Trimmed(line) != Header) {
            return Fail(1, "the first line must be " + std::string(Header), problem);
        }
        while (lines_.Next(&line)) {
            // Section hands the path on as a C string, which a zero would silently cut short.
            // Continuation lines do not pass here, but a zero is no hex digit and HexBytes refuses
            // it.
            if (line.find('\0') != std::string_view::npos) {
                return Fail(lines_.Number(), "a zero byte in the line", problem);
            }
            line = Trimmed(line);
            if (line.empty() || line.front() == ';') continue;
            bool ok = line.front() == '[' ? Section(line) : ValueLine(line);
            if (!ok) return Fail(errorLine_, error_, problem);
        }
        return true;
    }

  private:
    static bool Fail(int line, std::string what, ImportProblem* problem) {
        problem->line = line;
        problem->what = std::move(what);
        return false;
    }
    bool Error(std::string what) { return Error(lines_.Number(), std::move(what)); }
    bool Error(int line, std::string what) {
        errorLine_ = line;
        error_ = std::move(what);
        return false;
    }

    bool Section(std::string_view line) {
        // Run passes a line that starts with '[', so a line that also ends with ']' has at least
        // two characters and the subtraction below cannot wrap.
        if (line.back() != ']') return Error("the section has no closing ']'");
        std::string_view inside = line.substr(1, line.size() - 2);
        size_t slash = inside.find('\\');
        std::string_view root = inside.substr(0, slash);
        if (!SameIgnoringCase(root, RootName)) {
            return Error("unknown root \"" + std::string(root) + "\"; only " +
                         std::string(RootName) + " is kept");
        }
        KeyPath path;
        if (slash != std::string_view::npos) {
            std::string subKey(inside.substr(slash + 1));
            // The path stays empty for the bare root, which is how its own values are written. A
            // backslash with nothing after it is refused here and not taken for the root.
            if (subKey.empty() || ParseKeyPath(subKey.c_str(), &path) != ERROR_SUCCESS) {
                return Error("bad key path \"" + std::string(inside) + "\"");
            }
        }
        bool created = false;
        // Export leaves out keys that have subkeys but no values, so a section may name a path
        // whose upper levels never appeared, and they have to be made here.
        key_ = CreateKey(root_, path, &created);
        return true;
    }

    // A quoted text starting at `*rest`, which is left just past its closing quote.
    bool Quoted(std::string_view* rest, std::string* text) {
        text->clear();
        // Starts at 1 because the callers have already seen the opening quote. For "a\\b"=1 the
        // text is a\b and `rest` is left at =1.
        for (size_t i = 1; i < rest->size(); ++i) {
            char c = (*rest)[i];
            if (c == '"') {
                rest->remove_prefix(i + 1);
                return true;
            }
            if (c == '\\') {
                // A backslash as the last character has nothing to escape and ends as an
                // unterminated string.
                if (++i == rest->size()) break;
                c = (*rest)[i];
                if (c != '\\' && c != '"') {
                    return Error(std::string("unknown escape \"\\") + c + "\" in a string");
                }
            }
            *text += c;
        }
        return Error("unterminated string");
    }

    bool ValueLine(std::string_view line) {
        if (key_ == nullptr) return Error("a value outside any [section]");
        std::string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (line.front() == '"') {
            if (!Quoted(&line, &name)) return false;
        } else {
            return Error("expected a [section], a \"value\"=, @= or a ; comment");
        }
        // No blanks are accepted around the equals sign: one before it fails here, one after it
        // fails in Data.
        if (line.empty() || line.front() != '=') return Error("missing '=' after the value name");
        line.remove_prefix(1);

        Value value;
        // The key is touched only after the whole value has been parsed, so a bad line stores
        // nothing.
        if (!Data(line, &value)) return false;
        key_->SetValue(name, value.type, std::move(value.data));
        return true;
    }

    bool Data(std::string_view data, Value* value) {
        constexpr std::string_view Dword = "dword:";
        constexpr std::string_view Hex = "hex";
        if (!data.empty() && data.front() == '"') {
            std::string text;
            if (!Quoted(&data, &text)) return false;
            if (!data.empty()) return Error("text after the closing quote");
            value->type = REG_SZ;
            value->data.assign(text.begin(), text.end());
            value->data.push_back(0);
            return true;
        }
        if (StartsWithIgnoringCase(data, Dword)) {
            DWORD number = 0;
            if (!ParseHexNumber(data.substr(Dword.size()), 8, &number)) {
                return Error("bad dword: expected 1 to 8 hex digits");
            }
            value->type = REG_DWORD;
            // Lowest byte first, the reverse of AppendValue. Fewer than 8 digits are fine: dword:f
            // gives 0f 00 00 00.
            value->data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                           static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
            return true;
        }
        if (StartsWithIgnoringCase(data, Hex)) {
            data.remove_prefix(Hex.size());
            // Plain hex: means REG_BINARY; a type in parentheses replaces it, so hex(4): gives a
            // REG_DWORD of any length.
            value->type = REG_BINARY;
            if (!data.empty() && data.front() == '(') {
                size_t close = data.find(')');
                // data[0] is the opening parenthesis, so `close` is at least 1. Empty parentheses
                // give an empty number, which is refused.
                if (close == std::string_view::npos ||
                    !ParseHexNumber(data.substr(1, close - 1), 8, &value->type)) {
                    return Error("bad hex(type): expected 1 to 8 hex digits in parentheses");
                }
                data.remove_prefix(close + 1);
            }
            if (data.empty() || data.front() != ':') return Error("missing ':' after hex");
            data.remove_prefix(1);
            return HexBytes(data, &value->data);
        }
        return Error("unknown data; expected \"text\", dword:, hex: or hex(type):");
    }

    // Bytes "xx,xx", continued on the next lines while a line ends in a backslash.
    bool HexBytes(std::string_view first, std::vector<BYTE>* bytes) {
        // Each piece remembers its line, so that an error in a long value points at the line it
        // stands on and not at the last one read.
        struct Piece {
            int line;
            std::string text;
        };
        std::vector<Piece> pieces{{lines_.Number(), std::string(first)}};
        while (!pieces.back().text.empty() && pieces.back().text.back() == '\\') {
            pieces.back().text.pop_back();
            std::string_view next;
            if (!lines_.Next(&next)) {
                return Error(pieces.back().line, "the file ends where the hex value goes on");
            }
            // Removes the indentation, and also blanks after the backslash, which would otherwise
            // hide that the value goes on.
            next = Trimmed(next);
            if (next.empty()) return Error("an empty line where the hex value goes on");
            pieces.push_back({lines_.Number(), std::string(next)});
        }
        std::string all;
        std::vector<std::pair<size_t, int>> starts;  // offset in `all` -> line
        for (const Piece& piece : pieces) {
            starts.emplace_back(all.size(), piece.line);
            all += piece.text;
        }
        // Nothing after the colon is a valid value of zero bytes.
        if (all.empty()) return true;
        size_t at = 0;
        for (;;) {
            size_t comma = all.find(',', at);
            // Without a further comma, the huge count is cut to the end of the text. A trailing
            // comma leaves an empty token, which is an error.
            std::string_view token = Trimmed(std::string_view(all).substr(at, comma - at));
            DWORD byte = 0;
            if (token.size() != 2 || !ParseHexNumber(token, 2, &byte)) {
                int line = starts.front().second;
                for (const auto& start : starts) {
                    if (start.first <= at) line = start.second;
                }
                return Error(line, "bad hex byte \"" + std::string(token) +
                                       "\": expected two hex digits between commas");
            }
            bytes->push_back(static_cast<BYTE>(byte));
            if (comma == std::string::npos) return true;
            at = comma + 1;
        }
    }

    Lines lines_;
    KeyPtr root_;
    KeyPtr key_;  // of the latest section
    int errorLine_ = 0;
    std::string error_;
};

}  // namespace

// `text` is assigned only on success, so a caller never sees a partial export.
bool ExportText(const Key& root, std::string* text, std::string* error) {
    std::string out(Header);
    out += "\n\n";
    if (!AppendKey(root, std::string(RootName), true, out, error)) return false;
    *text = std::move(out);
    return true;
}

// Reads into the tree under `root` without emptying it first; a caller that wants all or nothing
// must pass a fresh root. `problem` is written only on failure.
bool ImportText(std::string_view text, const KeyPtr& root, ImportProblem* problem) {
    return Importer(text, root).Run(problem);
}

}  // namespace registry

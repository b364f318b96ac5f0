// The host's message files (*.lng): a language line, then one message a line
// in double quotes, in number order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hostsim {

// Which host reads the file. The 1.x host reads bytes as they are. The Unicode
// host reads UTF-8, or UTF-16 after its byte order mark, drops a UTF-8 mark,
// takes a message line after leading blanks, knows \r and \b besides and ""
// for a quote, and falls back to the last file read when neither the language
// asked for nor English is there. far2l reads UTF-8, or UTF-16 or UTF-32 after
// its byte order mark, drops a UTF-8 mark, takes a message line after leading
// blanks, and knows the 1.x host's escapes alone.
enum class FileDialect { Ansi, Unicode, Far2l };

// A wide host's file as UTF-8: its byte order mark resolved; far2l knows the
// UTF-32 marks besides.
std::string DecodeUnicodeFile(const std::string& bytes, FileDialect dialect = FileDialect::Unicode);
// Whether the host reads the file as Unicode text rather than bytes.
inline bool ReadsUnicode(FileDialect dialect) { return dialect != FileDialect::Ansi; }

struct MessageFile {
    std::string language;        // "English"
    std::string languageNative;  // the language's name in itself
    std::vector<std::string> messages;
};

// Where a message or help file went wrong; line 0 when the file as a whole
// could not be read or had no lines.
struct MessageFileError {
    std::string file;
    int line = 0;
    std::string what;
};

// "FILE:LINE: what".
std::string Describe(const MessageFileError& error);

// Rules, as the host reads these files:
// - the first non-blank line is ".Language=Name,NativeName";
// - a line starting with '"' (in its first column) is the next message; it
//   ends with '"', after which only blanks and CR may follow; inside, \n, \t,
//   \\ and \" are understood, any other escape or a bare '"' is an error;
// - every other line (blank, "//" comment, other dot-directive) is skipped;
// - CRLF and LF line ends alike.
// On success `out` is replaced; on failure only `error` is written.
bool ParseMessageFile(const std::string& path, MessageFile& out, MessageFileError& error,
                      FileDialect dialect = FileDialect::Ansi);
bool ParseMessageText(const std::string& text, const std::string& name, MessageFile& out,
                      MessageFileError& error, FileDialect dialect = FileDialect::Ansi);

// The *.lng file in `folder` whose language name is `language` (ignoring
// case), else the English one, as the host chooses. Files whose first line is
// no language line are passed over. The path is `folder` + '/' + file name.
bool FindMessageFile(const std::string& folder, const std::string& language, std::string& path,
                     FileDialect dialect = FileDialect::Ansi);
// The same choice among the *.hlf help files.
bool FindHelpFile(const std::string& folder, const std::string& language, std::string& path,
                  FileDialect dialect = FileDialect::Ansi);
// The same choice among files with the given extension (".lng").
bool FindLanguageFile(const std::string& folder, const std::string& extension,
                      const std::string& language, std::string& path,
                      FileDialect dialect = FileDialect::Ansi);

// Pieces the help file reader shares.

// The path as this platform's file functions want it: a Windows build running
// under Wine reaches an absolute Unix path through drive Z:.
std::string LocalPath(const std::string& path);
bool ReadWholeFile(const std::string& path, std::string& text);
// Lines without their CR/LF; a last line without a line end counts too.
std::vector<std::string> SplitLines(const std::string& text);
// Blank: space, tab or a stray CR.
bool IsBlank(char c);
bool IsBlankLine(const std::string& line);
std::string TrimTrailingBlanks(std::string text);
// A line ".Name=value" (the name in any case): gives the value, trailing
// blanks cut.
bool ReadDirective(const std::string& line, const std::string& name, std::string& value);

struct LanguageLine {
    std::string language;
    std::string languageNative;
    std::size_t index = 0;  // of the line in the file, from 0
};
// Reads ".Language=Name,NativeName" from the first non-blank line.
bool FindLanguageLine(const std::vector<std::string>& lines, const std::string& name,
                      LanguageLine& out, MessageFileError& error);

}  // namespace hostsim

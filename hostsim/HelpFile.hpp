// The host's help files (*.hlf): a language line, the title for the host's
// list of plugin help, then topics of marked-up text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "MessageFile.hpp"

namespace hostsim {

struct HelpTopic {
    std::vector<std::string> header;  // the '$' lines, without '$' and the blanks after it
    std::vector<std::string> body;    // as written, markup kept, trailing blank lines cut
};

struct HelpFile {
    std::string language;
    std::string languageNative;
    std::string contentsTitle;  // from .PluginContents=
    std::map<std::string, HelpTopic> topics;
};

using HelpFileError = MessageFileError;

// Rules:
// - the first non-blank line is ".Language=Name,NativeName", as in message
//   files; before the first topic only blank lines and dot-directives may
//   stand (".PluginContents=Title" is kept, others are passed over);
// - a line "@Name" starts topic Name (names are unique, compared exactly);
//   every line starting with '@' does so;
// - lines starting with '$' right after it are the topic's fixed header;
// - markup: "#text#" highlights, "~text~@Topic@" is a link to a topic of the
//   same file; both must close on their own line; "##", "~~" and "@@" stand
//   for the character itself.
bool ParseHelpFile(const std::string& path, HelpFile& out, HelpFileError& error,
                   FileDialect dialect = FileDialect::Ansi);
bool ParseHelpText(const std::string& text, const std::string& name, HelpFile& out,
                   HelpFileError& error, FileDialect dialect = FileDialect::Ansi);

// A topic as display lines of at most `width` columns (no limit when width
// is 0 or less): the header lines, then the body. In the body a blank line
// separates paragraphs (and shows as an empty line), a line starting with a
// blank continues the current paragraph (or starts one after a blank line),
// and any other line starts a new one. A paragraph is indented as
// its first line and wrapped at blanks; spacing inside it is kept, so a row
// of a table that fits stays as written. Markup is resolved: highlight marks
// dropped, a link shown as its text. An unknown topic gives no lines.
std::vector<std::string> RenderTopic(const HelpFile& help, const std::string& topic, int width);
// The same, with one mask per line telling which columns are highlighted.
std::vector<std::string> RenderTopic(const HelpFile& help, const std::string& topic, int width,
                                     std::vector<std::vector<bool>>& highlighted);

}  // namespace hostsim

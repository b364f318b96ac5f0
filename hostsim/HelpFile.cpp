/*
 * Turns help text into named topics and a topic into display lines. ParseHelpFile reads the bytes
 * for ParseHelpText, which gathers topics, checks each line's markup and, once all topics are
 * known, each link's target. `out` is written only when everything held. Topic text keeps its
 * markup, so RenderTopic resolves it again through the same ResolveMarkup, after joining
 * continuation lines into paragraphs, and Wrap cuts the result to width. Lines and highlight masks
 * grow in step, one mask per line.
 */
#include "HelpFile.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace hostsim {

namespace {

std::size_t LeadingBlanks(const std::string& text) {
    std::size_t count = 0;
    while (count < text.size() && IsBlank(text[count])) ++count;
    return count;
}

// Text as shown, with a highlight flag per character.
struct StyledText {
    // Both members have the same length, since Wrap cuts them with the same offsets.
    std::string text;
    std::vector<bool> highlighted;

    void Add(char c, bool highlight) {
        // A tab becomes one space, so that one character stays one column and one flag.
        text += c == '\t' ? ' ' : c;
        highlighted.push_back(highlight);
    }
};

// The line is kept because a target can be checked only after the last topic is read: a link may
// point forward.
struct Link {
    std::string topic;
    int line;
};

// Resolves the markup of `source`. Never fails: a mark that does not close is
// shown as it stands, and the first such fault is told in `fault`.
StyledText ResolveMarkup(const std::string& source, std::vector<std::string>* links,
                         std::string& fault) {
    StyledText shown;
    bool highlight = false;
    auto noteFault = [&fault](const char* what) {
        if (fault.empty()) fault = what;
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const bool doubled = i + 1 < source.size() && source[i + 1] == c;
        // Doubled marks are tested before single ones, so "a##b" shows "a#b" and toggles nothing.
        // It also means a link's text below is never empty.
        if ((c == '#' || c == '~' || c == '@') && doubled) {
            shown.Add(c, highlight);
            ++i;
        } else if (c == '#') {
            highlight = !highlight;
        } else if (c == '~') {
            // Text up to the next '~' is taken as written; doubled marks inside it are not
            // reduced.
            const std::size_t textEnd = source.find('~', i + 1);
            if (textEnd == std::string::npos) {
                noteFault("a link must close on its line: ~text~@Topic@");
                shown.Add(c, highlight);
                continue;
            }
            // In "~Go~@Main@" textEnd is 3 and topicEnd is 9, so the topic is the 4 characters
            // from 5, "Main". A start past the end of `source` just finds nothing.
            const std::size_t topicEnd = source.find('@', textEnd + 2);
            if (textEnd + 1 >= source.size() || source[textEnd + 1] != '@' ||
                topicEnd == std::string::npos || topicEnd == textEnd + 2) {
                noteFault("a link's text must be followed by @Topic@");
                shown.Add(c, highlight);
                continue;
            }
            for (std::size_t k = i + 1; k < textEnd; ++k) shown.Add(source[k], highlight);
            if (links) links->push_back(source.substr(textEnd + 2, topicEnd - textEnd - 2));
            // The loop's own step then moves past the closing '@'.
            i = topicEnd;
        } else {
            shown.Add(c, highlight);
        }
    }
    // The state starts afresh with each call, so a highlight cannot run over from one checked line
    // into the next.
    if (highlight) noteFault("a highlight must close on its line: #text#");
    return shown;
}

HelpFileError MakeError(const std::string& file, int line, const std::string& what) {
    return HelpFileError{file, line, what};
}

// Checks the markup of one line and notes its links.
bool CheckLine(const std::string& line, int lineNumber, const std::string& name,
               std::vector<Link>& links, HelpFileError& error) {
    std::vector<std::string> targets;
    std::string fault;
    ResolveMarkup(line, &targets, fault);
    if (!fault.empty()) {
        error = MakeError(name, lineNumber, fault);
        return false;
    }
    for (std::string& target : targets) links.push_back(Link{std::move(target), lineNumber});
    return true;
}

// Called when a topic ends, at the next '@' line or at the end of the text; blank lines between
// paragraphs stay.
void DropTrailingBlankLines(HelpTopic& topic) {
    while (!topic.body.empty() && IsBlankLine(topic.body.back())) topic.body.pop_back();
}

// Appends `paragraph` wrapped at blanks into lines of `width` columns, each
// indented by `indent`; a word longer than a line is cut.
void Wrap(const StyledText& paragraph, std::size_t indent, int width,
          std::vector<std::string>& lines, std::vector<std::vector<bool>>& highlighted) {
    const std::string& text = paragraph.text;
    // Without a width the room is unlimited, so the cutting branch below is not entered.
    std::size_t room = SIZE_MAX;
    if (width > 0) {
        // Keep at least one column for the text, however deep the indent.
        indent = std::min(indent, static_cast<std::size_t>(width) - 1);
        // At least 1: width 10 with indent 15 gives indent 9 and room 1. With no room a long word
        // would be cut at its own start and the loop would not advance.
        room = static_cast<std::size_t>(width) - indent;
    }
    // From here on `start` stands on a non-blank character; a text of blanks alone gives no line.
    std::size_t start = LeadingBlanks(text);
    while (start < text.size()) {
        std::size_t end = text.size();
        std::size_t next = end;
        if (end - start > room) {
            // The search includes the column just past the room, so a word that fills it exactly
            // still fits: "one two three" with room 7 breaks at 7 into "one two" and "three". A
            // blank found before `start` belongs to an earlier line and does not count.
            const std::size_t blank = text.find_last_of(" \t", start + room);
            if (blank != std::string::npos && blank > start) {
                end = blank;
                next = blank;
            } else {
                // No blank to break at: "abcdefgh" with room 3 gives "abc", "def", "gh".
                end = start + room;
                next = end;
            }
        }
        while (end > start && IsBlank(text[end - 1])) --end;
        lines.push_back(std::string(indent, ' ') + text.substr(start, end - start));
        // The indent is part of the line, so the mask needs unlit columns for it too.
        std::vector<bool> mask(indent, false);
        mask.insert(mask.end(), paragraph.highlighted.begin() + start,
                    paragraph.highlighted.begin() + end);
        highlighted.push_back(std::move(mask));
        start = next;
        while (start < text.size() && IsBlank(text[start])) ++start;
    }
}

// Faults are dropped here: ParseHelpText has already refused them, and a broken mark would simply
// be shown.
void RenderParagraph(const std::string& source, std::size_t indent, int width,
                     std::vector<std::string>& lines, std::vector<std::vector<bool>>& highlighted) {
    std::string fault;
    Wrap(ResolveMarkup(source, nullptr, fault), indent, width, lines, highlighted);
}

}  // namespace

bool ParseHelpText(const std::string& text, const std::string& name, HelpFile& out,
                   HelpFileError& error, FileDialect dialect) {
    const std::vector<std::string> lines =
        SplitLines(ReadsUnicode(dialect) ? DecodeUnicodeFile(text, dialect) : text);
    LanguageLine header;
    if (!FindLanguageLine(lines, name, header, error)) return false;

    // Filled apart from `out`, which keeps its old content when parsing fails.
    HelpFile parsed;
    parsed.language = header.language;
    parsed.languageNative = header.languageNative;
    // Points into the map, whose elements stay in place while later topics are added.
    HelpTopic* topic = nullptr;
    bool inHeader = false;
    std::vector<Link> links;
    for (std::size_t i = header.index + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineNumber = static_cast<int>(i) + 1;
        if (!line.empty() && line[0] == '@') {
            const std::string topicName = TrimTrailingBlanks(line.substr(1));
            if (topicName.empty()) {
                error = MakeError(name, lineNumber, "a topic needs a name: @Name");
                return false;
            }
            // emplace adds nothing when the name exists, which is how a duplicate shows.
            if (!parsed.topics.emplace(topicName, HelpTopic{}).second) {
                error = MakeError(name, lineNumber, "topic " + topicName + " is there twice");
                return false;
            }
            if (topic) DropTrailingBlankLines(*topic);
            topic = &parsed.topics[topicName];
            inHeader = true;
            continue;
        }
        if (!topic) {
            // The blank test comes first, so line[0] is not read from an empty line. An unknown
            // directive leaves contentsTitle as it was.
            if (IsBlankLine(line) || line[0] == '.') {
                ReadDirective(line, "PluginContents", parsed.contentsTitle);
                continue;
            }
            error = MakeError(name, lineNumber, "text before the first topic");
            return false;
        }
        if (!CheckLine(line, lineNumber, name, links, error)) return false;
        // Once a line without '$' is met this stays false until the next topic, so a later '$'
        // line is body text with its '$' kept.
        inHeader = inHeader && !line.empty() && line[0] == '$';
        if (inHeader) {
            topic->header.push_back(line.substr(1 + LeadingBlanks(line.substr(1))));
        } else {
            topic->body.push_back(line);
        }
    }
    if (topic) DropTrailingBlankLines(*topic);

    for (const Link& link : links) {
        if (parsed.topics.count(link.topic) == 0) {
            error = MakeError(name, link.line, "link to a missing topic " + link.topic);
            return false;
        }
    }
    out = std::move(parsed);
    return true;
}

bool ParseHelpFile(const std::string& path, HelpFile& out, HelpFileError& error,
                   FileDialect dialect) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = MakeError(path, 0, "cannot read the file");
        return false;
    }
    return ParseHelpText(text, path, out, error, dialect);
}

std::vector<std::string> RenderTopic(const HelpFile& help, const std::string& topic, int width) {
    std::vector<std::vector<bool>> highlighted;
    return RenderTopic(help, topic, width, highlighted);
}

std::vector<std::string> RenderTopic(const HelpFile& help, const std::string& topic, int width,
                                     std::vector<std::vector<bool>>& highlighted) {
    std::vector<std::string> lines;
    highlighted.clear();
    const auto found = help.topics.find(topic);
    if (found == help.topics.end()) return lines;

    // Header lines are wrapped one by one and never joined.
    for (const std::string& line : found->second.header) {
        RenderParagraph(line, 0, width, lines, highlighted);
    }
    std::string paragraph;
    std::size_t indent = 0;
    bool open = false;
    // `open` tells whether a paragraph is waiting; its text is held back until it is known that no
    // continuation follows.
    auto finish = [&]() {
        if (open) RenderParagraph(paragraph, indent, width, lines, highlighted);
        open = false;
    };
    for (const std::string& line : found->second.body) {
        if (IsBlankLine(line)) {
            finish();
            lines.emplace_back();
            highlighted.emplace_back();
        } else if (open && IsBlank(line[0])) {
            // The single space replaces the line break and the blanks around it. It also keeps a
            // '#' ending one line from pairing with a '#' starting the next into "##".
            paragraph = TrimTrailingBlanks(paragraph) + ' ' + line.substr(LeadingBlanks(line));
        } else {
            finish();
            // Only the first line sets the indent: "  Item one" followed by " more" gives "Item
            // one more", indented by 2.
            indent = LeadingBlanks(line);
            paragraph = line.substr(indent);
            open = true;
        }
    }
    // The last paragraph has no blank line after it to end it.
    finish();
    return lines;
}

}  // namespace hostsim

// The message and help files shipped beside the plugin, read as the host
// reads them, and held to what the menu and the dialog have room for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "HelpFile.hpp"
#include "MessageFile.hpp"

namespace {

using hostsim::Describe;

enum MessageNumber {
    MsgTitle,
    MsgToggleWhileOff,
    MsgToggleWhileOn,
    MsgColorEntry,
    MsgColorLabel,
    MsgAccept,
    MsgCancel,
    MessageCount
};

// The Cyrillic of a UTF-8 text in CP866, the console code page of the
// Russian files; ASCII stays as it is.
std::string ToCp866(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80 || i + 1 == utf8.size()) {
            out += static_cast<char>(c);
            continue;
        }
        const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        unsigned byte = '?';
        if (code >= 0x410 && code <= 0x43F) byte = 0x80 + (code - 0x410);  // А..п
        if (code >= 0x440 && code <= 0x44F) byte = 0xE0 + (code - 0x440);  // р..я
        if (code == 0x401) byte = 0xF0;                                    // Ё
        if (code == 0x451) byte = 0xF1;                                    // ё
        out += static_cast<char>(byte);
    }
    return out;
}

bool IsCp866Letter(unsigned char c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); }

unsigned char FoldCase(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 0xA0 && c <= 0xAF) return static_cast<unsigned char>(c - 0x20);  // а..п
    if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 0x50);  // р..я
    if (c == 0xF1) return 0xF0;
    return c;
}

// The letter after the single '&' of a menu text ("&&" shows an '&'), and
// how many such hot-key marks the text has.
struct HotKey {
    unsigned char letter = 0;
    int marks = 0;
};

HotKey FindHotKey(const std::string& text) {
    HotKey key;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') {
            if (key.marks++ == 0) key.letter = static_cast<unsigned char>(text[i + 1]);
        }
        ++i;
    }
    return key;
}

// Cells the host draws for a text: a hot-key mark takes none.
int Width(const std::string& text) {
    int marks = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            ++marks;
            ++i;
        }
    }
    return static_cast<int>(text.size()) - marks;
}

std::string WithoutHotKey(const std::string& text) {
    const std::size_t mark = text.find('&');
    return mark == std::string::npos ? text : text.substr(0, mark) + text.substr(mark + 1);
}

// Whether `text` has `number`, blanks, then `name` as a word of its own, as
// in a row of the color table.
bool ListsColor(const std::string& text, int number, const std::string& name) {
    const std::string digits = std::to_string(number);
    auto isWordByte = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u >= 0x80;
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const std::size_t after = at + name.size();
        if (after < text.size() && isWordByte(text[after])) continue;
        std::size_t before = at;
        while (before > 0 && text[before - 1] == ' ') --before;
        if (before == at || before < digits.size()) continue;
        const std::size_t start = before - digits.size();
        if (text.compare(start, digits.size(), digits) != 0) continue;
        if (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') continue;
        return true;
    }
    return false;
}

std::string SourceFile(const std::string& name) {
    return std::string(QUORVANTEL_SOURCE_DIR) + "/plugin/ansi/" + name;
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(hostsim::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

struct Language {
    const char* name;
    const char* native;  // UTF-8 here; the files hold every text in CP866
    const char* messages;
    const char* help;
    bool cyrillic;
    std::array<const char*, 15> colors;  // palette numbers 1 to 15
};

const Language kLanguages[] = {
    {"English",
     "English",
     "QuorvantelEng.lng",
     "QuorvantelEng.hlf",
     false,
     {"blue", "green", "cyan", "red", "magenta", "brown", "light gray", "dark gray", "light blue",
      "light green", "light cyan", "light red", "light magenta", "yellow", "white"}},
    {"Russian",
     "Русский",
     "QuorvantelRus.lng",
     "QuorvantelRus.hlf",
     true,
     {"синий", "зелёный", "бирюзовый", "красный", "пурпурный", "коричневый", "светло-серый",
      "тёмно-серый", "светло-синий", "светло-зелёный", "светло-бирюзовый", "светло-красный",
      "светло-пурпурный", "жёлтый", "белый"}},
};

// Names the case in test output by its language.
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

class PluginFilesTest : public testing::TestWithParam<Language> {
  protected:
    const Language& Lang() const { return GetParam(); }

    hostsim::MessageFile Messages() const {
        hostsim::MessageFile file;
        hostsim::MessageFileError error;
        EXPECT_TRUE(hostsim::ParseMessageFile(SourceFile(Lang().messages), file, error))
            << Describe(error);
        return file;
    }

    hostsim::HelpFile Help() const {
        hostsim::HelpFile help;
        hostsim::HelpFileError error;
        EXPECT_TRUE(hostsim::ParseHelpFile(SourceFile(Lang().help), help, error))
            << Describe(error);
        return help;
    }

    // The Contents topic as one text, lines unwrapped.
    std::string ContentsText() const {
        std::string text;
        for (const std::string& line : hostsim::RenderTopic(Help(), "Contents", 0)) {
            text += line + "\n";
        }
        return text;
    }
};

TEST_P(PluginFilesTest, MessageFileHoldsTheSevenMessagesInTheirRoles) {
    const hostsim::MessageFile file = Messages();
    EXPECT_EQ(file.language, Lang().name);
    EXPECT_EQ(file.languageNative, ToCp866(Lang().native));
    ASSERT_EQ(file.messages.size(), std::size_t{MessageCount});
    for (const std::string& message : file.messages) {
        EXPECT_FALSE(message.empty());
        // Nothing left untranslated.
        const bool cyrillic = std::any_of(message.begin(), message.end(), [](char c) {
            return IsCp866Letter(static_cast<unsigned char>(c));
        });
        EXPECT_EQ(cyrillic, Lang().cyrillic) << message;
    }

    // Menu entries carry one hot key each; what the frame and dialog show, none.
    for (int number : {MsgToggleWhileOff, MsgToggleWhileOn, MsgColorEntry}) {
        EXPECT_EQ(FindHotKey(file.messages[number]).marks, 1) << file.messages[number];
    }
    for (int number : {MsgTitle, MsgColorLabel}) {
        EXPECT_EQ(file.messages[number].find('&'), std::string::npos) << file.messages[number];
    }
    EXPECT_NE(file.messages[MsgToggleWhileOff], file.messages[MsgToggleWhileOn]);
    // The color entry opens a dialog; the label tells the range the field takes.
    EXPECT_EQ(file.messages[MsgColorEntry].substr(file.messages[MsgColorEntry].size() - 3), "...");
    EXPECT_NE(file.messages[MsgColorLabel].find("1-15"), std::string::npos);
}

TEST_P(PluginFilesTest, MenuEntriesHaveDistinctHotKeysInBothStates) {
    const hostsim::MessageFile file = Messages();
    ASSERT_EQ(file.messages.size(), std::size_t{MessageCount});
    const HotKey color = FindHotKey(file.messages[MsgColorEntry]);
    for (int toggle : {MsgToggleWhileOff, MsgToggleWhileOn}) {
        const HotKey key = FindHotKey(file.messages[toggle]);
        ASSERT_NE(key.letter, 0) << file.messages[toggle];
        EXPECT_NE(FoldCase(key.letter), FoldCase(color.letter))
            << file.messages[MsgColorEntry] << " / " << file.messages[toggle];
    }
}

TEST_P(PluginFilesTest, DialogTextsFitTheFrame) {
    const hostsim::MessageFile file = Messages();
    ASSERT_EQ(file.messages.size(), std::size_t{MessageCount});
    // The frame runs from column 3 to 35: its title is drawn inside the top
    // border, the label starts at column 8 and must end by column 34.
    EXPECT_LE(Width(file.messages[MsgTitle]), 28) << file.messages[MsgTitle];
    EXPECT_LE(Width(file.messages[MsgColorLabel]), 27) << file.messages[MsgColorLabel];
    // Both buttons as "[ text ]", one blank between, within columns 4 to 34.
    const int buttons =
        Width(file.messages[MsgAccept]) + 4 + 1 + Width(file.messages[MsgCancel]) + 4;
    EXPECT_LE(buttons, 31) << file.messages[MsgAccept] << " / " << file.messages[MsgCancel];
}

TEST_P(PluginFilesTest, FilesAreConsoleTextWithCrLf) {
    for (const char* name : {Lang().messages, Lang().help}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(SourceFile(name));
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        int letters = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
            } else if (c == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
            } else if (c >= 0x80) {
                // Only letters: no box drawing, which is where the lead bytes of
                // UTF-8 Cyrillic (D0, D1) and of Latin-1 signs (C2, C3) fall.
                EXPECT_TRUE(Lang().cyrillic && IsCp866Letter(c))
                    << "byte " << std::hex << unsigned(c) << " at " << std::dec << i;
                ++letters;
                // E2 80 leads UTF-8 dashes, quotes and the ellipsis; in CP866
                // it would be a small letter before a capital inside a word.
                EXPECT_FALSE(c == 0xE2 && i + 1 < bytes.size() &&
                             static_cast<unsigned char>(bytes[i + 1]) == 0x80)
                    << "UTF-8 punctuation at " << i;
            } else {
                EXPECT_GE(c, 0x20) << "control byte at " << i;
            }
        }
        if (Lang().cyrillic) {
            EXPECT_GT(letters, 0);
        }
    }
}

TEST_P(PluginFilesTest, HelpHasTheContentsTopicUnderThePluginTitle) {
    const hostsim::HelpFile help = Help();
    EXPECT_EQ(help.language, Lang().name);
    EXPECT_EQ(help.languageNative, ToCp866(Lang().native));
    ASSERT_EQ(help.topics.count("Contents"), 1u);
    const hostsim::MessageFile file = Messages();
    ASSERT_EQ(file.messages.size(), std::size_t{MessageCount});
    EXPECT_EQ(help.contentsTitle, file.messages[MsgTitle]);
    EXPECT_EQ(help.topics.at("Contents").header,
              std::vector<std::string>{"#" + file.messages[MsgTitle] + "#"});
}

TEST_P(PluginFilesTest, HelpLinesFitTheWindow) {
    const std::vector<std::string> lines = hostsim::SplitLines(ReadBytes(SourceFile(Lang().help)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 78u) << Lang().help << ':' << i + 1;
    }
}

TEST_P(PluginFilesTest, HelpNamesWhatTheUserSees) {
    const std::string text = ContentsText();
    const hostsim::MessageFile file = Messages();
    ASSERT_EQ(file.messages.size(), std::size_t{MessageCount});
    for (int number : {MsgToggleWhileOff, MsgToggleWhileOn, MsgColorEntry, MsgAccept, MsgCancel}) {
        const std::string shown = WithoutHotKey(file.messages[number]);
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    }
    // Where the settings are, in the registry's own words.
    for (const char* word : {"HKEY_CURRENT_USER", "\\Quorvantel", "Enable", "Color"}) {
        EXPECT_NE(text.find(word), std::string::npos) << word;
    }
}

TEST_P(PluginFilesTest, HelpListsEveryColorByItsNumber) {
    const std::string text = ContentsText();
    for (int number = 1; number <= 15; ++number) {
        const std::string name = ToCp866(Lang().colors[number - 1]);
        EXPECT_TRUE(ListsColor(text, number, name)) << number << ' ' << Lang().colors[number - 1];
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PluginFilesTest, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

// Each edition's help in both languages: read as its host reads it, the same
// topics in each, and every topic reached by a link from Contents.
TEST(PluginFolderTest, EveryEditionsHelpReachesEachTopicFromContents) {
    struct Case {
        const char* folder;
        hostsim::FileDialect dialect;
    } cases[] = {
        {"ansi", hostsim::FileDialect::Ansi},
        {"unicode", hostsim::FileDialect::Unicode},
        {"far2l", hostsim::FileDialect::Far2l},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> topicsByLanguage;
        for (const char* name : {"QuorvantelEng.hlf", "QuorvantelRus.hlf"}) {
            const std::string path =
                std::string(QUORVANTEL_SOURCE_DIR) + "/plugin/" + c.folder + "/" + name;
            SCOPED_TRACE(path);
            hostsim::HelpFile help;
            hostsim::HelpFileError error;
            ASSERT_TRUE(hostsim::ParseHelpFile(path, help, error, c.dialect)) << Describe(error);
            ASSERT_EQ(help.topics.count("Contents"), 1u);
            std::string contents;
            for (const std::string& line : help.topics.at("Contents").body) contents += line;
            std::vector<std::string> names;
            for (const auto& topic : help.topics) {
                names.push_back(topic.first);
                if (topic.first == "Contents") continue;
                EXPECT_NE(contents.find("~@" + topic.first + "@"), std::string::npos)
                    << "no link to " << topic.first;
            }
            topicsByLanguage.push_back(names);
        }
        EXPECT_EQ(topicsByLanguage.front(), topicsByLanguage.back()) << c.folder;
    }
}

TEST(PluginFolderTest, HostFindsEachLanguageElseEnglish) {
    const std::string folder = std::string(QUORVANTEL_SOURCE_DIR) + "/plugin/ansi";
    struct Case {
        const char* language;
        const char* file;
    } cases[] = {
        {"English", "QuorvantelEng.lng"},
        {"Russian", "QuorvantelRus.lng"},
        {"German", "QuorvantelEng.lng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::string path;
        ASSERT_TRUE(hostsim::FindMessageFile(folder, c.language, path));
        EXPECT_EQ(path, folder + "/" + c.file);
    }
}

}  // namespace

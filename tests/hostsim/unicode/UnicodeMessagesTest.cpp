// GetMsg of the Unicode personality: the plugin's .lng beside the library, in
// UTF-8 or UTF-16, the language chosen as the host chooses it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "MessageFile.hpp"
#include "ProbeHost.hpp"
#include "ScratchFolder.hpp"
#include "Utf.hpp"

namespace {

using probe_test::ProbeFixture;
using testing::HasSubstr;

const std::string kBom = "\xEF\xBB\xBF";

class UnicodeMessagesTest : public ProbeFixture {
  protected:
    // The probe copied into a folder with these files beside it, and loaded.
    // Each start in a folder of its own: a library still loaded cannot be
    // replaced under Windows.
    void StartBeside(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::string& language = "English") {
        // Counting up first makes the first folder start1/ and the next start2/, so a second call
        // in one test does not meet the files of the first.
        const std::string folder = "start" + std::to_string(++starts_) + "/";
        std::filesystem::create_directories(scratch.Path(folder));
        // Takes the extension with its dot from the probe's own path, so a path ending in .so
        // gives ProbeW.so. The path must have a dot: without one, substr throws.
        const std::string copy = scratch.Path(folder + "ProbeW" + path.substr(path.rfind('.')));
        std::filesystem::copy_file(path, copy);
        for (const auto& file : files) scratch.Write(folder + file.first, file.second);
        Hold(copy);
        hostsim::UnicodeHostOptions options;
        options.language = language;
        Start(options);
    }
    std::string Message(intptr_t number) {
        return hostsim::ToUtf8(Services().GetMsg(&kProbeGuid, number));
    }
    testing_support::ScratchFolder scratch;
    int starts_ = 0;
};

// Messages are numbered from 0 after the .Language line, so 0 is "Line end marks", 1 is "Second"
// and 2 does not exist.
const std::pair<std::string, std::string> kEnglish{
    "ProbeEng.lng", kBom + ".Language=English,English\r\n\"Line end marks\"\r\n\"Second\"\r\n"};
const std::pair<std::string, std::string> kRussian{
    "ProbeRus.lng",
    kBom + ".Language=Russian,Russian (Русский)\r\n\"Метки концов строк\"\r\n\"Второе\"\r\n"};

TEST_F(UnicodeMessagesTest, LanguageAskedForElseEnglishElseTheLastFileRead) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        const char* language;
        const char* first;
    } cases[] = {
        {{kEnglish, kRussian}, "Russian", "Метки концов строк"},
        {{kEnglish, kRussian}, "russian", "Метки концов строк"},
        {{kEnglish, kRussian}, "German", "Line end marks"},
        {{kRussian}, "German", "Метки концов строк"},
    };
    // The second row shows that case does not matter in the language name. German has no file:
    // with both files English is taken, with the Russian one alone that one is. None of these
    // fallbacks counts as a problem.
    for (const Case& c : cases) {
        StartBeside(c.files, c.language);
        EXPECT_EQ(Message(0), c.first) << c.language;
        EXPECT_TRUE(Host().Problems().empty()) << c.language;
    }
}

TEST_F(UnicodeMessagesTest, EscapesAndLeadingBlanksAreReadAsTheHostReadsThem) {
    StartBeside({{"ProbeEng.lng", kBom + ".Language=English,English\n"
                                         "// a comment\n"
                                         "  \"indented\"\n"
                                         "\"a \\\"quote\\\" and \"\"another\"\"\"\n"
                                         "\"tab\\there\\\\ \\r\\b\"\n"}});
    // Neither the .Language line nor the // comment takes a number, so the indented line is
    // message 0.
    EXPECT_EQ(Message(0), "indented");
    // A quote inside a text may be written with a backslash or doubled. Of the three quotes that
    // end this line, the first two are one character and the third closes the text.
    EXPECT_EQ(Message(1), "a \"quote\" and \"another\"");
    EXPECT_EQ(Message(2), "tab\there\\ \r\b");
}

TEST_F(UnicodeMessagesTest, UnicodeByteOrderMarksChooseTheEncoding) {
    const std::u16string text = u".Language=English,English\r\n\"Größe\"\r\n";
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    // Each unit is split into two bytes, the low one first for the little-endian text: ß is
    // 0x00DF, which gives DF 00 there and 00 DF in the big-endian text.
    for (char16_t unit : text) {
        little += char(unit & 0xFF);
        little += char(unit >> 8);
        big += char(unit >> 8);
        big += char(unit & 0xFF);
    }
    // The last of the four has no mark and is read as UTF-8.
    for (const std::string& bytes :
         {little, big, kBom + hostsim::ToUtf8(text), hostsim::ToUtf8(text)}) {
        StartBeside({{"ProbeEng.lng", bytes}});
        EXPECT_EQ(Message(0), "Größe");
    }
}

TEST_F(UnicodeMessagesTest, MissingMessageIsEmptyAndReported) {
    StartBeside({kEnglish});
    EXPECT_EQ(Message(2), "");
    EXPECT_EQ(Message(-1), "");
    ASSERT_EQ(Host().Problems().size(), 2u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("no message 2"));
    EXPECT_THAT(Host().Problems()[0], HasSubstr("ProbeEng.lng"));
}

TEST_F(UnicodeMessagesTest, NoMessageFileGivesEmptyTexts) {
    StartBeside({});
    EXPECT_EQ(Message(0), "");
    EXPECT_EQ(Host().MessageFile(), "");
    // Having no .lng file at all is accepted silently, unlike a number missing from a file that
    // was read.
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(UnicodeMessagesTest, AnotherPluginsGuidGetsNothing) {
    StartBeside({kEnglish});
    EXPECT_EQ(hostsim::ToUtf8(Services().GetMsg(&probe_test::kOtherOwner, 0)), "");
    EXPECT_EQ(hostsim::ToUtf8(Services().GetMsg(nullptr, 0)), "");
    EXPECT_EQ(Host().Problems().size(), 2u);
    // Refused calls are recorded too. The missing plugin id in the second record tells the null
    // GUID apart from a foreign one.
    const std::vector<hostsim::UnicodeCall> calls = Host().Record().Of(hostsim::Service::GetMsg);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].hasPluginId);
}

TEST_F(UnicodeMessagesTest, ByteOrderMarkOfTheUnicodeHostIsNoLanguageLineForThe1xHost) {
    hostsim::MessageFile file;
    hostsim::MessageFileError error;
    EXPECT_TRUE(hostsim::ParseMessageText(kEnglish.second, "e.lng", file, error,
                                          hostsim::FileDialect::Unicode));
    EXPECT_EQ(file.messages.size(), 2u);
    // Without the dialect argument the mark counts as part of the first line, which then does not
    // begin with .Language, and the parse fails.
    EXPECT_FALSE(hostsim::ParseMessageText(kEnglish.second, "e.lng", file, error));
}

}  // namespace

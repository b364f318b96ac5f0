// Reading the host's message files: which lines become messages, and where a
// damaged file is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "MessageFile.hpp"

namespace {

namespace fs = std::filesystem;
using hostsim::Describe;
using hostsim::FindMessageFile;
using hostsim::MessageFile;
using hostsim::MessageFileError;
using hostsim::ParseMessageFile;
using hostsim::ParseMessageText;

// The check is non-fatal, since a function with a return value cannot use a fatal one; after a
// failure the tests go on with what file then holds.
MessageFile ParseGood(const std::string& text) {
    MessageFile file;
    MessageFileError error;
    EXPECT_TRUE(ParseMessageText(text, "test.lng", file, error)) << Describe(error);
    return file;
}

// A quote in the first column makes a line a message. Comments, options and the indented line are
// skipped without taking a number, while the empty pair of quotes does count. This matters because
// callers find a message by its position.
TEST(MessageFileTest, MessagesAreTheQuotedLinesInOrder) {
    MessageFile file = ParseGood(
        "\n"
        "  \n"
        ".Language=German,Deutsch\n"
        "// a comment\n"
        "\"first\"\n"
        "\n"
        ".Options anything\n"
        "  \"indented, so not a message\"\n"
        "\"second\"\n"
        "\"\"\n");
    EXPECT_EQ(file.language, "German");
    EXPECT_EQ(file.languageNative, "Deutsch");
    EXPECT_EQ(file.messages, (std::vector<std::string>{"first", "second", ""}));
}

TEST(MessageFileTest, LineEndsAndBlanksAfterTheClosingQuoteDoNotShow) {
    // The blank inside the quotes of "one " is part of the message and has to stay, while blanks,
    // tabs and CR behind the closing quote go. The same two messages must result from each form of
    // line end.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"LF", ".Language=English,English\n\"one \"\n\"two\"\n"},
        {"CRLF", ".Language=English,English\r\n\"one \"\r\n\"two\"\r\n"},
        {"no end at the last line", ".Language=English,English\r\n\"one \"\r\n\"two\""},
        {"blanks after the quote", ".Language=English,English \t\r\n\"one \" \t\r\n\"two\"  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageFile file = ParseGood(c.text);
        EXPECT_EQ(file.languageNative, "English");
        EXPECT_EQ(file.messages, (std::vector<std::string>{"one ", "two"}));
    }
}

TEST(MessageFileTest, EscapesAreResolved) {
    // The first column is a raw string, exactly as the file has it; the second is an ordinary
    // literal. In the fifth case the two backslashes form one pair, so the quote after them closes
    // the message. In the last case the third backslash belongs to the quote behind it.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {R"("a\nb")", "a\nb"},
        {R"("tab\there")", "tab\there"},
        {R"("back\\slash")", "back\\slash"},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("\\")", "\\"},
        {R"("\\\"")", "\\\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MessageFile file = ParseGood(std::string(".Language=English,English\n") + c.line + "\n");
        ASSERT_EQ(file.messages.size(), 1u);
        EXPECT_EQ(file.messages[0], c.message);
    }
}

TEST(MessageFileTest, DamageIsReportedAtItsLine) {
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* what;
    } cases[] = {
        {"empty file", "", 0, ".Language"},
        {"blank lines only", "\n \r\n", 0, ".Language"},
        {"message before the language", "\"x\"\n.Language=English,English\n", 1, ".Language"},
        {"language without native name", "\n\n.Language=English\n", 3, ".Language"},
        {"empty native name", ".Language=English,\n", 1, ".Language"},
        {"empty name", ".Language=,English\n", 1, ".Language"},
        {"unclosed message", ".Language=English,English\n\"ok\"\n\"open\n", 3, "end"},
        {"closing quote escaped", ".Language=English,English\n\"open\\\"\n", 2, "end"},
        {"lone quote", ".Language=English,English\n\"\n", 2, "end"},
        {"bare quote inside", ".Language=English,English\n\"a\"b\"\n", 2, "inside"},
        {"text after the message", ".Language=English,English\n\"a\" b\n", 2, "inside"},
        {"unknown escape", ".Language=English,English\n\"a\\qb\"\n", 2, "\\q"},
        {"counted over CRLF", ".Language=English,English\r\n\"ok\"\r\n\r\n\"a\\x\"\r\n", 4, "\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageFile file;
        // This entry stands for an earlier, successful read and is compared again after the
        // failure.
        file.messages = {"kept"};
        MessageFileError error;
        ASSERT_FALSE(ParseMessageText(c.text, "bad.lng", file, error));
        EXPECT_EQ(error.file, "bad.lng");
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
        // A damaged file leaves what was read before untouched.
        EXPECT_EQ(file.messages, std::vector<std::string>{"kept"});
    }
}

TEST(MessageFileTest, DescribeNamesFileAndLine) {
    // The form is file, line and text with colons between them; the backslash of the escape
    // appears as it stands in the file.
    EXPECT_EQ(Describe(MessageFileError{"QuorvantelEng.lng", 3, "unknown escape \\q"}),
              "QuorvantelEng.lng:3: unknown escape \\q");
}

TEST(MessageFileTest, MissingFileIsReportedAtLineZero) {
    MessageFile file;
    MessageFileError error;
    EXPECT_FALSE(ParseMessageFile("no-such-folder/none.lng", file, error));
    EXPECT_EQ(error.file, "no-such-folder/none.lng");
    EXPECT_EQ(error.line, 0);
    // The reason cannot be compared word for word here, but there has to be one.
    EXPECT_FALSE(error.what.empty());
}

// A folder of its own for each test, removed afterwards.
class MessageFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        // The name of the running test and a random number make up the folder's name, so that
        // tests running at the same time, or a folder left by an earlier run, do not get in each
        // other's way.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder_ = fs::temp_directory_path() /
                  ("quorvantel-" + test + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps LF and CRLF as the test wrote them on every platform. The stream
        // closes when the method returns, so the text is in the file before a test reads it.
        std::ofstream file(folder_ / name, std::ios::binary);
        file << text;
    }
    std::string Folder() const { return folder_.string(); }
    // The file name of what FindMessageFile chose, or "" when it chose none.
    std::string Chosen(const std::string& language) const {
        // An empty result cannot be mistaken for a file, since a chosen path ends in a name.
        // Comparing just that name keeps the random folder out of the expectations.
        std::string path;
        if (!FindMessageFile(Folder(), language, path)) return "";
        return fs::path(path).filename().string();
    }

  private:
    fs::path folder_;
};

TEST_F(MessageFolderTest, ParsesAFileFromDisk) {
    // The doubled backslash puts a backslash and a t into the file, and the parser then makes a
    // tab of them.
    Write("PlugEng.lng", ".Language=English,English\r\n\r\n\"First\"\r\n\"Second\\tone\"\r\n");
    MessageFile file;
    MessageFileError error;
    ASSERT_TRUE(ParseMessageFile(Folder() + "/PlugEng.lng", file, error)) << Describe(error);
    EXPECT_EQ(file.language, "English");
    EXPECT_EQ(file.messages, (std::vector<std::string>{"First", "Second\tone"}));
}

TEST_F(MessageFolderTest, ChoosesTheLanguageElseEnglish) {
    // The German file has an upper-case extension and an empty line before its language, and must
    // still be found. The Spanish and Polish files each have a wrong extension, and Broken.lng has
    // a message before its language line. These languages therefore fall back to English, as does
    // an empty name. "rUSSIAN" shows that the case of a language does not matter.
    Write("PlugEng.lng", ".Language=English,English\n\"Yes\"\n");
    Write("PlugRus.lng", ".Language=Russian,Russkij\n\"Da\"\n");
    Write("PlugGer.LNG", "\n.Language=German,Deutsch\n\"Ja\"\n");
    Write("PlugSpa.hlf", ".Language=Spanish,Espanol\n@Contents\n");
    Write("PlugPol.lng.txt", ".Language=Polish,Polski\n\"Tak\"\n");
    Write("Broken.lng", "\"Polish\"\n.Language=Polish,Polski\n");
    struct Case {
        const char* language;
        const char* chosen;
    } cases[] = {
        {"Russian", "PlugRus.lng"}, {"rUSSIAN", "PlugRus.lng"}, {"German", "PlugGer.LNG"},
        {"English", "PlugEng.lng"}, {"Spanish", "PlugEng.lng"}, {"Polish", "PlugEng.lng"},
        {"", "PlugEng.lng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(Chosen(c.language), c.chosen);
    }
}

TEST_F(MessageFolderTest, ChosenPathCanBeParsed) {
    Write("PlugRus.lng", ".Language=Russian,Russkij\n\"Da\"\n");
    std::string path;
    // The path has to include the folder, because it is handed to the parser as it is.
    ASSERT_TRUE(FindMessageFile(Folder(), "russian", path));
    MessageFile file;
    MessageFileError error;
    ASSERT_TRUE(ParseMessageFile(path, file, error)) << Describe(error);
    EXPECT_EQ(file.messages, std::vector<std::string>{"Da"});
}

TEST_F(MessageFolderTest, NothingChosenWithoutMatchOrEnglish) {
    Write("PlugRus.lng", ".Language=Russian,Russkij\n\"Da\"\n");
    // With no English file there is nothing to fall back on, and the Russian one must not be taken
    // in its place. The next check shows that this file can be found when asked for.
    EXPECT_EQ(Chosen("German"), "");
    EXPECT_EQ(Chosen("Russian"), "PlugRus.lng");

    // The caller's string is set on success alone, so a default kept in it would survive a folder
    // that does not exist.
    std::string path = "untouched";
    EXPECT_FALSE(FindMessageFile(Folder() + "/no-such-folder", "English", path));
    EXPECT_EQ(path, "untouched");
}

}  // namespace

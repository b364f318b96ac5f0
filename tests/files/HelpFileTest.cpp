// Reading the host's help files and turning a topic into display lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HelpFile.hpp"

namespace {

using hostsim::Describe;
using hostsim::HelpFile;
using hostsim::HelpFileError;
using hostsim::ParseHelpFile;
using hostsim::ParseHelpText;
using hostsim::RenderTopic;
using Lines = std::vector<std::string>;

// A fatal assertion cannot be used in a function that returns a value. A failed parse is therefore
// recorded with its description, and the caller goes on with what help then holds.
HelpFile ParseGood(const std::string& text) {
    HelpFile help;
    HelpFileError error;
    EXPECT_TRUE(ParseHelpText(text, "test.hlf", help, error)) << Describe(error);
    return help;
}

// A file of one topic "T" with these body lines.
HelpFile WithBody(const Lines& body) {
    // The two lines put in front make the first body line the third line of the text.
    std::string text = ".Language=English,English\n@T\n";
    for (const std::string& line : body) text += line + "\n";
    return ParseGood(text);
}

// '^' under each highlighted column.
std::string Marks(const std::vector<bool>& mask) {
    // Blanks at the end are cut off, so an expected picture needs no padding to the width of its
    // line.
    std::string marks;
    for (bool on : mask) marks += on ? '^' : ' ';
    while (!marks.empty() && marks.back() == ' ') marks.pop_back();
    return marks;
}

// Header lines are the ones with a dollar sign directly below the topic's name; after the first
// body line the sign is plain text, as the third one shows. Blanks after the sign and at the end
// of the title are dropped, and so are empty lines at the end of a topic. The markup stays in
// header and body, since it is resolved when a topic is rendered.
TEST(HelpFileTest, ReadsTitleTopicsHeadersAndBodies) {
    HelpFile help = ParseGood(
        ".Language=English,English\r\n"
        ".PluginContents=Sample plugin  \r\n"
        ".Options anything\r\n"
        "\r\n"
        "@Contents\r\n"
        "$ #Sample#\r\n"
        "$Second header\r\n"
        " First paragraph, #bold# words,\r\n"
        " and a ~link~@Other@.\r\n"
        "$ not a header here\r\n"
        "\r\n"
        "@Other\r\n"
        " Other topic.\r\n"
        "\r\n"
        "\r\n");
    EXPECT_EQ(help.language, "English");
    EXPECT_EQ(help.languageNative, "English");
    EXPECT_EQ(help.contentsTitle, "Sample plugin");
    ASSERT_EQ(help.topics.size(), 2u);
    const hostsim::HelpTopic& contents = help.topics.at("Contents");
    EXPECT_EQ(contents.header, (Lines{"#Sample#", "Second header"}));
    EXPECT_EQ(contents.body, (Lines{" First paragraph, #bold# words,", " and a ~link~@Other@.",
                                    "$ not a header here"}));
    EXPECT_TRUE(help.topics.at("Other").header.empty());
    EXPECT_EQ(help.topics.at("Other").body, Lines{" Other topic."});
}

TEST(HelpFileTest, DamageIsReportedAtItsLine) {
    const std::string head = ".Language=English,English\n";
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* what;
    } cases[] = {
        {"no language line", "@Contents\n", 1, ".Language"},
        {"empty file", "", 0, ".Language"},
        {"text before the first topic", head + "\nSome text\n@A\n", 3, "before"},
        {"topic without a name", head + "@A\n x\n@  \n", 4, "name"},
        {"topic twice", head + "@A\n x\n@B\n@A\n", 5, "twice"},
        {"highlight left open", head + "@A\n #bold\n", 3, "highlight"},
        {"highlight over two lines", head + "@A\n #bold\n more#\n", 3, "highlight"},
        {"highlight open in a header", head + "@A\n$ #Title\n", 3, "highlight"},
        {"link left open", head + "@A\n ~text\n", 3, "link"},
        {"link without topic", head + "@A\n ~text~ more\n", 3, "@Topic@"},
        {"link with empty topic", head + "@A\n ~text~@@\n", 3, "@Topic@"},
        {"link topic left open", head + "@A\n ~text~@A\n", 3, "@Topic@"},
        {"link to a missing topic", head + "@A\n x\n\n see ~B~@B@\n@C\n", 5, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpFile help;
        // The value set here must survive the failure, which shows that nothing is stored in the
        // caller's object before the whole text has passed.
        help.contentsTitle = "kept";
        HelpFileError error;
        ASSERT_FALSE(ParseHelpText(c.text, "bad.hlf", help, error));
        EXPECT_EQ(error.file, "bad.hlf");
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.what.find(c.what), std::string::npos) << error.what;
        EXPECT_EQ(help.contentsTitle, "kept");
    }
}

// A doubled mark stands for the character itself and opens nothing. The link to B comes before
// that topic, so targets can be checked just when all topics are known. The link inside the
// highlight shows that the two may be nested.
TEST(HelpFileTest, DoubledMarksAndLinksToLaterTopicsAreFine) {
    HelpFile help = ParseGood(
        ".Language=English,English\n"
        "@A\n"
        " 50%## of ~~ and a@@b, see ~B~@B@ and #~here~@A@#\n"
        "@B\n");
    EXPECT_EQ(RenderTopic(help, "A", 0), Lines{" 50%# of ~ and a@b, see B and here"});
}

TEST(HelpFileTest, MissingFileIsReportedAtLineZero) {
    HelpFile help;
    HelpFileError error;
    EXPECT_FALSE(ParseHelpFile("no-such-folder/none.hlf", help, error));
    EXPECT_EQ(error.file, "no-such-folder/none.hlf");
    // Real lines count from 1, so 0 is free to mean the file as a whole.
    EXPECT_EQ(error.line, 0);
}

TEST(HelpFileTest, ParagraphsAreJoinedAndWrapped) {
    // A paragraph's indent is repeated on its wrapped lines and counts towards the width. With
    // width 6 and an indent of 1, five columns are left, so the long word is cut into "abcde" and
    // "fghij". With width 3 the indent of 6 shrinks to 2, which leaves one column. Blanks that
    // lead a continued line become a single blank when it is joined.
    struct Case {
        const char* name;
        Lines body;
        int width;
        Lines shown;
    } cases[] = {
        {"blank-led lines join and wrap at a blank",
         {" The first line", "   continues here."},
         20,
         {" The first line", " continues here."}},
        {"a line that fits exactly stays whole", {" abc def"}, 8, {" abc def"}},
        {"width 0 does not wrap",
         {" The first line", " continues here."},
         0,
         {" The first line continues here."}},
        {"an empty line ends a paragraph and shows",
         {" one", "", " two"},
         20,
         {" one", "", " two"}},
        {"a line led by a non-blank starts a paragraph, spacing kept",
         {"1  blue      9  light blue", "2  green    10  light green"},
         40,
         {"1  blue      9  light blue", "2  green    10  light green"}},
        {"a blank-led line after a row continues the row",
         {"2  green", " and more"},
         40,
         {"2  green and more"}},
        {"a word longer than a line is cut", {" abcdefghij"}, 6, {" abcde", " fghij"}},
        {"an indent deeper than the width keeps one column",
         {"      abc"},
         3,
         {"  a", "  b", "  c"}},
        {"tabs show as blanks, blanks at the break are dropped", {"\ta\tb   c"}, 5, {" a b", " c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RenderTopic(WithBody(c.body), "T", c.width), c.shown);
    }
}

TEST(HelpFileTest, HighlightsAreMaskedAndLinksShowTheirText) {
    // Without markup the paragraph reads " Use Color... or the list, one two three." Its first 20
    // characters end exactly after "the", so the first line is full, and "three." would bring the
    // second to 21.
    HelpFile help = ParseGood(
        ".Language=English,English\n"
        "@T\n"
        "$ #Title# here\n"
        " Use #Color...# or ~the list~@T@, #one two three#.\n");
    std::vector<std::vector<bool>> masks;
    const Lines lines = RenderTopic(help, "T", 20, masks);
    ASSERT_EQ(lines, (Lines{"Title here", " Use Color... or the", " list, one two", " three."}));
    // The masks are indexed by line below, so a wrong count has to end the test here.
    ASSERT_EQ(masks.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(masks[i].size(), lines[i].size());
    EXPECT_EQ(Marks(masks[0]), "^^^^^");
    EXPECT_EQ(Marks(masks[1]), "     ^^^^^^^^");
    // The blank between "one" and "two" is highlighted too. The highlight goes on after the wrap,
    // but covers neither the new line's indent nor the full stop behind it.
    EXPECT_EQ(Marks(masks[2]), "       ^^^^^^^");
    EXPECT_EQ(Marks(masks[3]), " ^^^^^");
}

TEST(HelpFileTest, UnknownTopicShowsNothing) {
    HelpFile help = WithBody({" text"});
    // The mask starts with an entry, so an empty result shows that old contents are cleared even
    // when there is nothing to render.
    std::vector<std::vector<bool>> masks{{true}};
    EXPECT_TRUE(RenderTopic(help, "Missing", 40, masks).empty());
    EXPECT_TRUE(masks.empty());
    // The topic is named "T", so this asks whether names are compared with their case.
    EXPECT_TRUE(RenderTopic(help, "t", 40).empty());
}

}  // namespace

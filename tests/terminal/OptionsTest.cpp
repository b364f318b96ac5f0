// The command line: what each option sets, and what is refused.
#include <gtest/gtest.h>

#include "Options.hpp"

namespace {

using standin::Options;
using standin::ParseOptions;
using standin::RenderMode;

// Pins the values the program falls back on. An enable or color that was not given stays an empty
// optional, so it can be told from a given 0 or 1 and a stored setting can apply instead.
TEST(OptionsTest, DefaultsWithAFileAlone) {
    Options options;
    std::string problem;
    ASSERT_TRUE(ParseOptions({"notes.txt"}, options, problem)) << problem;
    EXPECT_EQ(options.file, "notes.txt");
    EXPECT_EQ(options.render, RenderMode::None);
    EXPECT_EQ(options.rootKey, "Software\\QuorvantelHost\\Plugins");
    EXPECT_EQ(options.width, 80);
    EXPECT_EQ(options.height, 25);
    EXPECT_EQ(options.top, 1);
    EXPECT_FALSE(options.enable.has_value());
    EXPECT_FALSE(options.color.has_value());
    EXPECT_EQ(options.markGlyph, "#");
    EXPECT_TRUE(options.plugin.empty());
    EXPECT_TRUE(options.registry.empty());
}

// A value may follow an equals sign or come as the next argument. The first command line mixes
// both forms, and the file comes last to show that no option swallows it.
TEST(OptionsTest, EveryOptionInBothSpellings) {
    Options options;
    std::string problem;
    ASSERT_TRUE(ParseOptions({"--render=ansi", "--plugin", "p.so", "--registry=r.reg", "--root-key",
                              "Soft\\Key", "--width=100", "--height", "40", "--top=7", "--enable",
                              "1", "--color=12", "--mark-glyph=█", "file"},
                             options, problem))
        << problem;
    EXPECT_EQ(options.render, RenderMode::Ansi);
    EXPECT_EQ(options.plugin, "p.so");
    EXPECT_EQ(options.registry, "r.reg");
    EXPECT_EQ(options.rootKey, "Soft\\Key");
    EXPECT_EQ(options.width, 100);
    EXPECT_EQ(options.height, 40);
    EXPECT_EQ(options.top, 7);
    // Comparing an optional with a number also fails when the optional is empty, so no separate
    // has_value check is needed.
    EXPECT_EQ(options.enable, 1);
    EXPECT_EQ(options.color, 12);
    EXPECT_EQ(options.markGlyph, "█");
    EXPECT_EQ(options.file, "file");

    // The same Options object is used again on purpose. The plugin is empty afterwards, so parsing
    // must drop the p.so of the previous call; each call describes its own command line alone.
    ASSERT_TRUE(ParseOptions({"--far2l", "--config-home=cfg", "f"}, options, problem)) << problem;
    EXPECT_TRUE(options.far2l);
    EXPECT_EQ(options.configHome, "cfg");
    EXPECT_TRUE(options.plugin.empty());
    // A bare --render means plain and does not take the next argument as its value. The -- ends
    // the options, so a file whose name begins with dashes can still be given.
    ASSERT_TRUE(ParseOptions({"--render", "--", "--odd-name"}, options, problem)) << problem;
    EXPECT_EQ(options.render, RenderMode::Plain);
    EXPECT_EQ(options.file, "--odd-name");
    // Help is accepted without a file, although an empty command line is refused.
    ASSERT_TRUE(ParseOptions({"--help"}, options, problem)) << problem;
    EXPECT_TRUE(options.help);
}

TEST(OptionsTest, RefusedCommandLinesSayWhy) {
    // An option at the end of the line has no value at all and "needs a value", while --height=
    // has an empty one and is refused as a bad number. Numbers must be digits to the end, so 12x
    // is not read as 12, and both ends of a range are tried from outside, such as 0 and 16 for
    // colors 1 to 15. The limit of --top is the largest 32-bit int.
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{}, "no file given"},
        {{"a", "b"}, "one file at a time: a and b"},
        {{"--frobnicate", "f"}, "unknown option --frobnicate"},
        {{"f", "--plugin"}, "--plugin needs a value"},
        {{"--render=html", "f"}, "--render takes plain or ansi, not html"},
        {{"--enable", "2", "f"}, "--enable takes a number from 0 to 1, not \"2\""},
        {{"--color=0", "f"}, "--color takes a number from 1 to 15, not \"0\""},
        {{"--color=16", "f"}, "--color takes a number from 1 to 15, not \"16\""},
        {{"--width=12x", "f"}, "--width takes a number from 1 to 10000, not \"12x\""},
        {{"--height=", "f"}, "--height takes a number from 1 to 10000, not \"\""},
        {{"--top", "0", "f"}, "--top takes a number from 1 to 2147483647, not \"0\""},
        {{"--mark-glyph=", "f"}, "--mark-glyph needs a character"},
        {{"--far2l=yes", "f"}, "--far2l takes no value"},
        {{"--plugin", "p.so", "--far2l", "f"},
         "--far2l and --plugin both choose the plugin: give one"},
        {{"f", "--config-home"}, "--config-home needs a value"},
    };
    for (const Case& c : cases) {
        // Fresh objects in each round, so a message left by one case cannot satisfy the next. The
        // messages carry no program name; the program puts that in front when it prints them.
        Options options;
        std::string problem;
        EXPECT_FALSE(ParseOptions(c.args, options, problem)) << c.problem;
        EXPECT_EQ(problem, c.problem);
    }
}

// Looks for the bare names anywhere in the text, so the help may be reworded or laid out anew
// without breaking this. F11 and F10 are keys of the running editor, not options.
TEST(OptionsTest, UsageNamesEveryOption) {
    const std::string usage = standin::UsageText();
    for (const char* option : {"--plugin", "--registry", "--root-key", "--enable", "--color",
                               "--render=plain", "--render=ansi", "--mark-glyph", "--width",
                               "--height", "--top", "--help", "F11", "F10"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace

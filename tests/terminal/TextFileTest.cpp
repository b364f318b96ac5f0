// Reading the file to edit: lines as the host shows them, files that cannot
// be read, and big files read to their last line (how fast: bench/).
#include <gtest/gtest.h>

#include "TerminalSupport.hpp"
#include "TextFile.hpp"

namespace {

using standin::LoadTextFile;
using standin::SplitText;

// Checks SplitText on strings in memory, and LoadTextFile on files that each test writes into a
// scratch folder of its own. The splitting rule is pinned on small texts first and then met again
// through real files, one holding every byte value and one of 100 MiB. A failed load is told by a
// false return and a message in `problem`.
TEST(TextFileTest, LinesAsTheHostShowsThem) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"one\n", {"one", ""}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two", ""}},
        {"a\rb\n", {"a\rb", ""}},  // a CR alone is part of the line
        {"\n\n", {"", "", ""}},
        {std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
        {"trailing  \n\tx", {"trailing  ", "\tx"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitText(c.text), c.lines) << c.text;
}

TEST(TextFileTest, MissingOrFolderIsRefusedWithItsName) {
    terminal_test::ScratchFolder folder;
    std::vector<std::string> lines = {"untouched"};
    std::string problem;
    const std::string missing = folder.Path("missing.txt");
    EXPECT_FALSE(LoadTextFile(missing, lines, problem));
    EXPECT_EQ(problem, missing + ": no such file");
    const std::string self = folder.Path("");
    EXPECT_FALSE(LoadTextFile(self, lines, problem));
    EXPECT_EQ(problem, self + ": is a folder, not a file");
    // Neither failed load may touch the caller's lines: the element put in before the first call
    // is still the only one after the second.
    EXPECT_EQ(lines, std::vector<std::string>{"untouched"});
}

TEST(TextFileTest, ReadsBytesAsTheyAre) {
    terminal_test::ScratchFolder folder;
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    folder.Write("all.bin", bytes);
    std::vector<std::string> lines;
    std::string problem;
    ASSERT_TRUE(LoadTextFile(folder.Path("all.bin"), lines, problem)) << problem;
    ASSERT_EQ(lines.size(), 2u);  // split at the LF (10), no CR before it
    EXPECT_EQ(lines[0], bytes.substr(0, 10));
    // The CR (13) has no LF after it, so it stays inside the second line; 11 skips just the LF.
    EXPECT_EQ(lines[1], bytes.substr(11));
}

TEST(TextFileTest, HundredMegabytesAreReadToTheirLastLine) {
    terminal_test::ScratchFolder folder;
    const std::string line = std::string(99, 'x') + "\n";
    std::string text;
    // 100u << 20 is 104857600 bytes, which lines of 100 bytes fill exactly, so the loop below
    // stops after 1048576 lines.
    text.reserve(100u << 20);
    while (text.size() < (100u << 20)) text += line;
    // Overwrites four characters with four, so the size and the line count stay as they were.
    text.replace(text.size() - line.size(), 4, "last");
    folder.Write("big.txt", text);
    // The final LF leaves an empty line after it, hence one more than the written lines: 1048577.
    const std::size_t expected = text.size() / line.size() + 1;
    text = std::string();

    std::vector<std::string> lines;
    std::string problem;
    ASSERT_TRUE(LoadTextFile(folder.Path("big.txt"), lines, problem)) << problem;
    ASSERT_EQ(lines.size(), expected);
    EXPECT_EQ(lines.front(), std::string(99, 'x'));
    EXPECT_EQ(lines[expected - 2], "last" + std::string(95, 'x'));
    EXPECT_EQ(lines.back(), "");
}

}  // namespace

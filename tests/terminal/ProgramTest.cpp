// standin-editor from its command line to its exit status, run in-process:
// the rendered window, the settings it starts from and keeps, and input it
// must refuse without touching anything.
#include <gtest/gtest.h>

#include <sstream>

#include "MessageFile.hpp"
#include "Options.hpp"
#include "PluginLibrary.hpp"
#include "Program.hpp"
#include "TerminalSupport.hpp"
#include "TestRegistry.hpp"

namespace {

using standin::RunProgram;
using terminal_test::K;
using terminal_test::kSample;
using terminal_test::LibraryFile;
using terminal_test::Step;

// Runs the whole program in-process and keeps what it printed. GoogleTest makes a new fixture for
// each test, so folder and root key are not shared between tests, but several runs within one test
// see the same ones; that is how stored settings can be checked.
class ProgramTest : public ::testing::Test {
  protected:
    // Every run below the test's own root key, and natively with a registry
    // file in the test's folder.
    int Run(std::vector<std::string> args, const standin::Terminal& terminal = {}) {
        // Put in front, so that these stay options even if a test ends its own with -- and a file
        // name.
        args.insert(args.begin(),
                    {"--root-key", root.RootKey(), "--registry", folder.Path("registry.reg")});
        std::ostringstream output;
        std::ostringstream errors;
        const int status = RunProgram(args, output, errors, terminal);
        // Replaced at each run, so out and err tell of the latest run only.
        out = output.str();
        err = errors.str();
        return status;
    }
    // Writes the file anew at each call. Tests that run twice call it once and keep the path.
    std::string Sample() {
        folder.Write("sample.txt", kSample);
        return folder.Path("sample.txt");
    }
    // Neither the plugin's key nor (natively) the registry file was made.
    void ExpectRegistryUntouched() {
        EXPECT_FALSE(testing_registry::KeyExists(root.PluginKey()));
#ifndef _WIN32
        EXPECT_FALSE(folder.Exists("registry.reg"));
#endif
    }
    // An empty problem text means that the terminal can be used. The open function keeps a
    // reference to the console, which therefore has to outlive the run.
    standin::Terminal Scripted(terminal_test::ScriptedConsole& console) {
        standin::Terminal terminal;
        terminal.problem = [] { return std::string(); };
        terminal.open = [&console] { return std::make_shared<standin::Console>(console.Make()); };
        return terminal;
    }

    // The folder goes last: removing the root key still writes the file.
    terminal_test::ScratchFolder folder;
    testing_registry::ScratchRoot root;
    std::string out;
    std::string err;
};

struct RenderCase {
    const char* what;
    std::vector<std::string> options;
    const char* output;
};

// GoogleTest finds this by argument lookup and names a failing case by its text instead of dumping
// the bytes of the struct.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.what; }

class RenderTest : public ProgramTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderTest, PlainTextShowsTheMarksWhereTheLinesEnd) {
    std::vector<std::string> args = GetParam().options;
    // The file has to be the last argument, so the rendering option goes in front of those of the
    // case.
    args.insert(args.begin(), "--render=plain");
    args.push_back(Sample());
    EXPECT_EQ(Run(args), standin::kExitDone) << err;
    EXPECT_EQ(out, GetParam().output);
    EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, RenderTest,
    ::testing::Values(
        RenderCase{
            "on", {"--enable", "1", "--color", "4"}, "alpha#\nbeta  #\n        x#\n#\nend#\n"},
        RenderCase{"off: trailing blanks cannot be seen",
                   {"--enable", "0"},
                   "alpha\nbeta\n        x\n\nend\n"},
        RenderCase{"own glyph",
                   {"--enable", "1", "--mark-glyph=█"},
                   "alpha█\nbeta  █\n        x█\n█\nend█\n"},
        RenderCase{"narrow window cuts lines and their marks",
                   {"--enable", "1", "--width", "5"},
                   "alpha\nbeta\n\n#\nend#\n"},
        RenderCase{"from line 4", {"--enable", "1", "--top", "4"}, "#\nend#\n"},
        RenderCase{"past the last line shows the last", {"--enable", "1", "--top", "99"}, "end#\n"},
        RenderCase{"two rows", {"--enable", "1", "--height", "2"}, "alpha#\nbeta  #\n"}));

// Unlike plain text, this keeps every row at its full width: alpha, the mark and two blanks make 8
// cells, beta with its two blanks, the mark and one more blank make 8 as well. A color sequence is
// written only where the color changes, and each row ends with a reset before the line break.
TEST_F(ProgramTest, AnsiShowsTheMarkAsABlockOfItsColor) {
    ASSERT_EQ(Run({"--render=ansi", "--enable", "1", "--color", "12", "--width", "8", "--height",
                   "2", Sample()}),
              standin::kExitDone)
        << err;
    // Light cyan on blue text; the mark a blank on light red.
    EXPECT_EQ(out,
              "\x1b[96;44malpha\x1b[91;101m \x1b[96;44m  \x1b[0m\n"
              "\x1b[96;44mbeta  \x1b[91;101m \x1b[96;44m \x1b[0m\n");
}

TEST_F(ProgramTest, SettingsGivenAreKeptForTheNextRun) {
    const std::string sample = Sample();
    ASSERT_EQ(Run({"--render=plain", "--enable", "1", "--color", "6", sample}), 0) << err;
    // Plain text cannot show a color, so the stored value is read directly.
    EXPECT_EQ(testing_registry::ReadValue(root.PluginKey(), "Color").AsDword(), 6);
    // Started again without settings: the stored ones are used.
    ASSERT_EQ(Run({"--render=plain", "--height", "1", sample}), 0) << err;
    // The mark after alpha shows that Enable was kept too, since this run was not told to turn the
    // marks on.
    EXPECT_EQ(out, "alpha#\n");
#ifndef _WIN32
    const std::string file = folder.Read("registry.reg");
    EXPECT_NE(file.find("\"Color\"=dword:00000006"), std::string::npos) << file;
    EXPECT_NE(file.find("\"Enable\"=dword:00000001"), std::string::npos) << file;
#endif
}

#ifndef _WIN32
TEST_F(ProgramTest, MalformedRegistryFileIsNamedLeftAloneAndTheRunGoesOn) {
    const std::string broken = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\nnot a value\n";
    folder.Write("registry.reg", broken);
    ASSERT_EQ(Run({"--render=plain", "--enable", "1", "--height", "1", Sample()}), 0);
    EXPECT_NE(err.find(folder.Path("registry.reg") + ":4: "), std::string::npos) << err;
    EXPECT_NE(err.find("empty registry"), std::string::npos) << err;
    EXPECT_EQ(out, "alpha#\n");
    // The run was given --enable 1, which would normally be stored. The file must keep its bytes
    // all the same, or the user would lose what could not be read.
    EXPECT_EQ(folder.Read("registry.reg"), broken);
}
#endif

TEST_F(ProgramTest, UnusableFileIsRefusedAndNothingIsTouched) {
    folder.Write("keep.txt", "");
    const std::string missing = folder.Path("missing.txt");
    const std::string self = folder.Path("");
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {missing, "standin-editor: " + missing + ": no such file\n"},
        {self, "standin-editor: " + self + ": is a folder, not a file\n"},
    };
    for (const Case& c : cases) {
        // The setting is given so that a program that stored it before looking at the file would
        // be caught by the registry check.
        EXPECT_EQ(Run({"--render=plain", "--enable", "1", c.file}), standin::kExitUnusable);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(out, "");
        ExpectRegistryUntouched();
    }
}

TEST_F(ProgramTest, UnusablePluginIsNamedAndNothingIsTouched) {
    // Three ways to fail: a path where nothing exists, a text file that is no library, and a
    // library that loads but lacks functions the host calls. The last is refused with the names of
    // those functions.
    const std::string sample = Sample();
    const std::string missing = folder.Path("NoSuch.so");
    const std::string incomplete = LibraryFile("IncompletePlugin");
    struct Case {
        std::string plugin;
        std::string message;
    } cases[] = {
        {missing, "the plugin cannot be used: cannot load " + hostsim::LocalPath(missing)},
        {sample, "the plugin cannot be used: cannot load " + hostsim::LocalPath(sample)},
        {incomplete, incomplete + " is no plugin of this host: it lacks OpenPlugin "
                                  "ProcessEditorEvent ExitFAR\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"--render=plain", "--enable", "1", "--plugin", c.plugin, sample}),
                  standin::kExitUnusable);
        // Only part of the message is compared, so other text may stand around it.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(out, "");
        ExpectRegistryUntouched();
    }
}

TEST_F(ProgramTest, BadOptionsAndHelp) {
    EXPECT_EQ(Run({"--color", "0", Sample()}), standin::kExitUnusable);
    EXPECT_EQ(err,
              "standin-editor: --color takes a number from 1 to 15, not \"0\"\n"
              "(standin-editor --help tells how to use it)\n");
    ExpectRegistryUntouched();
    // The 1.x interface has no macro calls.
    EXPECT_EQ(Run({"--render=plain", "--macro", "on", Sample()}), standin::kExitUnusable);
    EXPECT_NE(err.find("--macro needs the Unicode edition"), std::string::npos) << err;
    ExpectRegistryUntouched();
    EXPECT_EQ(Run({"--help"}), standin::kExitDone);
    // Help that was asked for goes to the normal output with a status of success, unlike the hint
    // after a bad option, which goes to the errors.
    EXPECT_EQ(out, standin::UsageText());
    EXPECT_EQ(err, "");
}

TEST_F(ProgramTest, InteractiveWithoutATerminalIsRefusedBeforeAnythingIsTouched) {
    // Only problem is set and open is left out, so the run has to stop at the problem text without
    // trying to open a terminal.
    standin::Terminal none;
    none.problem = [] { return std::string("no terminal here"); };
    EXPECT_EQ(Run({"--enable", "1", Sample()}, none), standin::kExitUnusable);
    EXPECT_EQ(err,
              "standin-editor: no terminal here; --render draws the window without a terminal\n");
    ExpectRegistryUntouched();
}

TEST_F(ProgramTest, NulBytesAndAMegabyteLineAreShown) {
    // The length 4 is needed because a string made from the bare literal would end at the zero
    // byte. In the output the zero shows as the symbol U+2400 in one cell, and the long line fills
    // all 20 columns, leaving no room for its mark.
    std::string text = std::string("a\0b\n", 4) + std::string(1 << 20, 'x') + "\nend";
    folder.Write("odd.txt", text);
    ASSERT_EQ(Run({"--render=plain", "--enable", "1", "--width", "20", folder.Path("odd.txt")}), 0)
        << err;
    EXPECT_EQ(out, "a\u2400b#\n" + std::string(20, 'x') + "\nend#\n");
}

TEST_F(ProgramTest, EditingInTheTerminalNeverWritesTheFile) {
    const std::string sample = Sample();
    terminal_test::ScriptedConsole console(40, 8);
    // Z goes in before alpha, Enter moves alpha to a line of its own, and Delete takes its first
    // letter, leaving lpha. F10 then ends the run with the change unsaved.
    console.Script({terminal_test::C('Z'), K(standin::Key::Enter), K(standin::Key::Delete),
                    K(standin::Key::F10)});
    EXPECT_EQ(Run({"--enable", "1", sample}, Scripted(console)), standin::kExitDone) << err;
    EXPECT_TRUE(terminal_test::Shows(console.Last(), "(changed, not saved)"))
        << terminal_test::Picture(console.Last());
    EXPECT_TRUE(terminal_test::Shows(console.Last(), "lpha"))
        << terminal_test::Picture(console.Last());
    // Read back from the disk and compared whole, since the screen alone cannot show that the file
    // was left as it was.
    EXPECT_EQ(folder.Read("sample.txt"), kSample);
}

TEST_F(ProgramTest, HundredMegabyteFileOpensAndScrollsToItsEnd) {
    std::string text;
    // Reserved a little above the final size, so the text is not copied again and again while it
    // grows.
    text.reserve(101u << 20);
    // Numbered lines of 100 bytes.
    const std::string blanks(92, ' ');
    // Each line is 7 digits, 92 blanks and a line end, so the loop stops after exactly 104857600 /
    // 100 = 1048576 lines. The last number, 1048575, still has 7 digits; an eighth would make the
    // unsigned subtraction below wrap around.
    for (int i = 0; text.size() < (100u << 20); ++i) {
        const std::string number = std::to_string(i);
        text += std::string(7 - number.size(), '0') + number + blanks + "\n";
    }
    folder.Write("big.txt", text);
    // Gives the memory back before the program loads the same text; clear() would usually keep it.
    text = std::string();

    terminal_test::ScriptedConsole console(80, 25);
    std::vector<Step> steps = {K(standin::Key::CtrlEnd)};
    for (int i = 0; i < 10; ++i) steps.push_back(K(standin::Key::PageUp));
    steps.push_back(K(standin::Key::F10));
    console.Script(steps);
    EXPECT_EQ(Run({"--enable", "1", folder.Path("big.txt")}, Scripted(console)), 0) << err;
    // 100 MiB of 100-byte lines, and the empty one after the last line end.
    EXPECT_TRUE(terminal_test::Shows(console.SeenAt(1), "Line 1048577/1048577"))
        << terminal_test::Picture(console.SeenAt(1));
    EXPECT_TRUE(terminal_test::Shows(console.SeenAt(1), "1048575"))
        << terminal_test::Picture(console.SeenAt(1));
    EXPECT_TRUE(terminal_test::Shows(console.Last(), "Line 1048337/1048577"))
        << terminal_test::Picture(console.Last());
}

}  // namespace

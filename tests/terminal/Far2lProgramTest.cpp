// standin-editor with the far2l edition, run in-process: told by its exports
// (or chosen with --far2l), its settings in the plugin's own config.ini in
// far2l's profile folder, and the files the program must not trust.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "Far2lPluginHost.hpp"
#include "PluginLibrary.hpp"
#include "Program.hpp"
#include "TerminalSupport.hpp"

namespace {

using terminal_test::kMarked;
using terminal_test::kUnmarked;
using terminal_test::LibraryFile;

// The fixture's profile: XDG_CONFIG_HOME in the test's scratch folder.
class Far2lProgramTest : public testing_far2l::Far2lPluginFixture {
  protected:
    // Runs the program on the sample file and returns its exit status. The far2l options go first
    // unless the test brings its own plugin, so what the test passes comes last on the command
    // line.
    int Run(std::vector<std::string> args) {
        // The search is for the exact word, with the path as the next argument; a joined
        // "--plugin=path" would not match and the far2l options would be added as well.
        if (std::find(args.begin(), args.end(), "--plugin") == args.end()) {
            const std::vector<std::string> choice = testing_far2l::Far2lPluginOptions();
            args.insert(args.begin(), choice.begin(), choice.end());
        }
        // Placed in front so that a test can pass its own --render later:
        // RenderMatchesTheOtherEditions gives --render=ansi and gets color sequences.
        args.insert(args.begin(), "--render=plain");
        const terminal_test::ProgramRun run = terminal_test::RunOnSample(std::move(args), scratch);
        out = run.out;
        err = run.err;
        return run.status;
    }
    // The placeholder makes an absent file differ from an empty one when a comparison fails.
    std::string Settings() const { return SettingsExist() ? SettingsText() : "<missing>"; }

    // Both texts are replaced by each Run, so a test must check or copy them before the next one.
    std::string out;
    std::string err;
};

// Three runs share one config.ini. The second passes no settings and still shows the mark, which
// can only come from the file; the third passes --enable alone, and Color=6 must survive it.
TEST_F(Far2lProgramTest, SettingsGivenGoIntoConfigIniAndAreReadBackNextRun) {
    ASSERT_EQ(Run({"--enable", "1", "--color", "6"}), standin::kExitDone) << err;
    EXPECT_EQ(out, kMarked);
    EXPECT_EQ(err, "");
    EXPECT_EQ(Settings(), "[Settings]\nEnable=1\nColor=6\n");
    ASSERT_EQ(Run({"--height", "1"}), standin::kExitDone) << err;
    EXPECT_EQ(out, "alpha#\n");
    ASSERT_EQ(Run({"--enable", "0"}), standin::kExitDone) << err;
    EXPECT_EQ(out, kUnmarked);
    EXPECT_EQ(Settings(), "[Settings]\nEnable=0\nColor=6\n");
}

// The far2l output is the reference, and each other edition built in must give the same bytes for
// the same options. With neither edition built, the list is empty and only the far2l sequence is
// checked.
TEST_F(Far2lProgramTest, RenderMatchesTheOtherEditions) {
    // Each edition with its settings in a file of the test's.
    struct Case {
        const char* edition;
        std::vector<std::string> choice;
    };
    const std::vector<Case> cases = {
#ifdef WITH_Quorvantel
        {"ANSI", {"--plugin", LibraryFile("Quorvantel"), "--registry", scratch.Path("r.reg")}},
#endif
#ifdef WITH_QuorvantelUnicode
        {"Unicode",
         {"--plugin", hostsim::ExecutableFolder() + "unicode/" + hostsim::PluginFileName(),
          "--settings", scratch.Path("store.txt")}},
#endif
    };
    std::vector<std::string> common = {"--render=ansi", "--width", "12",      "--height", "2",
                                       "--enable",      "1",       "--color", "4"};
    // Runs before the loop because the next Run overwrites out; the copy in far2l is what the
    // others are compared with.
    ASSERT_EQ(Run(common), standin::kExitDone) << err;
    const std::string far2l = out;
    // Color 4 paints the mark as red on red, 31;41, over one space after "alpha"; then the
    // editor's own light cyan on blue, 96;44, resumes.
    EXPECT_NE(far2l.find("alpha\x1b[31;41m \x1b[96;44m"), std::string::npos) << far2l;
    for (const Case& c : cases) {
        std::vector<std::string> args = common;
        // The choice holds --plugin, so Run leaves the far2l options out for these cases.
        args.insert(args.end(), c.choice.begin(), c.choice.end());
        ASSERT_EQ(Run(args), standin::kExitDone) << c.edition << ": " << err;
        EXPECT_EQ(out, far2l) << c.edition;
    }
}

// The file mixes line endings, indentation and a second section with the same key. Only the value
// in [Settings] changes: "  Enable = 0 \r\n" becomes "  Enable = 1 \r\n" with its spaces and
// ending intact, while Enable=7 under [Other] stays. Color was absent, so it is inserted right
// below the section header.
TEST_F(Far2lProgramTest, OtherLinesOfTheFileAreKeptByteForByte) {
    WriteSettings("; mine\n[Other]\nEnable=7\n\n[Settings]\r\n  Enable = 0 \r\nKeep=x\n");
    ASSERT_EQ(Run({"--enable", "1", "--color", "12"}), standin::kExitDone) << err;
    EXPECT_EQ(out, kMarked);
    EXPECT_EQ(Settings(),
              "; mine\n[Other]\nEnable=7\n\n[Settings]\r\nColor=12\n  Enable = 1 \r\nKeep=x\n");
}

// The settings file may be a link into a folder the user keeps elsewhere. The new text has to land
// in the target, and the link has to remain a link; replacing the path with a fresh file would
// fail the is_symlink check.
TEST_F(Far2lProgramTest, SettingsGivenGoThroughALinkToItsTarget) {
    const std::filesystem::path target = scratch.Path("dotfiles/quorvantel.ini");
    std::filesystem::create_directories(target.parent_path());
    { std::ofstream(target) << "; kept\n"; }
    // The link needs its parent folder, which does not come into being by itself before the first
    // run.
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    std::filesystem::create_symlink(target, SettingsPath());
    ASSERT_EQ(Run({"--enable", "1", "--color", "6"}), standin::kExitDone) << err;
    EXPECT_EQ(out, kMarked);
    EXPECT_TRUE(std::filesystem::is_symlink(SettingsPath()));
    // Read by the target's own path, so the text is known to be there and not only reachable
    // through the settings path.
    std::ifstream written(target);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(text, "; kept\n[Settings]\nEnable=1\nColor=6\n");
}

// Bad values do not stop the run or print anything: a bad Enable becomes 0 and a bad Color becomes
// 15, unless an option supplies the value. Spelling counts too: "04" is not taken as 4 but
// replaced by 15. A file with no section keeps its bytes and gets a newline and a [Settings]
// section at its end.
TEST_F(Far2lProgramTest, DamagedValuesAreRepairedByThePluginAndTheRunGoesOn) {
    struct Case {
        const char* file;
        std::vector<std::string> args;
        const char* shown;
        const char* after;
    } cases[] = {
        {"[Settings]\nEnable=yes\nColor=99\n", {}, kUnmarked, "[Settings]\nEnable=0\nColor=15\n"},
        {"[Settings]\nEnable=+1\nColor=04\n",
         {"--enable", "1"},
         kMarked,
         "[Settings]\nEnable=1\nColor=15\n"},
        {"garbage\x01\xff without a section",
         {"--color", "3"},
         kUnmarked,
         "garbage\x01\xff without a section\n[Settings]\nEnable=0\nColor=3\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own file, so the repairs of the one before do not carry over.
        WriteSettings(c.file);
        ASSERT_EQ(Run(c.args), standin::kExitDone) << c.file;
        EXPECT_EQ(err, "") << c.file;
        EXPECT_EQ(out, c.shown) << c.file;
        EXPECT_EQ(Settings(), c.after) << c.file;
    }
}

TEST_F(Far2lProgramTest, UnreadableFileIsNamedLeftAloneAndTheRunGoesOn) {
    // The valid lines stand first and take 28 bytes, so the file is 16412 bytes against a limit of
    // 16384. A reader that used just the beginning would find Enable=1 and show the mark.
    const std::string tooLarge = "[Settings]\nEnable=1\nColor=4\n" + std::string(16384, ';');
    struct Case {
        const char* what;
        bool folder;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"a folder in its place", true, "", ": cannot read: Is a directory"},
        {"larger than the plugin reads", false, tooLarge, ": larger than the 16384 bytes"},
    };
    for (const Case& c : cases) {
        // The first case leaves a folder at this path, which has to go before a file can be
        // written there.
        std::filesystem::remove_all(SettingsPath());
        if (c.folder) {
            std::filesystem::create_directories(SettingsPath());
        } else {
            WriteSettings(c.bytes);
        }
        ASSERT_EQ(Run({"--enable", "1", "--height", "1"}), standin::kExitDone) << c.what;
        EXPECT_NE(err.find("settings file unusable: " + SettingsPath() + c.why), std::string::npos)
            << c.what << ": " << err;
        // The plugin cannot read it either: its defaults, the marks off.
        EXPECT_EQ(out, "alpha\n") << c.what;
        // A folder has no text to compare, so only the oversized file is checked for unchanged
        // bytes.
        if (!c.folder) {
            EXPECT_EQ(SettingsText(), c.bytes) << c.what;
        }
    }
}

TEST_F(Far2lProgramTest, ConfigHomeTakesTheProfileElsewhereBeforeFarSettings) {
    // A relative folder is made absolute: far2l would ignore it as given.
    const std::string saved = std::filesystem::current_path().string();
    // The relative "elsewhere" is resolved against the current folder, so the test moves into
    // scratch to keep the new profile there.
    std::filesystem::current_path(scratch.Folder());
    setenv("FARSETTINGS", scratch.Path("identity").c_str(), 1);
    // The status is kept and not asserted here: a failing ASSERT returns at once and would leave
    // later tests in the scratch folder.
    const int status = Run({"--config-home", "elsewhere", "--enable", "1", "--color", "5"});
    // Run in-process, the program changes this process's own environment, which is why the test
    // can look at it afterwards.
    const char* home = getenv("XDG_CONFIG_HOME");
    const bool unset = getenv("FARSETTINGS") == nullptr;
    std::filesystem::current_path(saved);
    ASSERT_EQ(status, standin::kExitDone) << err;
    EXPECT_EQ(out, kMarked);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(std::filesystem::path(home), std::filesystem::path(scratch.Path("elsewhere")));
    EXPECT_TRUE(unset);
    EXPECT_EQ(scratch.Read("elsewhere/far2l/plugins/quorvantel/config.ini"),
              "[Settings]\nEnable=1\nColor=5\n");
    // Neither the fixture's usual profile nor the folder named by FARSETTINGS may be touched when
    // --config-home is given.
    EXPECT_FALSE(SettingsExist());
    EXPECT_FALSE(scratch.Exists("identity"));
}

// The cases form one sequence over the same config.ini, so each expected render depends on those
// before it: "toggle" turns the marks off, "ON" brings them back, and they stay until "off".
// Reordering the rows breaks the expectations. 4294967300 is 2^32 + 4, so cutting it to 32 bits
// would wrongly select color 4.
TEST_F(Far2lProgramTest, MacroCallAtStartIsCallpluginFromTheEditorAndSaysWhatChanged) {
    struct Case {
        const char* argument;
        const char* said;
        const char* shown;
    } cases[] = {
        {"toggle", "\"toggle\"): marks off", kUnmarked},
        {"ON", "\"ON\"): marks on", kMarked},
        {"12", "12): color 12", kMarked},
        {"-1", "-1): nothing changed", kMarked},
        {"4294967300", "4294967300): nothing changed", kMarked},
        // Not a decimal integer: a string, which no word matches.
        {"12.5", "\"12.5\"): nothing changed", kMarked},
        {"0x0C", "\"0x0C\"): nothing changed", kMarked},
        {"true", "\"true\"): nothing changed", kMarked},
        {"-", "\"-\"): nothing changed", kMarked},
        // No one answers the menu in a render: it closes at once.
        {"", "): the menu opened; nothing changed", kMarked},
        {"0", "0): the menu opened; nothing changed", kMarked},
        {"off", "\"off\"): marks off", kUnmarked},
        {"4", "4): color 4", kUnmarked},
    };
    ASSERT_EQ(Run({"--enable", "1", "--color", "9"}), standin::kExitDone) << err;
    for (const Case& c : cases) {
        // An empty argument adds no comma: "12" gives "callplugin(0x51564C4D, 12): color 12",
        // while "" gives "callplugin(0x51564C4D): the menu opened; nothing changed".
        const std::string said = std::string("standin-editor: callplugin(0x51564C4D") +
                                 (*c.argument != 0 ? ", " : "") + c.said + "\n";
        // No --enable or --color here, so the state comes from what the previous case saved.
        ASSERT_EQ(Run({"--macro=" + std::string(c.argument)}), standin::kExitDone) << err;
        EXPECT_EQ(err, said) << c.argument;
        EXPECT_EQ(out, c.shown) << c.argument;
    }
    EXPECT_EQ(Settings(), "[Settings]\nEnable=0\nColor=4\n");
}

// Calls RunProgram directly because Run renders without a terminal. The keys are s to switch the
// marks on in the menu, Escape to close it and F10 to leave the editor; SeenAt(i) is the screen as
// it stood when key i was read.
TEST_F(Far2lProgramTest, MenuOpenedByAMacroAtStartIsTheUsersInTheTerminal) {
    WriteSettings("[Settings]\nEnable=0\nColor=9\n");
    scratch.Write("sample.txt", terminal_test::kSample);
    terminal_test::ScriptedConsole console(80, 24);
    console.Script({terminal_test::C('s'), terminal_test::K(standin::Key::Escape),
                    terminal_test::K(standin::Key::F10)});
    standin::Terminal terminal;
    terminal.problem = [] { return std::string(); };
    // Captures the console by reference, so it must outlive RunProgram.
    terminal.open = [&console] { return std::make_shared<standin::Console>(console.Make()); };
    std::ostringstream output, errors;
    std::vector<std::string> args = testing_far2l::Far2lPluginOptions();
    args.insert(args.end(), {"--macro=", scratch.Path("sample.txt")});
    ASSERT_EQ(standin::RunProgram(args, output, errors, terminal), standin::kExitDone)
        << errors.str();
    // Exactly the three scripted keys were read; a higher count would mean the fallback Esc was
    // needed to end the run.
    ASSERT_EQ(console.Read(), 3u);
    EXPECT_TRUE(terminal_test::Shows(console.SeenAt(0), "Show marks"))
        << terminal_test::Picture(console.SeenAt(0));
    EXPECT_TRUE(terminal_test::Shows(console.SeenAt(1), "Hide marks"))
        << terminal_test::Picture(console.SeenAt(1));
    // The marks are already painted while the menu is still open.
    EXPECT_FALSE(console.SeenAt(1).MarkColumns(1).empty())
        << terminal_test::Picture(console.SeenAt(1));
    EXPECT_TRUE(terminal_test::Shows(console.SeenAt(2),
                                     "callplugin(0x51564C4D): the menu opened; marks on"))
        << terminal_test::Picture(console.SeenAt(2));
    EXPECT_EQ(Settings(), "[Settings]\nEnable=1\nColor=9\n");
}

// An ambiguous library is refused before any settings are written: --enable 1 would otherwise
// create config.ini, and nothing may be printed to the output either.
TEST_F(Far2lProgramTest, RefusedRunsTouchNoSettings) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--plugin", LibraryFile("Far2lAndAnsiInterfaces"), "--enable", "1"},
         LibraryFile("Far2lAndAnsiInterfaces") +
             " has both plugin interfaces, SetStartupInfoW with OpenPluginW (far2l) and "
             "SetStartupInfo (1.x)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), standin::kExitUnusable) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(out, "");
        EXPECT_FALSE(SettingsExist()) << c.message;
    }
}

}  // namespace

// standin-editor with the Unicode edition, run in-process: told by its
// exports, its settings kept in a store file, a macro's call at start, and
// libraries it must refuse.
#include <gtest/gtest.h>

#include "PluginLibrary.hpp"
#include "Program.hpp"
#include "TerminalSupport.hpp"
#include "UnicodePluginHost.hpp"

namespace {

using terminal_test::kMarked;
using terminal_test::kUnmarked;
using terminal_test::LibraryFile;

// Runs the editor program on the sample file with a plugin library and checks its output, error
// text, exit status and settings store. Run puts the fixed options before the test's own arguments
// and leaves the results in `out` and `err`, where the next Run overwrites them. The scratch
// folder lives as long as the test, so a second Run starts from the store that the first one left,
// and the tests of kept settings rest on that.
class UnicodeProgramTest : public ::testing::Test {
  protected:
    // Every run with the Unicode edition and a store file in the test's folder.
    int Run(std::vector<std::string> args,
            const std::string& plugin = testing_unicode::UnicodePluginPath()) {
        args.insert(args.begin(), {"--render=plain", "--plugin", plugin, "--settings", Store()});
        const terminal_test::ProgramRun run = terminal_test::RunOnSample(std::move(args), folder);
        out = run.out;
        err = run.err;
        return run.status;
    }
    std::string Store() const { return folder.Path("store.txt"); }
    // Answers an empty text when there is no store file, without trying to read it.
    std::string Stored() const {
        return folder.Exists("store.txt") ? folder.Read("store.txt") : "";
    }

    terminal_test::ScratchFolder folder;
    std::string out;
    std::string err;
};

TEST_F(UnicodeProgramTest, SettingsGivenAreKeptInTheStoreForTheNextRun) {
    ASSERT_EQ(Run({"--enable", "1", "--color", "6"}), standin::kExitDone) << err;
    EXPECT_EQ(out, kMarked);
    EXPECT_NE(Stored().find("\"Color\"=qword:6\n"), std::string::npos) << Stored();
    EXPECT_NE(Stored().find("\"Enable\"=qword:1\n"), std::string::npos) << Stored();
    // Neither setting is given this time, so the mark in the output can only come from the store;
    // a height of 1 leaves one row.
    ASSERT_EQ(Run({"--height", "1"}), standin::kExitDone) << err;
    EXPECT_EQ(out, "alpha#\n");
    EXPECT_EQ(err, "");
}

TEST_F(UnicodeProgramTest, MacroCallAtStartAnswersAndIsKept) {
    // The order of the cases matters, since each run starts from the store of the one before:
    // toggle switches the marks off, ON brings them back, 12 changes the color alone, and the
    // refused 12.5, bogus and true leave 12 in place for the final off.
    struct Case {
        const char* argument;
        const char* answer;
        const char* shown;
    } cases[] = {
        {"toggle", "false, 9", kUnmarked}, {"ON", "true, 9", kMarked},
        {"12", "true, 12", kMarked},       {"", "true, 12", kMarked},
        {"12.5", "false", kMarked},        {"bogus", "false", kMarked},
        {"true", "false", kMarked},        {"off", "false, 12", kUnmarked},
    };
    ASSERT_EQ(Run({"--enable", "1", "--color", "9"}), standin::kExitDone) << err;
    for (const Case& c : cases) {
        ASSERT_EQ(Run({"--macro", c.argument}), standin::kExitDone) << err;
        // The macro's answer goes to the error text, so the render in `out` stays comparable to
        // the plain samples.
        EXPECT_EQ(err, std::string("standin-editor: Plugin.Call answered ") + c.answer + "\n")
            << c.argument;
        EXPECT_EQ(out, c.shown) << c.argument;
    }
    EXPECT_NE(Stored().find("\"Color\"=qword:12\n"), std::string::npos) << Stored();
    EXPECT_NE(Stored().find("\"Enable\"=qword:0\n"), std::string::npos) << Stored();
}

TEST_F(UnicodeProgramTest, DamagedStoreIsNamedLeftAloneAndTheRunGoesOn) {
    // The second line has neither the quoted name nor the type that stored values carry, and the
    // message has to point at that line.
    const std::string damaged = "[B616A7D0-3001-41E9-9E17-0BB7385C9EAC/roaming]\nEnable=1\n";
    folder.Write("store.txt", damaged);
    ASSERT_EQ(Run({"--enable", "1", "--height", "1"}), standin::kExitDone);
    EXPECT_NE(err.find(Store() + ":2: "), std::string::npos) << err;
    EXPECT_NE(err.find("empty store"), std::string::npos) << err;
    EXPECT_EQ(out, "alpha#\n");
    // The marks given on the command line show in the output, yet they are not written over the
    // file.
    EXPECT_EQ(Stored(), damaged);
}

TEST_F(UnicodeProgramTest, LibraryWithBothInterfacesOrNeitherIsRefused) {
    struct Case {
        std::string plugin;
        std::string message;
    } cases[] = {
        {LibraryFile("BothInterfaces"),
         " has both plugin interfaces, GetGlobalInfoW (Unicode) and SetStartupInfo (1.x)"},
        {LibraryFile("NeitherInterface"),
         " is no plugin of this host: it lacks GetGlobalInfoW (the Unicode interface) and "
         "SetStartupInfo (the 1.x interface)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"--enable", "1"}, c.plugin), standin::kExitUnusable);
        EXPECT_NE(err.find(c.plugin + c.message), std::string::npos) << err;
        // The refusal comes before the sample is rendered and before a store is made.
        EXPECT_EQ(out, "");
        EXPECT_FALSE(folder.Exists("store.txt"));
    }
}

}  // namespace

// The far2l edition's settings file: <profile>/plugins/quorvantel/config.ini,
// repaired and written back, every other line kept, and a file or folder that
// cannot be used leaving the plugin working on the values in memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "Far2lSuite.hpp"

namespace {

using hostsim::Editor;
using testing_far2l::Far2lPluginTest;
using testing_far2l::MarkAttribute;

// Each test puts a settings file, or an obstacle to one, into the scratch profile, starts the
// plugin in the simulated host and looks at the outcome from two sides. ReadConfig gives the exact
// bytes on disk, while the attribute painted by a redraw shows the values the plugin holds in
// memory. The two can differ, as when the file is refused, so tests of that kind check both. Start
// reads the settings and Exit writes them, so a file meant to be read has to be in place before
// Start.
class Far2lSettingsTest : public Far2lPluginTest {
  protected:
    // The attribute of the mark a redraw paints; 0 for none.
    int PaintedAttribute() {
        Editor& editor = Host().OpenEditor({"abc"}, 40, 3);
        Host().Redraw();
        // 0 cannot be mistaken for a mark: colors 1 to 15 paint 0x11 to 0xFF.
        return editor.Ranges(0).empty() ? 0 : editor.Ranges(0)[0].color;
    }
    // Files of the plugin's folder: no temporary file is left behind.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        std::filesystem::path folder = std::filesystem::path(SettingsPath()).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // The names come in directory order, which is unspecified; a test expecting more than one
        // file would have to sort them.
        return names;
    }
};

TEST_F(Far2lSettingsTest, AMissingFileStartsWithTheDefaultsAndIsWritten) {
    Start();
    EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=0\nColor=15\n");
    EXPECT_EQ(PaintedAttribute(), 0);
    EXPECT_THAT(FolderFiles(), testing::ElementsAre("config.ini"));
}

// Valid values are not normalized: the mixed line ends and the blanks around "Enable = 1" must
// survive byte for byte.
TEST_F(Far2lSettingsTest, StoredValuesAreUsedAndKeptAsWritten) {
    const std::string file = "; mine\n[Settings]\r\n  Enable = 1 \r\nColor=4\n";
    StartWith(file);
    EXPECT_EQ(PaintedAttribute(), MarkAttribute(4));
    EXPECT_EQ(ReadConfig(), file);
}

// Each value is repaired on its own, so Enable=2 becomes 0 while Color=4 beside it stays. A number
// must be written plainly: "+4", "01" and "4x" all fall back to the default. Color=3 under [Other]
// does not count, and a missing section is appended at the end.
TEST_F(Far2lSettingsTest, InvalidValuesBecomeTheirDefaultsAndAreWrittenBack) {
    struct Case {
        const char* file;
        const char* repaired;
    } cases[] = {
        {"[Settings]\nEnable=2\nColor=4\n", "[Settings]\nEnable=0\nColor=4\n"},
        {"[Settings]\nEnable=1\nColor=+4\n", "[Settings]\nEnable=1\nColor=15\n"},
        {"[Settings]\nEnable=01\nColor=4x\n", "[Settings]\nEnable=0\nColor=15\n"},
        {"[Settings]\nColor=16\n", "[Settings]\nEnable=0\nColor=15\n"},
        {"# comment\n[Other]\nColor=3\n\n",
         "# comment\n[Other]\nColor=3\n\n[Settings]\nEnable=0\nColor=15\n"},
        {"\x01\xFF garbage\n", "\x01\xFF garbage\n[Settings]\nEnable=0\nColor=15\n"},
    };
    for (const Case& c : cases) {
        // The host before exits first: it would write its own values.
        Stop();
        StartWith(c.file);
        EXPECT_EQ(ReadConfig(), c.repaired) << c.file;
    }
}

TEST_F(Far2lSettingsTest, ChangesAreWrittenAtOnceWithEveryOtherLineInPlace) {
    StartWith("[Before]\nx=1\n[Settings]\nColor=9\nEnable=0\nExtra = kept \n[After]\ny=2");
    SwitchMarks();
    EXPECT_EQ(ReadConfig(),
              "[Before]\nx=1\n[Settings]\nColor=9\nEnable=1\nExtra = kept \n[After]\ny=2");
    // The handler must be in place before the menu is opened below, since the dialog is answered
    // from within that call.
    Host().OnDialog([](const hostsim::Far2lDialogCall&, std::vector<std::string>& texts) {
        texts[1] = "12";
        return 4;
    });
    ChooseFromMenu({0});
    Host().OpenFromMenu(0);
    EXPECT_EQ(ReadConfig(),
              "[Before]\nx=1\n[Settings]\nColor=12\nEnable=1\nExtra = kept \n[After]\ny=2");
    EXPECT_THAT(FolderFiles(), testing::ElementsAre("config.ini"));
    // The file is not touched in between, so the 0xCC painted next can only come from the saved
    // Enable=1 and Color=12.
    Restart();
    EXPECT_EQ(PaintedAttribute(), MarkAttribute(12));
}

// Only the two values come from memory: Color=2 turns back into 5 and the absent Enable line is
// put in, yet the comment added meanwhile stays, so the exit works on the file as it is then.
TEST_F(Far2lSettingsTest, ExitWritesTheValuesOverAFileChangedMeanwhile) {
    StartWith(1, 5);
    WriteSettings("[Settings]\nColor=2\n; added while running\n");
    Host().Exit();
    EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=1\nColor=5\n; added while running\n");
}

TEST_F(Far2lSettingsTest, ATooLargeFileIsUnreadableAndNeverRewritten) {
    // 28 bytes of valid settings, 20000 semicolons and a line end make 20029 bytes; the valid
    // values at the top must not be used either.
    std::string file = "[Settings]\nEnable=1\nColor=4\n" + std::string(20000, ';') + "\n";
    StartWith(file);
    EXPECT_EQ(PaintedAttribute(), 0) << "the defaults, in memory";
    SwitchMarks();
    EXPECT_EQ(PaintedAttribute(), MarkAttribute(15)) << "working on the values in memory";
    Host().Exit();
    EXPECT_EQ(ReadConfig(), file);
}

// The bound itself: a file of 16 KiB, the most the plugin reads, is read and
// rewritten like any other.
TEST_F(Far2lSettingsTest, AFileOfSixteenKiBIsReadAndRewritten) {
    const std::string head = "[Settings]\nEnable=1\nColor=4\n";
    // The head takes 28 bytes, so 16355 semicolons and the line end bring the file to exactly
    // 16384.
    const std::string rest = std::string(16384 - head.size() - 1, ';') + "\n";
    StartWith(head + rest);
    EXPECT_EQ(PaintedAttribute(), MarkAttribute(4));
    SwitchMarks();
    EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=0\nColor=4\n" + rest);
}

TEST_F(Far2lSettingsTest, AFolderThatCannotBeMadeLeavesThePluginWorking) {
    // A file where the plugin's folder would be: no folder, no settings file.
    std::filesystem::create_directories(ProfileFolder() + "plugins");
    // Written before Start, so that the plugin meets the obstacle from its first attempt to save.
    scratch.Write("config/far2l/plugins/quorvantel", "not a folder");
    Start();
    SwitchMarks();
    EXPECT_EQ(PaintedAttribute(), MarkAttribute(15));
    Host().Exit();
    EXPECT_EQ(scratch.Read("config/far2l/plugins/quorvantel"), "not a folder");
}

// An unset and an empty FARSETTINGS mean the same default profile; a bare name selects a folder
// under custom, and a path gets .config below it.
TEST_F(Far2lSettingsTest, TheProfileIsFoundAsTheHostFindsIt) {
    const std::string base = scratch.Path("config") + "/";
    struct Case {
        bool set;
        std::string farSettings;
        std::string file;
    } cases[] = {
        {false, "", base + "far2l/plugins/quorvantel/config.ini"},
        {true, "", base + "far2l/plugins/quorvantel/config.ini"},
        {true, "laptop", base + "far2l/custom/laptop/plugins/quorvantel/config.ini"},
        {true, scratch.Folder() + "own",
         scratch.Folder() + "own/.config/plugins/quorvantel/config.ini"},
    };
    for (const Case& c : cases) {
        Stop();
        // The first two cases expect the same file, so one left by the first would let the second
        // pass unearned.
        std::filesystem::remove_all(base + "far2l");
        if (c.set) {
            setenv("FARSETTINGS", c.farSettings.c_str(), 1);
        } else {
            unsetenv("FARSETTINGS");
        }
        Start();
        EXPECT_TRUE(std::filesystem::exists(c.file)) << c.file;
    }
    // The host exits while the variable still has the value it started with; only then is it
    // cleared, so that later tests in this process get the default profile.
    Stop();
    unsetenv("FARSETTINGS");
}

}  // namespace

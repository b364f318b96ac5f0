// The far2l edition through the test support: loaded by the far2l
// personality, its settings file in the test's own profile folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Far2lPluginHost.hpp"

namespace {

using testing::HasSubstr;
using testing_far2l::Far2lPluginFixture;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Far2lPluginHostTest : public Far2lPluginFixture {};

TEST_F(Far2lPluginHostTest, PluginStartsAndWritesItsDefaultsIntoTheScratchProfile) {
    Start();
    const hostsim::Far2lDescribed described = Host().Describe();
    // The mask leaves other flags out of the comparison, so the plugin may set more than this one.
    EXPECT_EQ(described.info.Flags & far2l::PF_EDITOR, unsigned(far2l::PF_EDITOR));
    EXPECT_EQ(described.pluginMenu, std::vector<std::string>{"Line end marks"});
    // The host is asked for its description before this, while it runs; the file is looked at
    // after the exit.
    Stop();
    ASSERT_TRUE(SettingsExist()) << SettingsPath();
    EXPECT_THAT(SettingsText(), HasSubstr("Enable=0"));
    EXPECT_THAT(SettingsText(), HasSubstr("Color=15"));
}

TEST_F(Far2lPluginHostTest, SettingsFromTheProfileColorTheMarks) {
    StartWith("[Settings]\nEnable=1\nColor=4\n");
    // The lines have 5, 2 and 0 characters, so each mark is expected in the cell just behind the
    // text, at column 0 for the empty line. Color 4 is painted as 0x44.
    hostsim::Editor& editor = Host().ShowFile({"alpha", "be", ""}, 20, 3);
    const hostsim::Screen screen = Host().Render();
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{5}) << screen.Picture();
    EXPECT_EQ(screen.MarkColumns(1), std::vector<int>{2});
    EXPECT_EQ(screen.MarkColumns(2), std::vector<int>{0});
    EXPECT_EQ(screen.At(0, 5).attribute, 0x44);
    EXPECT_EQ(editor.TotalRanges(), 3);
}

}  // namespace

// Startup, description and exit, through the entry points as the host calls them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnsiPluginHost.hpp"

namespace {

using hostsim::Service;
using testing_host::PluginFixture;
using testing_registry::KeyExists;
using testing_registry::ReadValue;
using testing_registry::WriteDword;

class FrameTest : public PluginFixture {};

TEST_F(FrameTest, LibraryHasTheEntryPointsTheHostLooksUp) {
    Load();
    const hostsim::EntryPoints& entries = Host().Library().Entries();
    EXPECT_NE(entries.SetStartupInfo, nullptr);
    EXPECT_NE(entries.GetPluginInfo, nullptr);
    EXPECT_NE(entries.ProcessEditorEvent, nullptr);
    EXPECT_NE(entries.ExitFAR, nullptr);
}

TEST_F(FrameTest, DescribesOneEditorMenuEntryTitledByMessageZero) {
    Start();
    Host().Record().Clear();
    PluginInfo info = Host().Describe();

    EXPECT_EQ(info.StructSize, static_cast<int>(sizeof(PluginInfo)));
    EXPECT_EQ(info.Flags, unsigned(PF_EDITOR | PF_DISABLEPANELS));
    ASSERT_EQ(info.PluginMenuStringsNumber, 1);
    ASSERT_NE(info.PluginMenuStrings, nullptr);
    EXPECT_STREQ(info.PluginMenuStrings[0], "Line end marks");
    // Nothing else is offered: no disk menu, no configuration entry, no prefix.
    EXPECT_EQ(info.DiskMenuStrings, nullptr);
    EXPECT_EQ(info.DiskMenuStringsNumber, 0);
    EXPECT_EQ(info.PluginConfigStrings, nullptr);
    EXPECT_EQ(info.PluginConfigStringsNumber, 0);
    EXPECT_EQ(info.CommandPrefix, nullptr);

    // The title comes from the host, asked with the plugin's module number.
    ASSERT_EQ(Host().Record().Size(), 1u);
    const hostsim::Call& call = Host().Record()[0];
    EXPECT_EQ(call.service, Service::GetMsg);
    EXPECT_EQ(call.command, 0);
    EXPECT_EQ(call.module, Host().StartupRecord().ModuleNumber);
}

TEST_F(FrameTest, EachDescriptionLooksTheTitleUpAnewAtTheSameAddress) {
    Start();
    PluginInfo first = Host().Describe();
    std::vector<std::string> renamed = testing_host::TestMessages();
    renamed[0] = "Renamed";
    Host().SetMessages(renamed);
    PluginInfo second = Host().Describe();

    EXPECT_EQ(first.PluginMenuStrings, second.PluginMenuStrings);
    // The host reads through the address it kept from the first call.
    EXPECT_STREQ(first.PluginMenuStrings[0], "Renamed");
    int lookups = 0;
    for (const hostsim::Call& call : Host().Record().Calls()) {
        lookups += call.service == Service::GetMsg && call.command == 0;
    }
    EXPECT_EQ(lookups, 2);
}

TEST_F(FrameTest, SettingsLiveBelowTheHostsRootKey) {
    const std::string rootKey = root.RootKey();
    Start(rootKey);
    EXPECT_TRUE(KeyExists(rootKey + "\\Quorvantel"));
    EXPECT_EQ(ReadValue(rootKey + "\\Quorvantel", "Enable").AsDword(), 0);
    EXPECT_EQ(ReadValue(rootKey + "\\Quorvantel", "Color").AsDword(), 15);
    // Nothing lands beside the plugin's key.
    EXPECT_FALSE(ReadValue(rootKey, "Enable").exists);
    EXPECT_FALSE(ReadValue(rootKey, "Color").exists);
}

TEST_F(FrameTest, StartupRecordIsCopiedSoTheHostsRecordMayGo) {
    // The host may reuse its record after the call; services keep working.
    StartWith(1, 3);
    const_cast<PluginStartupInfo&>(Host().StartupRecord()).EditorControl = nullptr;
    Host().OpenEditor({"abc"}, 20, 1);
    Host().Redraw();
    EXPECT_EQ(Host().Render().MarkColumns(0), std::vector<int>{3});
}

TEST_F(FrameTest, ExitWritesBothSettingsEvenWhenNothingChanged) {
    StartWith(1, 9);
    testing_registry::DeleteValue(SettingsKey(), "Enable");
    testing_registry::DeleteValue(SettingsKey(), "Color");
    Host().Exit();
    EXPECT_EQ(Stored("Enable").AsDword(), 1);
    EXPECT_EQ(Stored("Color").AsDword(), 9);
}

TEST_F(FrameTest, WithoutExitTheStartupValuesStay) {
    StartWith(1, 9);
    WriteDword(SettingsKey(), "Color", 4);
    // The host ends without calling ExitFAR: nothing more is written.
    Load();
    EXPECT_EQ(ReadValue(SettingsKey(), "Color").AsDword(), 4);
}

// A root key is usable while it and "\Quorvantel" fit in 79 characters.
struct RootKeyCase {
    int length;
    bool usable;
};

void PrintTo(const RootKeyCase& c, std::ostream* os) {
    *os << c.length << " characters, " << (c.usable ? "usable" : "too long");
}

class RootKeyLengthTest : public PluginFixture,
                          public ::testing::WithParamInterface<RootKeyCase> {};

TEST_P(RootKeyLengthTest, TooLongARootKeyTouchesNoKeyAtAll) {
    std::string rootKey = root.RootKey() + "\\";
    rootKey += std::string(GetParam().length - rootKey.size(), 'k');
    ASSERT_EQ(int(rootKey.size()), GetParam().length);
    const std::string fullKey = rootKey + "\\Quorvantel";
    // Marks stored as on at the full key; a plugin that cannot use it keeps the defaults.
    if (fullKey.size() < 255) {
        WriteDword(fullKey, "Enable", 1);
        WriteDword(fullKey, "Color", 4);
    }

    Start(rootKey);
    Host().OpenEditor({"abc"}, 20, 1);
    Host().Redraw();
    Host().Exit();

    if (GetParam().usable) {
        EXPECT_EQ(Host().Render().MarkColumns(0), std::vector<int>{3});
        EXPECT_EQ(ReadValue(fullKey, "Color").AsDword(), 4);
    } else {
        // Defaults in memory: marks off, so the redraw asks the host nothing.
        EXPECT_EQ(Host().Record().Size(), 0u);
        EXPECT_TRUE(Host().Render().MarkColumns(0).empty());
        // No shortened path was written, nor anything at the top of the user's branch.
        EXPECT_FALSE(KeyExists(fullKey.substr(0, 79)));
        EXPECT_FALSE(ReadValue("", "Enable").exists);
        EXPECT_FALSE(ReadValue("", "Color").exists);
        if (fullKey.size() < 255) {
            EXPECT_EQ(ReadValue(fullKey, "Color").AsDword(), 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RootKeyLengthTest,
                         ::testing::Values(RootKeyCase{68, true}, RootKeyCase{69, false},
                                           RootKeyCase{500, false}));

}  // namespace

// What far2l sees of the plugin at load and in its menu and dialog: the
// version it asks for, the record size it insists on, the entries, the menu,
// the color dialog and their help.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>

#include "Far2lSuite.hpp"

namespace {

using hostsim::Far2lCall;
using hostsim::Service;
using testing::ElementsAre;
using testing_far2l::Far2lPluginTest;

// The size in bytes of a startup record that ends right after SendDlgMessage, the smallest one the
// plugin accepts. The size test below uses it and the value one less.
const int kLastServiceEnd = static_cast<int>(offsetof(far2l::PluginStartupInfo, SendDlgMessage) +
                                             sizeof(far2l::FARAPISENDDLGMESSAGE));

TEST_F(Far2lPluginTest, AsksForTheInterfaceVersionTwoSix) {
    Start();
    // The major version is in the high 16 bits and the minor in the low: 2 and 6.
    EXPECT_EQ(Host().MinVersion(), 0x00020006);
}

TEST_F(Far2lPluginTest, OffersOneEntryInTheEditorMenuAndTheConfigurationList) {
    Start();
    hostsim::Far2lDescribed described = Host().Describe();
    EXPECT_EQ(described.info.StructSize, static_cast<int>(sizeof(far2l::PluginInfo)));
    // Compared as a whole, so an additional flag fails too. The pair puts the entry in the
    // editor's plugin menu and keeps it out of the one in the panels.
    EXPECT_EQ(described.info.Flags, unsigned(far2l::PF_EDITOR | far2l::PF_DISABLEPANELS));
    EXPECT_THAT(described.pluginMenu, ElementsAre("Line end marks"));
    EXPECT_THAT(described.pluginConfig, ElementsAre("Line end marks"));
    EXPECT_TRUE(described.diskMenu.empty());
}

// Three sizes: a record with room for its size field alone, one a single byte short, and one that
// just fits. For the first two the plugin must make no host call and write no settings, whichever
// of its entries the host uses.
TEST_F(Far2lPluginTest, ARecordEndingBeforeTheLastServiceUsedIsIgnored) {
    struct Case {
        int size;
        bool used;
    } cases[] = {{static_cast<int>(sizeof(int)), false},
                 {kLastServiceEnd - 1, false},
                 {kLastServiceEnd, true}};
    for (const Case& c : cases) {
        // The stop comes before the removal because a plugin writes its settings at exit; the
        // other way round, the file of the previous case could be back and count as this one's.
        Stop();
        std::filesystem::remove_all(ProfileFolder());
        hostsim::Far2lHostOptions options;
        options.startupSize = c.size;
        Start(options);
        Host().OpenEditor({"text"}, 40, 3);
        // Chooses the switch, so an accepted plugin has a change to make when its menu opens
        // below.
        ChooseFromMenu({1});
        Host().Describe();
        Host().Redraw();
        Host().OpenFromMenu(0);
        Host().Configure(0);
        Host().Exit();
        EXPECT_EQ(Host().Record().Size() != 0, c.used) << c.size;
        EXPECT_EQ(ReadConfig() != "<missing>", c.used) << c.size;
        EXPECT_TRUE(Host().Problems().empty()) << c.size;
    }
}

TEST_F(Far2lPluginTest, TheMenuSwitchesAndNamesWhatItWillDo) {
    Start();
    Host().OpenEditor({"text"}, 40, 3);
    std::vector<hostsim::Far2lMenuCall> shown;
    int answers = 0;
    Host().OnMenu([&](const hostsim::Far2lMenuCall& call) {
        shown.push_back(call);
        // The first two showings choose the switch and the third gets Esc, so the marks go off,
        // on, off.
        return answers++ < 2 ? 1 : -1;
    });
    // The invalid handle tells far2l that no panel was opened.
    EXPECT_EQ(Host().OpenFromMenu(0), reinterpret_cast<far2l::HANDLE>(-1));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Line end marks");
    EXPECT_EQ(shown[0].helpTopic, "Contents");
    EXPECT_EQ(shown[0].flags, unsigned(far2l::FMENU_WRAPMODE));
    ASSERT_EQ(shown[0].items.size(), 2u);
    EXPECT_EQ(shown[0].items[0].text, "&Color...");
    EXPECT_EQ(shown[0].items[1].text, "&Show marks");
    EXPECT_EQ(shown[1].items[1].text, "&Hide marks");
    EXPECT_EQ(shown[2].items[1].text, "&Show marks");
    // A redraw after each choice.
    EXPECT_EQ(Host().Record().CountOf(far2l::ECTL_REDRAW), 2);
}

TEST_F(Far2lPluginTest, TheConfigurationListOpensTheSameMenu) {
    Start();
    int menus = 0;
    Host().OnMenu([&](const hostsim::Far2lMenuCall& call) {
        ++menus;
        EXPECT_EQ(call.title, "Line end marks");
        // Without the Esc at the second showing the menu would keep coming back and the test would
        // not end.
        return menus == 1 ? 1 : -1;
    });
    Host().Configure(0);
    EXPECT_EQ(menus, 2);
    // The start found no settings, so the marks were off, and the one switch turned them on.
    EXPECT_THAT(ReadConfig(), testing::HasSubstr("Enable=1\n"));
}

TEST_F(Far2lPluginTest, TheColorDialogTakesOnlyAColorFromOneToFifteen) {
    struct Case {
        const char* typed;
        int closedBy;
        int color;
    } cases[] = {
        {"7", 4, 7},   {" 7", 4, 7},  {"12", 4, 12}, {"0", 4, 15},
        {"16", 4, 15}, {"  ", 4, 15}, {"3", 5, 15},  {"3", -1, 15},
    };
    for (const Case& c : cases) {
        // The host before exits first: it would write its own color.
        Stop();
        // Each case starts from 15, so a 15 afterwards means the answer was refused or the dialog
        // was left by Cancel (5) or Esc (-1).
        StartWith(1, 15);
        hostsim::Far2lDialogCall seen;
        // Plays the user: item 1 is the edit field, so its text is replaced, and the returned
        // number is the item that closed the dialog. The call is kept for the checks after the
        // menu has ended.
        Host().OnDialog([&](const hostsim::Far2lDialogCall& call, std::vector<std::string>& texts) {
            seen = call;
            texts[1] = c.typed;
            return c.closedBy;
        });
        ChooseFromMenu({0});
        Host().OpenFromMenu(0);
        EXPECT_EQ(Host().OpenDialogs(), 0) << "freed";
        EXPECT_THAT(ReadConfig(), testing::HasSubstr("Color=" + std::to_string(c.color) + "\n"))
            << c.typed;

        ASSERT_EQ(seen.items.size(), 6u);
        EXPECT_EQ(seen.x1, -1);
        EXPECT_EQ(seen.helpTopic, "Contents");
        const far2l::FarDialogItem& field = seen.items[1].record;
        EXPECT_EQ(field.Type, far2l::DI_FIXEDIT);
        // The end column is inclusive, so X1 + 1 makes two cells, one for each digit of the mask.
        EXPECT_EQ(field.X2, field.X1 + 1);
        // Only the mask bit is tested, which leaves the field free to carry other flags.
        EXPECT_EQ(field.Flags & far2l::DIF_MASKEDIT, unsigned(far2l::DIF_MASKEDIT));
        EXPECT_EQ(seen.items[1].mask, "99");
        EXPECT_EQ(seen.items[1].data, "15");
        EXPECT_EQ(field.Focus, 1);
        EXPECT_EQ(seen.items[4].record.DefaultButton, 1);
        EXPECT_EQ(seen.items[5].record.DefaultButton, 0);
        EXPECT_EQ(seen.items[4].data, "Set");
    }
}

// INVALID_HANDLE_VALUE from DialogInit is no dialog: nothing to run or free,
// the color stays and the menu comes back.
TEST_F(Far2lPluginTest, ADialogTheHostCannotMakeIsNeitherRunNorFreed) {
    StartWith(1, 9);
    Host().RefuseDialogs(true);
    ChooseFromMenu({0});
    Host().OpenFromMenu(0);
    // One attempt and no second try: the failed dialog is given up and control goes back to the
    // menu loop.
    EXPECT_EQ(Host().Record().Of(hostsim::Service::DialogInit).size(), 1u);
    EXPECT_TRUE(Host().Record().Of(hostsim::Service::DialogRun).empty());
    EXPECT_TRUE(Host().Record().Of(hostsim::Service::DialogFree).empty());
    // The showing that chose the color entry and the one after the refusal, which ends with Esc.
    EXPECT_EQ(Host().Record().Of(hostsim::Service::Menu).size(), 2u);
    EXPECT_THAT(ReadConfig(), testing::HasSubstr("Color=9\n"));
    EXPECT_TRUE(Host().Problems().empty());
}

}  // namespace

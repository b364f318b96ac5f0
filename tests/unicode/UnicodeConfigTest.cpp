// The Unicode edition's menu and dialog as its host has them: menu and dialog
// ids, the plugins configuration list opening the same menu, Enter in the
// color field, and the dialog freed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UnicodePluginHost.hpp"

namespace {

using hostsim::Closing;
using hostsim::kEnterKey;
using hostsim::Typing;
using hostsim::UnicodeCall;
using testing::ElementsAre;
using testing_unicode::kDialogGuid;
using testing_unicode::kMenuGuid;
using testing_unicode::kPluginGuid;
using testing_unicode::UnicodePluginFixture;

// Each test starts with the marks off and color 9, in an editor of two lines, so a stored 9
// afterwards means the color was not changed.
class UnicodeConfigTest : public UnicodePluginFixture {
  protected:
    void SetUp() override {
        StartWith(0, 9);
        // The trailing spaces count: "beta  " is six characters long, so its mark belongs in
        // column 6, not 4.
        Host().OpenEditor({"alpha", "beta  "}, 30, 2);
    }
    // The recorded calls of one service, in the order they were made.
    std::vector<UnicodeCall> Of(hostsim::Service service) { return Host().Record().Of(service); }
};

TEST_F(UnicodeConfigTest, MenuAndDialogCarryThePluginsIdAndTheirOwnFixedIds) {
    // Scripted answers, one per menu shown: 0 picks the color entry, 1 the show or hide entry, and
    // -1 closes the menu. The menu returns after each choice, so a script needs its final -1.
    Host().Script().Menus({0, -1});
    Host().Script().Dialogs({Closing(-1)});
    EXPECT_EQ(Host().OpenFromMenu(0), nullptr);  // no panel, from the editor
    const std::vector<UnicodeCall> menus = Of(hostsim::Service::Menu);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_TRUE(unicode::SameUuid(menus[0].pluginId, kPluginGuid));
    ASSERT_TRUE(menus[0].menu.hasId);
    EXPECT_TRUE(unicode::SameUuid(menus[0].menu.id, kMenuGuid));
    // In the Far API, -1 for both coordinates leaves the placing of the menu to the host.
    EXPECT_EQ(menus[0].menu.x, -1);
    EXPECT_EQ(menus[0].menu.y, -1);
    EXPECT_FALSE(menus[0].menu.hasBottom);
    EXPECT_FALSE(menus[0].menu.hasBreakKeys);
    const std::vector<UnicodeCall> dialogs = Of(hostsim::Service::DialogInit);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(unicode::SameUuid(dialogs[0].pluginId, kPluginGuid));
    ASSERT_TRUE(dialogs[0].dialogCall.hasId);
    EXPECT_TRUE(unicode::SameUuid(dialogs[0].dialogCall.id, kDialogGuid));
    // With no dialog procedure, the plugin learns the outcome only from the result of DialogRun.
    EXPECT_FALSE(dialogs[0].dialogCall.hasProc);
    EXPECT_EQ(Host().OpenDialogs(), 0);
    EXPECT_TRUE(Host().Problems().empty());
}

// The entry switches the marks on, and the menu shown again offers the opposite action. One redraw
// is enough to bring the marks into the editor.
TEST_F(UnicodeConfigTest, ConfigurationEntryOpensTheSameMenu) {
    Host().Script().Menus({1, -1});
    EXPECT_EQ(Host().Configure(0), 0);  // nothing the host caches has changed
    const std::vector<UnicodeCall> menus = Of(hostsim::Service::Menu);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].menu.title, "Line end marks");
    EXPECT_THAT(
        std::vector<std::string>({menus[0].menu.items[0].text, menus[0].menu.items[1].text}),
        ElementsAre("&Color...", "&Show marks"));
    EXPECT_EQ(menus[1].menu.items[1].text, "&Hide marks");
    EXPECT_EQ(Host().Record().CountOf(unicode::ECTL_REDRAW), 1);
    // Column 6 is just past the six characters of "beta  ".
    EXPECT_THAT(Host().Render().MarkColumns(1), ElementsAre(6));
    EXPECT_EQ(StoredNumber("Enable"), 1);
}

TEST_F(UnicodeConfigTest, EnterInTheColorFieldAcceptsIt) {
    Host().Script().Menus({0, -1});
    Host().Script().Dialogs({Typing("4", kEnterKey)});
    Host().OpenFromMenu(0);
    // Enter ends the dialog with 4, the same result the last test scripts for an accepted color,
    // so the plugin stores the value either way.
    EXPECT_EQ(Of(hostsim::Service::DialogRun).at(0).result, 4);
    EXPECT_EQ(StoredNumber("Color"), 4);
}

// INVALID_HANDLE_VALUE from DialogInit is no dialog: nothing to run or free,
// the color stays and the menu comes back.
TEST_F(UnicodeConfigTest, ADialogTheHostCannotMakeIsNeitherRunNorFreed) {
    // The refusal applies from here on; the fixture has already started the plugin with its color
    // of 9.
    Host().RefuseDialogs(true);
    Host().Script().Menus({0, -1});
    Host().OpenFromMenu(0);
    EXPECT_EQ(Of(hostsim::Service::DialogInit).size(), 1u);
    EXPECT_TRUE(Of(hostsim::Service::DialogRun).empty());
    EXPECT_TRUE(Of(hostsim::Service::DialogFree).empty());
    EXPECT_EQ(Of(hostsim::Service::Menu).size(), 2u);
    EXPECT_EQ(StoredNumber("Color"), 9);
    EXPECT_TRUE(Host().Problems().empty());
}

// Two dialogs in one visit to the menu: the first closes with 4 and is accepted, the second closes
// with 5 and is cancelled. The text has to be fetched before DialogFree, because the pointer asked
// for belongs to the dialog.
TEST_F(UnicodeConfigTest, FieldIsReadBetweenRunAndFreeAndTheDialogFreedEveryTime) {
    Host().Script().Menus({0, 0, -1});
    Host().Script().Dialogs({Typing("4", 4), Typing("5", 5)});
    Host().OpenFromMenu(0);
    std::vector<hostsim::Service> order;
    // Keeps only the dialog services, so menu, editor and settings calls in between do not disturb
    // the expected order.
    for (const UnicodeCall& call : Host().Record().Calls()) {
        if (call.service == hostsim::Service::DialogInit ||
            call.service == hostsim::Service::DialogRun ||
            call.service == hostsim::Service::SendDlgMessage ||
            call.service == hostsim::Service::DialogFree) {
            order.push_back(call.service);
        }
    }
    using S = hostsim::Service;
    // Cancelled: nothing to read.
    EXPECT_THAT(order, ElementsAre(S::DialogInit, S::DialogRun, S::SendDlgMessage, S::DialogFree,
                                   S::DialogInit, S::DialogRun, S::DialogFree));
    const UnicodeCall read = Of(hostsim::Service::SendDlgMessage).at(0);
    EXPECT_EQ(read.command, unicode::DM_GETCONSTTEXTPTR);
    // Item 1 of the dialog is the color field.
    EXPECT_EQ(read.param1, 1);
    // The mask is two wide, so typing "4" reads back with a space after it, and the plugin must
    // still take it as 4.
    EXPECT_EQ(read.text, "4 ");  // the field at the mask's width
    // The 5 typed into the cancelled dialog leaves no trace.
    EXPECT_EQ(StoredNumber("Color"), 4);
    EXPECT_EQ(Host().OpenDialogs(), 0);
}

}  // namespace

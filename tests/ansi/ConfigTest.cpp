// The configuration menu and the color dialog, with the user played by a
// script of answers, and the editor redrawn through the plugin as the host does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "AnsiPluginHost.hpp"

namespace {

using hostsim::Call;
using hostsim::Closing;
using hostsim::Editor;
using hostsim::Service;
using hostsim::Typing;
using testing_host::PluginFixture;

// Positions of the "Set" and "Cancel" buttons among the dialog's items, as
// DialogIsBuiltFromItsTemplate lists them. A close with -1 means neither button.
const int kAccept = 4;
const int kCancelButton = 5;

class ConfigTest : public PluginFixture {
  protected:
    // Marks off, color 9. Tests that need another state call StartWith again.
    void SetUp() override { StartWith(0, 9); }

    // The lines are 5, 6 and 0 characters long, so marks belong in columns 5, 6 and 0: trailing
    // blanks count, and an empty line is marked too.
    Editor& OpenSample() { return Host().OpenEditor({"alpha", "beta  ", ""}, 30, 3); }
    void* OpenMenu() { return Host().Open(OPEN_EDITOR, 0); }

    // Returns copies in the order of the calls, which stay valid when the record is cleared.
    std::vector<Call> CallsOf(Service service) const {
        std::vector<Call> calls;
        for (const Call& call : host().Record().Calls()) {
            if (call.service == service) calls.push_back(call);
        }
        return calls;
    }
    // The settings as the plugin holds them, shown by writing them out.
    int SavedColor() {
        // Ends the plugin's run, so this belongs at the end of a test. A second setting is then
        // read with Stored alone.
        Host().Exit();
        return Stored("Color").AsDword();
    }
    int SavedEnable() {
        Host().Exit();
        return Stored("Enable").AsDword();
    }
    // Host() is not const, and CallsOf is; the cast bridges the two.
    hostsim::Host& host() const { return const_cast<ConfigTest*>(this)->Host(); }
};

TEST_F(ConfigTest, CancellingAtOnceOpensNoPanelAndChangesNothing) {
    OpenSample();
    Host().Script().Menus({-1});
    // Drops the calls made while the editor was opened, so the counts below cover the menu alone.
    Host().Record().Clear();
    EXPECT_EQ(OpenMenu(), HOST_INVALID_HANDLE);
    EXPECT_EQ(CallsOf(Service::Menu).size(), 1u);
    EXPECT_EQ(Host().Record().CountOf(ECTL_REDRAW), 0);
    EXPECT_EQ(SavedEnable(), 0);
    EXPECT_EQ(Stored("Color").AsDword(), 9);
}

TEST_F(ConfigTest, MenuIsShownWithTheHostsArguments) {
    OpenSample();
    Host().Script().Menus({-1});
    OpenMenu();
    std::vector<Call> menus = CallsOf(Service::Menu);
    ASSERT_EQ(menus.size(), 1u);
    const hostsim::MenuCall& menu = menus[0].menu;
    EXPECT_EQ(menus[0].module, Host().StartupRecord().ModuleNumber);
    EXPECT_EQ(menu.x, -1);
    EXPECT_EQ(menu.y, -1);
    // The same as the number of entries.
    EXPECT_EQ(menu.maxHeight, 2);
    EXPECT_EQ(menu.flags, unsigned(FMENU_WRAPMODE));
    EXPECT_EQ(menu.title, "Line end marks");
    EXPECT_FALSE(menu.hasBottom);
    EXPECT_EQ(menu.helpTopic, "Contents");
    EXPECT_FALSE(menu.hasBreakKeys);
    EXPECT_FALSE(menu.hasBreakCode);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_STREQ(menu.items[0].Text, "&Color...");
    EXPECT_STREQ(menu.items[1].Text, "&Show marks");
}

TEST_F(ConfigTest, SwitchTwiceFlipsBackWithARedrawAfterEachChoice) {
    OpenSample();
    // The menu was last left on the switch; each showing must start unselected.
    Host().Script().Menus({1, 1, -1});
    OpenMenu();

    std::vector<std::string> order;
    for (const Call& call : Host().Record().Calls()) {
        if (call.service == Service::Menu) order.push_back("menu");
        if (call.service == Service::EditorControl && call.command == ECTL_REDRAW) {
            order.push_back("redraw");
            // The redraw command carries no parameter.
            EXPECT_TRUE(call.nullParam);
        }
    }
    EXPECT_THAT(order, testing::ElementsAre("menu", "redraw", "menu", "redraw", "menu"));

    std::vector<Call> menus = CallsOf(Service::Menu);
    ASSERT_EQ(menus.size(), 3u);
    // The entry names what choosing it would do: "Show" while the marks are off, "Hide" after the
    // first choice, "Show" again after the second.
    const char* expected[] = {"&Show marks", "&Hide marks", "&Show marks"};
    for (int showing = 0; showing < 3; ++showing) {
        const std::vector<FarMenuItem>& items = menus[showing].menu.items;
        EXPECT_STREQ(items[1].Text, expected[showing]) << showing;
        EXPECT_STREQ(items[0].Text, "&Color...") << showing;
        for (const FarMenuItem& item : items) {
            EXPECT_EQ(item.Selected, 0) << showing;
            EXPECT_EQ(item.Checked, 0) << showing;
            EXPECT_EQ(item.Separator, 0) << showing;
        }
    }
    EXPECT_EQ(SavedEnable(), 0);
}

TEST_F(ConfigTest, MarksAppearRightAfterSwitchingOnAndGoAfterSwitchingOff) {
    Editor& editor = OpenSample();
    std::vector<hostsim::Screen> behindMenu;
    std::deque<int> answers = {1, 1, -1};
    // Runs each time the menu is shown and renders the editor behind it, so the three screens are
    // the state before, between and after the two switches. The lambda refers to locals, which
    // outlive OpenMenu.
    Host().OnMenu([&](const hostsim::MenuCall&) {
        behindMenu.push_back(Host().Render());
        int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    OpenMenu();
    ASSERT_EQ(behindMenu.size(), 3u);
    EXPECT_TRUE(behindMenu[0].MarkColumns(0).empty());
    EXPECT_EQ(behindMenu[1].MarkColumns(0), std::vector<int>{5});
    EXPECT_EQ(behindMenu[1].MarkColumns(1), std::vector<int>{6});
    EXPECT_EQ(behindMenu[1].MarkColumns(2), std::vector<int>{0});
    // Times 17 puts the color in both halves of the attribute: 9 x 16 + 9 = 0x99, foreground equal
    // to background.
    EXPECT_EQ(behindMenu[1].At(0, 5).attribute, 9 * 17);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(behindMenu[2].MarkColumns(row).empty()) << row;
    // Looks at the stored ranges as well, since an empty screen could still hide some outside the
    // window.
    EXPECT_EQ(editor.TotalRanges(), 0);
}

TEST_F(ConfigTest, DialogIsBuiltFromItsTemplate) {
    // A color other than the 9 of SetUp, so the "7" expected in the field can only come from the
    // settings.
    StartWith(1, 7);
    OpenSample();
    Host().Script().Menus({0, -1});
    Host().Script().Dialogs({Closing(-1)});
    OpenMenu();
    std::vector<Call> dialogs = CallsOf(Service::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    const hostsim::DialogCall& dialog = dialogs[0].dialog;
    EXPECT_EQ(dialogs[0].module, Host().StartupRecord().ModuleNumber);
    EXPECT_EQ(dialog.x1, -1);
    EXPECT_EQ(dialog.y1, -1);
    // With -1 as the corner the host centers the dialog and takes these two as its width and
    // height, leaving a margin around the box that ends at 35, 5.
    EXPECT_EQ(dialog.x2, 39);
    EXPECT_EQ(dialog.y2, 7);
    EXPECT_EQ(dialog.helpTopic, "Contents");
    ASSERT_EQ(dialog.items.size(), 6u);

    struct Expected {
        int type, x1, y1, x2, y2;
        unsigned flags;
        int defaultButton;
        const char* data;
    } rows[] = {
        {DI_DOUBLEBOX, 3, 1, 35, 5, 0, 0, "Line end marks"},
        {DI_FIXEDIT, 5, 2, 6, 0, DIF_MASKEDIT, 0, "7"},
        {DI_TEXT, 8, 2, 0, 0, 0, 0, "Mark color (1-15)"},
        {DI_TEXT, 0, 3, 0, 0, DIF_SEPARATOR, 0, ""},
        {DI_BUTTON, 0, 4, 0, 0, DIF_CENTERGROUP, 1, "Set"},
        {DI_BUTTON, 0, 4, 0, 0, DIF_CENTERGROUP, 0, "Cancel"},
    };
    // Compares field by field, with the item number in the message, so a failure tells which row
    // is off.
    for (int i = 0; i < 6; ++i) {
        const FarDialogItem& item = dialog.items[i];
        const Expected& row = rows[i];
        EXPECT_EQ(item.Type, row.type) << i;
        EXPECT_EQ(item.X1, row.x1) << i;
        EXPECT_EQ(item.Y1, row.y1) << i;
        EXPECT_EQ(item.X2, row.x2) << i;
        EXPECT_EQ(item.Y2, row.y2) << i;
        EXPECT_EQ(item.Focus, 0) << i;
        EXPECT_EQ(item.Flags, row.flags) << i;
        EXPECT_EQ(item.DefaultButton, row.defaultButton) << i;
        EXPECT_STREQ(item.Data, row.data) << i;
        // In the 1.x item, Selected shares its storage with the mask pointer, so for the edit
        // field it is no plain 0. The mask itself is checked after the loop.
        if (i != 1) {
            EXPECT_EQ(item.Selected, 0) << i;
        }
    }
    EXPECT_EQ(dialog.masks[1], "99");
}

TEST_F(ConfigTest, ColorFieldShowsTheColorAsPlainDecimal) {
    // Both ends of the range and both widths: 7 must appear as "7", without a leading zero or
    // blank.
    for (int color : {1, 7, 10, 15}) {
        StartWith(0, color);
        OpenSample();
        Host().Script().Menus({0, -1});
        Host().Script().Dialogs({Closing(-1)});
        OpenMenu();
        std::vector<Call> dialogs = CallsOf(Service::Dialog);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_STREQ(dialogs[0].dialog.items[1].Data, std::to_string(color).c_str());
    }
}

// What the dialog makes of the field, starting from color 9.
struct FieldCase {
    hostsim::DialogAnswer answer;
    int color;
};

// GoogleTest finds this by argument type to describe a failing case, so it must stay in the
// namespace of FieldCase.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << (c.answer.types ? "typed \"" + c.answer.typed + "\"" : std::string("nothing typed"))
        << ", closed by " << c.answer.closeWith << " -> " << c.color;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one ConfigTest already has.
class ColorFieldTest : public ConfigTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ColorFieldTest, NumberInRangeTakenOtherwiseColorStays) {
    StartWith(1, 9);
    Editor& editor = OpenSample();
    Host().Script().Menus({0, -1});
    Host().Script().Dialogs({GetParam().answer});
    Host().Record().Clear();
    OpenMenu();
    // Whatever the dialog gave, the editor is redrawn, in the color now set.
    EXPECT_EQ(Host().Record().CountOf(ECTL_REDRAW), 1);
    // The newest range on the first line, again with the color in both halves: 12 gives 12 x 17 =
    // 0xCC.
    EXPECT_EQ(editor.Ranges(0).back().color, GetParam().color * 17);
    EXPECT_EQ(SavedColor(), GetParam().color);
}

// The mask has room for two digits, so "123" ends as 12. Out-of-range 0 and 16, a blank field and
// any close other than "Set" leave 9 in place.
INSTANTIATE_TEST_SUITE_P(
    Answers, ColorFieldTest,
    ::testing::Values(FieldCase{Typing("7", kAccept), 7}, FieldCase{Typing(" 7", kAccept), 7},
                      FieldCase{Typing("7 ", kAccept), 7}, FieldCase{Typing("1", kAccept), 1},
                      FieldCase{Typing("15", kAccept), 15}, FieldCase{Typing("0", kAccept), 9},
                      FieldCase{Typing("16", kAccept), 9}, FieldCase{Typing("  ", kAccept), 9},
                      FieldCase{Typing("", kAccept), 9},
                      // The mask drops the letter: the field holds "7 ".
                      FieldCase{Typing("7x", kAccept), 7}, FieldCase{Typing("x7", kAccept), 7},
                      FieldCase{Typing("123", kAccept), 12},
                      FieldCase{Typing("3", kCancelButton), 9}, FieldCase{Typing("3", -1), 9},
                      FieldCase{Closing(kAccept), 9}));

TEST_F(ConfigTest, TextsLongerThanTheirFieldsAreCutWithTheEndInside) {
    OpenSample();
    // Lengths on both sides of the two limits: 127 and 511 just fit with the ending zero, 128 and
    // 512 are one too long, and 2000 is far beyond either.
    for (std::size_t length : {127u, 128u, 511u, 512u, 2000u}) {
        std::vector<std::string> messages = testing_host::TestMessages();
        messages[3] = std::string(length, 'm');  // menu entry
        messages[4] = std::string(length, 'd');  // dialog label
        Host().SetMessages(messages);
        Host().Record().Clear();
        Host().Script().Menus({0, -1});
        Host().Script().Dialogs({Closing(-1)});
        OpenMenu();
        std::vector<Call> menus = CallsOf(Service::Menu);
        std::vector<Call> dialogs = CallsOf(Service::Dialog);
        ASSERT_FALSE(menus.empty());
        ASSERT_FALSE(dialogs.empty());
        const FarMenuItem& entry = menus[0].menu.items[0];
        // strnlen stops at the end of the array, so a missing ending zero shows up as a wrong
        // length instead of a read past the field.
        EXPECT_EQ(strnlen(entry.Text, sizeof entry.Text), std::min<std::size_t>(length, 127))
            << length;
        const FarMenuItem& next = menus[0].menu.items[1];
        // An entry that ran over its field would have damaged this neighbor.
        EXPECT_STREQ(next.Text, "&Show marks") << length;
        const FarDialogItem& label = dialogs[0].dialog.items[2];
        EXPECT_EQ(strnlen(label.Data, sizeof label.Data), std::min<std::size_t>(length, 511))
            << length;
        EXPECT_EQ(label.Data[0], 'd');
    }
}

// Switching off from one window; the others are cleaned at their next redraw.
class SwitchOffTest : public ConfigTest {
  protected:
    // Marks on, in color 12, which is what Marks counts below.
    void SetUp() override { StartWith(1, 12); }
    // Counts over the whole text, not just the visible lines. A mark is one cell wide with 12 in
    // both halves, 12 x 17 = 0xCC; the & 0xFF ignores flag bits above the attribute.
    static int Marks(const Editor& editor) {
        int marks = 0;
        for (int line = 0; line < editor.LineCount(); ++line) {
            for (const hostsim::ColorRange& range : editor.Ranges(line)) {
                marks += range.start == range.end && (range.color & 0xFF) == 0xCC;
            }
        }
        return marks;
    }
    void SwitchOff() {
        Host().Script().Menus({1, -1});
        OpenMenu();
    }
};

TEST_F(SwitchOffTest, NoWindowKeepsAMarkAndLaterRedrawsAskNothing) {
    Editor& first = Host().OpenEditor({"one", "two"}, 20, 2);
    Host().Redraw();
    Editor& second = Host().OpenEditor({"three", "four", "five"}, 20, 3);
    Host().Redraw();
    ASSERT_EQ(Marks(first), 2);
    ASSERT_EQ(Marks(second), 3);

    // Acts in the second window, which was opened last and is in front.
    SwitchOff();
    EXPECT_EQ(Marks(second), 0);
    EXPECT_EQ(Marks(first), 2);  // not redrawn yet
    Host().Activate(first.Id());
    Host().Redraw();
    EXPECT_EQ(Marks(first), 0);
    EXPECT_TRUE(Host().Render().MarkColumns(0).empty());

    Host().Record().Clear();
    Host().Redraw();
    Host().Activate(second.Id());
    Host().Redraw();
    // Once off and cleaned, redraws of either window must not call the host at all.
    EXPECT_EQ(Host().Record().Size(), 0u);
}

TEST_F(SwitchOffTest, LinesScrolledOutOfViewAreCleanedToo) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
    Editor& editor = Host().OpenEditor(lines, 20, 10);
    Host().Redraw();
    editor.Place(55, 0, 50, 0);
    Host().Redraw();
    // Two redraws of a 10-line window at separate places: 10 + 10 marks, since those of the first
    // screen stay after scrolling.
    ASSERT_EQ(Marks(editor), 20);
    editor.AddRange(3, {0, 4, 0x4E});  // another plugin's highlight stays
    SwitchOff();
    EXPECT_EQ(Marks(editor), 0);
    // The one range left is the foreign highlight, so the clean-up removes only the plugin's own.
    EXPECT_EQ(editor.TotalRanges(), 1);
}

TEST_F(SwitchOffTest, ClosedWindowIsForgotten) {
    Editor& closing = Host().OpenEditor({"closing"}, 20, 1);
    Host().Redraw();
    Host().CloseEditor(closing.Id());
    Host().OpenEditor({"stays"}, 20, 1);
    SwitchOff();
    Host().Record().Clear();
    Host().Redraw();
    // A closed window still remembered would cost calls here; the remaining one was cleaned by the
    // switch.
    EXPECT_EQ(Host().Record().Size(), 0u);
}

TEST_F(SwitchOffTest, MoreWindowsThanTheTableHoldsAreStillAllCleaned) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(Host().OpenEditor({"window " + std::to_string(i), "x"}, 20, 2).Id());
        Host().Redraw();
    }
    SwitchOff();
    for (int id : ids) {
        Host().Activate(id);
        // Cleared after the window is activated, so the limit below applies to the redraw of this
        // window alone.
        Host().Record().Clear();
        Host().Redraw();
        EXPECT_EQ(Marks(Host().Current()), 0) << id;
        // Bounded: the window's info, then each line read until its end.
        EXPECT_LE(Host().Record().Size(), 1u + 2 * 2 * 2) << id;
    }
}

}  // namespace

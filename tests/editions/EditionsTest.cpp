// What the user gets from every edition, proved once over each: the marks,
// the menu, the color dialog, and the settings across starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Edition.hpp"

namespace {

using editions::DialogShown;
using editions::Edition;
using editions::MenuShown;
using hostsim::Closing;
using hostsim::Typing;
using testing::ElementsAre;

// The closing codes are positions in the dialog's item list: 4 is the "Set" button and 5 "Cancel",
// as the table in ColorDialogIsTheSameTableInTheSamePlace lists them. Reordering those items means
// changing these too.
const int kAccept = 4;
const int kCancel = 5;

// The parameter is an edition's name, and the test bodies reach the edition through E() alone, so
// one body runs unchanged over the whole list of names given at the end of the file.
class EditionTest : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { edition = editions::MakeEdition(GetParam()); }
    void TearDown() override { edition.reset(); }
    Edition& E() { return *edition; }
    // Render shows what the last redraw left, so the redraw has to come first. Tests that must see
    // a redraw asked for by the plugin itself call Render directly instead.
    hostsim::Screen RedrawAndRender() {
        E().Redraw();
        return E().Render();
    }
    // Made in SetUp and destroyed in TearDown; E() dereferences it unchecked, so it may be used
    // only between the two.
    std::unique_ptr<Edition> edition;
};

// The parameter itself becomes the end of the test's name, so edition names must be unique and
// made of characters GoogleTest accepts there: letters, digits and underscores.
std::string EditionName(const testing::TestParamInfo<std::string>& info) { return info.param; }

TEST_P(EditionTest, MarkStandsInTheCellAfterEachVisibleLinesLastCharacter) {
    E().StartWith(1, 12);
    // Six lines in a window 40 wide and 5 high, so the last one stays out of view. With tab stops
    // 8 apart, "\tx" puts x in column 8 and its mark in 9; "tab\there" puts "here" in 8 to 11 and
    // its mark in 12.
    E().Open({"alpha", "", "trailing   ", "\tx", "tab\there", "below the window"}, 40, 5);
    hostsim::Screen screen = RedrawAndRender();
    EXPECT_THAT(screen.MarkColumns(0), ElementsAre(5));
    EXPECT_THAT(screen.MarkColumns(1), ElementsAre(0));   // an empty line: the first cell
    EXPECT_THAT(screen.MarkColumns(2), ElementsAre(11));  // after the trailing blanks
    EXPECT_THAT(screen.MarkColumns(3), ElementsAre(9));   // the tab expanded by the host
    EXPECT_THAT(screen.MarkColumns(4), ElementsAre(12));
    // Color 12 is 0xC, and it stands in both the background and the foreground half: 0xCC.
    EXPECT_EQ(screen.At(0, 5).attribute, 0xCC);
    EXPECT_EQ(screen.Text(0).substr(0, 6), "alpha ");  // the text untouched
    // The cells before the mark keep the plain text attribute, so a mark that spread to the left
    // over the word would fail here.
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(screen.At(0, column).attribute, hostsim::kTextAttribute) << column;
    }
}

TEST_P(EditionTest, MarkIsTheColorsPaletteIndexInBothHalvesOfTheCell) {
    for (int color : {1, 4, 7, 14, 15}) {
        E().StartWith(1, color);
        E().Open({"abc"}, 10, 1);
        hostsim::Screen screen = RedrawAndRender();
        ASSERT_THAT(screen.MarkColumns(0), ElementsAre(3)) << color;
        // Multiplying by 17 is color * 16 + color, the same index in the high and the low four
        // bits: 4 gives 68, which is 0x44.
        EXPECT_EQ(screen.At(0, 3).attribute, color * 17) << color;
    }
}

TEST_P(EditionTest, WhileOffNoMarkAndNoHostCall) {
    E().StartWith(0, 12);
    E().Open({"abc", "de"}, 20, 2);
    // Starting and opening may call the host themselves; the count is cleared here so that the
    // zero below speaks for the redraw alone.
    E().ClearCalls();
    hostsim::Screen screen = RedrawAndRender();
    EXPECT_EQ(E().Calls(), 0u);
    EXPECT_TRUE(screen.MarkColumns(0).empty());
    EXPECT_TRUE(screen.MarkColumns(1).empty());
}

TEST_P(EditionTest, LinesThatChangeBetweenRedrawsShowOneMarkEachAtTheirEnd) {
    E().StartWith(1, 9);
    hostsim::Editor& editor =
        E().Open({"a", "bb", "ccc", "dddd", "eeeee", "below the window"}, 40, 5);
    // Steps of 3 and of 7 share no factor with the 5 rows, so inserts and erases both reach all of
    // them. A row gains 20 characters at most, so even "eeeee" stays within 25 of the 40 columns
    // and its mark remains in view.
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) editor.Insert(i % 5, 0, "+");
        if (i % 7 == 0) editor.Erase((i + 2) % 5, 0, 2);
        E().Redraw();
    }
    hostsim::Screen screen = E().Render();
    for (int row = 0; row < 5; ++row) {
        // The expected column comes from the editor's current text, which has no tabs, so its size
        // is the column. ElementsAre with one value also fails if a mark from an earlier length is
        // left behind.
        EXPECT_THAT(screen.MarkColumns(row), ElementsAre(int(editor.Line(row).size()))) << row;
    }
}

TEST_P(EditionTest, ScrolledWindowMarksTheLinesItShows) {
    E().StartWith(1, 9);
    std::vector<std::string> lines;
    // Each line is as long as its own index, so the column of a mark tells which line it belongs
    // to.
    for (int i = 0; i < 30; ++i) lines.push_back(std::string(i, 'x'));
    hostsim::Editor& editor = E().Open(lines, 20, 4);
    editor.Place(12, 0, 10, 3);
    hostsim::Screen screen = RedrawAndRender();
    for (int row = 0; row < 4; ++row) {
        EXPECT_THAT(screen.MarkColumns(row), ElementsAre(10 + row - 3)) << row;
    }
}

// Switched off, no mark shows again, not even on lines painted before they
// scrolled away (hosts that keep ranges until removed keep those too); once
// the window is clean, a redraw costs no host call.
TEST_P(EditionTest, SwitchedOffNoMarkComesBackAndACleanWindowCostsNoCall) {
    E().StartWith(1, 9);
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back(std::string(i % 7, 'x'));
    hostsim::Editor& editor = E().Open(lines, 20, 4);
    // Marks the first four lines before they scroll away; without this redraw the return to the
    // top would have nothing old to find.
    E().Redraw();
    editor.Place(10, 0, 10, 0);
    ASSERT_THAT(RedrawAndRender().MarkColumns(0), ElementsAre(3));
    // Entry 1 is the switch, here from on to off, and -1 is Esc, which ends the menu's loop.
    E().Script().Menus({1, -1});
    E().OpenMenu();
    E().Redraw();
    // Back to the lines painted at the start, which were out of the window when the marks were
    // switched off.
    editor.Place(0, 0, 0, 0);
    hostsim::Screen screen = RedrawAndRender();
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(screen.MarkColumns(row).empty()) << row;
    E().ClearCalls();
    E().Redraw();
    EXPECT_EQ(E().Calls(), 0u);
    EXPECT_EQ(editor.TotalRanges(), 0);
}

TEST_P(EditionTest, MenuOffersTheDialogThenTheSwitchAndComesBackAfterEachChoice) {
    E().StartWith(0, 9);
    E().Open({"alpha"}, 30, 1);
    // One answer for each showing: the switch twice, then Esc. A menu that did not come back after
    // a choice would leave fewer than three showings.
    E().Script().Menus({1, 1, -1});
    E().OpenMenu();
    const std::vector<MenuShown> menus = E().Menus();
    ASSERT_EQ(menus.size(), 3u);
    // The entry names what choosing it will do, not the present state: with the marks off it says
    // Show, after the first choice Hide, after the second Show again.
    const char* switches[] = {"&Show marks", "&Hide marks", "&Show marks"};
    for (int showing = 0; showing < 3; ++showing) {
        const MenuShown& menu = menus[showing];
        EXPECT_EQ(menu.title, "Line end marks");
        EXPECT_EQ(menu.helpTopic, "Contents");
        EXPECT_TRUE(menu.wrapMode);
        EXPECT_FALSE(menu.anyPreselected);
        EXPECT_THAT(menu.items, ElementsAre("&Color...", switches[showing])) << showing;
    }
    // One redraw for each of the two choices and none for the Esc.
    EXPECT_EQ(E().RedrawsAsked(), 2);
}

TEST_P(EditionTest, SwitchingShowsAndTakesAwayTheMarksWhileTheMenuStaysOpen) {
    E().StartWith(0, 9);
    E().Open({"alpha", "beta  "}, 30, 2);
    E().Script().Menus({1, -1});
    E().OpenMenu();
    // No Redraw by the test stands between the menu and this Render, so the mark must come from
    // the redraw the plugin asked for. "beta  " has 4 letters and 2 blanks, hence column 6.
    EXPECT_THAT(E().Render().MarkColumns(1), ElementsAre(6));
    E().Script().Menus({1, -1});
    E().OpenMenu();
    E().Redraw();  // the host draws again once the menu is gone
    EXPECT_TRUE(E().Render().MarkColumns(0).empty());
    E().Exit();
    EXPECT_EQ(E().Stored("Enable"), 0);
}

TEST_P(EditionTest, EscAtOnceChangesNothingAndAsksForNoRedraw) {
    E().StartWith(1, 9);
    E().Open({"alpha"}, 30, 1);
    E().Script().Menus({-1});
    E().OpenMenu();
    EXPECT_EQ(E().Menus().size(), 1u);
    EXPECT_EQ(E().RedrawsAsked(), 0);
    E().Exit();
    EXPECT_EQ(E().Stored("Enable"), 1);
    EXPECT_EQ(E().Stored("Color"), 9);
}

TEST_P(EditionTest, ColorDialogIsTheSameTableInTheSamePlace) {
    E().StartWith(1, 7);
    E().Open({"alpha"}, 30, 1);
    // Entry 0 opens the color dialog; the -1 answers the menu when it comes back after it.
    E().Script().Menus({0, -1});
    E().Script().Dialogs({Closing(-1)});
    E().OpenMenu();
    const std::vector<DialogShown> dialogs = E().Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    const DialogShown& dialog = dialogs[0];
    EXPECT_EQ(dialog.x1, -1);  // centered
    EXPECT_EQ(dialog.y1, -1);
    // With -1 for the corner, Far reads these two as width and height. In 39 by 7 cells the box
    // from column 3 to 35 and row 1 to 5 leaves a margin of 3 columns and 1 row on every side.
    EXPECT_EQ(dialog.x2, 39);
    EXPECT_EQ(dialog.y2, 7);
    EXPECT_EQ(dialog.helpTopic, "Contents");
    // The fields of an item that the editions must agree on. The buttons have column 0 because the
    // host places a centered group itself, and the edit's "7" is the color given to StartWith.
    struct Row {
        int type, x1, y1, x2, y2;
        bool masked, separator, centerGroup, defaultButton;
        const char* data;
    } rows[] = {
        {3, 3, 1, 35, 5, false, false, false, false, "Line end marks"},  // double box
        {6, 5, 2, 6, 0, true, false, false, false, "7"},                 // fixed edit
        {0, 8, 2, 0, 0, false, false, false, false, "Mark color (1-15)"},
        {0, 0, 3, 0, 0, false, true, false, false, ""},
        {7, 0, 4, 0, 0, false, false, true, true, "Set"},
        {7, 0, 4, 0, 0, false, false, true, false, "Cancel"},
    };
    // An assertion that stops the test, since the loop below indexes six items.
    ASSERT_EQ(dialog.items.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const editions::DialogItemShown& item = dialog.items[i];
        const Row& row = rows[i];
        EXPECT_EQ(item.type, row.type) << i;
        EXPECT_EQ(item.x1, row.x1) << i;
        EXPECT_EQ(item.y1, row.y1) << i;
        EXPECT_EQ(item.x2, row.x2) << i;
        EXPECT_EQ(item.y2, row.y2) << i;
        EXPECT_EQ(item.masked, row.masked) << i;
        EXPECT_EQ(item.separator, row.separator) << i;
        EXPECT_EQ(item.centerGroup, row.centerGroup) << i;
        EXPECT_EQ(item.defaultButton, row.defaultButton) << i;
        EXPECT_EQ(item.data, row.data) << i;
    }
    // Two digit places still let 16 to 99 be typed, so the range from 1 to 15 has to be checked by
    // the plugin after the dialog closes.
    EXPECT_EQ(dialog.items[1].mask, "99");
}

// What the dialog makes of its field, starting from color 9, in either edition.
struct FieldCase {
    hostsim::DialogAnswer answer;
    // The color expected afterwards: the typed one if taken, else the starting 9.
    int color;
};

// GoogleTest finds this by the argument's type and uses it to describe the case in a failure; it
// must stay in the same namespace as FieldCase.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << (c.answer.types ? "typed \"" + c.answer.typed + "\"" : std::string("nothing typed"))
        << ", closed by " << c.answer.closeWith << " -> " << c.color;
}

class ColorFieldTest : public testing::TestWithParam<std::tuple<std::string, FieldCase>> {};

TEST_P(ColorFieldTest, NumberInRangeIsTakenOtherwiseTheColorStays) {
    std::unique_ptr<Edition> edition = editions::MakeEdition(std::get<0>(GetParam()));
    const FieldCase& c = std::get<1>(GetParam());
    edition->StartWith(1, 9);
    edition->Open({"alpha"}, 30, 1);
    edition->Script().Menus({0, -1});
    // The field opens holding 9. Accepting without typing therefore gives 9 again, while an
    // emptied field is no number and leaves 9 in place.
    edition->Script().Dialogs({c.answer});
    edition->OpenMenu();
    // Redrawn after the dialog in whatever color it left.
    EXPECT_EQ(edition->RedrawsAsked(), 1);
    hostsim::Screen screen = edition->Render();
    ASSERT_THAT(screen.MarkColumns(0), ElementsAre(5));
    EXPECT_EQ(screen.At(0, 5).attribute, c.color * 17);
    // The stored color is read after a restart, so it has passed through the edition's own store
    // and the repair at startup.
    edition->Restart();
    EXPECT_EQ(edition->Stored("Color"), c.color);
}

// The mask shapes two of the answers before the plugin sees them: "x7" loses the letter and gives
// 7, "123" loses its third digit and gives 12. The others test the range's edges and the ways of
// closing.
INSTANTIATE_TEST_SUITE_P(
    Answers, ColorFieldTest,
    testing::Combine(
        testing::ValuesIn(editions::EditionNames()),
        testing::Values(FieldCase{Typing("7", kAccept), 7}, FieldCase{Typing(" 7", kAccept), 7},
                        FieldCase{Typing("7 ", kAccept), 7}, FieldCase{Typing("1", kAccept), 1},
                        FieldCase{Typing("15", kAccept), 15}, FieldCase{Typing("0", kAccept), 9},
                        FieldCase{Typing("16", kAccept), 9}, FieldCase{Typing("99", kAccept), 9},
                        FieldCase{Typing("", kAccept), 9}, FieldCase{Typing("x7", kAccept), 7},
                        FieldCase{Typing("123", kAccept), 12}, FieldCase{Typing("3", kCancel), 9},
                        FieldCase{Typing("3", -1), 9}, FieldCase{Closing(kAccept), 9})),
    [](const testing::TestParamInfo<std::tuple<std::string, FieldCase>>& info) {
        // The index runs on over the whole product and does not start anew for an edition: with 14
        // answers the second edition begins at Case14.
        return std::get<0>(info.param) + "Case" + std::to_string(info.index);
    });

// What startup makes of stored numbers, both editions storing them their way.
struct RepairCase {
    // Empty when the setting is missing from the store, which is a case of its own beside a stored
    // 0.
    std::optional<long long> stored;
    long long enable;  // what it gives as Enable
    long long color;   // and as Color
};

void PrintTo(const RepairCase& c, std::ostream* os) {
    *os << (c.stored ? std::to_string(*c.stored) : std::string("nothing")) << " stored -> Enable "
        << c.enable << ", Color " << c.color;
}

class RepairTest : public testing::TestWithParam<std::tuple<std::string, RepairCase>> {};

// The same number is tried first as Enable, then as Color, with the other setting missing. Enable
// takes 1 alone as on, so 2 gives 0; Color keeps 1 to 15 and turns the rest into 15, so 2 stays 2
// and 16 becomes 15. Stored is read with no exit in between, which is what proves the write at
// startup.
TEST_P(RepairTest, StoredSettingsAreRepairedAtStartAndWrittenBackAtOnce) {
    std::unique_ptr<Edition> edition = editions::MakeEdition(std::get<0>(GetParam()));
    const RepairCase& c = std::get<1>(GetParam());
    edition->StartWith(c.stored, std::nullopt);
    EXPECT_EQ(edition->Stored("Enable"), c.enable);
    edition->StartWith(std::nullopt, c.stored);
    EXPECT_EQ(edition->Stored("Color"), c.color);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RepairTest,
    testing::Combine(testing::ValuesIn(editions::EditionNames()),
                     testing::Values(RepairCase{std::nullopt, 0, 15}, RepairCase{0, 0, 15},
                                     RepairCase{1, 1, 1}, RepairCase{2, 0, 2}, RepairCase{7, 0, 7},
                                     RepairCase{15, 0, 15}, RepairCase{16, 0, 15},
                                     RepairCase{-1, 0, 15}, RepairCase{-15, 0, 15})),
    [](const testing::TestParamInfo<std::tuple<std::string, RepairCase>>& info) {
        return std::get<0>(info.param) + "Case" + std::to_string(info.index);
    });

TEST_P(EditionTest, SettingsChangedInTheMenuAreThereAtTheNextStart) {
    E().StartWith(0, 9);
    E().Open({"alpha"}, 30, 1);
    // The switch, then the color dialog, then Esc: both settings change within one opening of the
    // menu.
    E().Script().Menus({1, 0, -1});
    E().Script().Dialogs({Typing("4", kAccept)});
    E().OpenMenu();
    E().Restart();
    EXPECT_EQ(E().Stored("Enable"), 1);
    EXPECT_EQ(E().Stored("Color"), 4);
    E().Open({"abc"}, 10, 1);
    hostsim::Screen screen = RedrawAndRender();
    ASSERT_THAT(screen.MarkColumns(0), ElementsAre(3));
    EXPECT_EQ(screen.At(0, 3).attribute, 4 * 17);
}

// The words and numbers a macro may pass do the same wherever a macro
// reaches the plugin (what no argument does differs, and is each edition's).
class MacroEditionTest : public EditionTest {};

TEST_P(MacroEditionTest, WordsAndColorNumbersDoTheSame) {
    // A word must match whole, in any case of its ASCII letters, so "onx", " on" and the text "12"
    // do nothing. A number sets the color and leaves the marks off. The last number has 4 in its
    // low 32 bits and would set color 4 if it were cut down.
    struct Case {
        const char* text;  // null: the number instead
        long long number;
        long long enable, color;  // from the marks off in color 9
    } cases[] = {
        {"on", 0, 1, 9},      {"ON", 0, 1, 9},     {"toggle", 0, 1, 9},
        {"TogGle", 0, 1, 9},  {"off", 0, 0, 9},    {nullptr, 1, 0, 1},
        {nullptr, 15, 0, 15}, {"onx", 0, 0, 9},    {" on", 0, 0, 9},
        {"", 0, 0, 9},        {"12", 0, 0, 9},     {"ОN", 0, 0, 9},
        {nullptr, 16, 0, 9},  {nullptr, -1, 0, 9}, {nullptr, (1LL << 32) | 4, 0, 9},
    };
    for (const Case& c : cases) {
        // Every case starts again from off and 9, so no change carries over into the next.
        E().StartWith(0, 9);
        E().Open({"abc"}, 10, 1);
        if (c.text != nullptr) {
            E().MacroWithText(c.text);
        } else {
            E().MacroWithNumber(c.number);
        }
        const std::string what = c.text != nullptr ? c.text : std::to_string(c.number);
        EXPECT_EQ(E().Stored("Enable"), c.enable) << what;
        EXPECT_EQ(E().Stored("Color"), c.color) << what;
        hostsim::Screen screen = RedrawAndRender();
        // With the marks off a new color cannot be seen on the screen; for those cases the stored
        // value above is the only evidence.
        if (c.enable == 1) {
            ASSERT_THAT(screen.MarkColumns(0), ElementsAre(3)) << what;
            EXPECT_EQ(screen.At(0, 3).attribute, c.color * 17) << what;
        } else {
            EXPECT_TRUE(screen.MarkColumns(0).empty()) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionTest, testing::ValuesIn(editions::EditionNames()),
                         EditionName);
// The derived fixture has a suite of its own, so the macro test runs over the editions listed here
// and the tests of EditionTest are not repeated for them.
INSTANTIATE_TEST_SUITE_P(Editions, MacroEditionTest,
                         testing::ValuesIn(editions::MacroEditionNames()), EditionName);

}  // namespace

// Plugin.Call("<plugin GUID>", ...) answered by the Unicode edition: words
// switch the marks, a number sets the color, and every call gives the state
// afterwards; anything else changes nothing and gives false.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UnicodePluginHost.hpp"

namespace {

using hostsim::MacroAnswer;
using hostsim::MacroValue;
using testing::ElementsAre;
using testing_unicode::UnicodePluginFixture;

// From marks off in color 9: the arguments, and the state they leave.
struct MacroCase {
    // What the macro passes after the plugin's id, in order; an empty list only asks for the
    // state.
    std::vector<MacroValue> arguments;
    bool answered;  // false: refused, nothing changed
    // The state expected after the call; a refused case repeats the starting 0 and 9.
    int enable, color;
};

// Shows the arguments in GoogleTest's messages; a call without arguments prints as ().
void PrintTo(const MacroCase& c, std::ostream* os) {
    *os << "(";
    for (const MacroValue& value : c.arguments) *os << hostsim::Describe(value) << " ";
    *os << ")";
}

// Each case gets a fixture and a SetUp of its own, so none sees the state that another one left.
class UnicodeMacroTest : public UnicodePluginFixture,
                         public testing::WithParamInterface<MacroCase> {
  protected:
    // The editor is opened so that a change has a screen to show on; its first line, "alpha", puts
    // the mark in column 5.
    void SetUp() override {
        StartWith(0, 9);
        Host().OpenEditor({"alpha", "beta  "}, 30, 2);
    }
};

TEST_P(UnicodeMacroTest, AnswersWithTheStateAfterwardsOrRefuses) {
    const MacroCase& c = GetParam();
    // Drops what the start and the opening of the editor recorded, so the counts below belong to
    // the macro call alone.
    Host().Record().Clear();
    const MacroAnswer answer = Host().CallFromMacro(c.arguments);
    // Measured against the starting state and not against `answered`: "off" is answered too, but
    // it changes nothing here and so must cause no redraw and no settings call.
    const bool changed = c.enable != 0 || c.color != 9;
    if (!c.answered) {
        EXPECT_EQ(answer.kind, MacroAnswer::Kind::False);
    } else {
        EXPECT_EQ(answer.kind, MacroAnswer::Kind::Values);
        // The switch comes first and then the color, which is given even while the marks are off.
        EXPECT_THAT(answer.values, ElementsAre(hostsim::MacroBoolean(c.enable != 0),
                                               hostsim::MacroInteger(c.color)));
    }
    // A change is stored at once and shown at once; nothing else asks anything.
    EXPECT_EQ(StoredNumber("Enable"), c.enable);
    EXPECT_EQ(StoredNumber("Color"), c.color);
    EXPECT_EQ(Host().Record().CountOf(unicode::ECTL_REDRAW), changed ? 1 : 0);
    // Without a change not even a read of the settings is allowed, as the list has to be empty.
    EXPECT_EQ(Host().Record().Of(hostsim::Service::SettingsControl).empty(), !changed);
    // The test sends no redraw before this, so a mark on the screen can only come from the redraw
    // that the plugin asked for.
    hostsim::Screen screen = Host().Render();
    if (c.enable != 0) {
        ASSERT_THAT(screen.MarkColumns(0), ElementsAre(5));
        // Times 17 puts the color into both halves of the attribute: 9 gives 9 * 16 + 9 = 153, or
        // 0x99, the same color for text and background.
        EXPECT_EQ(screen.At(0, 5).attribute, c.color * 17);
    } else {
        EXPECT_TRUE(screen.MarkColumns(0).empty());
    }
    EXPECT_TRUE(Host().Problems().empty());
}

using hostsim::MacroDouble;
using hostsim::MacroInteger;
using hostsim::MacroString;

// 1 and 15 are the edges accepted, 0 and 16 the first values outside. A double counts when it is
// whole, so 4.0 passes and 4.5 does not. (1 << 32) | 4 has 4 in its low 32 bits and would pass if
// it were narrowed before the range check. One "ON" begins with a Cyrillic letter that only looks
// the same. Two arguments are refused even where each alone would do.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UnicodeMacroTest,
    testing::Values(
        MacroCase{{}, true, 0, 9}, MacroCase{{MacroString("on")}, true, 1, 9},
        MacroCase{{MacroString("ON")}, true, 1, 9}, MacroCase{{MacroString("oN")}, true, 1, 9},
        MacroCase{{MacroString("off")}, true, 0, 9}, MacroCase{{MacroString("toggle")}, true, 1, 9},
        MacroCase{{MacroString("Toggle")}, true, 1, 9}, MacroCase{{MacroInteger(1)}, true, 0, 1},
        MacroCase{{MacroInteger(15)}, true, 0, 15}, MacroCase{{MacroDouble(4.0)}, true, 0, 4},
        MacroCase{{MacroDouble(15.0)}, true, 0, 15},
        // Refused: nothing changes.
        MacroCase{{MacroInteger(0)}, false, 0, 9}, MacroCase{{MacroInteger(16)}, false, 0, 9},
        MacroCase{{MacroInteger(-1)}, false, 0, 9},
        MacroCase{{MacroInteger((std::int64_t(1) << 32) | 4)}, false, 0, 9},
        MacroCase{{MacroDouble(4.5)}, false, 0, 9}, MacroCase{{MacroDouble(0.5)}, false, 0, 9},
        MacroCase{{MacroDouble(std::numeric_limits<double>::quiet_NaN())}, false, 0, 9},
        MacroCase{{MacroDouble(std::numeric_limits<double>::infinity())}, false, 0, 9},
        MacroCase{{MacroString("")}, false, 0, 9}, MacroCase{{MacroString("onx")}, false, 0, 9},
        MacroCase{{MacroString("o")}, false, 0, 9},
        MacroCase{{MacroString("toggle ")}, false, 0, 9},
        MacroCase{{MacroString("4")}, false, 0, 9}, MacroCase{{MacroString("ОN")}, false, 0, 9},
        MacroCase{{hostsim::MacroNullString()}, false, 0, 9},
        MacroCase{{hostsim::MacroBoolean(true)}, false, 0, 9},
        MacroCase{{hostsim::MacroNil()}, false, 0, 9},
        MacroCase{{hostsim::MacroBinary({4})}, false, 0, 9},
        MacroCase{{hostsim::MacroArray({MacroInteger(4)})}, false, 0, 9},
        MacroCase{{hostsim::MacroOfType(unicode::FMVT_PANEL)}, false, 0, 9},
        MacroCase{{MacroString("on"), MacroInteger(4)}, false, 0, 9},
        MacroCase{{MacroInteger(4), MacroInteger(4)}, false, 0, 9}));

// For tests of several calls in a row, where one call builds on the state that the last one left.
class UnicodeMacroSessionTest : public UnicodePluginFixture {};

TEST_F(UnicodeMacroSessionTest, ToggleTwiceGoesBackAndEachChangeIsKeptAcrossAStart) {
    StartWith(1, 3);
    Host().OpenEditor({"abc"}, 10, 1);
    const MacroAnswer off = Host().CallFromMacro({MacroString("toggle")});
    EXPECT_THAT(off.values, ElementsAre(hostsim::MacroBoolean(false), MacroInteger(3)));
    EXPECT_TRUE(Host().Render().MarkColumns(0).empty());
    // Set while the marks are off: the color shows nowhere yet, but the next toggle has to answer
    // with it.
    Host().CallFromMacro({MacroInteger(14)});
    const MacroAnswer on = Host().CallFromMacro({MacroString("TOGGLE")});
    EXPECT_THAT(on.values, ElementsAre(hostsim::MacroBoolean(true), MacroInteger(14)));
    // Starts the plugin again on the settings kept from the calls above; the editor has to be
    // opened anew.
    Start();
    Host().OpenEditor({"abc"}, 10, 1);
    // No setting changes after this start, so the plugin asks for no redraw and the test sends
    // one.
    Host().Redraw();
    // Column 3 is right after "abc", and 14 * 17 = 238 is 0xEE.
    EXPECT_EQ(Host().Render().At(0, 3).attribute, 14 * 17);
}

TEST_F(UnicodeMacroSessionTest, AnswerOutlivesTheCallAndHasNoCallbackToRun) {
    StartWith(0, 9);
    const MacroAnswer first = Host().CallFromMacro({});
    // Gives a different color, so the first answer, checked only after this call, would show it if
    // both shared one storage.
    const MacroAnswer second = Host().CallFromMacro({MacroInteger(5)});
    EXPECT_FALSE(first.callbackCalled);
    EXPECT_THAT(first.values, ElementsAre(hostsim::MacroBoolean(false), MacroInteger(9)));
    EXPECT_THAT(second.values, ElementsAre(hostsim::MacroBoolean(false), MacroInteger(5)));
}

}  // namespace

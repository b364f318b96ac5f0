// callplugin(0x51564C4D, ...) answered by the far2l edition, from any macro
// area: a word switches the marks, a number from 1 to 15 sets their color, 0
// or no argument opens the plugin's menu; anything else does nothing. A
// change is written at once and the editor redrawn; nothing is ever opened as
// a panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Far2lSuite.hpp"

namespace {

using hostsim::CallPluginParam;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_far2l::Far2lPluginTest;
using testing_far2l::MarkAttribute;

constexpr std::uint32_t kSysId = 0x51564C4D;
constexpr int kStartColor = 9;

struct MacroCase {
    CallPluginParam param;
    int startEnable;
    int enable, color;  // afterwards
    bool menu;          // the plugin's menu opened (and was left with Esc)
};

void PrintTo(const MacroCase& c, std::ostream* os) {
    *os << hostsim::DescribeParam(c.param) << " with the marks " << (c.startEnable ? "on" : "off");
}

CallPluginParam Word(const char* utf8) { return CallPluginParam::Utf8(utf8); }
CallPluginParam Number(std::int64_t number) { return CallPluginParam::Number(number); }

const MacroCase kCases[] = {
    {Word("on"), 0, 1, kStartColor, false},
    {Word("ON"), 0, 1, kStartColor, false},
    {Word("oN"), 0, 1, kStartColor, false},
    {Word("off"), 1, 0, kStartColor, false},
    {Word("OFF"), 1, 0, kStartColor, false},
    {Word("off"), 0, 0, kStartColor, false},  // already so: nothing to write
    {Word("on"), 1, 1, kStartColor, false},
    {Word("toggle"), 0, 1, kStartColor, false},
    {Word("Toggle"), 1, 0, kStartColor, false},
    {Word("TOGGLE"), 0, 1, kStartColor, false},
    {Number(1), 1, 1, 1, false},
    {Number(15), 0, 0, 15, false},
    {Number(4), 1, 1, 4, false},
    {Number(kStartColor), 1, 1, kStartColor, false},
    // No argument comes as 0: the menu, as the plugins menu opens it.
    {CallPluginParam{}, 0, 0, kStartColor, true},
    {Number(0), 1, 1, kStartColor, true},
    // Refused: nothing changes, nothing opens.
    {Word(""), 0, 0, kStartColor, false},
    {Word("onx"), 0, 0, kStartColor, false},
    {Word("o"), 0, 0, kStartColor, false},
    {Word(" on"), 0, 0, kStartColor, false},
    {Word("on "), 0, 0, kStartColor, false},
    {Word("toggle "), 1, 1, kStartColor, false},
    {Word("of"), 1, 1, kStartColor, false},
    {Word("12"), 0, 0, kStartColor, false},
    {Word("0"), 0, 0, kStartColor, false},
    {Word("ОN"), 0, 0, kStartColor, false},  // a Cyrillic O
    // Units that a 16-bit or 8-bit reading would take for "on".
    {CallPluginParam::Text(U"o\x1006E"), 0, 0, kStartColor, false},
    {CallPluginParam::Text(U"\xFFFFFF6Fn"), 0, 0, kStartColor, false},
    {CallPluginParam::Null(), 0, 0, kStartColor, false},
    {Number(16), 0, 0, kStartColor, false},
    {Number(-1), 1, 1, kStartColor, false},
    {Number((std::int64_t(1) << 32) | 4), 0, 0, kStartColor, false},
    // Past 32 bits with nothing below: cut down, it would read as no argument.
    {Number(std::int64_t(1) << 32), 0, 0, kStartColor, false},
    {Number(std::numeric_limits<std::int64_t>::min()), 0, 0, kStartColor, false},
};

// The macro's area: the editor, and with no editor at all the panels and
// their quick search, whose low byte reads as OPEN_EDITOR.
const int kAreas[] = {far2l::MACROAREA_EDITOR, far2l::MACROAREA_SHELL, far2l::MACROAREA_SEARCH};

ino_t FileId(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string ConfigOf(int enable, int color) {
    return "[Settings]\nEnable=" + std::to_string(enable) + "\nColor=" + std::to_string(color) +
           "\n";
}

class Far2lMacroTest : public Far2lPluginTest,
                       public testing::WithParamInterface<std::tuple<MacroCase, int>> {};

TEST_P(Far2lMacroTest, ChangesWritesAndDrawsAsTheArgumentSays) {
    const MacroCase& c = std::get<0>(GetParam());
    const int area = std::get<1>(GetParam());
    StartWith(c.startEnable, kStartColor);
    Host().Describe();
    const bool inEditor = area == far2l::MACROAREA_EDITOR;
    if (inEditor) Host().ShowFile({"alpha", "beta  "}, 30, 2);
    const ino_t before = FileId(SettingsPath());
    Host().Record().Clear();

    EXPECT_TRUE(Host().CallPlugin(kSysId, c.param, area));

    const bool changed = c.enable != c.startEnable || c.color != kStartColor;
    EXPECT_EQ(ReadConfig(), ConfigOf(c.enable, c.color));
    // Written through a new file renamed over it: a new file id.
    EXPECT_EQ(FileId(SettingsPath()) != before, changed);
    EXPECT_EQ(Host().Record().CountOf(far2l::ECTL_REDRAW), changed ? 1 : 0);
    EXPECT_EQ(Host().Record().Of(hostsim::Service::Menu).size(), c.menu ? 1u : 0u);
    EXPECT_TRUE(Host().Record().Of(hostsim::Service::DialogInit).empty());
    EXPECT_TRUE(Host().Problems().empty()) << Host().Problems().front();
    // Without an editor the marks show in the next one opened.
    if (!inEditor) Host().ShowFile({"alpha", "beta  "}, 30, 2);
    hostsim::Screen screen = Host().Render();
    if (c.enable != 0) {
        ASSERT_THAT(screen.MarkColumns(0), ElementsAre(5));
        EXPECT_EQ(screen.At(0, 5).attribute, MarkAttribute(c.color));
    } else {
        EXPECT_THAT(screen.MarkColumns(0), IsEmpty());
        EXPECT_THAT(MarkStarts(Host().Current(), 0), IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, Far2lMacroTest,
                         testing::Combine(testing::ValuesIn(kCases), testing::ValuesIn(kAreas)));

class Far2lMacroSessionTest : public Far2lPluginTest {
  protected:
    // The menus shown, each as its title and entries, and what followed.
    struct Outcome {
        std::vector<std::vector<std::string>> menus;
        std::string config;
        int redraws;
        std::vector<int> marks;
        bool operator==(const Outcome& other) const {
            return menus == other.menus && config == other.config && redraws == other.redraws &&
                   marks == other.marks;
        }
    };

    // From the marks off in color 9: the switch, the color dialog with 12
    // typed, then Esc.
    template <typename OpenMenu>
    Outcome Through(OpenMenu open, bool inEditor) {
        StartWith(0, kStartColor);
        Host().Describe();
        if (inEditor) Host().OpenEditor({"alpha"}, 30, 2);
        Host().OnDialog([](const hostsim::Far2lDialogCall&, std::vector<std::string>& texts) {
            texts[1] = "12";
            return 4;
        });
        ChooseFromMenu({1, 0});
        Host().Record().Clear();
        open();
        Outcome outcome;
        for (const hostsim::Far2lCall& call : Host().Record().Of(hostsim::Service::Menu)) {
            std::vector<std::string> shown = {call.menu.title, call.menu.helpTopic};
            for (const hostsim::Far2lMenuItem& item : call.menu.items) shown.push_back(item.text);
            outcome.menus.push_back(shown);
        }
        outcome.config = ReadConfig();
        outcome.redraws = Host().Record().CountOf(far2l::ECTL_REDRAW);
        EXPECT_TRUE(Host().Problems().empty());
        if (!inEditor) Host().ShowFile({"alpha"}, 30, 2);
        outcome.marks = Host().Render().MarkColumns(0);
        return outcome;
    }
};

TEST_F(Far2lMacroSessionTest, AMenuOpenedByCallpluginBehavesAsOneOpenedFromF11) {
    const Outcome fromF11 = Through([this] { Host().OpenFromMenu(0); }, true);
    ASSERT_EQ(fromF11.menus.size(), 3u);
    EXPECT_EQ(fromF11.menus[0],
              (std::vector<std::string>{"Line end marks", "Contents", "&Color...", "&Show marks"}));
    EXPECT_EQ(fromF11.menus[1][3], "&Hide marks");
    EXPECT_EQ(fromF11.config, ConfigOf(1, 12));
    EXPECT_EQ(fromF11.redraws, 2);
    EXPECT_THAT(fromF11.marks, ElementsAre(5));

    for (int area : kAreas) {
        for (const CallPluginParam& param : {CallPluginParam{}, CallPluginParam::Number(0)}) {
            const Outcome fromMacro = Through([&] { Host().CallPlugin(kSysId, param, area); },
                                              area == far2l::MACROAREA_EDITOR);
            EXPECT_TRUE(fromMacro == fromF11)
                << hostsim::DescribeParam(param) << " in area " << area;
        }
    }
}

TEST_F(Far2lMacroSessionTest, TheIdIsGivenAndEachChangeIsKeptAcrossAStart) {
    StartWith(1, 3);
    EXPECT_EQ(Host().Describe().info.SysID, kSysId);
    EXPECT_TRUE(Host().CallPlugin(kSysId, CallPluginParam::Utf8("toggle")));
    EXPECT_TRUE(Host().CallPlugin(kSysId, CallPluginParam::Number(14)));
    EXPECT_TRUE(Host().CallPlugin(kSysId, CallPluginParam::Utf8("toggle")));
    Restart();
    Host().ShowFile({"abc"}, 10, 1);
    EXPECT_EQ(Host().Render().At(0, 3).attribute, MarkAttribute(14));
}

TEST_F(Far2lMacroSessionTest, SwitchedOffByMacroTheWindowIsCleaned) {
    StartWith(1, 3);
    Host().Describe();
    hostsim::Editor& editor = Host().ShowFile({"one", "two"}, 20, 2);
    ASSERT_THAT(MarkStarts(editor, 1), ElementsAre(3));
    Host().CallPlugin(kSysId, CallPluginParam::Utf8("off"));
    EXPECT_THAT(MarkStarts(editor, 0), IsEmpty());
    EXPECT_THAT(MarkStarts(editor, 1), IsEmpty());
}

}  // namespace

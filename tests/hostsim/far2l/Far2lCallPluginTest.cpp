// callplugin(SysID[, Param]) as far2l plays it: the plugin found by the id
// cached from GetPluginInfoW, OPEN_FROMMACRO with the string flag and the
// macro's area, the string the host's own for the call, the number as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ProbeHost.hpp"

namespace {

using hostsim::CallPluginParam;
using probe2l_test::Far2lProbeFixture;
using testing::HasSubstr;

constexpr std::uint32_t kId = 0x51564C4D;

// What the probe saw inside OpenPluginW: the string is read there, while
// the host still holds it.
struct Seen {
    int calls = 0;
    int openFrom = 0;
    far2l::INT_PTR item = 0;
    std::u32string units;
};

class Far2lCallPluginTest : public Far2lProbeFixture {
  protected:
    void SetUp() override {
        Far2lProbeFixture::SetUp();
        controls->sysId = kId;
        probe2l_test::onOpen = [this](int openFrom, far2l::INT_PTR item) {
            ++seen.calls;
            seen.openFrom = openFrom;
            seen.item = item;
            seen.units.clear();
            if ((openFrom & far2l::OPEN_FROMMACROSTRING) != 0 && item != 0) {
                for (auto* at = reinterpret_cast<const wchar_t*>(item); *at != 0; ++at) {
                    seen.units += static_cast<char32_t>(*at);
                }
            }
            return FAR2L_INVALID_HANDLE_VALUE;
        };
        Start();
        Host().Describe();
    }
    Seen seen;
};

TEST_F(Far2lCallPluginTest, ParamAndAreaReachOpenPluginAsFar2lPassesThem) {
    const int macro = far2l::OPEN_FROMMACRO;
    const int string = far2l::OPEN_FROMMACRO | far2l::OPEN_FROMMACROSTRING;
    struct Case {
        CallPluginParam param;
        int area;
        int openFrom;
        far2l::INT_PTR item;  // for a string: whether it is non-null
        std::u32string units;
    } cases[] = {
        {CallPluginParam::Utf8("Toggle"), far2l::MACROAREA_EDITOR, string | 3, 1, U"Toggle"},
        {CallPluginParam::Utf8("on"), far2l::MACROAREA_SHELL, string | 1, 1, U"on"},
        {CallPluginParam::Utf8(""), far2l::MACROAREA_DIALOG, string | 4, 1, U""},
        // Any 32-bit units, up to the host's terminator.
        {CallPluginParam::Text(U"a\xFFFFFFFF\xD800z"), far2l::MACROAREA_OTHER, string, 1,
         U"a\xFFFFFFFF\xD800z"},
        {CallPluginParam::Text(std::u32string(U"ab\0cd", 5)), far2l::MACROAREA_EDITOR, string | 3,
         1, U"ab"},
        {CallPluginParam::Null(), far2l::MACROAREA_EDITOR, string | 3, 0, U""},
        // Quick search: the low byte equals OPEN_EDITOR.
        {CallPluginParam::Number(12), far2l::MACROAREA_SEARCH, macro | 5, 12, U""},
        {CallPluginParam::Number(-1), far2l::MACROAREA_AUTOCOMPLETION, macro | 15, -1, U""},
        {CallPluginParam::Number((std::int64_t(1) << 32) | 4), far2l::MACROAREA_VIEWER, macro | 2,
         (far2l::INT_PTR(1) << 32) | 4, U""},
        {CallPluginParam{}, far2l::MACROAREA_EDITOR, macro | 3, 0, U""},
        {CallPluginParam::Number(0), far2l::MACROAREA_SHELL, macro | 1, 0, U""},
    };
    for (const Case& c : cases) {
        const std::string what =
            hostsim::DescribeParam(c.param) + " in area " + std::to_string(c.area);
        const int before = seen.calls;
        EXPECT_TRUE(Host().CallPlugin(kId, c.param, c.area)) << what;
        EXPECT_EQ(seen.calls, before + 1) << what;
        EXPECT_EQ(seen.openFrom, c.openFrom) << what;
        if ((c.openFrom & far2l::OPEN_FROMMACROSTRING) != 0) {
            EXPECT_EQ(seen.item != 0, c.item != 0) << what;
            EXPECT_EQ(seen.units, c.units) << what;
        } else {
            EXPECT_EQ(seen.item, c.item) << what;
        }
    }
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(Far2lCallPluginTest, ThePluginIsFoundByTheIdCachedAtItsDescription) {
    EXPECT_FALSE(Host().CallPlugin(kId + 1, CallPluginParam::Number(1)));
    // A new id counts only once the host has asked again.
    controls->sysId = kId + 1;
    EXPECT_FALSE(Host().CallPlugin(kId + 1, CallPluginParam::Number(1)));
    EXPECT_TRUE(Host().CallPlugin(kId, CallPluginParam::Number(1)));
    Host().Describe();
    EXPECT_TRUE(Host().CallPlugin(kId + 1, CallPluginParam::Number(1)));
    EXPECT_FALSE(Host().CallPlugin(kId, CallPluginParam::Number(1)));
    EXPECT_EQ(seen.calls, 2);

    // A plugin never described is not in the cache.
    Start();
    EXPECT_FALSE(Host().CallPlugin(kId + 1, CallPluginParam::Number(1)));
    EXPECT_EQ(seen.calls, 2);
}

TEST_F(Far2lCallPluginTest, IdsZeroAndAllOnesAreRefusedEvenWhenAPluginGivesThem) {
    for (std::uint32_t id : {0u, 0xFFFFFFFFu}) {
        controls->sysId = id;
        Host().Describe();
        EXPECT_FALSE(Host().CallPlugin(id, CallPluginParam::Utf8("on"))) << id;
    }
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Far2lCallPluginTest, AStoppedPluginIsNotCalled) {
    Host().Exit();
    EXPECT_FALSE(Host().CallPlugin(kId, CallPluginParam::Utf8("on")));
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Far2lCallPluginTest, AnyHandleButInvalidIsAProblem) {
    for (far2l::HANDLE handle : {static_cast<far2l::HANDLE>(nullptr), far2l::HANDLE(&seen)}) {
        probe2l_test::onOpen = [handle](int, far2l::INT_PTR) { return handle; };
        EXPECT_TRUE(Host().CallPlugin(kId, CallPluginParam::Utf8("on")));
    }
    ASSERT_EQ(Host().Problems().size(), 2u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("open as a panel"));
}

}  // namespace

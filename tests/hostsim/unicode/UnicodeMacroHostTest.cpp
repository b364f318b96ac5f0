// Plugin.Call as the Unicode personality makes it: OPEN_FROMMACRO with the
// arguments as FarMacroValue records of every type, and the plugin's answer
// read as the host reads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProbeHost.hpp"

namespace {

using hostsim::MacroAnswer;
using hostsim::MacroValue;
using probe_test::ProbeFixture;
using testing::ElementsAre;

class UnicodeMacroHostTest : public ProbeFixture {
  protected:
    void SetUp() override {
        ProbeFixture::SetUp();
        Start();
    }
};

// Only the address of this variable matters: it serves as the pointer argument in one test and as
// the callback data in another.
int tag = 0;

TEST_F(UnicodeMacroHostTest, ArgumentsOfEveryTypeArriveAsTheHostLaysThemOut) {
    const std::vector<MacroValue> arguments = {
        hostsim::MacroInteger(-(std::int64_t(1) << 40)),
        hostsim::MacroString("toggle Grüße \xF0\x9F\x98\x80"),
        hostsim::MacroDouble(4.5),
        hostsim::MacroDouble(std::numeric_limits<double>::quiet_NaN()),
        hostsim::MacroBoolean(true),
        hostsim::MacroBinary({0, 1, 2, 255}),
        hostsim::MacroBinary({}),
        hostsim::MacroPointer(&tag),
        hostsim::MacroNil(),
        hostsim::MacroNullString(),
        hostsim::MacroArray(
            {hostsim::MacroInteger(1), hostsim::MacroArray({hostsim::MacroString("x")})}),
        hostsim::MacroOfType(unicode::FMVT_UNKNOWN),
    };
    // The handler copies the OpenInfo record, but Guid in the copy is still the host's pointer, so
    // after the call it is only compared with null.
    unicode::OpenInfo opened{};
    std::size_t structSize = 0;
    std::vector<MacroValue> received;
    // The handler runs inside CallFromMacro and decodes the records there and then, so the
    // comparison below works on the test's own values and not on the host's call record.
    probe_test::onOpen = [&](const unicode::OpenInfo& info) -> void* {
        opened = info;
        const auto* call = reinterpret_cast<const unicode::OpenMacroInfo*>(info.Data);
        structSize = call->StructSize;
        for (std::size_t i = 0; i < call->Count; ++i) {
            received.push_back(hostsim::ReadMacroValue(call->Values[i]));
        }
        return nullptr;
    };
    EXPECT_EQ(Host().CallFromMacro(arguments).kind, MacroAnswer::Kind::False);
    EXPECT_EQ(opened.OpenFrom, unicode::OPEN_FROMMACRO);
    ASSERT_NE(opened.Guid, nullptr);
    // Size, count and values pointer take 4 bytes each in a 32-bit build, which makes 12, and 8
    // each in a 64-bit build, which makes 24.
    EXPECT_EQ(structSize, sizeof(void*) == 4 ? 12u : 24u);
    // The list holds a NaN at index 3, so this passes only if the equality of MacroValue lets a
    // NaN match a NaN, which plain double comparison does not.
    EXPECT_EQ(received, arguments);
    EXPECT_EQ(received[7].pointer, &tag);
}

TEST_F(UnicodeMacroHostTest, TheGuidOfAMacroCallIsAllZeros) {
    // Starts false, so a handler that is not called fails the test as well.
    bool zero = false;
    probe_test::onOpen = [&](const unicode::OpenInfo& info) -> void* {
        zero = unicode::SameUuid(*info.Guid, unicode::Uuid{});
        return nullptr;
    };
    Host().CallFromMacro({});
    EXPECT_TRUE(zero);
}

TEST_F(UnicodeMacroHostTest, NullIsFalseAndOneOrInvalidHandleIsTrue) {
    struct Case {
        void* returned;
        MacroAnswer::Kind kind;
    } cases[] = {
        {nullptr, MacroAnswer::Kind::False},
        {reinterpret_cast<void*>(1), MacroAnswer::Kind::True},
        {HOST_INVALID_HANDLE_VALUE, MacroAnswer::Kind::True},
    };
    for (const Case& c : cases) {
        probe_test::onOpen = [&](const unicode::OpenInfo&) { return c.returned; };
        const MacroAnswer answer = Host().CallFromMacro({hostsim::MacroString("on")});
        EXPECT_EQ(answer.kind, c.kind);
        // Neither 1 nor the invalid handle may be followed as a pointer to a FarMacroCall, so the
        // answer has a kind and no values.
        EXPECT_TRUE(answer.values.empty());
    }
}

// A plugin's answer in static storage, and a callback that takes it away.
unicode::FarMacroValue answerValues[3];
// The host reads this after the handler has returned its address, so it cannot be a local of the
// handler. Both tests that return it assign the whole record first, so nothing carries over from
// one to the other.
unicode::FarMacroCall answerCall;
int callbacks = 0;
void* callbackData = nullptr;
void HOSTAPI ForgetAnswer(void* data, unicode::FarMacroValue* values, size_t count) {
    ++callbacks;
    callbackData = data;
    // Wipes the records the host was given. Had the host read them after this call, it would have
    // found unknown types instead of true, 12 and the text.
    for (size_t i = 0; i < count; ++i) values[i] = unicode::FarMacroValue{};
}

TEST_F(UnicodeMacroHostTest, ValuesOfTheReturnedCallAreCopiedBeforeItsCallback) {
    answerValues[0] = unicode::FarMacroValue{};
    answerValues[0].Type = unicode::FMVT_BOOLEAN;
    answerValues[0].Boolean = 1;
    answerValues[1] = unicode::FarMacroValue{};
    answerValues[1].Type = unicode::FMVT_INTEGER;
    answerValues[1].Integer = 12;
    answerValues[2] = unicode::FarMacroValue{};
    answerValues[2].Type = unicode::FMVT_STRING;
    answerValues[2].String = u"Привет";
    answerCall = unicode::FarMacroCall{sizeof answerCall, 3, answerValues, &ForgetAnswer, &tag};
    // The counter outlives a test, so it goes back to zero before the one call expected below.
    callbacks = 0;
    probe_test::onOpen = [&](const unicode::OpenInfo&) -> void* { return &answerCall; };
    const MacroAnswer answer = Host().CallFromMacro({});
    EXPECT_EQ(answer.kind, MacroAnswer::Kind::Values);
    EXPECT_THAT(answer.values, ElementsAre(hostsim::MacroBoolean(true), hostsim::MacroInteger(12),
                                           hostsim::MacroString("Привет")));
    EXPECT_TRUE(answer.callbackCalled);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(callbackData, &tag);
    EXPECT_EQ(answerValues[1].Type, unicode::FMVT_UNKNOWN);  // the callback ran after the copy
}

TEST_F(UnicodeMacroHostTest, CallWithoutItsSizeOrValuesIsReported) {
    answerCall = unicode::FarMacroCall{};
    // With the rest zeroed, the call claims two records but has size 0, a null values pointer and
    // no callback. The host has to leave the pointer alone and answer with no values.
    answerCall.Count = 2;
    probe_test::onOpen = [&](const unicode::OpenInfo&) -> void* { return &answerCall; };
    const MacroAnswer answer = Host().CallFromMacro({});
    EXPECT_TRUE(answer.values.empty());
    EXPECT_FALSE(answer.callbackCalled);
    EXPECT_EQ(Host().Problems().size(), 2u);
}

TEST(UnicodeMacroValuesTest, ValuesDescribeThemselvesForFailureMessages) {
    EXPECT_EQ(hostsim::Describe(hostsim::MacroInteger(4)), "integer 4");
    EXPECT_EQ(hostsim::Describe(hostsim::MacroString("on")), "string \"on\"");
    EXPECT_EQ(hostsim::Describe(hostsim::MacroNullString()), "null string");
    // The comma follows the element even when it is the last, so a single false gives {false,}.
    EXPECT_EQ(hostsim::Describe(hostsim::MacroArray({hostsim::MacroBoolean(false)})), "{false,}");
}

}  // namespace

// Loading, repair and saving of the two settings, against the registry the
// platform has: Wine's real one, or the project's own natively.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "AnsiPluginHost.hpp"
#ifndef _WIN32
#include "RegistryTesting.hpp"
#endif

namespace {

using testing_host::PluginFixture;
using testing_registry::StoredValue;
using testing_registry::WriteValue;

// Copies the first `size` bytes of the number as it lies in memory, low byte first on a
// little-endian machine: Bytes(0x0102030405, 5) gives 05 04 03 02 01. `size` must not exceed 8,
// the width of the number that memcpy reads from.
std::vector<std::uint8_t> Bytes(std::int64_t value, int size) {
    std::vector<std::uint8_t> bytes(size);
    std::memcpy(bytes.data(), &value, size);
    return bytes;
}

// The closing zero is part of the value, so Text("1") is the two bytes 31 00.
std::vector<std::uint8_t> Text(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text) + 1);
}

// What startup makes of a stored value; -1 in `type` stores nothing.
struct StoredCase {
    const char* name;
    int type;
    std::vector<std::uint8_t> bytes;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, in place of
// a dump of the struct's raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name << " of type " << c.type << ", " << c.bytes.size() << " bytes";
}

// The index keeps the names apart where several cases expect the same number. GoogleTest takes
// only letters, digits and underscores here, so an expected value must not be negative: its minus
// sign would land in the name.
std::string CaseName(const ::testing::TestParamInfo<StoredCase>& info) {
    return "Case" + std::to_string(info.index) + "Gives" + std::to_string(info.param.expected);
}

class StoredValueTest : public PluginFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, IsReadRepairedAndWrittenBackAtOnce) {
    const StoredCase& c = GetParam();
    // The value has to be there before Start(), which does the loading. A case of type -1 skips
    // this and so tests the missing value.
    if (c.type >= 0) WriteValue(SettingsKey(), c.name, c.type, c.bytes);
    Start();
    // Startup writes both back: what the registry holds now is what was loaded.
    StoredValue stored = Stored(c.name);
    EXPECT_TRUE(stored.exists);
    // The type is checked as well as the number: a one-byte REG_BINARY 1 has to come back as a
    // REG_DWORD, which shows that it was rewritten and not merely accepted.
    EXPECT_EQ(stored.type, DWORD(REG_DWORD));
    EXPECT_EQ(stored.AsDword(), c.expected);
}

// Only 1 survives as 1; 5 and -1 fall back to 0. The text "1" is 31 00, which reads as 49 and so
// gives 0 too. The single byte 01 counts as 1 only if the bytes it doesn't supply are taken as
// zero.
INSTANTIATE_TEST_SUITE_P(
    Enable, StoredValueTest,
    ::testing::Values(StoredCase{"Enable", -1, {}, 0},
                      StoredCase{"Enable", REG_DWORD, Bytes(1, 4), 1},
                      StoredCase{"Enable", REG_DWORD, Bytes(0, 4), 0},
                      StoredCase{"Enable", REG_DWORD, Bytes(5, 4), 0},
                      StoredCase{"Enable", REG_DWORD, Bytes(-1, 4), 0},
                      // One text digit arrives as its character code and is repaired.
                      StoredCase{"Enable", REG_SZ, Text("1"), 0},
                      StoredCase{"Enable", REG_BINARY, Bytes(1, 1), 1},
                      // Longer than 4 bytes reads as the default.
                      StoredCase{"Enable", REG_QWORD, Bytes(1, 8), 0}),
    CaseName);

// Colors 1 to 15 are kept and the rest becomes 15, 0 included. Short values are read as numbers:
// the two bytes 0C 00 give 12, while the single byte 10 hex is 16 and out of range. The text "7"
// reads as 55. A 64-bit 7 gives 15 although 7 is a valid color, because the length alone rules it
// out.
INSTANTIATE_TEST_SUITE_P(Color, StoredValueTest,
                         ::testing::Values(StoredCase{"Color", -1, {}, 15},
                                           StoredCase{"Color", REG_DWORD, Bytes(1, 4), 1},
                                           StoredCase{"Color", REG_DWORD, Bytes(15, 4), 15},
                                           StoredCase{"Color", REG_DWORD, Bytes(7, 4), 7},
                                           StoredCase{"Color", REG_DWORD, Bytes(0, 4), 15},
                                           StoredCase{"Color", REG_DWORD, Bytes(16, 4), 15},
                                           StoredCase{"Color", REG_DWORD, Bytes(-3, 4), 15},
                                           StoredCase{"Color", REG_BINARY, Bytes(5, 1), 5},
                                           StoredCase{"Color", REG_BINARY, Bytes(0x10, 1), 15},
                                           StoredCase{"Color", REG_BINARY, Bytes(12, 2), 12},
                                           StoredCase{"Color", REG_SZ, Text("7"), 15},
                                           StoredCase{"Color", REG_QWORD, Bytes(7, 8), 15},
                                           StoredCase{"Color", REG_BINARY, Bytes(0x0102030405, 5),
                                                      15}),
                         CaseName);

class SettingsTest : public PluginFixture {
  protected:
    // The color the marks are painted in: the visible proof of the loaded settings.
    int PaintedColor() {
        // The redraw is what makes the plugin paint, so it must come before Render().
        Host().OpenEditor({"x"}, 10, 1);
        Host().Redraw();
        std::vector<int> marks = Host().Render().MarkColumns(0);
        // 0 can stand for "no marks" because a loaded color is never 0: the repair turns that into
        // 15.
        if (marks.empty()) return 0;
        // A mark has its color as both text and background, so the attribute is 16 * c + c = 17 *
        // c. Color 4 is 0x44, or 68, and 68 / 17 gives 4 again.
        return Host().Render().At(0, marks[0]).attribute / 17;
    }
};

TEST_F(SettingsTest, FirstStartLeavesTheMarksOffAndWhite) {
    Start();
    EXPECT_EQ(PaintedColor(), 0);
    EXPECT_EQ(Stored("Enable").AsDword(), 0);
    EXPECT_EQ(Stored("Color").AsDword(), 15);
}

TEST_F(SettingsTest, StoredSettingsAreWhatTheMarksUse) {
    StartWith(1, 4);
    EXPECT_EQ(PaintedColor(), 4);
}

TEST_F(SettingsTest, AnotherValueOfTheKeyIsLeftAlone) {
    WriteValue(SettingsKey(), "Other", REG_SZ, Text("keep"));
    Start();
    // Exit is run too, so that the check covers the whole life of the plugin and not just its
    // startup.
    Host().Exit();
    EXPECT_EQ(Stored("Other").bytes, Text("keep"));
}

#ifndef _WIN32
// Registry failures, made on purpose in the project's own registry.
using registry::Operation;

class RegistryFaultTest : public SettingsTest {
  protected:
    // Faults are set through free functions and outlive the test object. One made with FailAlways
    // would reach into the next test if it weren't cleared here.
    void TearDown() override { registry::ClearFaults(); }
};

TEST_F(RegistryFaultTest, KeyThatCannotBeOpenedForReadingGetsTheDefaultsWritten) {
    testing_registry::WriteDword(SettingsKey(), "Enable", 1);
    testing_registry::WriteDword(SettingsKey(), "Color", 4);
    // Only opening fails; creating the key still works, which is how the defaults can replace the
    // stored 1 and 4.
    registry::FailAlways(Operation::Open, ERROR_ACCESS_DENIED);
    Start();
    // Cleared before the checks, since these read the registry themselves.
    registry::ClearFaults();
    EXPECT_EQ(Stored("Enable").AsDword(), 0);
    EXPECT_EQ(Stored("Color").AsDword(), 15);
    EXPECT_EQ(registry::OpenHandleCount(), 0);
}

TEST_F(RegistryFaultTest, ValueThatFailsToReadIsReplacedByTheDefault) {
    testing_registry::WriteDword(SettingsKey(), "Enable", 1);
    // FailNext spoils a single query, so the check below relies on Enable being the first value
    // read.
    registry::FailNext(Operation::Query, ERROR_INVALID_HANDLE);
    Start();
    EXPECT_EQ(Stored("Enable").AsDword(), 0);
    EXPECT_EQ(registry::OpenHandleCount(), 0);
}

TEST_F(RegistryFaultTest, FailedWritesLoseNothingInMemory) {
    testing_registry::WriteDword(SettingsKey(), "Enable", 1);
    testing_registry::WriteDword(SettingsKey(), "Color", 2);
    // The fault stays on through Exit(), so that a save which can't create the key is also tried
    // there without leaving a handle open.
    registry::FailAlways(Operation::Create, ERROR_ACCESS_DENIED);
    Start();
    EXPECT_EQ(PaintedColor(), 2);
    Host().Exit();
    EXPECT_EQ(registry::OpenHandleCount(), 0);
}

TEST_F(RegistryFaultTest, FailedSetLeavesTheStoredValue) {
    // 16 is out of range and is repaired in memory, but the repaired 15 can't be stored, so the
    // registry still shows 16.
    testing_registry::WriteDword(SettingsKey(), "Color", 16);
    registry::FailAlways(Operation::Set, ERROR_ACCESS_DENIED);
    Start();
    registry::ClearFaults();
    EXPECT_EQ(Stored("Color").AsDword(), 16);
    EXPECT_EQ(PaintedColor(), 0);  // marks off by default
    EXPECT_EQ(registry::OpenHandleCount(), 0);
}

TEST_F(RegistryFaultTest, EveryHandleIsClosedWhereItWasOpened) {
    // Once with no key yet (the reads fail to open), once with both values stored.
    for (bool stored : {false, true}) {
        if (stored) {
            testing_registry::WriteDword(SettingsKey(), "Enable", 1);
            testing_registry::WriteDword(SettingsKey(), "Color", 6);
        }
        Start();
        EXPECT_EQ(registry::OpenHandleCount(), 0) << stored;
        Host().Exit();
        EXPECT_EQ(registry::OpenHandleCount(), 0) << stored;
        // Without this, a count of zero open handles would also pass if nothing had been opened at
        // all.
        EXPECT_GE(registry::CallCount(Operation::Close), 4) << stored;
    }
}

TEST_F(RegistryFaultTest, KeyThatCannotBeWrittenStillYieldsItsValues) {
    // A key that may be read but not written still yields the stored values.
    testing_registry::WriteDword(SettingsKey(), "Enable", 1);
    testing_registry::WriteDword(SettingsKey(), "Color", 6);
    // Here the key itself can be had and only setting its values fails, unlike
    // FailedWritesLoseNothingInMemory, where creating the key already fails.
    registry::FailAlways(Operation::Set, ERROR_ACCESS_DENIED);
    Start();
    EXPECT_EQ(PaintedColor(), 6);
}
#endif

}  // namespace

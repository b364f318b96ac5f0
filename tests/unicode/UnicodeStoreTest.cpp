// The Unicode edition's settings in the host's store: 64-bit numbers read,
// repaired and written back, values of other types and sizes, a store that
// fails, and every handle freed before the plugin returns to the host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UnicodePluginHost.hpp"

namespace {

using hostsim::DataSetting;
using hostsim::NumberSetting;
using hostsim::StoredSetting;
using hostsim::TextSetting;
using hostsim::Typing;
using hostsim::UnicodeCall;
using testing_unicode::kPluginGuid;
using testing_unicode::UnicodePluginFixture;

// A stored value of any type and what startup makes of it, as Enable and as Color.
struct StoredCase {
    const char* what;
    StoredSetting stored;
    long long enable, color;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.what; }

class StoredValueTest : public UnicodePluginFixture,
                        public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, IsRepairedAndWrittenBackAsANumber) {
    const StoredCase& c = GetParam();
    Put("Enable", c.stored);
    Put("Color", c.stored);
    Start();
    EXPECT_EQ(StoredNumber("Enable"), c.enable);
    EXPECT_EQ(StoredNumber("Color"), c.color);
    EXPECT_TRUE(Host().Problems().empty());
}

const std::uint64_t kHigh = std::uint64_t(1) << 32;

INSTANTIATE_TEST_SUITE_P(
    EveryType, StoredValueTest,
    testing::Values(StoredCase{"one", NumberSetting(1), 1, 1},
                    StoredCase{"seven", NumberSetting(7), 0, 7},
                    // Beyond 32 bits is out of range, not cut down into it.
                    StoredCase{"one beyond 32 bits", NumberSetting(kHigh | 1), 0, 15},
                    StoredCase{"seven beyond 32 bits", NumberSetting(kHigh | 7), 0, 15},
                    StoredCase{"all bits", NumberSetting(~std::uint64_t(0)), 0, 15},
                    StoredCase{"sign bit", NumberSetting(std::uint64_t(1) << 63), 0, 15},
                    StoredCase{"text", TextSetting("1"), 0, 15},
                    StoredCase{"empty text", TextSetting(""), 0, 15},
                    StoredCase{"no data", DataSetting({}), 0, 15},
                    StoredCase{"one byte", DataSetting({1}), 0, 15},
                    StoredCase{"four bytes", DataSetting({7, 0, 0, 0}), 0, 15},
                    StoredCase{"eight bytes", DataSetting({1, 0, 0, 0, 0, 0, 0, 0}), 0, 15},
                    StoredCase{"long data", DataSetting(std::vector<std::uint8_t>(4096, 1)), 0,
                               15}),
    [](const testing::TestParamInfo<StoredCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

class UnicodeStoreTest : public UnicodePluginFixture {
  protected:
    std::vector<UnicodeCall> SettingsCalls() {
        return Host().Record().Of(hostsim::Service::SettingsControl);
    }
    // The color the marks are painted in: the settings in use.
    int PaintedColor() {
        Host().OpenEditor({"x"}, 10, 1);
        Host().Redraw();
        std::vector<int> marks = Host().Render().MarkColumns(0);
        return marks.empty() ? 0 : Host().Render().At(0, marks[0]).attribute / 17;
    }
};

TEST_F(UnicodeStoreTest, FirstStartWritesTheDefaultsToTheRoamingStore) {
    Start();
    EXPECT_EQ(StoredNumber("Enable"), 0);
    EXPECT_EQ(StoredNumber("Color"), 15);
    EXPECT_EQ(PaintedColor(), 0);
    EXPECT_EQ(Store().Find(kPluginGuid, "Color", unicode::PSL_LOCAL), nullptr);
    const std::vector<UnicodeCall> calls = SettingsCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].param1, unicode::PSL_ROAMING);
    EXPECT_TRUE(unicode::SameUuid(calls[0].settings.guid, kPluginGuid));
}

TEST_F(UnicodeStoreTest, OtherValuesInTheStoreAreLeftAlone) {
    Put("Other", TextSetting("keep"));
    StartWith(1, 3);
    Host().Exit();
    ASSERT_NE(Store().Find(kPluginGuid, "Other"), nullptr);
    EXPECT_EQ(Store().Find(kPluginGuid, "Other")->type, unicode::FST_STRING);
}

TEST_F(UnicodeStoreTest, StoreThatCannotBeOpenedLeavesTheDefaultsAndNoCrash) {
    Put("Enable", NumberSetting(1));
    Put("Color", NumberSetting(4));
    Store().faults.failCreate = true;
    Start();
    EXPECT_EQ(PaintedColor(), 0);  // off, as by default
    Host().Script().Menus({1, -1});
    Host().OpenFromMenu(0);
    EXPECT_EQ(PaintedColor(), 15);  // switched on in the default color
    Host().Exit();
    EXPECT_EQ(StoredNumber("Enable"), 1);  // nothing could be written
    EXPECT_EQ(StoredNumber("Color"), 4);
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(UnicodeStoreTest, StoreThatCannotBeReadGivesTheDefaults) {
    Put("Enable", NumberSetting(1));
    Put("Color", NumberSetting(4));
    Store().faults.failGet = true;
    Start();
    // A failed read is an absent value to the plugin: the defaults, written back.
    EXPECT_EQ(PaintedColor(), 0);
    EXPECT_EQ(StoredNumber("Enable"), 0);
    EXPECT_EQ(StoredNumber("Color"), 15);
    EXPECT_EQ(Store().OpenHandles(), 0);
}

TEST_F(UnicodeStoreTest, StoreThatCannotBeWrittenKeepsWhatWasReadInUse) {
    Put("Enable", NumberSetting(1));
    Put("Color", NumberSetting(4));
    Store().faults.failSet = true;
    Start();
    EXPECT_EQ(PaintedColor(), 4);
    Host().Script().Menus({0, -1});
    Host().Script().Dialogs({Typing("6", 4)});
    Host().OpenFromMenu(0);
    EXPECT_EQ(PaintedColor(), 6);
    Host().Exit();
    EXPECT_EQ(StoredNumber("Color"), 4);
    EXPECT_EQ(Store().OpenHandles(), 0);
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(UnicodeStoreTest, ChangesAreWrittenAtOnceAndAgainAtExit) {
    StartWith(0, 9);
    Host().OpenEditor({"abc"}, 10, 1);
    Host().Script().Menus({1, -1});
    Host().OpenFromMenu(0);
    EXPECT_EQ(StoredNumber("Enable"), 1);  // before any exit
    Host().Script().Menus({0, -1});
    Host().Script().Dialogs({Typing("3", 4)});
    Host().OpenFromMenu(0);
    EXPECT_EQ(StoredNumber("Color"), 3);
    // Changed behind the plugin's back, and put right at exit.
    Put("Color", NumberSetting(11));
    Host().Record().Clear();
    Host().Exit();
    EXPECT_EQ(StoredNumber("Color"), 3);
    EXPECT_EQ(StoredNumber("Enable"), 1);
    EXPECT_EQ(SettingsCalls().front().command, unicode::SCTL_CREATE);
    EXPECT_EQ(SettingsCalls().back().command, unicode::SCTL_FREE);
}

TEST_F(UnicodeStoreTest, EveryHandleIsFreedBeforeAnythingElseIsAsked) {
    StartWith(1, 9);
    Host().OpenEditor({"abc", "de"}, 10, 2);
    Host().Script().Menus({1, 0, 1, -1});
    Host().Script().Dialogs({Typing("5", 4)});
    Host().OpenFromMenu(0);
    Host().Configure(0);
    Host().Exit();
    EXPECT_TRUE(Host().Problems().empty());  // none left open after an entry point
    EXPECT_EQ(Store().OpenHandles(), 0);
    EXPECT_EQ(Store().MostOpenAtOnce(), 1);
    EXPECT_GE(Store().HandlesCreated(), 4);
    // Between a CREATE and its FREE only reads and writes through that handle.
    void* open = nullptr;
    for (const UnicodeCall& call : Host().Record().Calls()) {
        if (call.service != hostsim::Service::SettingsControl) {
            EXPECT_EQ(open, nullptr) << "a call while the store is locked";
            continue;
        }
        if (call.command == unicode::SCTL_CREATE) {
            EXPECT_EQ(open, nullptr);
            open = call.settings.handle;
        } else {
            EXPECT_EQ(call.settings.handle, open);
            if (call.command == unicode::SCTL_FREE) open = nullptr;
        }
    }
    EXPECT_EQ(open, nullptr);
}

}  // namespace

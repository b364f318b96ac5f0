// The Unicode personality's settings store: handles for the plugin's own GUID,
// values of every type and size, faults, and handles left open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ProbeHost.hpp"
#include "Utf.hpp"

namespace {

using hostsim::StoredSetting;
using probe_test::ProbeFixture;
using testing::HasSubstr;

class UnicodeSettingsTest : public ProbeFixture {
  protected:
    void SetUp() override {
        ProbeFixture::SetUp();
        Start();
    }
    // Opens a handle on the settings of guid, or answers null when the host refuses. The new
    // handle comes back in the create record, and the caller has to Free it.
    void* Create(const unicode::Uuid& guid = kProbeGuid, intptr_t location = unicode::PSL_ROAMING) {
        unicode::FarSettingsCreate create{};
        create.StructSize = sizeof create;
        create.Guid = guid;
        if (Services().SettingsControl(HOST_INVALID_HANDLE_VALUE, unicode::SCTL_CREATE, location,
                                       &create) == 0) {
            return nullptr;
        }
        return create.Handle;
    }
    intptr_t Free(void* handle) {
        return Services().SettingsControl(handle, unicode::SCTL_FREE, 0, nullptr);
    }
    // Starts from a zeroed record, so Root and the value are zero unless a test sets them. Name is
    // kept as a pointer, so the text must outlive the item; the tests pass literals.
    unicode::FarSettingsItem Item(const char16_t* name, int type) {
        unicode::FarSettingsItem item{};
        item.StructSize = sizeof item;
        item.Name = name;
        item.Type = type;
        return item;
    }
    // Takes the item by value, so the caller's record stays as it was and a temporary can be
    // passed.
    intptr_t Set(void* handle, unicode::FarSettingsItem item) {
        return Services().SettingsControl(handle, unicode::SCTL_SET, 0, &item);
    }
    intptr_t Get(void* handle, unicode::FarSettingsItem& item) {
        return Services().SettingsControl(handle, unicode::SCTL_GET, 0, &item);
    }
};

TEST_F(UnicodeSettingsTest, CreateOpensAHandleForThePluginsOwnGuidOnly) {
    void* handle = Create();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Host().Settings().OpenHandles(), 1);
    EXPECT_EQ(Free(handle), 1);
    EXPECT_EQ(Host().Settings().OpenHandles(), 0);
    EXPECT_EQ(Free(handle), 0);  // freed already
    EXPECT_EQ(Create(probe_test::kOtherOwner), nullptr);
    // One byte short of the full record, which is enough for the host to refuse it although the
    // GUID is the plugin's own.
    unicode::FarSettingsCreate small{};
    small.StructSize = sizeof small - 1;
    small.Guid = kProbeGuid;
    EXPECT_EQ(Services().SettingsControl(nullptr, unicode::SCTL_CREATE, 0, &small), 0);
    // Three creates were tried and one succeeded; refused ones do not count.
    EXPECT_EQ(Host().Settings().HandlesCreated(), 1);
}

TEST_F(UnicodeSettingsTest, NumbersOfSixtyFourBitsComeBackWhole) {
    void* handle = Create();
    // 2^32 would come back as 0 if a 32-bit field were on the way, and the number with all bits
    // set would lose its upper half. Each round overwrites the same name.
    for (std::uint64_t number :
         {std::uint64_t(0), std::uint64_t(15), std::uint64_t(1) << 32, ~std::uint64_t(0)}) {
        unicode::FarSettingsItem item = Item(u"Color", unicode::FST_QWORD);
        item.Number = number;
        ASSERT_EQ(Set(handle, item), 1);
        unicode::FarSettingsItem read = Item(u"Color", unicode::FST_QWORD);
        ASSERT_EQ(Get(handle, read), 1);
        EXPECT_EQ(read.Number, number);
    }
    // The value is looked up after the handle is closed, so it must live in the store and not with
    // the handle.
    Free(handle);
    const StoredSetting* stored = Host().Settings().Find(kProbeGuid, "Color");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type, unicode::FST_QWORD);
    EXPECT_EQ(stored->number, ~std::uint64_t(0));
}

TEST_F(UnicodeSettingsTest, TextsAndDataOfAnySizeComeBackAsStored) {
    Host().Settings().Put(kProbeGuid, "Text", hostsim::TextSetting("Grüße \xF0\x9F\x98\x80"));
    for (std::size_t size : {0u, 1u, 4u, 8u, 9u, 1000u}) {
        std::vector<std::uint8_t> bytes(size);
        // The bytes wrap at 256: byte 37 is 259 - 256 = 3. The pattern makes shifted or cut data
        // show.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
        void* handle = Create();
        unicode::FarSettingsItem item = Item(u"Blob", unicode::FST_DATA);
        // An empty vector may give a null pointer here, so size 0 also checks that such an item is
        // stored and not refused.
        item.Data.Size = bytes.size();
        item.Data.Data = bytes.data();
        ASSERT_EQ(Set(handle, item), 1) << size;
        unicode::FarSettingsItem read = Item(u"Blob", unicode::FST_DATA);
        ASSERT_EQ(Get(handle, read), 1) << size;
        ASSERT_EQ(read.Data.Size, size);
        // Both results are read while the handle is open, because the pointers in the items were
        // filled in by the host and belong to it.
        const auto* got = static_cast<const std::uint8_t*>(read.Data.Data);
        EXPECT_EQ(std::vector<std::uint8_t>(got, got + size), bytes) << size;

        unicode::FarSettingsItem text = Item(u"Text", unicode::FST_STRING);
        ASSERT_EQ(Get(handle, text), 1);
        EXPECT_EQ(hostsim::ToUtf8(text.String), "Grüße \xF0\x9F\x98\x80");
        Free(handle);
    }
}

TEST_F(UnicodeSettingsTest, AbsentValueOrOneOfAnotherTypeIsNotReadAndLeavesTheRecord) {
    Host().Settings().Put(kProbeGuid, "Enable", hostsim::TextSetting("1"));
    void* handle = Create();
    for (const char16_t* name : {u"Enable", u"Missing"}) {
        unicode::FarSettingsItem item = Item(name, unicode::FST_QWORD);
        // 42 is a marker: if it is still there, the host wrote nothing into the record on failure.
        item.Number = 42;
        EXPECT_EQ(Get(handle, item), 0);
        EXPECT_EQ(item.Number, 42u);
    }
    Free(handle);
}

TEST_F(UnicodeSettingsTest, RoamingAndLocalAreApart) {
    void* roaming = Create(kProbeGuid, unicode::PSL_ROAMING);
    unicode::FarSettingsItem item = Item(u"Color", unicode::FST_QWORD);
    item.Number = 3;
    Set(roaming, item);
    Free(roaming);
    void* local = Create(kProbeGuid, unicode::PSL_LOCAL);
    unicode::FarSettingsItem read = Item(u"Color", unicode::FST_QWORD);
    EXPECT_EQ(Get(local, read), 0);
    Free(local);
    // Find without a location looks in the roaming settings. The local half still has nothing
    // under the name.
    EXPECT_EQ(Host().Settings().Find(kProbeGuid, "Color")->number, 3u);
    EXPECT_EQ(Host().Settings().Find(kProbeGuid, "Color", unicode::PSL_LOCAL), nullptr);
}

TEST_F(UnicodeSettingsTest, InjectedFaultsFailTheirCallAlone) {
    Host().Settings().Put(kProbeGuid, "Color", hostsim::NumberSetting(7));
    // A reference to the store's live switches, so an assignment takes effect on the next call.
    // Assigning {} clears the last fault before another is set.
    hostsim::SettingsFaults& faults = Host().Settings().faults;
    faults.failCreate = true;
    EXPECT_EQ(Create(), nullptr);
    faults = {};
    faults.failGet = true;
    void* handle = Create();
    ASSERT_NE(handle, nullptr);
    unicode::FarSettingsItem read = Item(u"Color", unicode::FST_QWORD);
    EXPECT_EQ(Get(handle, read), 0);
    unicode::FarSettingsItem write = Item(u"Color", unicode::FST_QWORD);
    write.Number = 9;
    EXPECT_EQ(Set(handle, write), 1);
    faults = {};
    faults.failSet = true;
    write.Number = 11;
    EXPECT_EQ(Set(handle, write), 0);
    // The failed write of 11 left the store alone, so the 9 written before it is read. The failed
    // get had not harmed the handle either.
    EXPECT_EQ(Get(handle, read), 1);
    EXPECT_EQ(read.Number, 9u);
    EXPECT_EQ(Free(handle), 1);
}

TEST_F(UnicodeSettingsTest, UnnamedOrSubkeyItemsAreRefused) {
    void* handle = Create();
    // Each of the three items breaks one rule: a null name, a Root other than 0, a string item
    // with a null text.
    unicode::FarSettingsItem unnamed = Item(nullptr, unicode::FST_QWORD);
    EXPECT_EQ(Set(handle, unnamed), 0);
    unicode::FarSettingsItem subkey = Item(u"Color", unicode::FST_QWORD);
    subkey.Root = 1;
    EXPECT_EQ(Set(handle, subkey), 0);
    unicode::FarSettingsItem noText = Item(u"Text", unicode::FST_STRING);
    EXPECT_EQ(Set(handle, noText), 0);
    Free(handle);
    // The item itself is valid; the handle alone is the reason for the refusal.
    EXPECT_EQ(Set(handle, Item(u"Color", unicode::FST_QWORD)), 0);  // a freed handle
}

TEST_F(UnicodeSettingsTest, HandleLeftOpenAfterAnEntryPointIsReported) {
    Host().OpenEditor({"x"});
    void* kept = nullptr;
    probe_test::onOpen = [&](const unicode::OpenInfo&) -> void* {
        // The handler leaves its handle open on purpose. The host checks once OpenW has returned
        // and names that entry point in its report.
        kept = Create();
        return nullptr;
    };
    Host().OpenFromMenu(0);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(Host().Problems().size(), 1u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("still open after OpenW"));
    EXPECT_EQ(Host().Settings().MostOpenAtOnce(), 1);
}

TEST_F(UnicodeSettingsTest, CallsAreRecordedWithTheirItems) {
    void* handle = Create();
    unicode::FarSettingsItem item = Item(u"Color", unicode::FST_QWORD);
    item.Number = std::uint64_t(1) << 40;
    Set(handle, item);
    Free(handle);
    const std::vector<hostsim::UnicodeCall> calls =
        Host().Record().Of(hostsim::Service::SettingsControl);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].command, unicode::SCTL_CREATE);
    EXPECT_TRUE(unicode::SameUuid(calls[0].settings.guid, kProbeGuid));
    // The record of a create holds the handle it gave out, so it was completed after the call was
    // served.
    EXPECT_EQ(calls[0].settings.handle, handle);
    EXPECT_EQ(calls[1].command, unicode::SCTL_SET);
    EXPECT_EQ(calls[1].settings.name, "Color");
    EXPECT_EQ(calls[1].settings.number, std::uint64_t(1) << 40);
    EXPECT_EQ(calls[2].command, unicode::SCTL_FREE);
    EXPECT_EQ(calls[2].result, 1);
}

// The key's GUID part, as the host names a plugin's database: every field
// padded with zeros, upper case, the last two groups split after two bytes.
TEST(GuidTextTest, WritesEachFieldPaddedInUpperCaseHex) {
    // The middle row catches a dropped leading zero: 0x0A must give 0000000A, 0xB0 gives 00B0 and
    // the byte 0x0F gives 0F. The last row fills every field to its full width.
    const struct {
        unicode::Uuid guid;
        const char* text;
    } cases[] = {
        {{0xB616A7D0, 0x3001, 0x41E9, {0x9E, 0x17, 0x0B, 0xB7, 0x38, 0x5C, 0x9E, 0xAC}},
         "B616A7D0-3001-41E9-9E17-0BB7385C9EAC"},
        {{0x0000000A, 0x00B0, 0x000C, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0F}},
         "0000000A-00B0-000C-0001-02030405060F"},
        {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(hostsim::GuidText(c.guid), c.text);
}

}  // namespace

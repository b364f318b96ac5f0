/*
 * Runs the Windows-style registry calls against a resettable key store and checks both their
 * return codes and what they leave behind. The tests build keys through the same calls they
 * examine, then read the result back through Get or through the registry namespace's inspection
 * functions, which need no handle. Store, handle table, call counters and planned failures are
 * shared by all tests, so the fixture resets them before and after each one and expects each
 * handle to have been closed. Later tests plan failures with FailNext and FailAlways, compare call
 * counts, and finally work on the store from several threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Registry.h"
#include "RegistryTesting.hpp"

namespace {

using registry::Operation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<BYTE>;

// Another predefined root (HKEY_LOCAL_MACHINE's value): not served.
const HKEY LocalMachine = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});
// Stands in for whatever a caller's handle variable held before the call.
const HKEY Garbage = reinterpret_cast<HKEY>(std::uintptr_t{0x5a5a5a5au});

// Lays the number out lowest byte first, the order a REG_DWORD has in memory on a little-endian
// machine: 0x01020304 becomes 04 03 02 01. Comparing stored bytes with this result checks their
// count as well as their value, since vectors of different length are unequal.
Bytes Dword(uint32_t value) {
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

// Returns a handle the caller has to close. A failure is recorded without ending the test, and the
// path is printed with it, so the caller may go on with a handle that is not usable.
HKEY CreateKey(const char* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                              nullptr, &key, disposition),
              ERROR_SUCCESS)
        << path;
    return key;
}

// The rights asked for here stay with the returned handle, which is how tests get one that may
// only read, only write or do neither. The caller closes it.
HKEY OpenKey(const char* path, REGSAM access) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, &key), ERROR_SUCCESS) << path;
    return key;
}

// Turns a refused close into a test failure. Where a refusal is the expected answer, the tests
// call RegCloseKey directly instead.
void CloseKey(HKEY key) { EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS); }

// Hands the return code back unchecked, because several tests expect a refusal. An empty vector
// may pass a null pointer together with size 0, which the set call accepts as an empty value.
LONG SetBytes(HKEY key, const char* name, DWORD type, const Bytes& bytes) {
    return RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Creates the path if needed, writes one value and closes again, so the number of open handles is
// the same afterwards. It adds one create, one set and one close to the call counts, which matters
// to tests that count: they reset the counters after their setup.
void Put(const char* path, const char* name, DWORD type, const Bytes& bytes) {
    HKEY key = CreateKey(path);
    EXPECT_EQ(SetBytes(key, name, type, bytes), ERROR_SUCCESS);
    CloseKey(key);
}

// The stored bytes, read the way a careful caller does; nothing when key or value is missing.
std::optional<Bytes> Get(const char* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The first query passes no buffer and only asks for the size. If it fails for whatever
    // reason, a planned failure included, the result stays empty, and the fault tests rely on
    // that.
    DWORD size = 0;
    std::optional<Bytes> result;
    if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        // The spare byte keeps data() from being null when the stored value is empty, so the
        // second query still has a real buffer. The size passed along is the stored size without
        // the spare byte, which makes it an exact fit.
        Bytes bytes(size + 1);
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, bytes.data(), &size),
                  ERROR_SUCCESS);
        bytes.resize(size);
        result = bytes;
    }
    // Reached whether or not the value was found, so a failed query leaks no handle.
    CloseKey(key);
    return result;
}

// Every operation on a handle, for what a bad or deleted one answers; the
// opening ones write their handle to `result`.
struct HandleCall {
    const char* name;
    // Takes the handle as an argument, so one table can be run against many different handles.
    std::function<LONG(HKEY)> call;
};
// The create and open entries keep a reference to the result variable, so that variable must
// outlive the returned vector. Closing is not in the list because the answer differs: a handle to
// a deleted key still closes normally, while an invalid one is refused, so the test for invalid
// handles adds that entry itself.
std::vector<HandleCall> CallsOnAHandle(HKEY& result) {
    return {
        {"create",
         [&result](HKEY key) {
             return RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result,
                                    nullptr);
         }},
        {"open",
         [&result](HKEY key) { return RegOpenKeyExA(key, "", 0, KEY_ALL_ACCESS, &result); }},
        {"query",
         [](HKEY key) {
             // Buffer and size are valid, which leaves the handle as the only reason for the call
             // to fail.
             BYTE data[4] = {};
             DWORD size = sizeof data;
             return RegQueryValueExA(key, "V", nullptr, nullptr, data, &size);
         }},
        {"set", [](HKEY key) { return SetBytes(key, "V", REG_DWORD, Dword(5)); }},
        {"delete value", [](HKEY key) { return RegDeleteValueA(key, "V"); }},
        {"delete tree", [](HKEY key) { return RegDeleteTreeA(key, nullptr); }},
    };
}

// Gives each test an empty store and leaves one behind, so tests can run in any order.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { registry::Reset(); }
    void TearDown() override {
        // Has to come before Reset, which drops open handles and would bring the count to zero
        // even after a leak.
        EXPECT_EQ(registry::OpenHandleCount(), 0) << "a test left a handle open";
        registry::Reset();
    }
};

// One create call on a four-level path must make all four keys, and the disposition describes the
// last one.
TEST_F(RegistryTest, CreateMakesEveryMissingKeyAlongThePath) {
    DWORD disposition = 0;
    HKEY key = CreateKey("Software\\Host\\Plugins\\Quorvantel", KEY_WRITE, &disposition);
    // The braces give the constant the type DWORD, so both sides of the comparison have the same
    // type.
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    CloseKey(key);

    EXPECT_THAT(registry::SubKeyNames(""), ElementsAre("Software"));
    EXPECT_THAT(registry::SubKeyNames("Software"), ElementsAre("Host"));
    EXPECT_THAT(registry::SubKeyNames("Software\\Host"), ElementsAre("Plugins"));
    EXPECT_THAT(registry::SubKeyNames("Software\\Host\\Plugins"), ElementsAre("Quorvantel"));

    // A key in the middle of the path exists now, and a deeper one is new again.
    key = CreateKey("Software\\Host", KEY_WRITE, &disposition);
    EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
    CloseKey(key);
    key = CreateKey("Software\\Host\\Plugins\\Other", KEY_WRITE, &disposition);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    CloseKey(key);
    // Other was created after Quorvantel but is listed first, so the names come back in name order
    // and not in order of creation. ElementsAre depends on that order.
    EXPECT_THAT(registry::SubKeyNames("Software\\Host\\Plugins"),
                ElementsAre("Other", "Quorvantel"));
}

// Each spelling must reach the same key both by opening and by creating. A create that compared
// names exactly would report a new key and leave a second entry next to the first.
TEST_F(RegistryTest, KeysAreFoundWhateverTheCaseAndKeepTheirFirstSpelling) {
    Put("Software\\Host", "Color", REG_DWORD, Dword(7));

    for (const char* path : {"software\\host", "SOFTWARE\\HOST", "SoFtWaRe\\hOST"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Get(path, "Color"), Dword(7));
        DWORD disposition = 0;
        HKEY key = CreateKey(path, KEY_WRITE, &disposition);
        EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
        CloseKey(key);
    }
    EXPECT_THAT(registry::SubKeyNames(""), ElementsAre("Software"));
    // The inspection function ignores case in its path too.
    EXPECT_THAT(registry::SubKeyNames("software"), ElementsAre("Host"));
}

TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    Put("Software\\Q", "Color", REG_DWORD, Dword(1));
    // Writes to the same value under another spelling and changes type and length as well. The
    // query below must therefore see one binary byte and not the four bytes of the number, while
    // the listed name remains Color.
    Put("Software\\Q", "COLOR", REG_BINARY, {9});

    HKEY key = OpenKey("Software\\Q", KEY_QUERY_VALUE);
    DWORD type = 0;
    BYTE data[4] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(key, "cOlOr", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_BINARY});
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(data[0], 9);
    CloseKey(key);
    EXPECT_THAT(registry::ValueNames("Software\\Q"), ElementsAre("Color"));
}

// Each spelling of the default value is written once and read back through the other one, which
// would fail if null and the empty string were stored apart.
TEST_F(RegistryTest, NullAndEmptyValueNamesAreTheDefaultValue) {
    Put("Software\\Q", nullptr, REG_SZ, {'a', 0});
    EXPECT_EQ(Get("Software\\Q", ""), (Bytes{'a', 0}));
    Put("Software\\Q", "", REG_SZ, {'b', 0});
    EXPECT_EQ(Get("Software\\Q", nullptr), (Bytes{'b', 0}));
    EXPECT_THAT(registry::ValueNames("Software\\Q"), ElementsAre(""));

    HKEY key = OpenKey("Software\\Q", KEY_SET_VALUE);
    EXPECT_EQ(RegDeleteValueA(key, nullptr), ERROR_SUCCESS);
    // The value was already removed through the null name, so nothing is left to delete under the
    // empty one.
    EXPECT_EQ(RegDeleteValueA(key, ""), ERROR_FILE_NOT_FOUND);
    CloseKey(key);
}

TEST_F(RegistryTest, KeysOpenRelativeToAnOpenHandle) {
    Put("Software\\Host\\Plugins", "Color", REG_DWORD, Dword(3));
    // Opening below a key needs no right on the parent handle.
    HKEY software = OpenKey("Software", 0);
    HKEY plugins = nullptr;
    // The path is resolved from the Software key and not from the root, again without regard to
    // case.
    ASSERT_EQ(RegOpenKeyExA(software, "host\\plugins", 0, KEY_QUERY_VALUE, &plugins),
              ERROR_SUCCESS);
    BYTE data[4] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(plugins, "Color", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    // Builds the vector from the size the query returned, so a wrong size fails here too.
    EXPECT_EQ(Bytes(data, data + size), Dword(3));
    CloseKey(plugins);
    HKEY missing = Garbage;
    EXPECT_EQ(RegOpenKeyExA(software, "Host\\Missing", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    // A failed open overwrites the caller's variable with null, so an old value cannot be taken
    // for a valid handle.
    EXPECT_EQ(missing, nullptr);

    // An empty subkey gives a second handle to the same key, with its own rights.
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExA(software, "", 0, KEY_SET_VALUE, &again), ERROR_SUCCESS);
    EXPECT_NE(again, software);
    EXPECT_EQ(SetBytes(again, "Mark", REG_DWORD, Dword(1)), ERROR_SUCCESS);
    EXPECT_EQ(Get("Software", "Mark"), Dword(1));
    // The two are software and again. The plugins handle is closed by now, and the failed open
    // added none.
    EXPECT_EQ(registry::OpenHandleCount(), 2);
    CloseKey(again);
    CloseKey(software);
}

// The right to create subkeys is demanded only when a key really has to be made. Each row tries a
// new path first and then an existing key through the same parent handle.
TEST_F(RegistryTest, CreatingBelowAHandleNeedsTheRightToCreateSubkeys) {
    struct Case {
        REGSAM parentAccess;
        LONG newKey;
    } cases[] = {
        {KEY_QUERY_VALUE | KEY_SET_VALUE, ERROR_ACCESS_DENIED},
        {KEY_CREATE_SUB_KEY, ERROR_SUCCESS},
        {KEY_WRITE, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentAccess);
        // Starts each row from an empty store, since a successful row leaves New behind and would
        // turn the next row's create into a plain open.
        registry::Reset();
        Put("Software\\Old", "V", REG_DWORD, Dword(1));
        HKEY parent = OpenKey("Software", c.parentAccess);
        HKEY child = Garbage;
        // Two levels are missing here. A refusal must leave out both of them, and a success must
        // show New directly below Software.
        EXPECT_EQ(RegCreateKeyExA(parent, "New\\Deeper", 0, nullptr, 0, KEY_READ, nullptr, &child,
                                  nullptr),
                  c.newKey);
        if (c.newKey == ERROR_SUCCESS) {
            CloseKey(child);
            EXPECT_THAT(registry::SubKeyNames("Software"), ElementsAre("New", "Old"));
        } else {
            EXPECT_EQ(child, nullptr);
            EXPECT_THAT(registry::SubKeyNames("Software"), ElementsAre("Old"));
        }
        // An existing key opens through create whatever the parent handle may do.
        ASSERT_EQ(RegCreateKeyExA(parent, "OLD", 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &child,
                                  nullptr),
                  ERROR_SUCCESS);
        CloseKey(child);
        CloseKey(parent);
    }
}

// Rights are fixed when the handle is obtained, and each row checks them for reading, writing and
// deleting a value. The whole table runs twice, because a handle from create has to obey the same
// rules as one from open.
TEST_F(RegistryTest, AccessRightsOfAHandleAreHonoured) {
    struct Case {
        REGSAM access;
        LONG query;
        LONG set;  // RegSetValueExA and RegDeleteValueA alike
    } cases[] = {
        {KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {KEY_SET_VALUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
        {KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
        {KEY_READ | KEY_WRITE, ERROR_SUCCESS, ERROR_SUCCESS},
        {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS},
        {0, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
    };
    for (bool byCreate : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "access " << std::hex << c.access
                                              << (byCreate ? " by create" : " by open"));
            // Writes both values afresh, because a row with write access changes Color to 9 and
            // deletes Extra.
            Put("Software\\Q", "Color", REG_DWORD, Dword(3));
            Put("Software\\Q", "Extra", REG_DWORD, Dword(4));
            HKEY key =
                byCreate ? CreateKey("Software\\Q", c.access) : OpenKey("Software\\Q", c.access);

            // A recognisable start value shows whether a denied query wrote to the buffer anyway.
            uint32_t value = 0xdeadbeef;
            DWORD size = sizeof value;
            EXPECT_EQ(RegQueryValueExA(key, "Color", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&value), &size),
                      c.query);
            EXPECT_EQ(value, c.query == ERROR_SUCCESS ? 3u : 0xdeadbeefu);

            EXPECT_EQ(SetBytes(key, "Color", REG_DWORD, Dword(9)), c.set);
            // Reads through a separate handle, so the answer does not depend on the rights under
            // test: 9 if the write was allowed, otherwise still 3.
            EXPECT_EQ(Get("Software\\Q", "Color"), Dword(c.set == ERROR_SUCCESS ? 9 : 3));
            EXPECT_EQ(RegDeleteValueA(key, "Extra"), c.set);
            EXPECT_EQ(Get("Software\\Q", "Extra").has_value(), c.set != ERROR_SUCCESS);
            CloseKey(key);
        }
    }
}

// With a null subkey the handle itself needs both DELETE and KEY_ENUMERATE_SUB_KEYS. The third row
// has the first right but not the second and is refused; the fourth row has both and succeeds.
TEST_F(RegistryTest, EmptyingAKeyNeedsDeleteRightsButDeletingASubkeyDoesNot) {
    struct Case {
        REGSAM access;
        LONG expected;
    } cases[] = {
        {KEY_READ, ERROR_ACCESS_DENIED},
        {KEY_READ | KEY_WRITE, ERROR_ACCESS_DENIED},
        {DELETE | KEY_QUERY_VALUE, ERROR_ACCESS_DENIED},
        {DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, ERROR_SUCCESS},
        {KEY_ALL_ACCESS, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        Put("Software\\Q\\Sub", "V", REG_DWORD, Dword(1));
        HKEY key = OpenKey("Software\\Q", c.access);
        EXPECT_EQ(RegDeleteTreeA(key, nullptr), c.expected);
        EXPECT_EQ(Get("Software\\Q\\Sub", "V").has_value(), c.expected != ERROR_SUCCESS);
        CloseKey(key);
    }
    Put("Software\\Q\\Sub", "V", REG_DWORD, Dword(1));
    // A handle without any rights is enough once the subkey is named.
    HKEY key = OpenKey("Software\\Q", 0);
    EXPECT_EQ(RegDeleteTreeA(key, "Sub"), ERROR_SUCCESS);
    EXPECT_THAT(registry::SubKeyNames("Software\\Q"), IsEmpty());
    CloseKey(key);
}

// A buffer that is too small receives nothing, not even the part that would fit. With six bytes
// stored and room for four, the call answers ERROR_MORE_DATA, sets the size to 6 and leaves the
// buffer alone. An empty value needs no room, so it succeeds even with a buffer size of 0.
TEST_F(RegistryTest, QueryAnswersTheSizeAndNeverWritesPastTheBuffer) {
    const BYTE Untouched = 0xee;
    struct Case {
        const char* name;
        Bytes stored;
        bool withBuffer;
        DWORD bufferSize;
        LONG expected;
        DWORD expectedSize;
        Bytes written;  // the start of the caller's 8-byte buffer; the rest must stay untouched
    } cases[] = {
        {"size only", {1, 2, 3, 4, 5, 6}, false, 0, ERROR_SUCCESS, 6, {}},
        {"too small", {1, 2, 3, 4, 5, 6}, true, 4, ERROR_MORE_DATA, 6, {}},
        {"one byte short", {1, 2, 3, 4, 5}, true, 4, ERROR_MORE_DATA, 5, {}},
        {"no room at all", {1}, true, 0, ERROR_MORE_DATA, 1, {}},
        {"exact fit", {1, 2, 3, 4}, true, 4, ERROR_SUCCESS, 4, {1, 2, 3, 4}},
        {"room to spare", {1, 2}, true, 8, ERROR_SUCCESS, 2, {1, 2}},
        {"empty value", {}, true, 8, ERROR_SUCCESS, 0, {}},
        {"empty value, no room", {}, true, 0, ERROR_SUCCESS, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("Software\\Q", "V", REG_BINARY, c.stored);
        HKEY key = OpenKey("Software\\Q", KEY_QUERY_VALUE);
        Bytes buffer(8, Untouched);
        DWORD size = c.bufferSize;
        // The type is reported in each row, including those where the data did not fit.
        DWORD type = 0xffffffff;
        EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, &type, c.withBuffer ? buffer.data() : nullptr,
                                   &size),
                  c.expected);
        EXPECT_EQ(size, c.expectedSize);
        EXPECT_EQ(type, DWORD{REG_BINARY});
        Bytes expectedBuffer = c.written;
        // Pads the expected bytes with the filler up to the full eight. For room to spare this
        // gives 1, 2 and six times 0xee, so a write past the stored length would show.
        expectedBuffer.resize(buffer.size(), Untouched);
        EXPECT_EQ(buffer, expectedBuffer);
        CloseKey(key);
    }
}

// The type is reported but does not affect the copying: no terminator is added to text, and an
// unknown type passes through unchanged.
TEST_F(RegistryTest, ShortValuesOfAnyTypeAreCopiedByteForByte) {
    // Read into a DWORD as the plugin does: a shorter value fills only its low-order bytes.
    struct Case {
        const char* name;
        DWORD type;
        Bytes stored;
        LONG expected;
        uint32_t expectedValue;
    } cases[] = {
        {"one-byte binary", REG_BINARY, {0x05}, ERROR_SUCCESS, 0xaaaaaa05},
        {"one-digit text", REG_SZ, {'7', 0}, ERROR_SUCCESS, 0xaaaa0037},
        {"text without terminator", REG_SZ, {'7'}, ERROR_SUCCESS, 0xaaaaaa37},
        {"multi-string", REG_MULTI_SZ, {'a', 0, 0}, ERROR_SUCCESS, 0xaa000061},
        {"dword", REG_DWORD, Dword(0x01020304), ERROR_SUCCESS, 0x01020304},
        {"empty", REG_NONE, {}, ERROR_SUCCESS, 0xaaaaaaaa},
        {"unknown type", 0x1234, {0x10, 0x20}, ERROR_SUCCESS, 0xaaaa2010},
        {"qword", REG_QWORD, Bytes(8, 1), ERROR_MORE_DATA, 0xaaaaaaaa},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("Software\\Q", "V", c.type, c.stored);
        HKEY key = OpenKey("Software\\Q", KEY_QUERY_VALUE);
        // The filler makes untouched bytes visible. The text {'7', 0} writes 37 00 into the two
        // low bytes and leaves aa aa above them, giving 0xaaaa0037. The eight-byte value does not
        // fit into four, so the filler stays whole.
        uint32_t value = 0xaaaaaaaa;
        DWORD size = sizeof value;
        DWORD type = 0;
        EXPECT_EQ(
            RegQueryValueExA(key, "V", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            c.expected);
        EXPECT_EQ(value, c.expectedValue);
        // Holds for the value that did not fit as well, where the size becomes 8.
        EXPECT_EQ(size, c.stored.size());
        EXPECT_EQ(type, c.type);
        CloseKey(key);
    }
}

TEST_F(RegistryTest, SetStoresEmptyValuesButNotMissingData) {
    HKEY key = CreateKey("Software\\Q", KEY_ALL_ACCESS);
    EXPECT_EQ(RegSetValueExA(key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // Null data is accepted only with size 0. This refused call must also leave no value called
    // Broken, which the list of names below confirms.
    EXPECT_EQ(RegSetValueExA(key, "Broken", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Get("Software\\Q", "Empty"), Bytes{});
    EXPECT_THAT(registry::ValueNames("Software\\Q"), ElementsAre("Empty"));

    // The latest type and bytes replace the old ones entirely.
    EXPECT_EQ(SetBytes(key, "V", REG_SZ, {'l', 'o', 'n', 'g', 0}), ERROR_SUCCESS);
    // Five bytes of text are replaced by four bytes of number. Get must then return exactly four
    // bytes, with nothing left of the longer value.
    EXPECT_EQ(SetBytes(key, "V", REG_DWORD, Dword(2)), ERROR_SUCCESS);
    DWORD type = 0;
    // With neither buffer nor size, the query answers the type alone.
    EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_DWORD});
    EXPECT_EQ(Get("Software\\Q", "V"), Dword(2));
    CloseKey(key);
}

TEST_F(RegistryTest, MissingKeysAndValuesAnswerFileNotFound) {
    Put("Software\\Q", "Present", REG_DWORD, Dword(1));
    // Starts from a non-null value, so the check for null proves that the failed open wrote to it.
    HKEY key = Garbage;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Nowhere", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    key = Garbage;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Q\\Deeper", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);

    key = OpenKey("Software\\Q", KEY_ALL_ACCESS);
    BYTE data[4] = {0xee, 0xee, 0xee, 0xee};
    DWORD size = sizeof data;
    DWORD type = 0xffffffff;
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
    // The null name asks for the default value, which does not exist here even though the key
    // holds another value.
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
    // When the value is missing, size, type and buffer all keep what the caller put there, unlike
    // the ERROR_MORE_DATA case, which updates size and type.
    EXPECT_EQ(size, sizeof data);
    EXPECT_EQ(type, 0xffffffffu);
    EXPECT_EQ(Bytes(data, data + 4), Bytes(4, 0xee));
    EXPECT_EQ(RegDeleteValueA(key, "Absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeA(key, "Absent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTreeA(key, "Absent\\Deeper"), ERROR_FILE_NOT_FOUND);
    CloseKey(key);
    // Failed deletions must not create the keys they were looking for.
    EXPECT_THAT(registry::SubKeyNames("Software\\Q"), IsEmpty());
    EXPECT_THAT(registry::SubKeyNames(""), ElementsAre("Software"));
}

// Create, open and delete have to judge a path alike. The table covers a leading, a lone, a
// doubled and a trailing separator, and a name that is too long on the first or second level.
TEST_F(RegistryTest, BadPathsAreRefusedAndCreateNothing) {
    // A key name may have up to 255 characters, so one more makes the shortest name that is
    // refused.
    const std::string longest(255, 'k');
    const std::string tooLong = longest + "k";
    // The first level is fine and only the second is too long. The whole path must be checked
    // before keys are made, otherwise Software would be left behind.
    const std::string deepTooLong = "Software\\" + tooLong;
    struct Case {
        std::string path;
        LONG expected;
    } cases[] = {
        {"\\Software", ERROR_BAD_PATHNAME},       {"\\", ERROR_BAD_PATHNAME},
        {"Software\\\\Host", ERROR_BAD_PATHNAME}, {"Software\\", ERROR_BAD_PATHNAME},
        {tooLong, ERROR_INVALID_PARAMETER},       {deepTooLong, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HKEY key = Garbage;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  c.expected);
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path.c_str(), 0, KEY_READ, &key), c.expected);
        EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, c.path.c_str()), c.expected);
        EXPECT_THAT(registry::SubKeyNames(""), IsEmpty());
    }
    // The longest name allowed is a key like any other.
    HKEY key = CreateKey(longest.c_str());
    CloseKey(key);
    EXPECT_THAT(registry::SubKeyNames(""), ElementsAre(longest));
}

// Each call gets a valid handle with full rights, so the argument named in the row is the only
// reason to refuse it.
TEST_F(RegistryTest, ArgumentsAreCheckedBeforeAnythingIsDone) {
    HKEY made = nullptr;
    DWORD reserved = 0;
    BYTE data[4] = {};
    struct Case {
        const char* name;
        std::function<LONG(HKEY)> call;
    } cases[] = {
        {"create with reserved set",
         [&](HKEY key) {
             return RegCreateKeyExA(key, "Made", 1, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made,
                                    nullptr);
         }},
        {"create without result",
         [&](HKEY key) {
             return RegCreateKeyExA(key, "Made", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr,
                                    nullptr);
         }},
        {"open without result",
         [&](HKEY key) { return RegOpenKeyExA(key, "", 0, KEY_ALL_ACCESS, nullptr); }},
        {"query with reserved set",
         [&](HKEY key) {
             return RegQueryValueExA(key, "V", &reserved, nullptr, nullptr, nullptr);
         }},
        {"query into a buffer of no size",
         [&](HKEY key) { return RegQueryValueExA(key, "V", nullptr, nullptr, data, nullptr); }},
        {"set without data",
         [&](HKEY key) { return RegSetValueExA(key, "Made", 0, REG_BINARY, nullptr, 1); }},
    };
    // The value exists, so the two query rows cannot fail merely because there is nothing to find.
    Put("Software\\Q", "V", REG_DWORD, Dword(1));
    HKEY key = OpenKey("Software\\Q", KEY_ALL_ACCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(key), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(made, nullptr);
    }
    // The one open handle is the test's own. Together with the empty subkey list it shows that
    // neither refused create made a key or a handle.
    EXPECT_EQ(registry::OpenHandleCount(), 1);
    EXPECT_THAT(registry::SubKeyNames("Software\\Q"), IsEmpty());
    EXPECT_THAT(registry::ValueNames("Software\\Q"), ElementsAre("V"));
    CloseKey(key);
}

// Runs each call on five kinds of bad handle. The rows for closed handles and handles from before
// Reset also require that handle values are not given out again while the test runs.
TEST_F(RegistryTest, InvalidHandlesAreRefusedByEveryCall) {
    // Never closed by the test; the Reset on the next line is what ends it.
    HKEY beforeReset = CreateKey("Software");
    registry::Reset();
    // Held open throughout: a stale value must not come to name this key.
    HKEY live = CreateKey("Software");
    EXPECT_EQ(SetBytes(live, "V", REG_DWORD, Dword(1)), ERROR_SUCCESS);
    // A second handle to the same key as live. Closing it must not affect live or the key.
    HKEY closed = CreateKey("Software");
    CloseKey(closed);

    struct Handle {
        const char* name;
        HKEY key;
    } handles[] = {
        {"null", nullptr},         {"other root", LocalMachine},
        {"closed", closed},        {"issued before Reset", beforeReset},
        {"never issued", Garbage},
    };
    HKEY result = nullptr;
    std::vector<HandleCall> calls = CallsOnAHandle(result);
    // Closing belongs in this list because an invalid handle is refused there too.
    calls.push_back({"close", [](HKEY key) { return RegCloseKey(key); }});
    for (const Handle& handle : handles) {
        for (const HandleCall& call : calls) {
            SCOPED_TRACE(::testing::Message() << call.name << " on a " << handle.name << " handle");
            result = Garbage;
            EXPECT_EQ(call.call(handle.key), ERROR_INVALID_HANDLE);
            // One side is made a std::string so that the text is compared and not the two
            // pointers.
            if (call.name == std::string("create") || call.name == std::string("open")) {
                EXPECT_EQ(result, nullptr);
            }
        }
    }
    EXPECT_EQ(registry::OpenHandleCount(), 1);
    // The list includes deleting this very value and a whole tree, so its survival shows that no
    // bad handle reached the live key.
    EXPECT_EQ(Get("Software", "V"), Dword(1));
    CloseKey(live);
}

// The predefined root may be closed repeatedly without effect, while an ordinary handle closes
// once and is invalid from then on.
TEST_F(RegistryTest, ClosingTheRootSucceedsAndLeavesItUsable) {
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    Put("Software", "V", REG_DWORD, Dword(1));
    EXPECT_EQ(Get("Software", "V"), Dword(1));

    HKEY key = OpenKey("Software", KEY_READ);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

// A handle belongs to the key it was opened on and not to its path. Once the key is deleted, calls
// through the handle answer ERROR_KEY_DELETED, even if a key of the same name exists again.
TEST_F(RegistryTest, DeletingATreeInvalidatesEveryHandleInsideIt) {
    Put("Software\\Host\\Plugins", "V", REG_DWORD, Dword(1));
    Put("Software\\Other", "V", REG_DWORD, Dword(2));
    HKEY software = OpenKey("Software", KEY_ALL_ACCESS);
    HKEY host = OpenKey("Software\\Host", KEY_ALL_ACCESS);
    HKEY plugins = OpenKey("Software\\Host\\Plugins", KEY_ALL_ACCESS);
    HKEY other = OpenKey("Software\\Other", KEY_ALL_ACCESS);

    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "software\\HOST"), ERROR_SUCCESS);
    EXPECT_THAT(registry::SubKeyNames("Software"), ElementsAre("Other"));

    // Recreated under the same name, it is another key: old handles stay deleted.
    HKEY fresh = CreateKey("Software\\Host\\Plugins");
    EXPECT_EQ(Get("Software\\Host\\Plugins", "V"), std::nullopt);

    HKEY result = nullptr;
    std::vector<HandleCall> calls = CallsOnAHandle(result);
    // The recreated Host has a Plugins key. If the old host handle were looked up by name, this
    // call would find that key and delete it.
    calls.push_back({"delete subtree", [](HKEY key) { return RegDeleteTreeA(key, "Plugins"); }});
    for (HKEY deleted : {host, plugins}) {
        for (const HandleCall& call : calls) {
            SCOPED_TRACE(::testing::Message()
                         << call.name << " on " << (deleted == host ? "Host" : "Plugins"));
            EXPECT_EQ(call.call(deleted), ERROR_KEY_DELETED);
        }
    }
    // Software, host, plugins, other and fresh. Deleting a key does not release its handles, and
    // the failed create and open calls issued no new ones.
    EXPECT_EQ(registry::OpenHandleCount(), 5);
    // The set call in the list writes V and the create call makes Sub, so either would appear here
    // if an old handle reached the new key.
    EXPECT_EQ(Get("Software\\Host\\Plugins", "V"), std::nullopt);
    EXPECT_THAT(registry::SubKeyNames("Software\\Host\\Plugins"), IsEmpty());

    // Keys outside the tree are untouched.
    BYTE data[4] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(other, "V", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(Bytes(data, data + size), Dword(2));
    EXPECT_EQ(SetBytes(software, "W", REG_DWORD, Dword(3)), ERROR_SUCCESS);

    // Handles to deleted keys still have to be closed, and closing them succeeds.
    for (HKEY key : {software, host, plugins, other, fresh}) CloseKey(key);
}

TEST_F(RegistryTest, DeletingATreeWithoutSubkeyEmptiesTheKeyButKeepsIt) {
    // The cast gives both elements the same pointer type, which the braced list needs to deduce
    // its element type. The second pass starts with the value New left by the first, so it also
    // checks that all values go and not just V.
    for (const char* subKey : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(subKey == nullptr ? "null subkey" : "empty subkey");
        Put("Software\\Q", "V", REG_DWORD, Dword(1));
        Put("Software\\Q\\Sub\\Deeper", "V", REG_DWORD, Dword(2));
        HKEY q = OpenKey("Software\\Q", KEY_ALL_ACCESS);
        HKEY deeper = OpenKey("Software\\Q\\Sub\\Deeper", KEY_ALL_ACCESS);

        ASSERT_EQ(RegDeleteTreeA(q, subKey), ERROR_SUCCESS);
        EXPECT_THAT(registry::SubKeyNames("Software\\Q"), IsEmpty());
        EXPECT_THAT(registry::ValueNames("Software\\Q"), IsEmpty());
        // ERROR_FILE_NOT_FOUND and not ERROR_KEY_DELETED: the value is gone but the key is still
        // there, so this handle can go on writing. The handle to the deeper key gets the other
        // answer below.
        EXPECT_EQ(RegQueryValueExA(q, "V", nullptr, nullptr, nullptr, nullptr),
                  ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(SetBytes(q, "New", REG_DWORD, Dword(3)), ERROR_SUCCESS);
        EXPECT_EQ(Get("Software\\Q", "New"), Dword(3));
        EXPECT_EQ(RegQueryValueExA(deeper, "V", nullptr, nullptr, nullptr, nullptr),
                  ERROR_KEY_DELETED);
        CloseKey(deeper);
        CloseKey(q);
    }
}

// Every operation, made to fail twice, leaves the registry as it was; the third call works.
TEST_F(RegistryTest, FailNextAnswersTheErrorWithoutEffect) {
    const char* const Path = "Software\\Q";
    // Declared before the table because the calls capture it by reference. Each round opens a new
    // handle into it, and the calls use whichever one is current.
    HKEY q = nullptr;
    struct Case {
        Operation op;
        LONG error;
        std::function<LONG()> call;
    } cases[] = {
        {Operation::Create, ERROR_ACCESS_DENIED,
         [&] {
             HKEY key = Garbage;
             LONG rc =
                 RegCreateKeyExA(q, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
             if (rc == ERROR_SUCCESS) {
                 CloseKey(key);
             } else {
                 EXPECT_EQ(key, nullptr);
             }
             return rc;
         }},
        {Operation::Open, ERROR_FILE_NOT_FOUND,
         [&] {
             HKEY key = Garbage;
             LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, Path, 0, KEY_READ, &key);
             if (rc == ERROR_SUCCESS) {
                 CloseKey(key);
             } else {
                 EXPECT_EQ(key, nullptr);
             }
             return rc;
         }},
        {Operation::Query, ERROR_MORE_DATA,
         [&] {
             uint32_t value = 0xaaaaaaaa;
             DWORD size = sizeof value;
             LONG rc = RegQueryValueExA(q, "Color", nullptr, nullptr,
                                        reinterpret_cast<BYTE*>(&value), &size);
             // The planned ERROR_MORE_DATA must leave the buffer untouched. Color holds four
             // bytes, so the size is 4 whether or not the call got through.
             EXPECT_EQ(value, rc == ERROR_SUCCESS ? 3u : 0xaaaaaaaau);
             EXPECT_EQ(size, 4u);
             return rc;
         }},
        {Operation::Set, ERROR_ACCESS_DENIED,
         [&] { return SetBytes(q, "Color", REG_DWORD, Dword(9)); }},
        {Operation::Close, ERROR_INVALID_HANDLE,
         [&] {
             LONG rc = RegCloseKey(q);
             // Only the third call really closes the handle. Setting it to null keeps the end of
             // the round from closing it again.
             if (rc == ERROR_SUCCESS) q = nullptr;
             return rc;
         }},
        {Operation::DeleteValue, ERROR_ACCESS_DENIED, [&] { return RegDeleteValueA(q, "Color"); }},
        {Operation::DeleteTree, ERROR_ACCESS_DENIED, [&] { return RegDeleteTreeA(q, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        registry::Reset();
        Put(Path, "Color", REG_DWORD, Dword(3));
        Put("Software\\Q\\Sub", "V", REG_DWORD, Dword(4));
        q = OpenKey(Path, KEY_ALL_ACCESS);
        // Reading the state makes open, query and close calls of its own. It therefore has to run
        // before the failures are planned, or it would use them up.
        auto snapshot = [&] {
            return std::make_tuple(registry::SubKeyNames(Path), registry::ValueNames(Path),
                                   Get(Path, "Color"), Get("Software\\Q\\Sub", "V"));
        };
        const auto before = snapshot();
        registry::FailNext(c.op, c.error, 2);
        // Clears the counters only; the two planned failures remain in force.
        registry::ResetCounts();

        EXPECT_EQ(c.call(), c.error);
        EXPECT_EQ(c.call(), c.error);
        // Must be read before the second snapshot, whose own calls would raise the counts for
        // open, query and close.
        EXPECT_EQ(registry::CallCount(c.op), 2);
        EXPECT_EQ(registry::OpenHandleCount(), 1);
        // Both planned failures are used up by now, so the snapshot reads undisturbed.
        EXPECT_EQ(snapshot(), before);

        EXPECT_EQ(c.call(), ERROR_SUCCESS);
        if (q != nullptr) CloseKey(q);
    }
}

// The lasting failure is set first, yet the planned ones are answered before it, in the order they
// were added: one ERROR_FILE_NOT_FOUND, two ERROR_OUTOFMEMORY, then ERROR_ACCESS_DENIED for as
// long as it stands.
TEST_F(RegistryTest, FailAlwaysLastsUntilClearedAndPendingFailuresComeFirst) {
    Put("Software", "V", REG_DWORD, Dword(1));
    auto open = [] {
        HKEY key = nullptr;
        LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key);
        if (rc == ERROR_SUCCESS) CloseKey(key);
        return rc;
    };
    registry::FailAlways(Operation::Open, ERROR_ACCESS_DENIED);
    registry::FailNext(Operation::Open, ERROR_FILE_NOT_FOUND);
    registry::FailNext(Operation::Open, ERROR_OUTOFMEMORY, 2);
    const LONG expected[] = {ERROR_FILE_NOT_FOUND, ERROR_OUTOFMEMORY,   ERROR_OUTOFMEMORY,
                             ERROR_ACCESS_DENIED,  ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED};
    for (LONG error : expected) EXPECT_EQ(open(), error);
    // Other operations go on working meanwhile.
    EXPECT_EQ(Get("Software", "V"), std::nullopt);
    // Create is an operation of its own here, so it works on an existing key even while open keeps
    // failing.
    HKEY key = CreateKey("Software", KEY_READ);
    CloseKey(key);

    // Passing ERROR_SUCCESS ends the lasting failure for this one operation.
    registry::FailAlways(Operation::Open, ERROR_SUCCESS);
    EXPECT_EQ(open(), ERROR_SUCCESS);

    registry::FailAlways(Operation::Query, ERROR_ACCESS_DENIED);
    // The open inside Get works again, but its size query fails. Get still closes its handle,
    // which the fixture checks at the end.
    EXPECT_EQ(Get("Software", "V"), std::nullopt);
    registry::ClearFaults();
    EXPECT_EQ(Get("Software", "V"), Dword(1));
}

// Plans one failure for create and a lasting one for query before the Reset. If either survived,
// the Put or the Get at the end would fail.
TEST_F(RegistryTest, ResetForgetsKeysFaultsAndCounts) {
    Put("Software", "V", REG_DWORD, Dword(1));
    registry::FailAlways(Operation::Query, ERROR_ACCESS_DENIED);
    registry::FailNext(Operation::Create, ERROR_ACCESS_DENIED);
    registry::Reset();
    EXPECT_EQ(registry::TotalCallCount(), 0);
    EXPECT_THAT(registry::SubKeyNames(""), IsEmpty());

    Put("Software", "V", REG_DWORD, Dword(2));
    EXPECT_EQ(Get("Software", "V"), Dword(2));
}

// Failed calls count like successful ones, whether the cause is a bad handle, a missing key or a
// planned failure.
TEST_F(RegistryTest, EveryCallIsCountedFailedOrNot) {
    Put("Software", "V", REG_DWORD, Dword(1));
    registry::ResetCounts();
    EXPECT_EQ(registry::TotalCallCount(), 0);
    EXPECT_EQ(Get("Software", "V"), Dword(1));     // open, query twice, close
    EXPECT_EQ(Get("Nowhere", "V"), std::nullopt);  // a failed open
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueA(HKEY_CURRENT_USER, "Nothing"), ERROR_FILE_NOT_FOUND);
    registry::FailNext(Operation::DeleteTree, ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software"), ERROR_ACCESS_DENIED);

    struct Case {
        Operation op;
        // Two opens come from the two Get calls. Two closes come from the first Get and the
        // refused close of null. With two queries, one value deletion and one tree deletion the
        // total is 8.
        int calls;
    } cases[] = {
        {Operation::Create, 0},     {Operation::Open, 2},  {Operation::Query, 2},
        {Operation::Set, 0},        {Operation::Close, 2}, {Operation::DeleteValue, 1},
        {Operation::DeleteTree, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry::CallCount(c.op), c.calls) << static_cast<int>(c.op);
    }
    EXPECT_EQ(registry::TotalCallCount(), 8);

    // Counting starts again without touching the keys.
    registry::ResetCounts();
    EXPECT_EQ(registry::TotalCallCount(), 0);
    EXPECT_THAT(registry::SubKeyNames(""), ElementsAre("Software"));
}

TEST_F(RegistryTest, OpenHandleCountFollowsOpensAndCloses) {
    Put("Software", "V", REG_DWORD, Dword(1));
    EXPECT_EQ(registry::OpenHandleCount(), 0);
    HKEY a = OpenKey("Software", KEY_READ);
    // A second handle to an open key counts separately, because handles are counted and not keys.
    HKEY b = CreateKey("Software", KEY_WRITE);
    HKEY c = CreateKey("Software\\New", KEY_WRITE);
    EXPECT_EQ(registry::OpenHandleCount(), 3);

    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Nowhere", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    // Neither the failed open nor closing the root changes the count.
    EXPECT_EQ(registry::OpenHandleCount(), 3);

    CloseKey(b);
    EXPECT_EQ(registry::OpenHandleCount(), 2);
    EXPECT_EQ(RegCloseKey(b), ERROR_INVALID_HANDLE);
    // A refused close must not lower the count a second time.
    EXPECT_EQ(registry::OpenHandleCount(), 2);

    // Reset drops the rest; their values are refused afterwards.
    registry::Reset();
    EXPECT_EQ(registry::OpenHandleCount(), 0);
    EXPECT_EQ(RegCloseKey(a), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(c), ERROR_INVALID_HANDLE);
}

// Each thread works on a key of its own, where the results are certain, and on a shared key that
// all of them keep creating and deleting. Problems inside the threads are only counted, and the
// count is checked after they have joined.
TEST_F(RegistryTest, ConcurrentCallersSeeAConsistentStore) {
    constexpr int Threads = 8;
    constexpr int Rounds = 300;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The number is captured by value because the loop changes it while the thread runs.
        threads.emplace_back([t, &failures] {
            const std::string own = "Software\\Thread" + std::to_string(t);
            for (int round = 0; round < Rounds; ++round) {
                HKEY key = nullptr;
                if (RegCreateKeyExA(HKEY_CURRENT_USER, own.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &key, nullptr) != ERROR_SUCCESS) {
                    ++failures;
                    continue;
                }
                uint32_t value = static_cast<uint32_t>(round);
                uint32_t read = 0;
                DWORD size = sizeof read;
                if (RegSetValueExA(key, "Round", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value),
                                   sizeof value) != ERROR_SUCCESS ||
                    RegQueryValueExA(key, "Round", nullptr, nullptr, reinterpret_cast<BYTE*>(&read),
                                     &size) != ERROR_SUCCESS ||
                    read != value) {
                    ++failures;
                }
                // A key all threads add to and remove from.
                HKEY shared = nullptr;
                if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Shared\\Churn", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &shared, nullptr) == ERROR_SUCCESS) {
                    // The result is ignored, since another thread may delete the shared tree
                    // between the create and this write. The handle must be closed even so, or the
                    // final count would not be zero.
                    RegSetValueExA(shared, own.c_str(), 0, REG_DWORD,
                                   reinterpret_cast<BYTE*>(&value), sizeof value);
                    RegCloseKey(shared);
                }
                // May find nothing to delete when another thread was faster, so this result is
                // ignored as well.
                RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Shared");
                if (RegCloseKey(key) != ERROR_SUCCESS) ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(registry::OpenHandleCount(), 0);
    // Each round calls create once for its own key and once for the shared one: 2 * 8 * 300 =
    // 4800. A lost counter update would show here.
    EXPECT_EQ(registry::CallCount(Operation::Create), 2 * Threads * Rounds);
    for (int t = 0; t < Threads; ++t) {
        const std::string own = "Software\\Thread" + std::to_string(t);
        // The last round writes 299, and deleting the shared tree must not have touched the
        // threads' own keys.
        EXPECT_EQ(Get(own.c_str(), "Round"), Dword(Rounds - 1)) << own;
    }
}

}  // namespace

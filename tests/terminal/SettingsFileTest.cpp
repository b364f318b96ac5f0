// The Unicode host's settings store on disk: every type and value comes back
// as it was stored, and a damaged file is named with its line.
#include <gtest/gtest.h>

#include "SettingsFile.hpp"
#include "TerminalSupport.hpp"

namespace {

using hostsim::SettingsStore;

// Compares all four fields whatever the type, so a value that comes back with the right number but
// another type, or with something left in a field it does not use, counts as different.
bool Same(const hostsim::StoredSetting& a, const hostsim::StoredSetting& b) {
    return a.type == b.type && a.number == b.number && a.text == b.text && a.data == b.data;
}

TEST(SettingsFileTest, EveryTypeAndValueComesBackAsStored) {
    hostsim::StoredSetting lone;
    lone.type = unicode::FST_STRING;
    // Two surrogates without their partners, a quote, a backslash, a line break and a zero: units
    // that are not valid UTF-16 or would break a quoted line if written raw. All of them must
    // survive unchanged.
    lone.text = {u'a', 0xD800, u'"', u'\\', 0xDFFF, u'\n', 0, u'\u00e9'};
    SettingsStore::Contents contents;
    auto& values = contents["B616A7D0-3001-41E9-9E17-0BB7385C9EAC/roaming"];
    values["Enable"] = hostsim::NumberSetting(1);
    // The largest 64-bit number, 18446744073709551615, which a signed or floating-point conversion
    // on the way would spoil.
    values["Largest"] = hostsim::NumberSetting(~0ull);
    values["Text"] = lone;
    values["Empty"] = hostsim::TextSetting("");
    values["Blob"] = hostsim::DataSetting({0, 0xFF, 0x0A, '"'});
    // Empty data and the empty text above differ only in their type, so the type has to be stored
    // even when there is nothing else to store.
    values["No data"] = hostsim::DataSetting({});
    // Names need the same care as texts. This one holds quotes, a line break, the equals sign that
    // separates name and value, and a byte that is not valid UTF-8.
    values[std::string("odd \"name\"\n=\xff", 13)] = hostsim::NumberSetting(7);
    // Makes a section without values, which must come back too.
    contents["B616A7D0-3001-41E9-9E17-0BB7385C9EAC/local"];

    const std::string text = standin::SettingsText(contents);
    SettingsStore::Contents read;
    std::string problem;
    ASSERT_TRUE(standin::ParseSettingsText(text, "store", read, problem)) << problem << "\n"
                                                                          << text;
    // Counted before the loop, because read[key] adds a missing section and would hide the loss of
    // the empty one.
    ASSERT_EQ(read.size(), contents.size()) << text;
    for (const auto& [key, stored] : contents) {
        // The sizes are compared first for the same reason: looking up a missing name below would
        // add it.
        ASSERT_EQ(read[key].size(), stored.size()) << key << "\n" << text;
        for (const auto& [name, value] : stored) {
            EXPECT_TRUE(Same(read[key][name], value)) << name << "\n" << text;
        }
    }
    // One line a value: no raw line break or zero survives in the text.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Numbers are written in plain decimal with the type in front, the form the damaged lines of
    // the next test depart from.
    EXPECT_NE(text.find("\"Enable\"=qword:1\n"), std::string::npos) << text;
}

TEST(SettingsFileTest, DamagedLineIsNamedWithItsNumber) {
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"\"Color\"=qword:4\n", "store:1: a value before the first section"},
        {"[K]\n\"Color\"=qword:-4\n", "store:2: a qword is a decimal number"},
        {"[K]\n\"Color\"=qword:99999999999999999999\n", "store:2: the qword is too large"},
        {"[K]\n\n; note\n\"Color\"=dword:4\n", "store:4: an unknown type dword"},
        {"[K]\n\"Color=qword:4\n", "store:2: the quote is not closed"},
        {"[K]\nColor=qword:4\n", "store:2: a quote expected"},
        {"[K]\n\"Color\" qword:4\n", "store:2: '=' expected after the name"},
        {"[K]\n\"Name\"=string:\"\\q\"\n", "store:2: an unknown escape \\q"},
        {"[K]\n\"Name\"=string:\"a\"b\n", "store:2: text after the string"},
        {"[K]\n\"Blob\"=data:0g\n", "store:2: data is pairs of lower-case hex digits"},
        {"[K\n", "store:1: a section is [KEY]"},
    };
    for (const Case& c : cases) {
        SettingsStore::Contents read;
        std::string problem;
        EXPECT_FALSE(standin::ParseSettingsText(c.text, "store", read, problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

// Follows one file through its life: missing, created, read by a second store, then damaged. Each
// step needs the file the one before it left.
TEST(SettingsFileTest, StoreIsWrittenAtEachCommitAndADamagedFileNever) {
    terminal_test::ScratchFolder folder;
    const unicode::Uuid plugin = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const std::string path = folder.Path("store.txt");
    SettingsStore store;
    std::string problem;
    // A missing file is an empty store, made at the first commit.
    ASSERT_TRUE(standin::KeepSettingsIn(path, store, problem)) << problem;
    EXPECT_FALSE(folder.Exists("store.txt"));
    void* handle = store.Create(plugin, unicode::PSL_ROAMING);
    ASSERT_TRUE(store.Set(handle, "Color", hostsim::NumberSetting(4)));
    EXPECT_FALSE(folder.Exists("store.txt")) << "written before the commit";
    // Freeing the handle is the commit. Until then the new value is in memory only.
    store.Free(handle);
    ASSERT_TRUE(folder.Exists("store.txt"));

    // A second store that never saw the Set, so the color can only have come from the file.
    SettingsStore again;
    ASSERT_TRUE(standin::KeepSettingsIn(path, again, problem)) << problem;
    const hostsim::StoredSetting* color = again.Find(plugin, "Color");
    ASSERT_NE(color, nullptr) << folder.Read("store.txt");
    EXPECT_EQ(color->number, 4u);

    const std::string damaged = folder.Read("store.txt") + "garbage\n";
    folder.Write("store.txt", damaged);
    SettingsStore refused;
    EXPECT_FALSE(standin::KeepSettingsIn(path, refused, problem));
    // rfind with position 0 matches only at the very start, so this checks a prefix without fixing
    // the rest of the message.
    EXPECT_EQ(problem.rfind(path + ":4: ", 0), 0u) << problem;
    // The first three lines are good, yet nothing of them is taken over: a file is read whole or
    // not at all.
    EXPECT_EQ(refused.Find(plugin, "Color"), nullptr);
    handle = refused.Create(plugin, unicode::PSL_ROAMING);
    refused.Set(handle, "Color", hostsim::NumberSetting(9));
    // The same commit that made the file above. After a refusal the store is not tied to the path,
    // so the 9 does not reach the disk and the damaged text stays for its owner to mend.
    refused.Free(handle);
    EXPECT_EQ(folder.Read("store.txt"), damaged);
}

}  // namespace

/*
 * Checks that the registry kept in memory is saved to a REGEDIT4 text file and loaded back from
 * it. A test usually puts a file in use with Loads, changes values through Store or Put, and then
 * compares the file's bytes, or resets the registry, loads the file again and reads with Get. The
 * registry and its file are one state for the whole process, so the fixture resets it before and
 * after each test and requires handles to be closed. The last two tests fork real processes, which
 * report through exit codes and leave by _exit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Registry.h"
#include "RegistryFile.hpp"
#include "RegistryTesting.hpp"

namespace {

namespace fs = std::filesystem;
using registry::Operation;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Bytes = std::vector<BYTE>;

// The variable holds the path of a file that the library creates once its temporary file is
// complete and the rename is next; it then waits there. SetUp clears the variable so that a value
// from outside cannot stall the writes.
constexpr const char* PauseVariable = "QUORVANTEL_REGISTRY_PAUSE_BEFORE_RENAME";

// A fresh folder of the test's own below the system's temporary folder, removed afterwards.
class Folder {
  public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart.
    Folder() {
        static int made = 0;
        path_ = fs::temp_directory_path() /
                ("quorvantel-registry-" + std::to_string(getpid()) + "-" + std::to_string(++made));
        // An earlier process with the same id may have left its folder behind.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() {
        // The overload with an error code reports a file system failure instead of throwing, which
        // a destructor must not do.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// Answers nullopt for a file that cannot be opened and an empty string for an empty one. Binary
// mode keeps line ends as they are.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// File names in `folder`, sorted.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

::testing::AssertionResult Loads(const fs::path& path) {
    std::string problem;
    if (registry::UseFile(path.string(), &problem)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problem;
}

// Lowest byte first, as a REG_DWORD is stored: 0x89abcdef gives ef cd ab 89.
Bytes Dword(uint32_t value) {
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

// Adds the zero that ends a REG_SZ text: "a" gives 61 00. Values without it are written out byte
// by byte in the tests.
Bytes Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Without gtest macros, so that a forked child can use it too.
bool Store(const char* path, const char* name, DWORD type, const Bytes& bytes) {
    // Creating a key that does not exist and setting the value are separate changes, so with a
    // file in use a Store below a new path saves more than once.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    LONG set = RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    // The key is closed even when the set failed, so no handle is left open; either failure makes
    // the result false.
    return RegCloseKey(key) == ERROR_SUCCESS && set == ERROR_SUCCESS;
}

void Put(const char* path, const char* name, DWORD type, const Bytes& bytes) {
    EXPECT_TRUE(Store(path, name, type, bytes)) << path << " " << name;
}

struct Stored {
    DWORD type;
    Bytes bytes;
    bool operator==(const Stored& other) const {
        return type == other.type && bytes == other.bytes;
    }
};

// Lets gtest print a mismatch. The cast matters: a BYTE would go to the stream as a character.
std::ostream& operator<<(std::ostream& out, const Stored& stored) {
    out << "type " << stored.type << ":";
    for (BYTE byte : stored.bytes) out << " " << static_cast<int>(byte);
    return out;
}

// Answers nullopt when the key or the value is missing. It opens and never creates, so reading
// leaves the registry and its file unchanged. A null name reads the default value.
std::optional<Stored> Get(const char* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<Stored> result;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        // One byte more than needed keeps data() from being null for an empty value, since a null
        // buffer would turn the second query into another size query.
        Bytes bytes(size + 1);
        EXPECT_EQ(RegQueryValueExA(key, name, nullptr, nullptr, bytes.data(), &size),
                  ERROR_SUCCESS);
        bytes.resize(size);
        result = Stored{type, bytes};
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    return result;
}

class RegistryFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registry::Reset();
        unsetenv(PauseVariable);
    }
    void TearDown() override {
        EXPECT_EQ(registry::OpenHandleCount(), 0) << "a test left a handle open";
        registry::Reset();
    }

    // Puts `file` in use, holding Software\Q "V" = 1; answers its bytes.
    std::string UseFileWithOneValue() {
        EXPECT_TRUE(Loads(file));
        Put("Software\\Q", "V", REG_DWORD, Dword(1));
        // If the file is missing, the text returned differs from a later nullopt, so a comparison
        // with it still fails.
        return ReadBytes(file).value_or("(no file)");
    }

    // Declared before file, whose initializer uses it; members are initialized in order of
    // declaration.
    Folder folder;
    const fs::path file = folder / "registry.reg";
};

TEST_F(RegistryFileTest, EveryValueFormIsWrittenInExportFormatAndReadBack) {
    struct Entry {
        const char* path;
        const char* name;
        DWORD type;
        Bytes bytes;
    };
    // Long enough to wrap twice: 22 bytes on the first line, 25 on the second, 13 on the third.
    // The first line is 11 + 22 * 3 + 1 = 78 characters, and one more byte would make 81.
    Bytes counting(60);
    for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<BYTE>(i);
    // In no particular order: the file sorts them.
    const std::vector<Entry> entries = {
        {"Software\\Forms", "Qword", REG_QWORD, {0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01}},
        {"Software\\Host\\Quorvantel", "Enable", REG_DWORD, Dword(0)},
        {"Software\\Host\\Quorvantel", "Color", REG_DWORD, Dword(15)},
        {"Software\\Forms", "", REG_SZ, Text("default text")},
        {"Software\\Forms", "Binary", REG_BINARY, {0x00, 0xff, 0x10}},
        {"Software\\Forms", "Dword", REG_DWORD, Dword(0x89abcdef)},
        {"Software\\Forms", "EmbeddedZero", REG_SZ, {'a', 0, 'b', 0}},
        {"Software\\Forms", "EmptyBinary", REG_BINARY, {}},
        {"Software\\Forms", "EmptyText", REG_SZ, {0}},
        {"Software\\Forms", "Expand", REG_EXPAND_SZ, Text("%A%")},
        {"Software\\Forms", "LineBreak", REG_SZ, Text("a\nb")},
        {"Software\\Forms", "Long", REG_BINARY, counting},
        {"Software\\Forms", "Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"Software\\Forms", "None", REG_NONE, {}},
        {"Software\\Forms", "NoTerminator", REG_SZ, {'a', 'b'}},
        {"Software\\Forms", "Odd", 0x1234, {0x42}},
        {"Software\\Forms", "Say \"hi\" C:\\", REG_SZ, Text("back\\slash \"quoted\"")},
        {"Software\\Forms", "ShortDword", REG_DWORD, {1, 2}},
        {"Software\\CaSe", "GAMMA", REG_DWORD, Dword(1)},
        {"Software\\CaSe", "alpha", REG_DWORD, Dword(2)},
        {"Software\\CaSe", "Beta", REG_DWORD, Dword(3)},
        {"", "RootValue", REG_DWORD, Dword(1)},
    };
    // Keys and names are sorted without regard to case, hence alpha, Beta, GAMMA. A key that holds
    // nothing but subkeys, such as Software, gets no section, while an empty leaf such as Nested
    // does. Texts that quotes cannot carry exactly, with an embedded zero, a line break or no end
    // zero, become hex(1), and a REG_DWORD of 2 bytes becomes hex(4).
    const std::string expected =
        "REGEDIT4\n"
        "\n"
        "[HKEY_CURRENT_USER]\n"
        "\"RootValue\"=dword:00000001\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\CaSe]\n"
        "\"alpha\"=dword:00000002\n"
        "\"Beta\"=dword:00000003\n"
        "\"GAMMA\"=dword:00000001\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Empty\\Nested]\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Forms]\n"
        "@=\"default text\"\n"
        "\"Binary\"=hex:00,ff,10\n"
        "\"Dword\"=dword:89abcdef\n"
        "\"EmbeddedZero\"=hex(1):61,00,62,00\n"
        "\"EmptyBinary\"=hex:\n"
        "\"EmptyText\"=\"\"\n"
        "\"Expand\"=hex(2):25,41,25,00\n"
        "\"LineBreak\"=hex(1):61,0a,62,00\n"
        "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
        "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\n"
        "  2f,30,31,32,33,34,35,36,37,38,39,3a,3b\n"
        "\"Multi\"=hex(7):61,00,62,00,00\n"
        "\"None\"=hex(0):\n"
        "\"NoTerminator\"=hex(1):61,62\n"
        "\"Odd\"=hex(1234):42\n"
        "\"Qword\"=hex(b):ef,cd,ab,89,67,45,23,01\n"
        "\"Say \\\"hi\\\" C:\\\\\"=\"back\\\\slash \\\"quoted\\\"\"\n"
        "\"ShortDword\"=hex(4):01,02\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Host\\Quorvantel]\n"
        "\"Color\"=dword:0000000f\n"
        "\"Enable\"=dword:00000000\n"
        "\n";

    ASSERT_TRUE(Loads(file));
    for (const Entry& entry : entries) Put(entry.path, entry.name, entry.type, entry.bytes);
    // A key without values needs its own call, since Put always sets one.
    HKEY empty = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Empty\\Nested", 0, nullptr, 0, KEY_READ,
                              nullptr, &empty, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(empty), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(file), expected);

    // Clears the memory and lets go of the file, so what is read below can come only from the
    // file.
    registry::Reset();
    ASSERT_THAT(registry::SubKeyNames(""), IsEmpty());
    ASSERT_TRUE(Loads(file));
    for (const Entry& entry : entries) {
        SCOPED_TRACE(::testing::Message() << entry.path << " " << entry.name);
        EXPECT_EQ(Get(entry.path, entry.name), (Stored{entry.type, entry.bytes}));
    }
    EXPECT_THAT(registry::ValueNames("Software\\CaSe"), ElementsAre("alpha", "Beta", "GAMMA"));
    EXPECT_THAT(registry::SubKeyNames("Software"), ElementsAre("CaSe", "Empty", "Forms", "Host"));
    EXPECT_THAT(registry::SubKeyNames("Software\\Empty"), ElementsAre("Nested"));
    EXPECT_THAT(registry::SubKeyNames("Software\\Empty\\Nested"), IsEmpty());

    // Saved again from what was loaded, the file comes out byte for byte the same.
    Put("", "RootValue", REG_DWORD, Dword(1));
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(RegistryFileTest, AFileWrittenByHandLoads) {
    // Mixes what an editor may leave: CRLF and LF, a root in lower case, HEX in upper case, short
    // dword digits, comments, indentation and a last line without an end.
    WriteBytes(file,
               "REGEDIT4\r\n"
               "\r\n"
               "; settings written by hand\r\n"
               "[hkey_current_user\\Software\\Hand]\r\n"
               "\"Color\"=dword:F\r\n"
               "\"Blob\"=hex:01,02,03,\\\r\n"
               "    04,05\r\n"
               "\"Typed\"=HEX(B):01,00,00,00,00,00,00,00\r\n"
               "@=\"default\"\r\n"
               "\r\n"
               "   ; an indented comment\n"
               "[HKEY_CURRENT_USER\\Software\\Hand\\Sub]\n"
               "\"Text\"=\"a \\\"b\\\" \\\\c\"\n"
               "\"Three\"=hex(3):AA\n"
               "\t\"Padded\"=dword:2   \n"
               "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
               "\"COLOR\"=dword:00000010\r\n"
               "[HKEY_CURRENT_USER\\Software\\Hand\\Empty]");
    ASSERT_TRUE(Loads(file));

    // Color is first F, which is 15; the section met again sets COLOR to hexadecimal 10, which is
    // 16, and the later value wins.
    EXPECT_EQ(Get("Software\\Hand", "Color"), (Stored{REG_DWORD, Dword(16)}));
    EXPECT_EQ(Get("Software\\Hand", "Blob"), (Stored{REG_BINARY, {1, 2, 3, 4, 5}}));
    EXPECT_EQ(Get("Software\\Hand", "Typed"), (Stored{REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(Get("Software\\Hand", nullptr), (Stored{REG_SZ, Text("default")}));
    EXPECT_EQ(Get("Software\\Hand\\Sub", "Text"), (Stored{REG_SZ, Text("a \"b\" \\c")}));
    EXPECT_EQ(Get("Software\\Hand\\Sub", "Three"), (Stored{REG_BINARY, {0xaa}}));
    EXPECT_EQ(Get("Software\\Hand\\Sub", "Padded"), (Stored{REG_DWORD, Dword(2)}));
    // A value met again keeps its first spelling; a section met again adds to its key.
    EXPECT_THAT(registry::ValueNames("Software\\Hand"), ElementsAre("", "Blob", "Color", "Typed"));
    EXPECT_THAT(registry::SubKeyNames("Software\\Hand"), ElementsAre("Empty", "Sub"));
    EXPECT_THAT(registry::SubKeyNames(""), ElementsAre("Software"));
}

TEST_F(RegistryFileTest, MalformedFilesAreReportedByLineAndNeverOverwritten) {
    const std::string head = "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n";  // a value line is line 3
    struct Case {
        const char* name;
        // A std::string and not a pointer because one case contains a zero byte: its value line is
        // built with an explicit length of 10, or it would end at the zero.
        std::string text;
        int line;
        const char* reason;
    } cases[] = {
        {"empty file", "", 1, "REGEDIT4"},
        {"no header", "[HKEY_CURRENT_USER\\A]\n", 1, "REGEDIT4"},
        {"other header", "Windows Registry Editor Version 5.00\n", 1, "REGEDIT4"},
        {"unknown root", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n", 3, "HKEY_LOCAL_MACHINE"},
        {"abbreviated root", "REGEDIT4\n[HKCU\\A]\n", 2, "unknown root"},
        {"section not closed", "REGEDIT4\n[HKEY_CURRENT_USER\\A\n", 2, "']'"},
        {"empty key name", "REGEDIT4\n[HKEY_CURRENT_USER\\A\\\\B]\n", 2, "bad key path"},
        {"trailing backslash", "REGEDIT4\n[HKEY_CURRENT_USER\\]\n", 2, "bad key path"},
        {"key name too long", "REGEDIT4\n[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\n", 2,
         "bad key path"},
        {"value before any section", "REGEDIT4\n\"A\"=dword:1\n", 2, "outside"},
        {"missing =", head + "\"A\"dword:00000001\n", 3, "'='"},
        {"name alone", head + "\"A\"\n", 3, "'='"},
        {"unterminated name", head + "\"A=dword:1\n", 3, "unterminated"},
        {"unterminated text", head + "\"A\"=\"abc\n", 3, "unterminated"},
        {"text ending in an escape", head + "\"A\"=\"abc\\\"\n", 3, "unterminated"},
        {"unknown escape", head + "\"A\"=\"a\\qb\"\n", 3, "escape"},
        {"text after the string", head + "\"A\"=\"abc\" x\n", 3, "after the closing quote"},
        {"bad dword digit", head + "\"A\"=dword:0000000g\n", 3, "dword"},
        {"dword too long", head + "\"A\"=dword:000000001\n", 3, "dword"},
        {"dword without digits", head + "\"A\"=dword:\n", 3, "dword"},
        {"bad hex digit", head + "\"A\"=hex:01,0g\n", 3, "hex byte"},
        {"three-digit byte", head + "\"A\"=hex:001\n", 3, "hex byte"},
        {"trailing comma", head + "\"A\"=hex:01,\n", 3, "hex byte"},
        {"bytes without commas", head + "\"A\"=hex:01 02\n", 3, "hex byte"},
        {"bad byte on a continuation", head + "\"A\"=hex:01,\\\n  zz\n", 4, "hex byte"},
        {"continuation past the end", head + "\"A\"=hex:01,\\\n", 3, "ends"},
        {"bad hex type", head + "\"A\"=hex(q):01\n", 3, "hex(type)"},
        {"hex without colon", head + "\"A\"=hex01\n", 3, "':'"},
        {"delete marker", head + "\"A\"=-\n", 3, "unknown data"},
        {"stray text", head + "junk\n", 3, "expected"},
        {"zero byte", head + std::string("\"A\"=\"a\0b\"\n", 10), 3, "zero byte"},
        {"lines counted across CRLF and comments",
         "REGEDIT4\r\n\r\n; note\r\n[HKEY_CURRENT_USER\\A]\r\n\"A\"=dword:1\r\n\"B\"=dword:x\r\n",
         6, "dword"},
        {"lines counted across continuations", head + "\"A\"=hex:01,\\\n  02,\\\n  03\n\"B\"=bad\n",
         6, "unknown data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry::Reset();
        Folder own;  // a folder per case
        const fs::path path = own / "registry.reg";
        WriteBytes(path, c.text);
        // Set before the load, so that the empty list below shows that a failed load also discards
        // what was in memory.
        Put("Software\\Before", "V", REG_DWORD, Dword(1));

        std::string problem;
        EXPECT_FALSE(registry::UseFile(path.string(), &problem));
        EXPECT_THAT(problem, StartsWith(path.string() + ":" + std::to_string(c.line) + ": "));
        EXPECT_THAT(problem, HasSubstr(c.reason));
        EXPECT_THAT(registry::SubKeyNames(""), IsEmpty());

        // The registry goes on in memory; the file keeps the user's text for them to mend.
        Put("Software\\After", "V", REG_DWORD, Dword(2));
        EXPECT_EQ(Get("Software\\After", "V"), (Stored{REG_DWORD, Dword(2)}));
        // The change just made did reach the memory, yet the file kept its text: a file that
        // failed to load is not written to later.
        EXPECT_EQ(ReadBytes(path), c.text);
        EXPECT_THAT(Listing(own.Path()), ElementsAre("registry.reg"));
        EXPECT_EQ(registry::LastFileError(), "");
    }
}

TEST_F(RegistryFileTest, AnUnreadableFileIsReportedAndLeftAlone) {
    struct Case {
        const char* name;
        const char* blocker;  // a folder where a file is expected, or the reverse
        bool blockerIsFolder;
        const char* file;
    } cases[] = {
        {"the file is a folder", "registry.reg", true, "registry.reg"},
        {"a file stands for the folder", "config", false, "config/registry.reg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry::Reset();
        Folder own;  // a folder per case
        const fs::path blocker = own / c.blocker;
        if (c.blockerIsFolder) {
            fs::create_directory(blocker);
        } else {
            WriteBytes(blocker, "not a folder");
        }
        const fs::path path = own / c.file;

        std::string problem;
        EXPECT_FALSE(registry::UseFile(path.string(), &problem));
        // Nothing could be parsed, so the message has the path but no line number.
        EXPECT_THAT(problem, StartsWith(path.string() + ": cannot "));
        Put("Software\\After", "V", REG_DWORD, Dword(2));
        EXPECT_EQ(fs::is_directory(blocker), c.blockerIsFolder);
        if (!c.blockerIsFolder) {
            EXPECT_EQ(ReadBytes(blocker), "not a folder");
        }
        EXPECT_THAT(Listing(own.Path()), ElementsAre(c.blocker));
    }
}

TEST_F(RegistryFileTest, AMissingFileIsAnEmptyRegistryCreatedWithItsFolderAtTheFirstChange) {
    const fs::path deep = folder / "new" / "deeper" / "registry.reg";
    Put("Software\\Old", "V", REG_DWORD, Dword(1));
    HKEY old = nullptr;
    // This handle is opened before the load to show what becomes of it: the load replaces the
    // keys, so it answers ERROR_KEY_DELETED, yet it still has to be closed.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Old", 0, KEY_READ, &old), ERROR_SUCCESS);

    ASSERT_TRUE(Loads(deep));
    EXPECT_THAT(registry::SubKeyNames(""), IsEmpty());
    EXPECT_EQ(RegQueryValueExA(old, "V", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(old), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(folder / "new"));

    Put("Software\\Q", "V", REG_DWORD, Dword(5));
    EXPECT_EQ(ReadBytes(deep),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Q]\n\"V\"=dword:00000005\n\n");
    EXPECT_THAT(Listing(deep.parent_path()), ElementsAre("registry.reg"));
    EXPECT_EQ(registry::LastFileError(), "");
}

TEST_F(RegistryFileTest, EveryChangeRewritesTheFileAndNothingElseDoes) {
    const std::string base = "REGEDIT4\n\n";
    const std::string q = "[HKEY_CURRENT_USER\\Software\\Q]\n\"V\"=dword:00000001\n\n";
    const std::string sub = "[HKEY_CURRENT_USER\\Software\\Q\\Sub]\n\"W\"=dword:00000002\n\n";
    // Valid, and unlike anything the library writes: seen again, nothing was written.
    const std::string untouched = "REGEDIT4\n\n; untouched\n";
    HKEY key = nullptr;
    HKEY made = nullptr;
    // Closes the handle on success, so that the cases leave none for TearDown to find, and passes
    // the code on.
    auto create = [&](const char* path) {
        LONG rc = RegCreateKeyExA(key, path, 0, nullptr, 0, KEY_READ, nullptr, &made, nullptr);
        if (rc == ERROR_SUCCESS) RegCloseKey(made);
        return rc;
    };
    // A save rewrites the whole file from memory, so the expected text is built from the sections.
    // Deleting V leaves Q with only a subkey and its section disappears; emptying Q leaves it
    // without either and its section stays, with no values. Opening SUB finds Sub whatever the
    // case and changes nothing.
    struct Case {
        const char* name;
        std::function<LONG()> call;
        LONG expected;
        std::optional<std::string> file;  // none: not written
    } cases[] = {
        {"set a value", [&] { return RegSetValueExA(key, "X", 0, REG_BINARY, Dword(3).data(), 1); },
         ERROR_SUCCESS,
         base + "[HKEY_CURRENT_USER\\Software\\Q]\n\"V\"=dword:00000001\n\"X\"=hex:03\n\n" + sub},
        {"create a new key", [&] { return create("New"); }, ERROR_SUCCESS,
         base + q + "[HKEY_CURRENT_USER\\Software\\Q\\New]\n\n" + sub},
        {"delete a value", [&] { return RegDeleteValueA(key, "V"); }, ERROR_SUCCESS, base + sub},
        {"delete a subtree", [&] { return RegDeleteTreeA(key, "Sub"); }, ERROR_SUCCESS, base + q},
        {"empty the key", [&] { return RegDeleteTreeA(key, nullptr); }, ERROR_SUCCESS,
         base + "[HKEY_CURRENT_USER\\Software\\Q]\n\n"},
        {"open an existing key through create", [&] { return create("SUB"); }, ERROR_SUCCESS,
         std::nullopt},
        {"query a value",
         [&] { return RegQueryValueExA(key, "V", nullptr, nullptr, nullptr, nullptr); },
         ERROR_SUCCESS, std::nullopt},
        {"delete a missing value", [&] { return RegDeleteValueA(key, "Absent"); },
         ERROR_FILE_NOT_FOUND, std::nullopt},
        {"delete a missing subtree", [&] { return RegDeleteTreeA(key, "Absent"); },
         ERROR_FILE_NOT_FOUND, std::nullopt},
        {"a set that fails",
         [&] {
             // Armed here and not before the round, where the Puts that prepare the registry would
             // use up the failure.
             registry::FailNext(Operation::Set, ERROR_ACCESS_DENIED);
             return RegSetValueExA(key, "X", 0, REG_BINARY, Dword(3).data(), 1);
         },
         ERROR_ACCESS_DENIED, std::nullopt},
        {"a create that fails",
         [&] {
             registry::FailNext(Operation::Create, ERROR_ACCESS_DENIED);
             return create("New");
         },
         ERROR_ACCESS_DENIED, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry::Reset();
        Folder own;  // a folder per case
        const fs::path path = own / "registry.reg";
        ASSERT_TRUE(Loads(path));
        Put("Software\\Q", "V", REG_DWORD, Dword(1));
        Put("Software\\Q\\Sub", "W", REG_DWORD, Dword(2));
        ASSERT_EQ(ReadBytes(path), base + q + sub);
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Q", 0, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        // Written behind the registry's back: a call that saves replaces this text whole, and one
        // that does not leaves it to be found.
        WriteBytes(path, untouched);

        EXPECT_EQ(c.call(), c.expected);
        EXPECT_EQ(ReadBytes(path), c.file.value_or(untouched));
        EXPECT_THAT(Listing(own.Path()), ElementsAre("registry.reg"));
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
}

TEST_F(RegistryFileTest, AWriteThatFailsKeepsTheChangeInMemoryAndTellsWhy) {
    const std::string before = UseFileWithOneValue();
    // A folder where the temporary file goes makes the next write fail.
    const fs::path blocker = file.string() + ".tmp." + std::to_string(getpid());
    // A folder cannot be opened for writing as a file, even by root, whom file permissions would
    // not stop.
    fs::create_directory(blocker);

    // Put still expects success: a failed save shows in LastFileError and not in the result of the
    // Reg call.
    Put("Software\\Q", "V", REG_DWORD, Dword(2));
    EXPECT_EQ(Get("Software\\Q", "V"), (Stored{REG_DWORD, Dword(2)}));
    EXPECT_THAT(registry::LastFileError(), HasSubstr(blocker.string()));
    EXPECT_EQ(ReadBytes(file), before);

    // The next write that works carries every change made meanwhile.
    fs::remove(blocker);
    // One save writes the whole registry, so V = 2, which the failed save had missed, goes out
    // along with W. It also clears the last error.
    Put("Software\\Q", "W", REG_DWORD, Dword(3));
    EXPECT_EQ(registry::LastFileError(), "");
    registry::Reset();
    ASSERT_TRUE(Loads(file));
    EXPECT_EQ(Get("Software\\Q", "V"), (Stored{REG_DWORD, Dword(2)}));
    EXPECT_EQ(Get("Software\\Q", "W"), (Stored{REG_DWORD, Dword(3)}));
}

TEST_F(RegistryFileTest, ANameWithALineBreakStaysInMemoryOnly) {
    // The format has no way to write one; a file that would read back otherwise is not written.
    const std::string before = UseFileWithOneValue();

    Put("Software\\Q", "two\nlines", REG_DWORD, Dword(2));
    EXPECT_THAT(registry::LastFileError(), HasSubstr("line break"));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(Get("Software\\Q", "two\nlines"), (Stored{REG_DWORD, Dword(2)}));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Q", 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    // With the name gone the registry can be written again; the save succeeds, clears the error
    // and gives the same bytes as before.
    EXPECT_EQ(RegDeleteValueA(key, "two\nlines"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(registry::LastFileError(), "");
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_THAT(Listing(folder.Path()), ElementsAre("registry.reg"));
}

TEST_F(RegistryFileTest, AfterStopOrResetChangesStayInMemory) {
    const std::string saved = UseFileWithOneValue();

    // Lets go of the file but keeps the contents, unlike Reset, which clears them too.
    registry::StopUsingFile();
    EXPECT_EQ(Get("Software\\Q", "V"), (Stored{REG_DWORD, Dword(1)}));
    Put("Software\\Q", "V", REG_DWORD, Dword(2));
    EXPECT_EQ(Get("Software\\Q", "V"), (Stored{REG_DWORD, Dword(2)}));
    EXPECT_EQ(ReadBytes(file), saved);

    // Loading replaces what is in memory, so the unsaved 2 gives way to the 1 in the file.
    ASSERT_TRUE(Loads(file));
    EXPECT_EQ(Get("Software\\Q", "V"), (Stored{REG_DWORD, Dword(1)}));
    registry::Reset();
    Put("Software\\Q", "V", REG_DWORD, Dword(3));
    EXPECT_EQ(ReadBytes(file), saved);
}

// Sets or removes an environment variable for the scope.
class Environment {
  public:
    Environment(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        // Copied at once, because the text that getenv points to may change with the setenv below.
        if (old != nullptr) old_ = old;
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    ~Environment() {
        // An empty old_ means the variable was not set, which differs from being set to an empty
        // text.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(RegistryFileTest, TheDefaultFileFollowsXdgConfigHome) {
    struct Case {
        const char* config;  // null: unset
        const char* expected;
    } cases[] = {
        {"/xdg-config", "/xdg-config/quorvantel/registry.reg"},
        {"/xdg-config/", "/xdg-config/quorvantel/registry.reg"},
        {nullptr, "/home/someone/.config/quorvantel/registry.reg"},
        {"", "/home/someone/.config/quorvantel/registry.reg"},
        {"relative/config", "/home/someone/.config/quorvantel/registry.reg"},
    };
    // HOME is fixed for the whole test, so the fallback has a known answer. An empty or relative
    // XDG_CONFIG_HOME counts as unset, and a trailing slash is not doubled.
    Environment home("HOME", "/home/someone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config == nullptr ? "unset" : c.config);
        Environment config("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(registry::DefaultFilePath(), c.expected);
    }
}

// True once `mark` exists; false when `child` ends first or after 20 seconds.
bool AwaitFile(const fs::path& mark, pid_t child, bool* ended) {
    // 1000 tries of 20 ms make the 20 seconds.
    for (int tries = 0; tries < 1000; ++tries) {
        if (fs::exists(mark)) return true;
        int status = 0;
        // WNOHANG does not block, but a child found ended is reaped by this call. The caller
        // learns that through ended and must not kill or wait for the process id again.
        if (waitpid(child, &status, WNOHANG) == child) {
            *ended = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(RegistryFileTest, AKillJustBeforeTheRenameLeavesTheOldFileWhole) {
    const fs::path mark = folder / "paused";
    const std::string before = UseFileWithOneValue();
    // The parent lets go of the file so that the child alone loads and writes it.
    registry::StopUsingFile();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the variable exists in the child and the parent's own writes are
        // not paused.
        setenv(PauseVariable, mark.c_str(), 1);
        // Leaving by _exit skips destructors and the rest of the test run: the child's copy of
        // folder must not delete the directory the parent still checks.
        if (!registry::UseFile(file.string(), nullptr)) _exit(2);
        // Software\Q is in the loaded file, so opening it saves nothing. The one save is that of
        // W, and its temporary file holds V and W when the child pauses.
        Store("Software\\Q", "W", REG_DWORD, Dword(2));
        _exit(3);  // not reached when the hook pauses
    }
    bool ended = false;
    EXPECT_TRUE(AwaitFile(mark, child, &ended)) << "the child never paused";
    // After 20 seconds without the mark the child is still running and is killed as well; a child
    // already reaped is left alone.
    if (!ended) {
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    EXPECT_EQ(ReadBytes(file), before);
    // The name carries the id of the writing process, so two writers do not share a temporary
    // file.
    const std::string temporary = "registry.reg.tmp." + std::to_string(child);
    EXPECT_THAT(Listing(folder.Path()), ElementsAre("paused", "registry.reg", temporary));
    ASSERT_TRUE(Loads(file));
    EXPECT_EQ(Get("Software\\Q", "V"), (Stored{REG_DWORD, Dword(1)}));
    EXPECT_EQ(Get("Software\\Q", "W"), std::nullopt);
    // The temporary file was complete: only the rename was missing.
    ASSERT_TRUE(Loads(folder / temporary));
    EXPECT_EQ(Get("Software\\Q", "W"), (Stored{REG_DWORD, Dword(2)}));
}

TEST_F(RegistryFileTest, TwoProcessesWritingAtOnceLeaveAWellFormedFile) {
    constexpr int Rounds = 200;
    const char* const Keys[] = {"Software\\Writer0", "Software\\Writer1"};
    // A starting gate: both children block on reading it until the last write end is closed, so
    // that their writes overlap.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (const char* key : Keys) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Without this the child would hold a write end itself, and its read would never see
            // the end of the pipe.
            close(gate[1]);
            char go = 0;
            if (read(gate[0], &go, 1) != 0) _exit(2);  // released by the close of the other end
            if (!registry::UseFile(file.string(), nullptr)) _exit(3);
            for (int round = 0; round < Rounds; ++round) {
                // Each child loads the file once and from then on saves its own memory, so a save
                // replaces what the other has written.
                if (!Store(key, "Round", REG_DWORD, Dword(round))) _exit(4);
                if (!registry::LastFileError().empty()) _exit(5);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);

    // Meanwhile every read sees a whole file, the old one or the new one.
    int reads = 0;
    std::string torn;
    std::vector<int> statuses;
    // The parent loads the file between looks at the children, so it reads at least once and goes
    // on until both are reaped. It changes no value and so writes nothing.
    while (statuses.size() < children.size()) {
        std::string problem;
        if (!registry::UseFile(file.string(), &problem) && torn.empty()) torn = problem;
        ++reads;
        for (pid_t child : children) {
            int status = 0;
            // Once reaped, a child is no longer returned by waitpid, so each adds exactly one
            // status.
            if (waitpid(child, &status, WNOHANG) == child) statuses.push_back(status);
        }
    }
    EXPECT_EQ(torn, "") << "after " << reads << " reads";
    for (int status : statuses) {
        // A writer stops at its first failed call or failed write; the code says which.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    ASSERT_TRUE(Loads(file));
    // The last rename belongs to a writer in its final round, so its key holds 199. The other key
    // may hold an older value or be missing, so one match is enough.
    const std::optional<Stored> last{Stored{REG_DWORD, Dword(Rounds - 1)}};
    EXPECT_TRUE(Get(Keys[0], "Round") == last || Get(Keys[1], "Round") == last)
        << "the last write of one of them is the file";
    EXPECT_THAT(Listing(folder.Path()), ElementsAre("registry.reg"));
}

}  // namespace

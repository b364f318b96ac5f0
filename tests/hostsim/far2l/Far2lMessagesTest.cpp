// far2l's message and help files beside the plugin: UTF-8 without a byte
// order mark as shipped, a UTF-8, UTF-16 or UTF-32 mark honoured, CR dropped,
// the language chosen as far2l chooses it, and no messages without a file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "HelpFile.hpp"
#include "MessageFile.hpp"
#include "ProbeHost.hpp"
#include "ScratchFolder.hpp"
#include "Utf.hpp"

namespace {

using probe2l_test::Far2lProbeFixture;
using testing::HasSubstr;

using Files = std::vector<std::pair<std::string, std::string>>;

// The text in UTF-16 or UTF-32 after its byte order mark.
std::string Encoded(const std::string& utf8, int unitSize, bool little) {
    // The size must be 2 or 4. The mark goes through the same path as the text, so its bytes show
    // the order: FF FE for little-endian UTF-16, FE FF for big-endian, FF FE 00 00 for
    // little-endian UTF-32.
    std::string bytes;
    auto put = [&](char32_t unit) {
        for (int k = 0; k < unitSize; ++k) {
            // Picks the byte to write next: with two bytes the shifts run 0, 8 in little-endian
            // order and 8, 0 in big-endian order.
            const int shift = 8 * (little ? k : unitSize - 1 - k);
            bytes += static_cast<char>((unit >> shift) & 0xFF);
        }
    };
    put(0xFEFF);
    if (unitSize == 4) {
        for (char32_t point : hostsim::ToUtf32(utf8)) put(point);
    } else {
        // A point above 0xFFFF arrives here as two surrogate units, and the byte order applies
        // within each unit, not across the pair.
        for (char16_t unit : hostsim::ToUtf16(utf8)) put(unit);
    }
    return bytes;
}

// Plain line feeds, an indented second message, and a tab escape that stands in the file as a
// backslash and a t.
const std::string kEnglish = ".Language=English,English\n\"Line end marks\"\n  \"Tab\\there\"\n";
// Lines end in CR LF here, so a carriage return left behind by the reader would show up in the
// messages.
const std::string kRussian =
    ".Language=Russian,Russian (Русский)\r\n\"Метки концов строк\"\r\n\"Второе\"\r\n";

// Gives each start a folder of its own, since the host looks for language files beside the plugin
// and must not find those of an earlier start.
class Far2lMessagesTest : public Far2lProbeFixture {
  protected:
    // The probe copied into a folder of its own with these files beside it, and started.
    void StartBeside(const Files& files, const std::string& language = "English") {
        // Counted before use, so the first folder is "start1/" and a test that starts several
        // times never meets an existing copy.
        const std::string folder = "start" + std::to_string(++starts_) + "/";
        std::filesystem::create_directories(scratch.Path(folder));
        const std::string copy = scratch.Path(folder + "Probe2l.so");
        std::filesystem::copy_file(path, copy);
        for (const auto& file : files) scratch.Write(folder + file.first, file.second);
        // Hold comes before Start: it sets the path that Start loads and fetches the controls
        // belonging to this copy.
        Hold(copy);
        hostsim::Far2lHostOptions options;
        options.language = language;
        Start(options);
    }
    // Returns the pointer itself, for tests that must tell null from an empty text. The host's own
    // module number is passed, so no problem is recorded on that account.
    const wchar_t* Raw(int number) { return Services().GetMsg(Services().ModuleNumber, number); }
    // Null and an empty text both come out as an empty string here; use Raw where the difference
    // matters.
    std::string Message(int number) {
        // Each wchar_t is taken as a whole code point, without joining surrogates.
        std::u32string points;
        for (const wchar_t* text = Raw(number); text != nullptr && *text != 0; ++text) {
            points += static_cast<char32_t>(*text);
        }
        return hostsim::ToUtf8(points);
    }
    testing_support::ScratchFolder scratch;
    int starts_ = 0;
};

TEST_F(Far2lMessagesTest, FilesAreReadInEveryEncodingFar2lKnows) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain UTF-8", kRussian},
        {"UTF-8 mark", "\xEF\xBB\xBF" + kRussian},
        {"UTF-16LE", Encoded(kRussian, 2, true)},
        {"UTF-16BE", Encoded(kRussian, 2, false)},
        {"UTF-32LE", Encoded(kRussian, 4, true)},
        {"UTF-32BE", Encoded(kRussian, 4, false)},
    };
    for (const Case& c : cases) {
        // The language is asked for by name, so the Russian file is chosen only if its language
        // line was decoded correctly too.
        StartBeside({{"ProbeRus.lng", c.bytes}}, "Russian");
        EXPECT_EQ(Message(0), "Метки концов строк") << c.name;
        EXPECT_EQ(Message(1), "Второе") << c.name;  // no CR left
    }
}

TEST_F(Far2lMessagesTest, LanguageAskedForElseEnglishElseNone) {
    struct Case {
        Files files;
        const char* language;
        const char* first;
    } cases[] = {
        {{{"ProbeEng.lng", kEnglish}, {"ProbeRus.lng", kRussian}}, "Russian", "Метки концов строк"},
        {{{"ProbeEng.lng", kEnglish}, {"ProbeRus.lng", kRussian}}, "German", "Line end marks"},
    };
    for (const Case& c : cases) {
        StartBeside(c.files, c.language);
        EXPECT_EQ(Message(0), c.first) << c.language;
    }
    // Without English, a file in another language is not taken: no messages at all.
    StartBeside({{"ProbeRus.lng", kRussian}}, "German");
    // Raw and not Message, which would turn the null into an empty string and hide what is tested.
    EXPECT_EQ(Raw(0), nullptr);
    EXPECT_TRUE(Host().MessageFile().empty());
}

TEST_F(Far2lMessagesTest, MessageLinesMayBeIndentedAndKnowTheFourEscapes) {
    StartBeside({{"ProbeEng.lng", kEnglish}});
    // Messages are numbered from 0 and the language line does not count, so number 1 is the
    // indented one.
    EXPECT_EQ(Message(1), "Tab\there");
    // A number past the file's last message: an empty text and the host's warning.
    EXPECT_EQ(Message(2), "");
    // Message asks the host for the text just once, so exactly one warning is expected.
    ASSERT_EQ(Host().Problems().size(), 1u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("no message 2"));

    hostsim::MessageFile file;
    hostsim::MessageFileError error;
    // Parsed directly, without a host, to get at the error itself. The file text holds a backslash
    // and an r, which is not an escape of this dialect.
    EXPECT_FALSE(hostsim::ParseMessageText(".Language=English,English\n\"a\\rb\"\n", "x.lng", file,
                                           error, hostsim::FileDialect::Far2l));
    EXPECT_THAT(error.what, HasSubstr("unknown escape"));
}

TEST_F(Far2lMessagesTest, WithoutAMessageFileGetMsgGivesNull) {
    StartBeside({});
    EXPECT_EQ(Raw(0), nullptr);
    // Having no message file is not reported as a problem, unlike a number missing from a file
    // that exists.
    EXPECT_TRUE(Host().Problems().empty());
    EXPECT_TRUE(Host().Record()[0].nullParam);
}

TEST_F(Far2lMessagesTest, HelpFileIsReadInUtf8WithoutAMarkOrWithOne) {
    const std::string help =
        ".Language=Russian,Russian (Русский)\r\n.PluginContents=Метки\r\n@Contents\r\n$ #Метки#\r\n"
        "Текст.\r\n";
    // The same help text as bare UTF-8 and as little-endian UTF-32 with its mark; both must give
    // the same parsed file.
    for (const std::string& bytes : {help, Encoded(help, 4, true)}) {
        hostsim::HelpFile file;
        hostsim::HelpFileError error;
        ASSERT_TRUE(hostsim::ParseHelpText(bytes, "QuorvantelRus.hlf", file, error,
                                           hostsim::FileDialect::Far2l))
            << hostsim::Describe(error);
        EXPECT_EQ(file.language, "Russian");
        EXPECT_EQ(file.contentsTitle, "Метки");
        // Checked first because at() throws if the topic is missing. The body then holds neither
        // the title line that starts with $ nor a carriage return.
        ASSERT_EQ(file.topics.count("Contents"), 1u);
        EXPECT_EQ(file.topics.at("Contents").body, std::vector<std::string>{"Текст."});
    }
}

}  // namespace

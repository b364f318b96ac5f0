// What the host learns of the Unicode edition before and while starting it:
// the exports by their exact names, GlobalInfo, the version it needs, its
// menu entries; and the message and help files beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <regex>

#include "HelpFile.hpp"
#include "MessageFile.hpp"
#include "PluginLibrary.hpp"
#include "ScratchFolder.hpp"
#include "SharedLibrary.hpp"
#include "UnicodePluginHost.hpp"

namespace {

using hostsim::UnicodeHostOptions;
using testing::ElementsAre;
using testing::HasSubstr;
using testing_unicode::kConfigEntryGuid;
using testing_unicode::kMenuEntryGuid;
using testing_unicode::kPluginGuid;
using testing_unicode::UnicodePluginFixture;
using testing_unicode::UnicodePluginPath;

// Checks what the host sees of the plugin around its start: exported names, identity and needed
// version, menu entries, and the language files beside the library. The export test opens the
// library directly, while the fixture's tests use Load where the identity is enough and Start
// where the plugin has to run. The language tests load a copy of the library from a folder that
// holds just the files of the case. The last tests parse the message and help files without
// loading the plugin.
TEST(UnicodeExportsTest, TheSevenEntryPointsAreFoundByTheirPlainNames) {
    hostsim::SharedLibrary library;
    ASSERT_TRUE(library.Open(UnicodePluginPath())) << library.Error();
    for (const char* name : {"GetGlobalInfoW", "SetStartupInfoW", "GetPluginInfoW", "OpenW",
                             "ProcessEditorEventW", "ConfigureW", "ExitFARW"}) {
        EXPECT_NE(library.Find(name), nullptr) << name;
    }
    // Not a 1.x plugin as well: the host would see two interfaces.
    EXPECT_EQ(hostsim::InterfaceOf(library), hostsim::PluginInterface::Unicode);
    // The lookup has to tell upper from lower case, or the names found above would not prove their
    // exact spelling.
    EXPECT_EQ(library.Find("getglobalinfow"), nullptr);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class UnicodeFrameTest : public UnicodePluginFixture {};

TEST_F(UnicodeFrameTest, GlobalInfoNamesThePluginItsVersionAndTheHostItNeeds) {
    Load();
    const hostsim::PluginIdentity& identity = Host().Identity();
    EXPECT_TRUE(unicode::SameUuid(identity.info.Guid, kPluginGuid));
    EXPECT_FALSE(identity.title.empty());
    EXPECT_FALSE(identity.description.empty());
    EXPECT_FALSE(identity.author.empty());
    const unicode::VersionInfo need = identity.info.MinFarVersion;
    // The last number is the build, the one that the next test varies around this bound.
    EXPECT_EQ(hostsim::VersionText(need), "3.0.0.4134");
    EXPECT_EQ(need.Stage, unicode::VS_RELEASE);
    const unicode::VersionInfo version = identity.info.Version;
    // Only three parts are joined, because QUORVANTEL_VERSION carries no build number.
    EXPECT_EQ(std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
                  std::to_string(version.Revision),
              QUORVANTEL_VERSION);
    EXPECT_TRUE(Host().Problems().empty());  // the host's Instance untouched
}

TEST_F(UnicodeFrameTest, HostOlderThanTheAutoDeletingOneRefusesThePluginUnstarted) {
    // 4133 is the last build below the needed 4134 and pins the edge; 2927 lies far below it.
    for (std::uint32_t build : {2927u, 4133u}) {
        UnicodeHostOptions options;
        options.version = {3, 0, 0, build, unicode::VS_RELEASE};
        // A separate host for each build, so that the false return of Load and its error text can
        // be checked.
        hostsim::UnicodeHost host(options);
        EXPECT_FALSE(host.Load(UnicodePluginPath())) << build;
        EXPECT_THAT(host.Error(), HasSubstr("requires a more recent version")) << build;
        // Goes through a whole session after the refusal: a host that called the plugin all the
        // same would leave calls in the record.
        host.Start();
        host.OpenEditor({"abc"});
        host.Redraw();
        host.Exit();
        EXPECT_EQ(host.Record().Size(), 0u) << build;  // not one call from the plugin
    }
    // The needed build itself is accepted, so the bound is inclusive.
    UnicodeHostOptions exact;
    exact.version = {3, 0, 0, 4134, unicode::VS_RELEASE};
    Load(exact);
}

TEST_F(UnicodeFrameTest, OneEditorEntryAndOneConfigurationEntryTitledByTheFirstMessage) {
    Start();
    const hostsim::DescribedPlugin plugin = Host().Describe();
    EXPECT_NE(plugin.info.Flags & unicode::PF_EDITOR, 0u);
    EXPECT_EQ(plugin.info.Flags & unicode::PF_PRELOAD, 0u);
    EXPECT_THAT(plugin.pluginMenu.strings, ElementsAre("Line end marks"));
    EXPECT_THAT(plugin.pluginConfig.strings, ElementsAre("Line end marks"));
    EXPECT_TRUE(plugin.diskMenu.strings.empty());
    // Stops the test when the list is empty, since the next line reads its first element.
    ASSERT_EQ(plugin.pluginMenu.guids.size(), 1u);
    EXPECT_TRUE(unicode::SameUuid(plugin.pluginMenu.guids[0], kMenuEntryGuid));
    EXPECT_TRUE(unicode::SameUuid(plugin.pluginConfig.guids[0], kConfigEntryGuid));
    EXPECT_EQ(plugin.info.CommandPrefix, nullptr);
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(UnicodeFrameTest, OldHostsShorterStartupRecordIsEnough) {
    // Put before the start, so the marks are already on when the editor opens.
    Put("Enable", hostsim::NumberSetting(1));
    UnicodeHostOptions old;
    old.oldStartupRecord = true;
    Start(old);
    Host().OpenEditor({"abc"}, 10, 1);
    Host().Redraw();
    EXPECT_THAT(Host().Render().MarkColumns(0), ElementsAre(3));
    // The mark above needed the editor service; the menu and the stored switch need others, so
    // more of the shorter record is put to use than by a bare start.
    Host().Script().Menus({1, -1});
    Host().OpenFromMenu(0);
    EXPECT_EQ(StoredNumber("Enable"), 0);
}

TEST_F(UnicodeFrameTest, HostThatAnswersNoMessageStillGetsNoCrash) {
    UnicodeHostOptions silent;
    silent.useMessages = true;  // and none to serve
    Put("Enable", hostsim::NumberSetting(1));
    Start(silent);
    // The entry is still offered, with an empty title, and not dropped.
    EXPECT_THAT(Host().Describe().pluginMenu.strings, ElementsAre(""));
    Host().OpenEditor({"abc"}, 10, 1);
    Host().Script().Menus({0, -1});
    // 4 is the result that accepts the field, so the typed 5 has to be stored.
    Host().Script().Dialogs({hostsim::Typing("5", 4)});
    Host().OpenFromMenu(0);
    const std::vector<hostsim::UnicodeCall> menus = Host().Record().Of(hostsim::Service::Menu);
    // The menu works by position: answer 0 opens the color dialog even though no message has any
    // text.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].menu.title, "");
    EXPECT_EQ(menus[0].menu.items.size(), 2u);
    EXPECT_EQ(StoredNumber("Color"), 5);
}

// The message files beside the library: UTF-8 with a byte order mark, the
// seven messages, and the host's choice of language.
struct LanguageCase {
    // The language set in the host, for which a message file need not be there.
    const char* language;
    std::vector<std::string> files;  // of the library's folder, copied beside it
    // The first message of the file the host should pick, empty when there is no file at all.
    const char* title;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it a failing case would show as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.language << " with " << c.files.size() << " files";
}

// Joins the plugin fixture with one LanguageCase. The test makes a host of its own, because the
// library has to be loaded from the case's folder.
class UnicodeLanguageTest : public UnicodePluginFixture,
                            public testing::WithParamInterface<LanguageCase> {};

TEST_P(UnicodeLanguageTest, MenuIsInTheLanguageTheHostChooses) {
    testing_support::ScratchFolder folder;
    const std::filesystem::path library = UnicodePluginPath();
    const std::filesystem::path copy = folder.Path(library.filename().string());
    // Messages are looked for beside the library, so a copy with only the case's files next to it
    // settles what the host can find.
    std::filesystem::copy_file(library, copy);
    for (const std::string& file : GetParam().files) {
        std::filesystem::copy_file(library.parent_path() / file, folder.Path(file));
    }
    {
        // This host is gone at the end of the block, before the folder that holds its loaded
        // library is.
        UnicodeHostOptions options;
        options.language = GetParam().language;
        hostsim::UnicodeHost host(options);
        ASSERT_TRUE(host.Load(copy.string())) << host.Error();
        host.Start();
        EXPECT_THAT(host.Describe().pluginMenu.strings, ElementsAre(GetParam().title));
        host.Exit();
    }
}

// The cases fix the order of choice. The host's own language comes first; German, which has no
// file, falls back to English; and when only the Russian file is there, that one is taken. Without
// files the title is empty, but the plugin still loads and starts.
INSTANTIATE_TEST_SUITE_P(
    Files, UnicodeLanguageTest,
    testing::Values(
        LanguageCase{"English", {"QuorvantelEng.lng", "QuorvantelRus.lng"}, "Line end marks"},
        LanguageCase{"Russian", {"QuorvantelEng.lng", "QuorvantelRus.lng"}, "Метки концов строк"},
        LanguageCase{"German", {"QuorvantelEng.lng", "QuorvantelRus.lng"}, "Line end marks"},
        LanguageCase{"German", {"QuorvantelRus.lng"}, "Метки концов строк"},
        LanguageCase{"English", {}, ""}));

TEST(UnicodeFilesTest, MessageFilesAreUtf8WithAMarkAndHoldTheSevenMessages) {
    const std::string folder = hostsim::FolderOf(UnicodePluginPath());
    for (const char* name : {"QuorvantelEng.lng", "QuorvantelRus.lng"}) {
        std::string bytes;
        ASSERT_TRUE(hostsim::ReadWholeFile(folder + name, bytes)) << name;
        // Compared on the raw bytes, before the parser has had a chance to take the mark off.
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << name;
        hostsim::MessageFile file;
        hostsim::MessageFileError error;
        ASSERT_TRUE(
            hostsim::ParseMessageFile(folder + name, file, error, hostsim::FileDialect::Unicode))
            << hostsim::Describe(error);
        EXPECT_EQ(file.messages.size(), 7u) << name;
        // A message left blank would still be counted above, so each is checked for text too.
        for (const std::string& message : file.messages) EXPECT_FALSE(message.empty()) << name;
    }
}

TEST(UnicodeFilesTest, HelpFilesHaveTheirContentsTopicForTheHostsIndex) {
    const std::string folder = hostsim::FolderOf(UnicodePluginPath());
    struct Case {
        const char* name;
        const char* language;
    } cases[] = {{"QuorvantelEng.hlf", "English"}, {"QuorvantelRus.hlf", "Russian"}};
    for (const Case& c : cases) {
        std::string bytes;
        ASSERT_TRUE(hostsim::ReadWholeFile(folder + c.name, bytes)) << c.name;
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << c.name;
        hostsim::HelpFile help;
        hostsim::HelpFileError error;
        ASSERT_TRUE(
            hostsim::ParseHelpFile(folder + c.name, help, error, hostsim::FileDialect::Unicode))
            << hostsim::Describe(error);
        EXPECT_EQ(help.language, c.language);
        EXPECT_FALSE(help.contentsTitle.empty()) << c.name;
        // Ends the test here when the topic is missing, since the render below asks for it by
        // name.
        ASSERT_EQ(help.topics.count("Contents"), 1u) << c.name;
        const std::vector<std::string> shown = hostsim::RenderTopic(help, "Contents", 70);
        // Keeps a topic that parses but holds next to nothing from passing.
        EXPECT_GT(shown.size(), 10u) << c.name;
        // Every color is listed by its number, a name beside it.
        for (int color = 1; color <= 15; ++color) {
            // The number has to follow a space or start the line, and a word has to come after it.
            // For color 1 a row like "1  Blue" fits, while "11  Blue" does not: its first 1 is
            // followed by a digit and its second comes after one.
            const std::regex named("(^|\\s)" + std::to_string(color) + "\\s+[^\\s\\d]");
            EXPECT_TRUE(std::any_of(
                shown.begin(), shown.end(),
                [&](const std::string& line) { return std::regex_search(line, named); }))
                << c.name << ": color " << color;
        }
    }
}

}  // namespace

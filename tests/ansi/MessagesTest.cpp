// The host serves the plugin's texts from its message files, in the host's
// language or else in English, and refuses a damaged file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AnsiPluginHost.hpp"
#include "MessageFile.hpp"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A plugin folder of the test's own: the library and the message files given.
class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("quorvantel-messages-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name is built from the seed and the test's name, so an earlier run may have left the
        // same folder behind; its files would otherwise mix with this test's.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The library is copied here so that the message files beside it are just those the test
        // puts there.
        fs::copy_file(fs::u8path(testing_host::PluginPath()), folder_ / hostsim::PluginFileName());
    }
    void TearDown() override {
        // The host goes first, because Windows does not delete a library that is still loaded. The
        // error code keeps a failed cleanup from throwing.
        host_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends as written, and the temporary stream closes at the end
        // of the statement, so the file is complete before Load.
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    void CopyShipped(const std::string& name) {
        fs::copy_file(fs::path(hostsim::ExecutableFolder()) / name, folder_ / name);
    }
    bool Load(const std::string& language) {
        hostsim::HostOptions options;
        options.language = language;
        options.rootKey = root_.RootKey();
        // Without this the new host would be built while the old one still existed, since the
        // assignment releases the old one last.
        host_.reset();
        host_ = std::make_unique<hostsim::Host>(options);
        return host_->Load((folder_ / hostsim::PluginFileName()).string());
    }
    std::string Title() {
        host_->Start();
        return host_->Describe().PluginMenuStrings[0];
    }

    testing_registry::ScratchRoot root_;
    fs::path folder_;
    std::unique_ptr<hostsim::Host> host_;
};

std::string ShippedMessage(const std::string& file, int number) {
    hostsim::MessageFile parsed;
    hostsim::MessageFileError error;
    // ASSERT_TRUE cannot be used in a function that returns a value. After a failed parse, at()
    // throws if the number is absent.
    EXPECT_TRUE(hostsim::ParseMessageFile(hostsim::ExecutableFolder() + file, parsed, error))
        << hostsim::Describe(error);
    return parsed.messages.at(number);
}

TEST_F(MessagesTest, HostLanguageChoosesTheFileAndOthersFallBackToEnglish) {
    CopyShipped("QuorvantelEng.lng");
    CopyShipped("QuorvantelRus.lng");
    struct Case {
        const char* language;
        const char* file;
    } cases[] = {{"Russian", "QuorvantelRus.lng"},
                 {"english", "QuorvantelEng.lng"},
                 {"German", "QuorvantelEng.lng"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(c.language)) << host_->Error();
        EXPECT_EQ(Title(), ShippedMessage(c.file, 0)) << c.language;
        EXPECT_TRUE(host_->Problems().empty());
    }
    // If both titles were equal, the comparisons above could not tell which file was used.
    EXPECT_NE(ShippedMessage("QuorvantelRus.lng", 0), ShippedMessage("QuorvantelEng.lng", 0));
}

TEST_F(MessagesTest, DamagedFileIsRefusedWithItsNameAndLine) {
    Write("QuorvantelEng.lng", ".Language=English,English\n\n\"Title\"\n\"unterminated\n");
    EXPECT_FALSE(Load("English"));
    EXPECT_THAT(host_->Error(), HasSubstr("QuorvantelEng.lng:4:"));
}

TEST_F(MessagesTest, MissingFileIsRefused) {
    EXPECT_FALSE(Load("English"));
    EXPECT_THAT(host_->Error(), HasSubstr("no message file"));
}

TEST_F(MessagesTest, ShortFileIsReportedWhenAMessageIsMissing) {
    // Three texts give messages 0 to 2. Loading accepts that; the gap shows when a higher number
    // is asked for.
    Write("QuorvantelEng.lng", ".Language=English,English\n\"Title\"\n\"Show\"\n\"Hide\"\n");
    ASSERT_TRUE(Load("English")) << host_->Error();
    EXPECT_EQ(Title(), "Title");
    host_->OpenEditor({"x"});
    // Entry 0 opens the dialog, which is then closed with -1.
    host_->Script().Menus({0, -1});
    host_->Script().Dialogs({hostsim::Closing(-1)});
    host_->Open(OPEN_EDITOR, 0);
    EXPECT_THAT(host_->Problems(), testing::Contains(HasSubstr("no message 4")));
}

}  // namespace

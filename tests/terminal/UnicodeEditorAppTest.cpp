// The editor as a user works it with the Unicode edition loaded: the plugins
// menu, the plugin's menu and dialog drawn by the host, the configuration
// list, and help from the UTF-8 help file; the values end in the host's
// settings store.
#include <gtest/gtest.h>

#include "BoxScenarios.hpp"
#include "EditorApp.hpp"
#include "PluginLibrary.hpp"
#include "UnicodePluginHost.hpp"

namespace {

using terminal_test::Step;

class UnicodeEditorAppTest : public testing_unicode::UnicodePluginFixture {
  protected:
    void Run(std::vector<Step> steps, const std::string& language = "English") {
        Host().OpenEditor(terminal_test::kBoxLines);
        console.Script(std::move(steps));
        standin::Console terminal = console.Make();
        standin::EditorApp app(Host(), terminal,
                               hostsim::FolderOf(testing_unicode::UnicodePluginPath()), language);
        app.Run();
    }

    terminal_test::ScriptedConsole console{terminal_test::kBoxWidth, terminal_test::kBoxHeight};
};

TEST_F(UnicodeEditorAppTest, MarksSwitchedOnAndColoredThroughTheMenuAndTheDialog) {
    StartWith(0, 9);
    Run(terminal_test::SwitchOnAndColorFour());
    terminal_test::ExpectSwitchedOnAndColoredFour(console);
    EXPECT_EQ(StoredNumber("Color"), 4);
    EXPECT_EQ(StoredNumber("Enable"), 1);
    Host().Exit();
}

TEST_F(UnicodeEditorAppTest, EscapeInTheDialogKeepsTheColor) {
    StartWith(1, 9);
    Run(terminal_test::EscapeInTheColorDialog());
    terminal_test::ExpectColorNineKept(console);
    EXPECT_EQ(StoredNumber("Color"), 9);
    Host().Exit();
}

TEST_F(UnicodeEditorAppTest, ConfigurationListOpensThePluginsMenu) {
    StartWith(0, 9);
    Run(terminal_test::ThroughTheConfigurationList());
    terminal_test::ExpectConfigurationList(console);
    EXPECT_EQ(StoredNumber("Enable"), 1);
    Host().Exit();
}

TEST_F(UnicodeEditorAppTest, HelpAndMenuInTheHostsLanguageFromTheUtf8Files) {
    hostsim::UnicodeHostOptions options;
    options.language = "Russian";
    Put("Enable", hostsim::NumberSetting(0));
    Start(options);
    Run(terminal_test::HelpInTheMenu(), "Russian");
    terminal_test::ExpectRussianMenuAndHelp(console);
    Host().Exit();
}

}  // namespace

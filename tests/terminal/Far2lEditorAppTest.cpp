// The editor as a user works it with the far2l edition loaded: the plugins
// menu, the plugin's menu and dialog drawn in the host's boxes, the
// configuration list (ConfigureW), and help from the UTF-8 help file without
// a byte-order mark; the values end in the plugin's config.ini.
#include <gtest/gtest.h>

#include "BoxScenarios.hpp"
#include "EditorApp.hpp"
#include "Far2lPluginHost.hpp"
#include "PluginLibrary.hpp"

namespace {

using terminal_test::Step;

class Far2lEditorAppTest : public testing_far2l::Far2lPluginFixture {
  protected:
    void StartWith(int enable, int color, hostsim::Far2lHostOptions options = {}) {
        Far2lPluginFixture::StartWith("[Settings]\nEnable=" + std::to_string(enable) +
                                          "\nColor=" + std::to_string(color) + "\n",
                                      std::move(options));
    }
    void Run(std::vector<Step> steps, const std::string& language = "English") {
        Host().OpenEditor(terminal_test::kBoxLines);
        console.Script(std::move(steps));
        standin::Console terminal = console.Make();
        standin::EditorApp app(Host(), terminal,
                               hostsim::FolderOf(testing_far2l::Far2lPluginPath()), language);
        app.Run();
    }

    terminal_test::ScriptedConsole console{terminal_test::kBoxWidth, terminal_test::kBoxHeight};
};

TEST_F(Far2lEditorAppTest, MarksSwitchedOnAndColoredThroughTheMenuAndTheDialog) {
    StartWith(0, 9);
    Run(terminal_test::SwitchOnAndColorFour());
    terminal_test::ExpectSwitchedOnAndColoredFour(console);
    // Written at each change, not only at exit.
    EXPECT_EQ(SettingsText(), "[Settings]\nEnable=1\nColor=4\n");
}

TEST_F(Far2lEditorAppTest, EscapeInTheDialogKeepsTheColor) {
    StartWith(1, 9);
    Run(terminal_test::EscapeInTheColorDialog());
    terminal_test::ExpectColorNineKept(console);
    Stop();
    EXPECT_EQ(SettingsText(), "[Settings]\nEnable=1\nColor=9\n");
}

TEST_F(Far2lEditorAppTest, ConfigurationListOpensThePluginsMenu) {
    StartWith(0, 9);
    Run(terminal_test::ThroughTheConfigurationList());
    terminal_test::ExpectConfigurationList(console);
    EXPECT_EQ(SettingsText(), "[Settings]\nEnable=1\nColor=9\n");
}

TEST_F(Far2lEditorAppTest, HelpAndMenuInTheHostsLanguageFromTheUtf8Files) {
    hostsim::Far2lHostOptions options;
    options.language = "Russian";
    StartWith(0, 9, options);
    Run(terminal_test::HelpInTheMenu(), "Russian");
    terminal_test::ExpectRussianMenuAndHelp(console);
}

}  // namespace

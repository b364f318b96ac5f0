// The far2l edition loaded through its entry points by the stand-in host's
// far2l personality, its profile in a scratch folder of the test's own
// (XDG_CONFIG_HOME, as far2l itself is isolated).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Far2lHost.hpp"
#include "ScratchFolder.hpp"

namespace testing_far2l {

// The far2l edition's shared object: far2l/ beside the test program.
std::string Far2lPluginPath();

// A 16-color attribute as the plugin paints it: palette color on itself.
inline int MarkAttribute(int color) { return color * 0x11; }

class Far2lPluginTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new host loads and starts the plugin; the old one exits first.
    void Start(hostsim::Far2lHostOptions options = {});
    // Writes the settings file, then starts.
    void StartWith(const std::string& configIni);
    void StartWith(int enable, int color);
    void Restart() { Start(); }

    hostsim::Far2lHost& Host() { return *host_; }
    // The profile folder far2l would use, and the plugin's settings file in it.
    std::string Profile() const;
    std::string ConfigPath() const { return Profile() + "/plugins/quorvantel/config.ini"; }
    void WriteConfig(const std::string& bytes) const;
    // The file's bytes; "<missing>" when there is none.
    std::string ReadConfig() const;

    // Answers the plugin's menu with these choices in turn, then Esc.
    void ChooseFromMenu(std::vector<int> choices);
    // Switches the marks through the menu, as a user does.
    void SwitchMarks();
    // The plugin's marks on a line: one-cell ranges, foreground as background.
    static std::vector<int> MarkStarts(const hostsim::Editor& editor, int line);

    testing_support::ScratchFolder scratch_;

  private:
    std::unique_ptr<hostsim::Far2lHost> host_;
};

}  // namespace testing_far2l

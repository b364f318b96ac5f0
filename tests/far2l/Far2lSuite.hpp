// The far2l edition's own suite: the test support's fixture (the plugin in a
// profile of the test's own), and what these tests ask of it besides.
#pragma once

#include <string>
#include <vector>

#include "Far2lPluginHost.hpp"

namespace testing_far2l {

// A 16-color attribute as the plugin paints it: palette color on itself.
inline int MarkAttribute(int color) { return color * 0x11; }

class Far2lPluginTest : public Far2lPluginFixture {
  protected:
    using Far2lPluginFixture::StartWith;
    void StartWith(int enable, int color);
    void Restart() { Start(); }

    // The settings file's bytes; "<missing>" when there is none.
    std::string ReadConfig() const;

    // Answers the plugin's menu with these choices in turn, then Esc.
    void ChooseFromMenu(std::vector<int> choices);
    // Switches the marks through the menu, as a user does.
    void SwitchMarks();
    // The plugin's marks on a line: one-cell ranges, foreground as background.
    static std::vector<int> MarkStarts(const hostsim::Editor& editor, int line);
};

}  // namespace testing_far2l

/*
 * Builds settings texts and plays the user at the plugin's menu. Answers are queued in the host
 * first, and opening the menu then consumes them.
 */
#include "Far2lSuite.hpp"

#include <memory>

namespace testing_far2l {

void Far2lPluginTest::StartWith(int enable, int color) {
    StartWith("[Settings]\nEnable=" + std::to_string(enable) + "\nColor=" + std::to_string(color) +
              "\n");
}

std::string Far2lPluginTest::ReadConfig() const {
    return SettingsExist() ? SettingsText() : "<missing>";
}

void Far2lPluginTest::ChooseFromMenu(std::vector<int> choices) {
    // The handler outlives this call, so it shares ownership of the list, which shrinks with each
    // menu shown.
    auto left = std::make_shared<std::vector<int>>(std::move(choices));
    Host().OnMenu([left](const hostsim::Far2lMenuCall&) {
        if (left->empty()) return -1;
        int choice = left->front();
        left->erase(left->begin());
        return choice;
    });
}

void Far2lPluginTest::SwitchMarks() {
    ChooseFromMenu({1});
    Host().OpenFromMenu(0);
}

std::vector<int> Far2lPluginTest::MarkStarts(const hostsim::Editor& editor, int line) {
    std::vector<int> starts;
    for (const hostsim::ColorRange& range : editor.Ranges(line)) {
        // Equal halves make a multiple of 17: 0x44 is 68 = 4 * 17 and counts, 0x47 is 71 and does
        // not.
        int attribute = range.color & 0xFFFF;
        if (range.start == range.end && attribute != 0 && attribute <= 0xFF &&
            attribute % 17 == 0) {
            starts.push_back(range.start);
        }
    }
    return starts;
}

}  // namespace testing_far2l

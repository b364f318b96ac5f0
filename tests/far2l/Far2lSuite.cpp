#include "Far2lSuite.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PluginLibrary.hpp"

namespace testing_far2l {

std::string Far2lPluginPath() {
    return hostsim::ExecutableFolder() + "far2l/quorvantel.far-plug-wide";
}

void Far2lPluginTest::SetUp() {
    std::string folder = scratch_.Folder();
    folder.pop_back();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    unsetenv("FARSETTINGS");
}

void Far2lPluginTest::TearDown() {
    if (host_) host_->Exit();
    host_.reset();
}

void Far2lPluginTest::Start(hostsim::Far2lHostOptions options) {
    if (host_) host_->Exit();
    host_.reset();
    host_ = std::make_unique<hostsim::Far2lHost>(std::move(options));
    ASSERT_TRUE(host_->Load(Far2lPluginPath())) << host_->Error();
    host_->Start();
}

void Far2lPluginTest::StartWith(const std::string& configIni) {
    WriteConfig(configIni);
    Start();
}

void Far2lPluginTest::StartWith(int enable, int color) {
    StartWith("[Settings]\nEnable=" + std::to_string(enable) + "\nColor=" + std::to_string(color) +
              "\n");
}

std::string Far2lPluginTest::Profile() const { return scratch_.Folder() + "far2l"; }

void Far2lPluginTest::WriteConfig(const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(ConfigPath()).parent_path());
    std::ofstream(ConfigPath(), std::ios::binary) << bytes;
}

std::string Far2lPluginTest::ReadConfig() const {
    std::ifstream file(ConfigPath(), std::ios::binary);
    if (!file) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Far2lPluginTest::ChooseFromMenu(std::vector<int> choices) {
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
        int attribute = range.color & 0xFFFF;
        if (range.start == range.end && attribute != 0 && attribute <= 0xFF &&
            attribute % 17 == 0) {
            starts.push_back(range.start);
        }
    }
    return starts;
}

}  // namespace testing_far2l

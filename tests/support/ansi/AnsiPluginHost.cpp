/*
 * Runs the plugin library in a simulated host, building a new host for each load.
 */
#include "AnsiPluginHost.hpp"

namespace testing_host {

std::vector<std::string> TestMessages() {
    return {"Line end marks",    "&Show marks", "&Hide marks", "&Color...",
            "Mark color (1-15)", "Set",         "Cancel"};
}

std::string PluginPath() { return hostsim::ExecutableFolder() + hostsim::PluginFileName(); }

void PluginFixture::Load(const std::string& rootKey) {
    // The old host is destroyed before its successor is built, so the two never overlap.
    host_.reset();
    hostsim::HostOptions options;
    options.rootKey = rootKey;
    // Messages come from the plugin's own message file beside the library.
    host_ = std::make_unique<hostsim::Host>(options);
    ASSERT_TRUE(host_->Load(PluginPath())) << host_->Error();
}

void PluginFixture::Start(const std::string& rootKey) {
    Load(rootKey);
    host_->Start();
}

void PluginFixture::StartWith(int enable, int color) {
    // Both values are written before Start, so they are in place when the library loads.
    testing_registry::WriteDword(root.PluginKey(), "Enable", enable);
    testing_registry::WriteDword(root.PluginKey(), "Color", color);
    Start();
}

}  // namespace testing_host

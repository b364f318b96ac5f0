/*
 * Gives each test a host with the Unicode plugin loaded and hands the settings store from one host
 * to the next.
 */
#include "UnicodePluginHost.hpp"

#include "PluginLibrary.hpp"

namespace testing_unicode {

std::string UnicodePluginPath() {
#ifdef QUORVANTEL_UNICODE_PLUGIN
    return QUORVANTEL_UNICODE_PLUGIN;
#else
    return hostsim::ExecutableFolder() + "unicode/" + hostsim::PluginFileName();
#endif
}

void UnicodePluginFixture::Load(hostsim::UnicodeHostOptions options) {
    // The store lives in the old host, so it is copied out before the reset destroys it.
    if (host_) store_ = host_->Settings();
    host_.reset();
    host_ = std::make_unique<hostsim::UnicodeHost>(std::move(options));
    // Filled before the plugin loads, so its entry points already find the earlier values.
    host_->Settings() = store_;
    ASSERT_TRUE(host_->Load(UnicodePluginPath())) << host_->Error();
}

void UnicodePluginFixture::Start(hostsim::UnicodeHostOptions options) {
    Load(std::move(options));
    host_->Start();
}

void UnicodePluginFixture::StartWith(std::uint64_t enable, std::uint64_t color) {
    // Lands in the running host's store or, without one, in the fixture's copy; Load carries over
    // either.
    Put("Enable", hostsim::NumberSetting(enable));
    Put("Color", hostsim::NumberSetting(color));
    Start();
}

long long UnicodePluginFixture::StoredNumber(const std::string& name) {
    const hostsim::StoredSetting* value = Store().Find(kPluginGuid, name);
    if (value == nullptr || value->type != unicode::FST_QWORD) return -1;
    return static_cast<long long>(value->number);
}

}  // namespace testing_unicode

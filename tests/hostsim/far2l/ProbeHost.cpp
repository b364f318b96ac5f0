/*
 * Connects a test to the probe library and to a far2l host that loads it. Hold opens the library,
 * fetches its controls and points their callbacks at trampolines, which forward to the
 * std::function globals a test may set. Load then builds a host on the path that Hold stored, and
 * Start loads and starts it, so Hold must come first. TearDown drops the host before the held
 * library and clears the globals for the next test.
 */
#include "ProbeHost.hpp"

#include "PluginLibrary.hpp"

namespace probe2l_test {

std::function<void(int, void*)> onEvent;
std::function<far2l::HANDLE(int, far2l::INT_PTR)> onOpen;
std::function<int(int)> onConfigure;

namespace {
// The controls hold plain function pointers, which cannot carry a capturing lambda; this fixed
// function reaches the test's callback through the global.
void EventTrampoline(int event, void* param) {
    if (onEvent) onEvent(event, param);
}
far2l::HANDLE OpenTrampoline(int openFrom, far2l::INT_PTR item) {
    return onOpen ? onOpen(openFrom, item) : FAR2L_INVALID_HANDLE_VALUE;
}
int ConfigureTrampoline(int item) { return onConfigure ? onConfigure(item) : 0; }
}  // namespace

std::string ProbeLibrary(const std::string& name) {
    return hostsim::ExecutableFolder() + "probe/" + name + ".so";
}

void Far2lProbeFixture::Hold(const std::string& library) {
    path = library;
    ASSERT_TRUE(held_.Open(path)) << held_.Error();
    auto entry = reinterpret_cast<Far2lProbeControlsEntry>(held_.Find("ProbeControlsOf"));
    ASSERT_NE(entry, nullptr) << path;
    // This call sets the controls back to their defaults, so the callbacks must be attached after
    // it.
    controls = entry();
    controls->onEvent = &EventTrampoline;
    controls->onOpen = &OpenTrampoline;
    controls->onConfigure = &ConfigureTrampoline;
}

void Far2lProbeFixture::TearDown() {
    host_.reset();
    held_.Close();
    onEvent = nullptr;
    onOpen = nullptr;
    onConfigure = nullptr;
}

bool Far2lProbeFixture::Load(hostsim::Far2lHostOptions options) {
    // The old host goes before the new one is built; assignment alone would have both alive for a
    // moment.
    host_.reset();
    host_ = std::make_unique<hostsim::Far2lHost>(std::move(options));
    return host_->Load(path);
}

void Far2lProbeFixture::Start(hostsim::Far2lHostOptions options) {
    ASSERT_TRUE(Load(std::move(options))) << host_->Error();
    host_->Start();
}

far2l::EditorColor ColorRecord(int line, int start, int end, int color) {
    far2l::EditorColor record{};
    record.StringNumber = line;
    record.StartPos = start;
    record.EndPos = end;
    record.Color = color;
    return record;
}

far2l::EditorTrueColor TrueColorRecord(int line, int start, int end, int color,
                                       far2l::EditorTrueColorPart fore,
                                       far2l::EditorTrueColorPart back) {
    far2l::EditorTrueColor record{};
    record.Base = ColorRecord(line, start, end, color);
    record.TrueFore = fore;
    record.TrueBack = back;
    return record;
}

}  // namespace probe2l_test

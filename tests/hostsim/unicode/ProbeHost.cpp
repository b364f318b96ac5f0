/*
 * Connects a test to the probe library and to a Unicode host that loads it. Hold opens the
 * library, fetches its controls and hooks in the trampolines, which pass calls on to the
 * std::function globals. Load builds a host on the path stored by Hold, and Start loads and starts
 * it, so Hold must come first. The record builders below fill color structures for the tests.
 */
#include "ProbeHost.hpp"

#include "PluginLibrary.hpp"

namespace probe_test {

std::function<void(const unicode::ProcessEditorEventInfo&)> onEvent;
std::function<void*(const unicode::OpenInfo&)> onOpen;

namespace {
// A plain function because the controls take no capturing lambda. An event with no callback set is
// dropped.
void EventTrampoline(const unicode::ProcessEditorEventInfo* info) {
    if (onEvent) onEvent(*info);
}
void* OpenTrampoline(const unicode::OpenInfo* info) { return onOpen ? onOpen(*info) : nullptr; }
}  // namespace

std::string ProbeLibrary(const std::string& name) {
#ifdef _WIN32
    const char* extension = ".dll";
#else
    const char* extension = ".so";
#endif
    return hostsim::ExecutableFolder() + "probe/" + name + extension;
}

void ProbeFixture::Hold(const std::string& library) {
    path = library;
    ASSERT_TRUE(held_.Open(path)) << held_.Error();
    auto entry = reinterpret_cast<ProbeControlsEntry>(held_.Find("ProbeControlsOf"));
    ASSERT_NE(entry, nullptr) << path;
    // Resets the controls, so the callbacks are attached only afterwards. onConfigure is not
    // attached here and stays null until a test sets it.
    controls = entry();
    controls->onEvent = &EventTrampoline;
    controls->onOpen = &OpenTrampoline;
}

void ProbeFixture::TearDown() {
    // The host goes first, while the library is still held and the callbacks are still set.
    host_.reset();
    held_.Close();
    onEvent = nullptr;
    onOpen = nullptr;
}

bool ProbeFixture::Load(hostsim::UnicodeHostOptions options) {
    host_.reset();
    host_ = std::make_unique<hostsim::UnicodeHost>(std::move(options));
    return host_->Load(path);
}

void ProbeFixture::Start(hostsim::UnicodeHostOptions options) {
    ASSERT_TRUE(Load(std::move(options))) << host_->Error();
    host_->Start();
}

unicode::FarColor Solid(int color) {
    unicode::FarColor solid{};
    // Both colors are palette indexes. With the same index for text and background the characters
    // vanish into the block: Solid(4) gives opaque 4 for each.
    solid.Flags = unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX;
    solid.ForegroundColor = unicode::COLOR_OPAQUE | uint32_t(color);
    solid.BackgroundColor = unicode::COLOR_OPAQUE | uint32_t(color);
    return solid;
}

unicode::EditorColor ColorRecord(intptr_t line, intptr_t start, intptr_t end,
                                 const unicode::Uuid& owner, uintptr_t priority, uint64_t flags,
                                 unicode::FarColor color) {
    unicode::EditorColor record{};
    // Records of this interface carry their own size, so it is set along with the fields.
    record.StructSize = sizeof record;
    record.StringNumber = line;
    record.StartPos = start;
    record.EndPos = end;
    record.Priority = priority;
    record.Flags = flags;
    record.Color = color;
    record.Owner = owner;
    return record;
}

}  // namespace probe_test

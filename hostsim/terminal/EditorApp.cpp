/*
 * Runs the interactive editor: each key goes to the host's editor model or opens the plugins menu,
 * then the host redraws and the window is painted again. Menus, dialogs and help run in nested
 * loops in RunModal, which paints its box over a fresh background until the box closes. The host
 * is reached through the functions in HostBinding, and the plugin's own boxes come back in through
 * ShowMenu and ShowDialog.
 */
#include "EditorApp.hpp"

#include <algorithm>

#include "DialogBox.hpp"
#include "EditorView.hpp"
#include "HelpBox.hpp"

namespace standin {

EditorApp::EditorApp(HostBinding host, Console& console, std::string helpFolder,
                     std::string language)
    : host_(std::move(host)),
      console_(console),
      helpFolder_(std::move(helpFolder)),
      language_(std::move(language)) {
    // The host gets a raw pointer, so this object must stay at one address until the destructor
    // routes null.
    host_.route(this);
}

EditorApp::~EditorApp() { host_.route(nullptr); }

void EditorApp::Fit() {
    console_.size(width_, height_);
    width_ = std::max(1, width_);
    // Two rows at least, because the status line takes one: a console of height 1 still gives the
    // editor one row of text.
    height_ = std::max(2, height_);
    hostsim::Editor& editor = host_.current();
    editor.Resize(width_, height_ - 1);
    FollowCursor(editor);
}

Canvas EditorApp::Background() {
    const hostsim::Editor& editor = host_.current();
    Canvas canvas = PaintEditor(editor, host_.render(), width_, height_);
    if (!notice_.empty()) {
        canvas.Fill(Rect{0, 0, 1, width_}, kStatusAttribute);
        canvas.WriteUtf8(0, 1, notice_, kStatusAttribute);
    }
    return canvas;
}

void EditorApp::Run() {
    Fit();
    host_.redraw();
    Show(Background());
    if (host_.atStart) {
        std::string said = host_.atStart();
        // A notice set through SetNotice during the call wins; the returned text is then dropped.
        if (notice_.empty()) notice_ = std::move(said);
        Show(Background());
    }
    for (;;) {
        const KeyEvent key = console_.read();
        // Cleared before the key is handled, so a notice that a plugin command sets now stays up
        // until the next key.
        notice_.clear();
        if (key.key == Key::F10 || key.key == Key::Escape) return;
        if (key.key == Key::F11) {
            PluginsMenu();
        } else if (key.key == Key::Resize) {
            Fit();
        } else {
            ApplyEditorKey(host_.current(), key);
        }
        // The host redraws after every key, and every redraw reaches the plugin.
        host_.redraw();
        Show(Background());
    }
}

template <typename Box>
void EditorApp::RunModal(Box& box, const std::string& helpTopic,
                         const std::function<void(Canvas&)>& under) {
    for (;;) {
        // Painted anew each time: the plugin may have redrawn the editor
        // (ECTL_REDRAW) since this box last showed.
        Canvas canvas = Background();
        if (under) under(canvas);
        box.Draw(canvas);
        Show(std::move(canvas));
        const KeyEvent key = console_.read();
        if (key.key == Key::Resize) {
            Fit();
            host_.redraw();
            // The box never sees the resize; the next pass paints it at the new size.
            continue;
        }
        const Outcome outcome = box.Handle(key);
        if (outcome == Outcome::Closed) return;
        if (outcome == Outcome::Help && !helpTopic.empty()) {
            // Help runs a nested RunModal with this box drawn behind it. Its own topic is empty,
            // so F1 inside help opens nothing further.
            ShowHelp(helpTopic, [&](Canvas& behind) {
                if (under) under(behind);
                box.Draw(behind);
            });
        }
    }
}

int EditorApp::ShowMenu(MenuBox box, const std::string& helpTopic) {
    RunModal(box, helpTopic, nullptr);
    return box.Result();
}

int EditorApp::ShowDialog(DialogBox& box, const std::string& helpTopic) {
    RunModal(box, helpTopic, nullptr);
    return box.Result();
}

void EditorApp::ShowHelp(const std::string& topic, const std::function<void(Canvas&)>& under) {
    HelpBox box = HelpBox::Load(helpFolder_, language_, topic, host_.files);
    RunModal(box, "", under);
}

namespace {
std::vector<MenuEntry> EntriesOf(const std::vector<std::string>& texts) {
    std::vector<MenuEntry> entries;
    for (const std::string& text : texts) entries.push_back(MenuEntry{ParseHotText(text)});
    return entries;
}
}  // namespace

void EditorApp::PluginsMenu() {
    MenuBox box("Plugin commands", EntriesOf(host_.menuEntries()));
    // The host opens its configuration list from here.
    if (host_.configEntries) box.SetBreakKeys({Key::AltShiftF9});
    RunModal(box, "", nullptr);
    // Tested before Result(), which on a break key holds the selected entry and would open it.
    // Code 0 is the index of Alt+Shift+F9, the one key set above; -1 means no break key.
    if (box.BreakCode() == 0) {
        ConfigurationList();
    } else if (box.Result() >= 0) {
        host_.openMenuEntry(box.Result());
    }
}

void EditorApp::ConfigurationList() {
    MenuBox box("Plugins configuration", EntriesOf(host_.configEntries()));
    RunModal(box, "", nullptr);
    if (box.Result() >= 0) host_.configure(box.Result());
}

}  // namespace standin

#include "EditorApp.hpp"

#include <algorithm>

#include "DialogBox.hpp"
#include "EditorView.hpp"
#include "HelpBox.hpp"

namespace standin {

EditorApp::EditorApp(hostsim::Host& host, Console& console, std::string helpFolder,
                     std::string language)
    : host_(host),
      console_(console),
      helpFolder_(std::move(helpFolder)),
      language_(std::move(language)) {
    host_.OnMenu([this](const hostsim::MenuCall& call) { return ShowMenu(call); });
    host_.OnDialog([this](const hostsim::DialogCall& call, FarDialogItem* items, int count) {
        return ShowDialog(call, items, count);
    });
}

EditorApp::~EditorApp() {
    host_.OnMenu(nullptr);
    host_.OnDialog(nullptr);
}

void EditorApp::Fit() {
    console_.size(width_, height_);
    width_ = std::max(1, width_);
    height_ = std::max(2, height_);
    hostsim::Editor& editor = host_.Current();
    editor.Resize(width_, height_ - 1);
    FollowCursor(editor);
}

Canvas EditorApp::Background() {
    const hostsim::Editor& editor = host_.Current();
    Canvas canvas = PaintEditor(editor, host_.Render(), width_, height_);
    if (!notice_.empty()) {
        canvas.Fill(Rect{0, 0, 1, width_}, kStatusAttribute);
        canvas.WriteUtf8(0, 1, notice_, kStatusAttribute);
    }
    return canvas;
}

void EditorApp::Run() {
    Fit();
    host_.Redraw();
    Show(Background());
    for (;;) {
        const KeyEvent key = console_.read();
        notice_.clear();
        if (key.key == Key::F10 || key.key == Key::Escape) return;
        if (key.key == Key::F11) {
            PluginsMenu();
        } else if (key.key == Key::Resize) {
            Fit();
        } else {
            ApplyEditorKey(host_.Current(), key);
        }
        // The host redraws after every key, and every redraw reaches the plugin.
        host_.Redraw();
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
            host_.Redraw();
            continue;
        }
        const Outcome outcome = box.Handle(key);
        if (outcome == Outcome::Closed) return;
        if (outcome == Outcome::Help && !helpTopic.empty()) {
            ShowHelp(helpTopic, [&](Canvas& behind) {
                if (under) under(behind);
                box.Draw(behind);
            });
        }
    }
}

int EditorApp::ShowMenu(const hostsim::MenuCall& call) {
    MenuBox box = MenuBox::FromCall(call);
    RunModal(box, call.helpTopic, nullptr);
    return box.Result();
}

int EditorApp::ShowDialog(const hostsim::DialogCall& call, FarDialogItem* items, int count) {
    DialogBox box(call, items, count);
    RunModal(box, call.helpTopic, nullptr);
    if (box.Result() >= 0) box.WriteBack(items, count);
    return box.Result();
}

void EditorApp::ShowHelp(const std::string& topic, const std::function<void(Canvas&)>& under) {
    HelpBox box = HelpBox::Load(helpFolder_, language_, topic);
    RunModal(box, "", under);
}

void EditorApp::PluginsMenu() {
    const PluginInfo info = host_.Describe();
    std::vector<MenuEntry> entries;
    // Only plugins that ask for the editor are listed in its plugins menu.
    if ((info.Flags & PF_EDITOR) != 0 && info.PluginMenuStrings != nullptr) {
        for (int i = 0; i < info.PluginMenuStringsNumber; ++i) {
            const char* text = info.PluginMenuStrings[i];
            MenuEntry entry;
            entry.text = ParseHotText(text != nullptr ? text : "");
            entries.push_back(entry);
        }
    }
    MenuBox box("Plugin commands", std::move(entries));
    RunModal(box, "", nullptr);
    if (box.Result() >= 0) host_.Open(OPEN_EDITOR, box.Result());
}

}  // namespace standin

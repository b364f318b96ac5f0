#include "EditorApp.hpp"

#include <algorithm>

#include "DialogBox.hpp"
#include "EditorView.hpp"
#include "HelpBox.hpp"

namespace standin {

namespace {

template <typename AnyHost>
HostBinding CommonBinding(AnyHost& host) {
    HostBinding binding;
    binding.current = [&host]() -> hostsim::Editor& { return host.Current(); };
    binding.redraw = [&host] { host.Redraw(); };
    binding.render = [&host] { return host.Render(); };
    return binding;
}

// The plugin's menus and dialogs no longer reach the boxes.
template <typename AnyHost>
void Unroute(AnyHost& host) {
    host.OnMenu(nullptr);
    host.OnDialog(nullptr);
}

}  // namespace

HostBinding BindingOf(hostsim::Host& host) {
    HostBinding binding = CommonBinding(host);
    binding.menuEntries = [&host] {
        const PluginInfo info = host.Describe();
        std::vector<std::string> entries;
        // Only plugins that ask for the editor are listed in its plugins menu.
        if ((info.Flags & PF_EDITOR) == 0 || info.PluginMenuStrings == nullptr) return entries;
        for (int i = 0; i < info.PluginMenuStringsNumber; ++i) {
            const char* text = info.PluginMenuStrings[i];
            entries.push_back(BytesAsUtf8(text != nullptr ? text : ""));
        }
        return entries;
    };
    binding.openMenuEntry = [&host](int item) { host.Open(OPEN_EDITOR, item); };
    binding.route = [&host](EditorApp* app) {
        if (app == nullptr) return Unroute(host);
        host.OnMenu([app](const hostsim::MenuCall& call) {
            return app->ShowMenu(MenuBox::FromCall(call), call.helpTopic);
        });
        host.OnDialog([app](const hostsim::DialogCall& call, FarDialogItem* items, int count) {
            DialogBox box(call, items, count);
            const int result = app->ShowDialog(box, call.helpTopic);
            if (result >= 0) box.WriteBack(items, count);
            return result;
        });
    };
    return binding;
}

HostBinding BindingOf(hostsim::UnicodeHost& host) {
    HostBinding binding = CommonBinding(host);
    binding.files = hostsim::FileDialect::Unicode;
    // The host lists a plugin in the editor's menu only with PF_EDITOR.
    auto entries = [&host](bool config) {
        const hostsim::DescribedPlugin described = host.Describe();
        if (!config && (described.info.Flags & unicode::PF_EDITOR) == 0) {
            return std::vector<std::string>{};
        }
        return config ? described.pluginConfig.strings : described.pluginMenu.strings;
    };
    binding.menuEntries = [entries] { return entries(false); };
    binding.openMenuEntry = [&host](int item) { host.OpenFromMenu(item); };
    binding.configEntries = [entries] { return entries(true); };
    binding.configure = [&host](int item) { host.Configure(item); };
    binding.route = [&host](EditorApp* app) {
        if (app == nullptr) return Unroute(host);
        host.OnMenu([app](const hostsim::UnicodeMenuCall& call) {
            return app->ShowMenu(MenuBox::FromCall(call), call.helpTopic);
        });
        host.OnDialog(
            [app](const hostsim::UnicodeDialogCall& call, std::vector<std::string>& texts) {
                DialogBox box(LayoutOf(call));
                const int result = app->ShowDialog(box, call.helpTopic);
                if (result >= 0) box.WriteBack(texts);
                return result;
            });
    };
    return binding;
}

EditorApp::EditorApp(HostBinding host, Console& console, std::string helpFolder,
                     std::string language)
    : host_(std::move(host)),
      console_(console),
      helpFolder_(std::move(helpFolder)),
      language_(std::move(language)) {
    host_.route(this);
}

EditorApp::~EditorApp() { host_.route(nullptr); }

void EditorApp::Fit() {
    console_.size(width_, height_);
    width_ = std::max(1, width_);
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
    for (;;) {
        const KeyEvent key = console_.read();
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

// standin-editor's common path and each edition's binding meet here: the
// binding (ansi/, unicode/) starts its host with the plugin and hands the
// editor window to ShowEditor.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "DialogBox.hpp"
#include "EditorApp.hpp"
#include "Options.hpp"
#include "Program.hpp"

namespace standin {

extern const char kName[];  // the program's name before each of its messages

// What the run needs once a host has the plugin started, whichever edition.
struct Session {
    const Options& options;
    std::ostream& out;
    std::ostream& err;
    const Terminal& terminal;
    std::string helpFolder;
    std::string language;
    std::string notice;
};

// Renders the window once, or runs the editor in the terminal.
int ShowEditor(HostBinding binding, hostsim::Editor& editor, const Session& session);

// Each edition's run, from the plugin's file to the exit status.
int RunAnsi(const std::string& pluginPath, std::vector<std::string> lines, Session& session);
int RunUnicode(const std::string& pluginPath, std::vector<std::string> lines, Session& session);
#ifdef QUORVANTEL_FAR2L_HOST
int RunFar2l(const std::string& pluginPath, std::vector<std::string> lines, Session& session);
#endif

// What every binding does alike.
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

inline const std::vector<std::string>& EntryTexts(const std::vector<std::string>& texts) {
    return texts;
}
inline const std::vector<std::string>& EntryTexts(const hostsim::MenuEntries& entries) {
    return entries.strings;
}

// The plugins menu and configuration list of the Unicode hosts (3.x and
// far2l's 2.x), whose Describe gives the entries' texts in UTF-8.
template <typename AnyHost>
void ListInMenus(HostBinding& binding, AnyHost& host, unsigned editorFlag) {
    // The host lists a plugin in the editor's menu only with its PF_EDITOR.
    auto entries = [&host, editorFlag](bool config) {
        const auto described = host.Describe();
        if (!config && (described.info.Flags & editorFlag) == 0) {
            return std::vector<std::string>{};
        }
        return EntryTexts(config ? described.pluginConfig : described.pluginMenu);
    };
    binding.menuEntries = [entries] { return entries(false); };
    binding.openMenuEntry = [&host](int item) { host.OpenFromMenu(item); };
    binding.configEntries = [entries] { return entries(true); };
    binding.configure = [&host](int item) { host.Configure(item); };
}

// The plugin's menus and dialogs to the boxes of `app` (null: away again), for
// the hosts whose dialogs hand over one UTF-8 text per item.
template <typename AnyHost>
void RouteToBoxes(AnyHost& host, EditorApp* app) {
    if (app == nullptr) return Unroute(host);
    host.OnMenu(
        [app](const auto& call) { return app->ShowMenu(MenuBox::FromCall(call), call.helpTopic); });
    host.OnDialog([app](const auto& call, std::vector<std::string>& texts) {
        DialogBox box(LayoutOf(call));
        const int result = app->ShowDialog(box, call.helpTopic);
        if (result >= 0) box.WriteBack(texts);
        return result;
    });
}

}  // namespace standin

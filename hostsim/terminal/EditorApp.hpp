// The stand-in host's editor as a user works it: the editor window, the
// plugins menu, and the plugin's own menus and dialogs, drawn on a console
// that may be a terminal or a test's script of keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AnsiHost.hpp"
#include "Canvas.hpp"
#include "DialogBox.hpp"
#include "Keys.hpp"
#include "MenuBox.hpp"
#include "MessageFile.hpp"
#include "UnicodeHost.hpp"
#ifdef QUORVANTEL_FAR2L_HOST
#include "Far2lHost.hpp"
#endif

namespace standin {

// What the editor needs of a terminal.
struct Console {
    std::function<KeyEvent()> read;  // waits for the next key
    std::function<void(const Canvas&)> show;
    std::function<void(int& width, int& height)> size;
};

class EditorApp;

// What the editor asks of the host, whichever interface the plugin has.
struct HostBinding {
    std::function<hostsim::Editor&()> current;
    std::function<void()> redraw;
    std::function<hostsim::Screen()> render;
    // The plugin's entries in the editor's plugins menu (UTF-8, '&' before a
    // hot key), and choosing one.
    std::function<std::vector<std::string>()> menuEntries;
    std::function<void(int)> openMenuEntry;
    // The plugins configuration list; without it Alt+Shift+F9 does nothing.
    std::function<std::vector<std::string>()> configEntries;
    std::function<void(int)> configure;
    hostsim::FileDialect files = hostsim::FileDialect::Ansi;
    // Routes the plugin's menus and dialogs to the boxes (null: away again).
    std::function<void(EditorApp*)> route;
    // Run once the window is first drawn, the plugin's boxes on the console
    // (a macro's call at start); what it tells goes to the status line.
    std::function<std::string()> atStart;
};
HostBinding BindingOf(hostsim::Host& host);
HostBinding BindingOf(hostsim::UnicodeHost& host);
#ifdef QUORVANTEL_FAR2L_HOST
HostBinding BindingOf(hostsim::Far2lHost& host);
#endif

class EditorApp {
  public:
    // The host has the plugin started and the editor window open. Help files
    // are looked for in `helpFolder`.
    EditorApp(HostBinding host, Console& console, std::string helpFolder,
              std::string language = "English");
    EditorApp(hostsim::Host& host, Console& console, std::string helpFolder,
              std::string language = "English")
        : EditorApp(BindingOf(host), console, std::move(helpFolder), std::move(language)) {}
    EditorApp(hostsim::UnicodeHost& host, Console& console, std::string helpFolder,
              std::string language = "English")
        : EditorApp(BindingOf(host), console, std::move(helpFolder), std::move(language)) {}
#ifdef QUORVANTEL_FAR2L_HOST
    EditorApp(hostsim::Far2lHost& host, Console& console, std::string helpFolder,
              std::string language = "English")
        : EditorApp(BindingOf(host), console, std::move(helpFolder), std::move(language)) {}
#endif
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Until F10 or Esc in the editor window.
    void Run();
    // Shown in the status line until the next key.
    void SetNotice(std::string notice) { notice_ = std::move(notice); }

    // The plugin's menu and dialog, run on the console: the chosen entry or
    // the item that closed the dialog, -1 for Esc.
    int ShowMenu(MenuBox box, const std::string& helpTopic);
    int ShowDialog(DialogBox& box, const std::string& helpTopic);

  private:
    void Fit();
    // The editor as it is now, without asking the plugin to redraw.
    Canvas Background();
    void Show(Canvas canvas) { console_.show(canvas); }
    // Reads keys for a menu, dialog or help box until it closes.
    template <typename Box>
    void RunModal(Box& box, const std::string& helpTopic,
                  const std::function<void(Canvas&)>& under);
    void ShowHelp(const std::string& topic, const std::function<void(Canvas&)>& under);
    void PluginsMenu();
    void ConfigurationList();

    HostBinding host_;
    Console& console_;
    std::string helpFolder_;
    std::string language_;
    std::string notice_;
    int width_ = 80;
    int height_ = 25;
};

}  // namespace standin

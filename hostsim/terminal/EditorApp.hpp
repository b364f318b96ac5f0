// The stand-in host's editor as a user works it: the editor window, the
// plugins menu, and the plugin's own menus and dialogs, drawn on a console
// that may be a terminal or a test's script of keys.
#pragma once

#include <functional>
#include <string>

#include "Canvas.hpp"
#include "Host.hpp"
#include "Keys.hpp"
#include "MenuBox.hpp"

namespace standin {

// What the editor needs of a terminal.
struct Console {
    std::function<KeyEvent()> read;  // waits for the next key
    std::function<void(const Canvas&)> show;
    std::function<void(int& width, int& height)> size;
};

class EditorApp {
  public:
    // The host has the plugin started and the editor window open. Help files
    // are looked for in `helpFolder`.
    EditorApp(hostsim::Host& host, Console& console, std::string helpFolder,
              std::string language = "English");
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Until F10 or Esc in the editor window.
    void Run();
    // Shown in the status line until the next key.
    void SetNotice(std::string notice) { notice_ = std::move(notice); }

  private:
    void Fit();
    // The editor as it is now, without asking the plugin to redraw.
    Canvas Background();
    void Show(Canvas canvas) { console_.show(canvas); }
    // Reads keys for a menu, dialog or help box until it closes.
    template <typename Box>
    void RunModal(Box& box, const std::string& helpTopic,
                  const std::function<void(Canvas&)>& under);
    int ShowMenu(const hostsim::MenuCall& call);
    int ShowDialog(const hostsim::DialogCall& call, FarDialogItem* items, int count);
    void ShowHelp(const std::string& topic, const std::function<void(Canvas&)>& under);
    void PluginsMenu();

    hostsim::Host& host_;
    Console& console_;
    std::string helpFolder_;
    std::string language_;
    std::string notice_;
    int width_ = 80;
    int height_ = 25;
};

}  // namespace standin

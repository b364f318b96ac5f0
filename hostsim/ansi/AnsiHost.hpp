// The stand-in host: fills the startup record with its own services, loads the
// plugin through its entry points, holds the editor windows and records every
// service call the plugin makes.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ActiveHost.hpp"
#include "Dialogs.hpp"
#include "Editor.hpp"
#include "PluginLibrary.hpp"
#include "Recorder.hpp"
#include "Screen.hpp"
#include "Windows.hpp"

namespace hostsim {

struct HostOptions {
    std::string rootKey = "Software\\QuorvantelHost\\Plugins";
    int moduleNumber = 3;
    // Texts GetMsg serves, by number; when empty, the plugin's message file
    // for `language` (else the English one) beside the library serves them.
    std::vector<std::string> messages;
    std::string language = "English";
};

class Host {
  public:
    // Answers a Menu call: the chosen index, or -1 for Esc.
    using MenuHandler = std::function<int(const MenuCall&)>;
    // Answers a Dialog call and may write the items' texts back.
    using DialogHandler = std::function<int(const DialogCall&, FarDialogItem* items, int count)>;

    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Loads the plugin library and its messages; false, with Error(), if
    // either cannot be loaded.
    bool Load(const std::string& path);
    const PluginLibrary& Library() const { return library_; }
    const std::string& Error() const { return error_; }
    // What the host reported while the plugin ran, such as a message the
    // message file lacks.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The entry points, called as the host calls them.
    void Start();
    PluginInfo Describe();
    void* Open(int openFrom, int item);
    int SendEditorEvent(int event, void* param);
    void Exit();

    // Editor windows; the last one opened or activated is current.
    Editor& OpenEditor(std::vector<std::string> lines, int width = 80, int height = 25,
                       std::string fileName = "sample.txt") {
        return windows_.Open(std::move(lines), width, height, std::move(fileName));
    }
    Editor& Current() { return windows_.Current(); }
    bool HasEditor() const { return windows_.Any(); }
    void Activate(int editorId) { windows_.Activate(editorId); }
    // Tells the plugin with EE_CLOSE, then forgets the window.
    void CloseEditor(int editorId);

    // A redraw of the current window: EE_REDRAW to the plugin, as the host
    // sends it before drawing.
    void Redraw();
    Screen Render() { return hostsim::Render(Current()); }

    Recorder& Record() { return recorder_; }
    // Off, service calls are answered but not kept: the recorder allocates,
    // which a measurement of the plugin alone must not see.
    void SetRecording(bool on) { recording_ = on; }
    const PluginStartupInfo& StartupRecord() const { return startup_; }
    void SetMessages(std::vector<std::string> messages) { options_.messages = std::move(messages); }
    void OnMenu(MenuHandler handler) { menuHandler_ = std::move(handler); }
    void OnDialog(DialogHandler handler) { dialogHandler_ = std::move(handler); }
    // Plays the user from a script of answers instead.
    AnswerScript& Script();

  private:
    static const char* HOSTAPI ServeGetMsg(int module, int number);
    static int HOSTAPI ServeMenu(int module, int x, int y, int maxHeight, unsigned flags,
                                 const char* title, const char* bottom, const char* helpTopic,
                                 const int* breakKeys, int* breakCode, const FarMenuItem* items,
                                 int count);
    static int HOSTAPI ServeDialog(int module, int x1, int y1, int x2, int y2,
                                   const char* helpTopic, FarDialogItem* items, int count);
    static int HOSTAPI ServeEditorControl(int command, void* param);

    int EditorControl(int command, void* param);

    bool LoadMessages(const std::string& pluginPath);
    void Note(const Call& call) {
        if (recording_) recorder_.Add(call);
    }

    ActiveHost<Host> active_{this, "one stand-in host at a time"};
    HostOptions options_;
    std::string messageFile_;
    std::string error_;
    std::vector<std::string> problems_;
    AnswerScript script_;
    PluginLibrary library_;
    PluginStartupInfo startup_{};
    std::string rootKey_;
    Recorder recorder_;
    bool recording_ = true;
    Windows windows_{TextUnits::Bytes};
    int redrawDepth_ = 0;
    MenuHandler menuHandler_;
    DialogHandler dialogHandler_;
};

}  // namespace hostsim

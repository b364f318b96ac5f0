// The stand-in host's Unicode personality: loads a plugin of the host's
// Unicode interface by file name, checks it as the host does, fills the
// startup record with its services over the same editor model and screen as
// the 1.x personality, keeps a settings store, and records every call.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ActiveHost.hpp"
#include "Dialogs.hpp"
#include "Editor.hpp"
#include "MacroValues.hpp"
#include "PluginMessages.hpp"
#include "Screen.hpp"
#include "SettingsStore.hpp"
#include "SharedLibrary.hpp"
#include "UnicodeCalls.hpp"
#include "Utf.hpp"
#include "Windows.hpp"

namespace hostsim {

struct UnicodeHostOptions {
    // The host's own version: what AdvControl reports and MinFarVersion is
    // held against.
    unicode::VersionInfo version{3, 0, 0, 6727, unicode::VS_RELEASE};
    // An old host's startup record: 132/264 bytes, without its last two slots.
    bool oldStartupRecord = false;
    std::string language = "English";
    // Texts GetMsg serves, by number, instead of the plugin's message file.
    std::vector<std::string> messages;
    bool useMessages = false;
};

// The plugin's menu entries as its PluginInfo gave them.
struct MenuEntries {
    std::vector<unicode::Uuid> guids;
    std::vector<std::string> strings;
};

struct DescribedPlugin {
    unicode::PluginInfo info{};
    MenuEntries diskMenu, pluginMenu, pluginConfig;
};

// What GetGlobalInfoW gave, its texts copied.
struct PluginIdentity {
    unicode::GlobalInfo info{};
    std::string title, description, author;
};

// What Plugin.Call gives the macro: false, true, or the values of the
// FarMacroCall OpenW returned, copied before its callback was called.
struct MacroAnswer {
    enum class Kind { False, True, Values };
    Kind kind = Kind::False;
    std::vector<MacroValue> values;
    bool callbackCalled = false;
};

// The text of a version: "3.0.0.6727" (Major.Minor.Revision.Build).
std::string VersionText(const unicode::VersionInfo& version);

class UnicodeHost {
  public:
    using MenuHandler = std::function<int(const UnicodeMenuCall&)>;
    // Runs a dialog: may change the items' texts (UTF-8, one per item) and
    // gives the item that closed it, -1 for Esc, or kEnterKey.
    using DialogHandler =
        std::function<int(const UnicodeDialogCall&, std::vector<std::string>& texts)>;

    explicit UnicodeHost(UnicodeHostOptions options = {});
    ~UnicodeHost();
    UnicodeHost(const UnicodeHost&) = delete;
    UnicodeHost& operator=(const UnicodeHost&) = delete;

    // Loads the library, finds its entry points by their exact names and asks
    // for its GlobalInfo as the host does; false, with Error(), if the host
    // would refuse it. The plugin is not started.
    bool Load(const std::string& path);
    bool Loaded() const { return library_.IsOpen(); }
    const std::string& Error() const { return error_; }
    // What the host reported while the plugin ran: a missing message, a
    // dialog without its id, a settings handle left open, a field written
    // that belongs to the host.
    const std::vector<std::string>& Problems() const { return problems_; }
    const PluginIdentity& Identity() const { return identity_; }
    const std::string& MessageFile() const { return messages_.File(); }

    // The entry points, called as the host calls them. Without a loaded
    // plugin they do nothing.
    void Start();
    // The host's own copy, valid until the next call: read in place, it
    // copies no entry's text.
    const DescribedPlugin& Describe();
    void* Open(int openFrom, const unicode::Uuid* guid, intptr_t data);
    // OPEN_EDITOR with the guid of the plugin's menu entry `item`.
    void* OpenFromMenu(int item);
    // Plugin.Call from a macro: OPEN_FROMMACRO with the arguments as an
    // OpenMacroInfo, the all-zero GUID, and the answer read as the host reads it.
    MacroAnswer CallFromMacro(const std::vector<MacroValue>& arguments);
    // ConfigureW with the guid of the configuration entry `item`.
    intptr_t Configure(int item);
    // The event for the current editor window, with its id.
    intptr_t SendEditorEvent(int event, void* param);
    void Exit();

    // The editor windows, their lines in UTF-8; the last opened or activated
    // is current.
    Windows& Editors() { return windows_; }
    Editor& OpenEditor(std::vector<std::string> lines, int width = 80, int height = 25) {
        return windows_.Open(std::move(lines), width, height, "sample.txt");
    }
    Editor& Current() { return windows_.Current(); }
    // Tells the plugin with EE_CLOSE, then forgets the window.
    void CloseEditor(int editorId);

    // A draw of the current window: the auto-delete sweep, then EE_REDRAW.
    void Redraw();
    Screen Render() { return hostsim::Render(Current()); }

    UnicodeRecorder& Record() { return recorder_; }
    // Off, calls are answered but not kept: the recorder allocates.
    void SetRecording(bool on) { recording_ = on; }
    // The services as the plugin got them, for tests that call them directly.
    const unicode::PluginStartupInfo& StartupRecord() const { return startup_; }
    const unicode::Uuid& PluginGuid() const { return identity_.info.Guid; }
    SettingsStore& Settings() { return settings_; }
    void SetMessages(std::vector<std::string> messages);
    void OnMenu(MenuHandler handler) { menuHandler_ = std::move(handler); }
    void OnDialog(DialogHandler handler) { dialogHandler_ = std::move(handler); }
    // As OnDialog, the texts as UTF-16 units, any of them: lone surrogates,
    // zeros. Set, it is asked instead of the other.
    using WideDialogHandler =
        std::function<int(const UnicodeDialogCall&, std::vector<std::u16string>& texts)>;
    void OnWideDialog(WideDialogHandler handler) { wideDialogHandler_ = std::move(handler); }
    // Plays the user from a script of answers instead.
    AnswerScript& Script();
    int OpenDialogs() const { return static_cast<int>(dialogs_.Count()); }
    // As a host that cannot make a dialog (out of memory, say): DialogInit
    // answers INVALID_HANDLE_VALUE.
    void RefuseDialogs(bool refuse) { refuseDialogs_ = refuse; }

  private:
    struct Entries {
        unicode::GetGlobalInfoEntry GetGlobalInfoW = nullptr;
        unicode::SetStartupInfoEntry SetStartupInfoW = nullptr;
        unicode::GetPluginInfoEntry GetPluginInfoW = nullptr;
        unicode::OpenEntry OpenW = nullptr;
        unicode::ProcessEditorEventEntry ProcessEditorEventW = nullptr;
        unicode::ConfigureEntry ConfigureW = nullptr;
        unicode::ExitEntry ExitFARW = nullptr;
    };
    struct Dialog {
        UnicodeDialogCall call;
        std::vector<std::u16string> texts;
        std::vector<std::u16string> masks;
    };

    static const unicode::WideChar* HOSTAPI ServeGetMsg(const unicode::Uuid* pluginId,
                                                        intptr_t number);
    static intptr_t HOSTAPI ServeMenu(const unicode::Uuid* pluginId, const unicode::Uuid* id,
                                      intptr_t x, intptr_t y, intptr_t maxHeight,
                                      std::uint64_t flags, const unicode::WideChar* title,
                                      const unicode::WideChar* bottom,
                                      const unicode::WideChar* helpTopic,
                                      const unicode::FarKey* breakKeys, intptr_t* breakCode,
                                      const unicode::FarMenuItem* items, size_t count);
    static void* HOSTAPI ServeDialogInit(const unicode::Uuid* pluginId, const unicode::Uuid* id,
                                         intptr_t x1, intptr_t y1, intptr_t x2, intptr_t y2,
                                         const unicode::WideChar* helpTopic,
                                         const unicode::FarDialogItem* items, size_t count,
                                         intptr_t reserved, std::uint64_t flags,
                                         unicode::DialogProc proc, void* param);
    static intptr_t HOSTAPI ServeDialogRun(void* dialog);
    static void HOSTAPI ServeDialogFree(void* dialog);
    static intptr_t HOSTAPI ServeSendDlgMessage(void* dialog, intptr_t message, intptr_t param1,
                                                void* param2);
    static intptr_t HOSTAPI ServeEditorControl(intptr_t editorId, int command, intptr_t param1,
                                               void* param2);
    static intptr_t HOSTAPI ServeAdvControl(const unicode::Uuid* pluginId, int command,
                                            intptr_t param1, void* param2);
    static intptr_t HOSTAPI ServeSettingsControl(void* handle, int command, intptr_t param1,
                                                 void* param2);

    bool Refuse(const std::string& why);
    bool CheckIdentity();
    void LoadMessages(const std::string& path);
    void AfterEntry(const char* entry);
    intptr_t EditorControl(UnicodeCall& call, int command, void* param);
    intptr_t SettingsControl(UnicodeCall& call, void* handle, int command, void* param);
    intptr_t DialogMessage(UnicodeCall& call, Dialog& dialog, intptr_t message, intptr_t param1,
                           void* param2);
    int RunDialog(Dialog& dialog);
    void Note(const UnicodeCall& call) {
        if (recording_) recorder_.Add(call);
    }
    void Problem(std::string what) { problems_.push_back(std::move(what)); }

    ActiveHost<UnicodeHost> active_{this, "one Unicode stand-in host at a time"};
    UnicodeHostOptions options_;
    SharedLibrary library_;
    Entries entries_;
    std::string error_;
    std::vector<std::string> problems_;
    PluginIdentity identity_;
    std::u16string moduleName_;
    PluginMessages<std::u16string> messages_{&ToUtf16};
    unicode::PluginStartupInfo startup_{};
    DescribedPlugin described_;
    bool started_ = false;
    AnswerScript script_;
    UnicodeRecorder recorder_;
    bool recording_ = true;
    bool refuseDialogs_ = false;
    Windows windows_{TextUnits::Utf16};
    int redrawDepth_ = 0;
    SettingsStore settings_;
    OpenDialogList<Dialog> dialogs_;
    MenuHandler menuHandler_;
    DialogHandler dialogHandler_;
    WideDialogHandler wideDialogHandler_;
};

}  // namespace hostsim

// The stand-in host's far2l personality: loads a plugin of far2l's 2.x
// interface (a shared object) by file name, checks its version as far2l
// does, fills the 2-byte packed startup record with its services over the
// same editor model and screen as the other personalities, and records every
// call. Ranges persist until removed, as in the 1.x host. Other plugins may
// be loaded beside it, called in far2l's order.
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
#include "Far2lCalls.hpp"
#include "PluginMessages.hpp"
#include "Screen.hpp"
#include "SharedLibrary.hpp"
#include "Windows.hpp"

namespace hostsim {

struct Far2lHostOptions {
    // The host's own version: what ACTL_GETFARVERSION reports and
    // GetMinFarVersionW is held against.
    int major = 2;
    int minor = 8;
    // The startup record's StructSize; a test passes a shorter record.
    int startupSize = sizeof(far2l::PluginStartupInfo);
    std::string language = "English";
    std::string rootKey = "Software/Far2/Plugins";
    // ECTL_GETSTRING's answer in a buffer of exactly the line's length, so
    // that a read past StringLength is a read past the buffer; off, the
    // buffer only grows, and a redraw's allocations are the plugin's alone.
    bool exactLineBuffer = true;
    // Texts GetMsg serves, by number, instead of the plugin's message file.
    std::vector<std::string> messages;
    bool useMessages = false;
    // The plugin is Apple's code: on arm64 Apple packs a call's stack
    // arguments to their own sizes, so DialogInit, the one service where
    // that moves an argument, gets an entry that reads them so. Load() gives
    // an arm64 Mach-O image that entry by itself; a test sets this for another.
    bool appleCaller = false;
};

// What GetPluginInfoW gave, its texts copied.
struct Far2lDescribed {
    far2l::PluginInfo info{};
    std::vector<std::string> diskMenu, pluginMenu, pluginConfig;
};

// far2l keeps a range's color as a 64-bit attribute: the 16-color attribute
// and the terminal layer's flags in the low 16 bits, then the 24-bit
// foreground (red in its lowest byte) from bit 16, the background from bit 40.
constexpr std::uint64_t kForegroundTrueColor = 0x100;
constexpr std::uint64_t kBackgroundTrueColor = 0x200;
constexpr int kForegroundShift = 16;
constexpr int kBackgroundShift = 40;
std::uint64_t Far2lAttributes(int attribute, std::uint32_t foreRgb, bool foreUsed,
                              std::uint32_t backRgb, bool backUsed);
// A range as far2l holds it, for ranges other plugins left.
ColorRange Far2lRange(int start, int end, std::uint64_t attributes, bool tab1 = false);

// callplugin's Param as far2l's macro language hands it on: none (Item 0),
// a number (the macro value's integer, all 64 bits), or a string of any
// 32-bit units, which the host ends with a zero; a null string for a test.
struct CallPluginParam {
    enum class Kind { None, Number, String, NullString };
    Kind kind = Kind::None;
    std::int64_t number = 0;
    std::u32string text;
    static CallPluginParam Number(std::int64_t number);
    static CallPluginParam Text(std::u32string text);
    static CallPluginParam Utf8(const std::string& text);
    static CallPluginParam Null();
};
std::string DescribeParam(const CallPluginParam& param);

class Far2lHost {
  public:
    using MenuHandler = std::function<int(const Far2lMenuCall&)>;
    // Runs a dialog: may change the items' texts (UTF-8, one per item) and
    // gives the item that closed it, -1 for Esc, or kEnterKey.
    using DialogHandler =
        std::function<int(const Far2lDialogCall&, std::vector<std::string>& texts)>;
    // As DialogHandler, the texts as any 32-bit values: invalid code points,
    // zeros. Set, it is asked instead of the other.
    using WideDialogHandler =
        std::function<int(const Far2lDialogCall&, std::vector<std::u32string>& texts)>;

    explicit Far2lHost(Far2lHostOptions options = {});
    ~Far2lHost();
    Far2lHost(const Far2lHost&) = delete;
    Far2lHost& operator=(const Far2lHost&) = delete;

    // Opens the shared object as far2l does (dlopen, lazy binding, local
    // symbols; a macOS bundle mapped by the stand-in host, as dyld maps it),
    // finds its entry points by their plain names and asks for its minimum
    // version; false, with Error(), if the host would refuse it. The plugin
    // is not started.
    bool Load(const std::string& path);
    bool Loaded() const { return library_.IsOpen(); }
    // The loaded plugin's library: its other exports, for a test's probe.
    const SharedLibrary& Library() const { return library_; }
    // Another plugin beside the loaded one, as far2l loads every plugin it
    // finds (a syntax highlighter, say): started, told of every editor event
    // and stopped along with the loaded one, all of them in the order of
    // their file names without letter case, as far2l sorts them. It reaches
    // the editor; a service by module number serves the loaded plugin only.
    // False, with Error(), when it is no far2l plugin.
    bool LoadNeighbour(const std::string& path);
    const std::string& Error() const { return error_; }
    // What the host noticed while the plugin ran: a missing message, a
    // dialog left open, another plugin's module number.
    const std::vector<std::string>& Problems() const { return problems_; }
    const std::string& MessageFile() const { return messages_.File(); }
    // What GetMinFarVersionW answered; -1 when the plugin has none.
    long long MinVersion() const { return minVersion_; }
    far2l::INT_PTR ModuleNumber() const { return reinterpret_cast<far2l::INT_PTR>(this); }

    // The entry points, called as the host calls them. Without a loaded
    // plugin they do nothing.
    void Start();
    // The host's own copy, valid until the next call.
    const Far2lDescribed& Describe();
    far2l::HANDLE Open(int openFrom, far2l::INT_PTR item);
    // OPEN_EDITOR with the index of the plugin's menu string.
    far2l::HANDLE OpenFromMenu(int item) { return Open(far2l::OPEN_EDITOR, item); }
    int Configure(int item);
    // callplugin(SysID[, Param]) from a macro of `area` (a MACROAREA_*): the
    // plugin found by the SysID cached from its last Describe, 0 and
    // 0xFFFFFFFF never; OpenPluginW gets OPEN_FROMMACRO, OPEN_FROMMACROSTRING
    // for a string (the host's copy, valid during the call), and the area in
    // the low bits. The macro's result: false when no plugin was called, else
    // true, whatever the plugin did. A handle other than INVALID_HANDLE_VALUE
    // is a problem: far2l would open it as a panel.
    bool CallPlugin(std::uint32_t sysId, const CallPluginParam& param,
                    int area = far2l::MACROAREA_EDITOR);
    int SendEditorEvent(int event, void* param);
    void Exit();

    // The editor windows, their lines in UTF-8; the last opened or activated
    // is current.
    Windows& Editors() { return windows_; }
    Editor& OpenEditor(std::vector<std::string> lines, int width = 80, int height = 25) {
        return windows_.Open(std::move(lines), width, height, "sample.txt");
    }
    // As the host opens a file: EE_READ, the first EE_REDRAW, EE_GOTFOCUS.
    Editor& ShowFile(std::vector<std::string> lines, int width = 80, int height = 25);
    // A dialog's memo editor: current, for the plugin's every editor call,
    // until it is closed.
    Editor& OpenMemoEditor(std::vector<std::string> lines, int width = 40, int height = 5);
    bool MemoOpen() const { return memo_ != nullptr; }
    void CloseMemoEditor();
    // The memo editor while one is open, else the current window.
    Editor& Current();
    // Tells the plugin with EE_CLOSE, its Param the window's id, then forgets it.
    void CloseEditor(int editorId);

    // A draw of the current editor: EE_REDRAW with EEREDRAW_ALL, _CHANGE or
    // _LINE, as the host sends it before drawing the lines.
    void Redraw(int kind = far2l::EEREDRAW_ALL);
    Screen Render() { return hostsim::Render(Current()); }

    Far2lRecorder& Record() { return recorder_; }
    // Off, calls are answered but not kept: the recorder allocates.
    void SetRecording(bool on) { recording_ = on; }
    // The services as the plugin got them, for tests that call them directly.
    const far2l::PluginStartupInfo& StartupRecord() const { return startup_; }
    void SetMessages(std::vector<std::string> messages);
    void OnMenu(MenuHandler handler) { menuHandler_ = std::move(handler); }
    void OnDialog(DialogHandler handler) { dialogHandler_ = std::move(handler); }
    void OnWideDialog(WideDialogHandler handler) { wideDialogHandler_ = std::move(handler); }
    // Plays the user from a script of answers instead.
    AnswerScript& Script();
    int OpenDialogs() const { return static_cast<int>(dialogs_.Count()); }
    // As a host that cannot make a dialog (out of memory, say): DialogInit
    // answers INVALID_HANDLE_VALUE.
    void RefuseDialogs(bool refuse) { refuseDialogs_ = refuse; }

  private:
    struct Entries {
        far2l::SetStartupInfoEntry SetStartupInfoW = nullptr;
        far2l::GetPluginInfoEntry GetPluginInfoW = nullptr;
        far2l::OpenPluginEntry OpenPluginW = nullptr;
        far2l::ProcessEditorEventEntry ProcessEditorEventW = nullptr;
        far2l::ConfigureEntry ConfigureW = nullptr;
        far2l::ExitFarEntry ExitFARW = nullptr;
        far2l::GetMinFarVersionEntry GetMinFarVersionW = nullptr;
    };
    struct Neighbour {
        SharedLibrary library;
        std::string sortName;  // the file name in lower case
        std::wstring moduleName;
        far2l::PluginStartupInfo startup{};
        far2l::SetStartupInfoEntry SetStartupInfoW = nullptr;
        far2l::ProcessEditorEventEntry ProcessEditorEventW = nullptr;
        far2l::ExitFarEntry ExitFARW = nullptr;
    };
    struct Dialog {
        Far2lDialogCall call;
        std::vector<std::u32string> texts;
        std::vector<std::u32string> masks;
        std::vector<std::wstring> served;  // what DM_GETCONSTTEXTPTR handed out
    };

    static const wchar_t* ServeGetMsg(far2l::INT_PTR module, int number);
    static int ServeMenu(far2l::INT_PTR module, int x, int y, int maxHeight, far2l::DWORD flags,
                         const wchar_t* title, const wchar_t* bottom, const wchar_t* helpTopic,
                         const int* breakKeys, int* breakCode, const far2l::FarMenuItem* items,
                         int count);
    static far2l::HANDLE ServeDialogInit(far2l::INT_PTR module, int x1, int y1, int x2, int y2,
                                         const wchar_t* helpTopic, far2l::FarDialogItem* items,
                                         unsigned count, far2l::DWORD reserved, far2l::DWORD flags,
                                         far2l::FARWINDOWPROC proc, far2l::LONG_PTR param);
#if defined(__aarch64__)
    static far2l::HANDLE ServeAppleDialogInit(far2l::INT_PTR module, int x1, int y1, int x2, int y2,
                                              const wchar_t* helpTopic, far2l::FarDialogItem* items,
                                              unsigned count, std::uint64_t packed,
                                              far2l::FARWINDOWPROC proc, far2l::LONG_PTR param);
#endif
    // DialogInit's entry for a plugin of Apple's code or of the platform's
    // (AppleCallers.cpp).
    static far2l::FARAPIDIALOGINIT DialogInitFor(bool appleCaller);
    static int ServeDialogRun(far2l::HANDLE dialog);
    static void ServeDialogFree(far2l::HANDLE dialog);
    static far2l::LONG_PTR ServeSendDlgMessage(far2l::HANDLE dialog, int message, int param1,
                                               far2l::LONG_PTR param2);
    static int ServeEditorControl(int command, void* param);
    static far2l::INT_PTR ServeAdvControl(far2l::INT_PTR module, int command, void* param1,
                                          void* param2);

    bool Refuse(const std::string& why);
    // Calls `ours` for the loaded plugin and `other` for each neighbour, in
    // far2l's order.
    template <typename Ours, typename Other>
    void InNameOrder(Ours ours, Other other);
    void LoadMessages(const std::string& path);
    void CheckModule(far2l::INT_PTR module, const char* service);
    void AfterEntry(const char* entry);
    int EditorControl(Far2lCall& call, Editor& editor, int command, void* param);
    int RunDialog(Dialog& dialog);
    Editor* CurrentOrNull();
    void Note(const Far2lCall& call) {
        if (recording_) recorder_.Add(call);
    }
    void Problem(std::string what) { problems_.push_back(std::move(what)); }

    ActiveHost<Far2lHost> active_{this, "one far2l stand-in host at a time"};
    Far2lHostOptions options_;
    SharedLibrary library_;
    Entries entries_;
    std::string error_;
    std::vector<std::string> problems_;
    long long minVersion_ = -1;
    std::wstring moduleName_;
    std::string sortName_;
    std::vector<std::unique_ptr<Neighbour>> neighbours_;  // in name order
    std::wstring rootKey_;
    PluginMessages<std::wstring> messages_;
    far2l::PluginStartupInfo startup_{};
    std::vector<unsigned char> standardFunctions_;
    Far2lDescribed described_;
    bool started_ = false;
    AnswerScript script_;
    Far2lRecorder recorder_;
    bool recording_ = true;
    bool refuseDialogs_ = false;
    Windows windows_{TextUnits::Utf32};
    std::unique_ptr<Editor> memo_;
    // ECTL_GETSTRING's answer: exactly the line's length, no terminator, so
    // a plugin that reads past StringLength reads past the buffer.
    std::unique_ptr<wchar_t[]> lineBuffer_;
    std::size_t lineCapacity_ = 0;
    int redrawDepth_ = 0;
    OpenDialogList<Dialog> dialogs_;
    MenuHandler menuHandler_;
    DialogHandler dialogHandler_;
    WideDialogHandler wideDialogHandler_;
};

}  // namespace hostsim

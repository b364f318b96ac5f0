/*
 * Loads a plugin library, calls its exported entries as the host would and answers the service
 * calls it makes in return. Load finds the entries, checks the plugin's identity and fills the
 * startup record; Start hands that record over, and the entries after it do nothing until then or
 * once Exit has run. The Serve functions are static, so they reach their object through
 * ActiveHost, work on its messages, dialogs, settings and editor windows, and note the call with
 * its result. Breaches of the host's rules are mostly gathered as problems while the run goes on.
 */
#include "UnicodeHost.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "EditorState.hpp"
#include "MessageFile.hpp"
#include "PluginLibrary.hpp"
#include "Utf.hpp"

namespace hostsim {

namespace {

// Static storage, because the plugin gets these addresses and may read them after the service call
// has returned.
const unicode::WideChar kEmptyText[] = u"";
const unicode::WideChar kEol[] = u"\n";
// The host checks no record bigger than this.
constexpr std::size_t kLargestRecord = 65536;
// The host's own field, which a plugin must never write.
void* const kHostInstance = reinterpret_cast<void*>(static_cast<intptr_t>(0x1D57A9CE));
constexpr uint64_t kDifDisable = 0x80000000u;

bool IsZero(const unicode::Uuid& guid) { return unicode::SameUuid(guid, unicode::Uuid{}); }

bool Empty(const unicode::WideChar* text) { return text == nullptr || text[0] == 0; }

// Major, Minor, Build, then Revision: the current host's order.
bool Older(const unicode::VersionInfo& have, const unicode::VersionInfo& need) {
    // Build weighs more than Revision: build 5000 revision 9 is older than build 5001 revision 0.
    // Equal versions are not older, so a plugin that needs exactly this version loads.
    const uint32_t a[] = {have.Major, have.Minor, have.Build, have.Revision};
    const uint32_t b[] = {need.Major, need.Minor, need.Build, need.Revision};
    return std::lexicographical_compare(std::begin(a), std::end(a), std::begin(b), std::end(b));
}

bool SizeFits(size_t structSize, size_t least) {
    return structSize >= least && structSize <= kLargestRecord;
}

int ClampToInt(intptr_t value) {
    // Clamped instead of cast, so a 64-bit value out of range cannot wrap into a plausible one:
    // 4294967296 becomes INT_MAX, not 0.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

MenuEntries EntriesOf(const unicode::PluginMenuItem& item) {
    MenuEntries entries;
    // Both lists get Count entries even when the plugin left an array null, so an index into one
    // fits the other. A missing GUID is all zeros, a missing string empty.
    for (size_t i = 0; i < item.Count; ++i) {
        entries.guids.push_back(item.Guids != nullptr ? item.Guids[i] : unicode::Uuid{});
        entries.strings.push_back(item.Strings != nullptr ? ToUtf8(item.Strings[i]) : "");
    }
    return entries;
}

// True for an empty text as well, since there is no character other than a space to find.
bool AllBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A call as recorded, with the plugin's id where it gave one.
UnicodeCall CallFor(Service service, const unicode::Uuid* pluginId) {
    UnicodeCall call;
    call.service = service;
    call.hasPluginId = pluginId != nullptr;
    if (pluginId != nullptr) call.pluginId = *pluginId;
    return call;
}

// A text that may be absent, noted as such.
std::string Copied(const unicode::WideChar* text, bool& present) {
    present = text != nullptr;
    return ToUtf8(text);
}

void CopyId(const unicode::Uuid* id, bool& present, unicode::Uuid& copy) {
    // With a null id the copy keeps what it held, so callers pass a zeroed record and look at
    // `present` first.
    present = id != nullptr;
    if (id != nullptr) copy = *id;
}

}  // namespace

std::string VersionText(const unicode::VersionInfo& version) {
    // Printed with Revision before Build, unlike the order Older compares in: Major 3, Minor 0,
    // Revision 0, Build 5000 reads "3.0.0.5000".
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
           std::to_string(version.Revision) + "." + std::to_string(version.Build);
}

UnicodeHost::UnicodeHost(UnicodeHostOptions options) : options_(std::move(options)) {
    if (options_.useMessages) SetMessages(options_.messages);
}

// Closed in the body, while the members are still alive; they are destroyed after it.
UnicodeHost::~UnicodeHost() { library_.Close(); }

void UnicodeHost::SetMessages(std::vector<std::string> messages) { messages_.Use(messages); }

bool UnicodeHost::Refuse(const std::string& why) {
    // Stored before the library is closed, since `why` may be the library's own error text. The
    // entries are cleared because their addresses mean nothing once the library is gone.
    error_ = why;
    library_.Close();
    entries_ = Entries{};
    return false;
}

bool UnicodeHost::Load(const std::string& path) {
    // A new load takes the host back to the state before Start, even if the load then fails.
    started_ = false;
    if (!library_.Open(path)) return Refuse(library_.Error());
    // An entry that is not found is kept as null. Describe, Open, Configure, SendEditorEvent and
    // Exit test for that, so a plugin may leave those entries out.
    auto find = [this](const char* name) { return library_.Find(name); };
    entries_.GetGlobalInfoW = reinterpret_cast<unicode::GetGlobalInfoEntry>(find("GetGlobalInfoW"));
    entries_.SetStartupInfoW =
        reinterpret_cast<unicode::SetStartupInfoEntry>(find("SetStartupInfoW"));
    entries_.GetPluginInfoW = reinterpret_cast<unicode::GetPluginInfoEntry>(find("GetPluginInfoW"));
    entries_.OpenW = reinterpret_cast<unicode::OpenEntry>(find("OpenW"));
    entries_.ProcessEditorEventW =
        reinterpret_cast<unicode::ProcessEditorEventEntry>(find("ProcessEditorEventW"));
    entries_.ConfigureW = reinterpret_cast<unicode::ConfigureEntry>(find("ConfigureW"));
    entries_.ExitFARW = reinterpret_cast<unicode::ExitEntry>(find("ExitFARW"));

    // Sorted out before CheckIdentity, which calls GetGlobalInfoW without testing the pointer.
    const PluginInterface kind = InterfaceOf(library_);
    if (kind == PluginInterface::None) {
        return Refuse(path +
                      ": no plugin interface: exports neither GetGlobalInfoW nor SetStartupInfo");
    }
    if (kind == PluginInterface::Ansi) {
        return Refuse(path + ": a 1.x plugin: no GetGlobalInfoW");
    }
    if (kind == PluginInterface::Far2l) return Refuse(path + ": a far2l plugin: no GetGlobalInfoW");
    if (entries_.SetStartupInfoW == nullptr) return Refuse(path + ": lacks SetStartupInfoW");
    // CheckIdentity has gone through Refuse by then, so a plain false keeps its error text.
    if (!CheckIdentity()) return false;

    // Held in a member because startup_.ModuleName points into it. It must not be changed while
    // the plugin may still read that name.
    moduleName_ = ToUtf16(path);
    LoadMessages(path);
    startup_ = unicode::PluginStartupInfo{};
    // With oldStartupRecord the size ends just before Instance. Start passes this same size on to
    // PassRecord, so it decides how much of the record the plugin is given.
    startup_.StructSize = options_.oldStartupRecord ? offsetof(unicode::PluginStartupInfo, Instance)
                                                    : sizeof startup_;
    startup_.ModuleName = moduleName_.c_str();
    startup_.Menu = &UnicodeHost::ServeMenu;
    startup_.GetMsg = &UnicodeHost::ServeGetMsg;
    startup_.EditorControl = &UnicodeHost::ServeEditorControl;
    startup_.AdvControl = &UnicodeHost::ServeAdvControl;
    startup_.DialogInit = &UnicodeHost::ServeDialogInit;
    startup_.DialogRun = &UnicodeHost::ServeDialogRun;
    startup_.DialogFree = &UnicodeHost::ServeDialogFree;
    startup_.SendDlgMessage = &UnicodeHost::ServeSendDlgMessage;
    startup_.SettingsControl = &UnicodeHost::ServeSettingsControl;
    error_.clear();
    return true;
}

bool UnicodeHost::CheckIdentity() {
    unicode::GlobalInfo info{};  // zero-filled, its size preset, as the host hands it over
    info.StructSize = sizeof info;
    // A known value put in beforehand, so that the comparison after the call shows whether the
    // plugin wrote to the field.
    info.Instance = kHostInstance;
    entries_.GetGlobalInfoW(&info);
    identity_ = PluginIdentity{};
    // Kept before the checks, so a refused plugin's record can still be looked at. Its text
    // pointers are the plugin's own and must not be followed after the library is closed.
    identity_.info = info;
    // Noted as a problem, yet no reason to refuse the plugin, unlike the empty fields tested next.
    if (info.Instance != kHostInstance) Problem("GetGlobalInfoW wrote the host's Instance");
    if (info.StructSize == 0) return Refuse("unicode::GlobalInfo: StructSize is 0");
    if (Empty(info.Title)) return Refuse("unicode::GlobalInfo: no Title");
    if (Empty(info.Description)) return Refuse("unicode::GlobalInfo: no Description");
    if (Empty(info.Author)) return Refuse("unicode::GlobalInfo: no Author");
    if (IsZero(info.Guid)) return Refuse("unicode::GlobalInfo: the Guid is all zeros");
    // Turned into the host's own strings while the library is open: the version refusal below
    // needs the title, and Refuse closes the library.
    identity_.title = ToUtf8(info.Title);
    identity_.description = ToUtf8(info.Description);
    identity_.author = ToUtf8(info.Author);
    if (Older(options_.version, info.MinFarVersion)) {
        // The host's error box, and the plugin stays unloaded.
        return Refuse("This plugin requires a more recent version of the host\n" + identity_.title +
                      "\nRequired version is " + VersionText(info.MinFarVersion) +
                      "\ncurrent version is " + VersionText(options_.version));
    }
    return true;
}

void UnicodeHost::LoadMessages(const std::string& path) {
    std::string problem = messages_.Load(path, options_.language, FileDialect::Unicode);
    // A message file that cannot be used does not stop the load; the problem is noted and GetMsg
    // answers from whatever messages there are.
    if (!problem.empty()) Problem(std::move(problem));
}

void UnicodeHost::AfterEntry(const char* entry) {
    // An entry should leave nothing open behind it. The counts are of what is open now, so one
    // forgotten handle is reported again after each later entry until it is freed.
    if (settings_.OpenHandles() > 0) {
        Problem(std::string("a settings handle is still open after ") + entry);
    }
    if (dialogs_.Count() > 0) Problem(std::string("a dialog is still open after ") + entry);
}

AnswerScript& UnicodeHost::Script() {
    // Both handlers are installed anew at each call, replacing others set before. They read
    // script_ when a menu or dialog appears, so answers added through the returned reference
    // afterwards still count.
    menuHandler_ = [this](const UnicodeMenuCall&) { return script_.AnswerMenu(); };
    dialogHandler_ = [this](const UnicodeDialogCall& call, std::vector<std::string>& texts) {
        return TypeAnswer(script_.NextDialog(), call, texts, unicode::DI_FIXEDIT, unicode::DI_EDIT);
    };
    return script_;
}

void UnicodeHost::Start() {
    if (!Loaded()) return;
    // The host's record is a local that dies when SetStartupInfoW returns:
    // a plugin that keeps its address reads freed memory.
    PassRecord(startup_, startup_.StructSize, entries_.SetStartupInfoW);
    // Set after the entry has returned: a redraw the plugin asks for inside SetStartupInfoW sends
    // it no event, as SendEditorEvent still sees a plugin not started.
    started_ = true;
    AfterEntry("SetStartupInfoW");
}

const DescribedPlugin& UnicodeHost::Describe() {
    // Emptied first, so a plugin that is not started or has no GetPluginInfoW yields an empty
    // description and not the previous one.
    described_ = DescribedPlugin{};
    if (!started_ || entries_.GetPluginInfoW == nullptr) return described_;
    unicode::PluginInfo info{};
    info.StructSize = sizeof info;
    info.Instance = kHostInstance;
    entries_.GetPluginInfoW(&info);
    if (info.Instance != kHostInstance) Problem("GetPluginInfoW wrote the host's Instance");
    // The raw record still points into the plugin's memory; the three EntriesOf lists below are
    // copies that stay good without it.
    described_.info = info;
    described_.diskMenu = EntriesOf(info.DiskMenu);
    described_.pluginMenu = EntriesOf(info.PluginMenu);
    described_.pluginConfig = EntriesOf(info.PluginConfig);
    AfterEntry("GetPluginInfoW");
    return described_;
}

void* UnicodeHost::Open(int openFrom, const unicode::Uuid* guid, intptr_t data) {
    // Null is also what a plugin may answer itself, so the caller cannot tell a missing OpenW from
    // a plugin that declined.
    if (!started_ || entries_.OpenW == nullptr) return nullptr;
    unicode::OpenInfo info{};
    info.StructSize = sizeof info;
    info.OpenFrom = openFrom;
    info.Guid = guid;
    info.Data = data;
    info.Instance = kHostInstance;
    void* result = entries_.OpenW(&info);
    AfterEntry("OpenW");
    return result;
}

void* UnicodeHost::OpenFromMenu(int item) {
    // The plugin is asked for its menu afresh, so `item` counts in the menu as it is now, from 0.
    const std::vector<unicode::Uuid>& guids = Describe().pluginMenu.guids;
    if (item < 0 || item >= int(guids.size())) return nullptr;
    // Copied because `guids` refers into described_, which another Describe would empty while
    // OpenW still holds the address.
    const unicode::Uuid guid = guids[item];
    return Open(unicode::OPEN_EDITOR, &guid, 0);
}

MacroAnswer UnicodeHost::CallFromMacro(const std::vector<MacroValue>& arguments) {
    // Owns the memory that info.Values leads to, so it has to live until Open has returned.
    MacroRecords records(arguments);
    unicode::OpenMacroInfo info{};
    info.StructSize = sizeof info;
    info.Count = records.Count();
    info.Values = records.Values();
    // A macro call goes through no menu item, so the GUID handed over is all zeros.
    const unicode::Uuid none{};
    void* result = Open(unicode::OPEN_FROMMACRO, &none, reinterpret_cast<intptr_t>(&info));
    MacroAnswer answer;
    if (result == nullptr) return answer;
    // Tested before the cast below: these two results are plain values, and reading a FarMacroCall
    // through them would touch memory that is not there.
    if (result == reinterpret_cast<void*>(1) || result == HOST_INVALID_HANDLE_VALUE) {
        answer.kind = MacroAnswer::Kind::True;
        return answer;
    }
    // Read after OpenW has returned: the record must outlive it.
    const auto* call = static_cast<const unicode::FarMacroCall*>(result);
    // The mismatch is noted and reading goes on with Count and Values as they stand.
    if (call->StructSize < sizeof *call) Problem("FarMacroCall: StructSize too small");
    if (call->Count > 0 && call->Values == nullptr) Problem("FarMacroCall: values missing");
    answer.kind = MacroAnswer::Kind::Values;
    // The test for null Values is in the loop condition, so a record that claims 3 values but has
    // no array gives an empty list and a problem, not a crash.
    for (size_t i = 0; call->Values != nullptr && i < call->Count; ++i) {
        answer.values.push_back(ReadMacroValue(call->Values[i]));
    }
    // Once the values are copied, the plugin may free them there.
    if (call->Callback != nullptr) {
        // Called even when there are no values, since the plugin may have the record itself to
        // release. `call` must not be read after this line.
        call->Callback(call->CallbackData, call->Values, call->Count);
        answer.callbackCalled = true;
    }
    return answer;
}

intptr_t UnicodeHost::Configure(int item) {
    // A copy of the list, not a reference, because info.Guid points into it while ConfigureW runs.
    // Before Start it is empty and the range test answers 0.
    const std::vector<unicode::Uuid> guids = Describe().pluginConfig.guids;
    if (!started_ || entries_.ConfigureW == nullptr || item < 0 || item >= int(guids.size())) {
        return 0;
    }
    unicode::ConfigureInfo info{};
    info.StructSize = sizeof info;
    info.Guid = &guids[item];
    info.Instance = kHostInstance;
    const intptr_t result = entries_.ConfigureW(&info);
    AfterEntry("ConfigureW");
    return result;
}

intptr_t UnicodeHost::SendEditorEvent(int event, void* param) {
    if (!started_ || entries_.ProcessEditorEventW == nullptr) return 0;
    unicode::ProcessEditorEventInfo info{};
    info.StructSize = sizeof info;
    info.Event = event;
    info.Param = param;
    // The event carries the current editor's id, so a caller who means another window must
    // activate that one first. With no window open the id is -1.
    info.EditorID = windows_.Any() ? windows_.Current().Id() : -1;
    info.Instance = kHostInstance;
    const intptr_t result = entries_.ProcessEditorEventW(&info);
    AfterEntry("ProcessEditorEventW");
    return result;
}

void UnicodeHost::Exit() {
    if (!started_) return;
    // Cleared before the plugin is called, so a redraw requested inside ExitFARW sends no event
    // and a second Exit does nothing. A plugin without ExitFARW counts as ended too.
    started_ = false;
    if (entries_.ExitFARW == nullptr) return;
    unicode::ExitInfo info{};
    info.StructSize = sizeof info;
    info.Instance = kHostInstance;
    entries_.ExitFARW(&info);
    AfterEntry("ExitFARW");
}

void UnicodeHost::CloseEditor(int editorId) {
    // The order matters: SendEditorEvent takes the id from the current window, and the window is
    // closed last so that the plugin can still query it while handling EE_CLOSE.
    windows_.Activate(editorId);
    SendEditorEvent(unicode::EE_CLOSE, nullptr);
    windows_.Close(editorId);
}

void UnicodeHost::Redraw() {
    // A plugin may ask for ECTL_REDRAW while handling EE_REDRAW, which leads back here. The depth
    // limit ends that chain, which would otherwise run until the stack is used up.
    if (redrawDepth_ >= kMaxRedrawDepth || !windows_.Any()) return;
    ++redrawDepth_;
    // Swept before the event, so colours the plugin adds while handling EE_REDRAW are not caught
    // by this sweep.
    windows_.Current().SweepAutoDeleted();
    SendEditorEvent(unicode::EE_REDRAW, nullptr);  // EEREDRAW_ALL
    --redrawDepth_;
}

const unicode::WideChar* HOSTAPI UnicodeHost::ServeGetMsg(const unicode::Uuid* pluginId,
                                                          intptr_t number) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call = CallFor(Service::GetMsg, pluginId);
    // Clamped for the record alone; the lookup below uses the full number.
    call.command = ClampToInt(number);
    const std::vector<std::u16string>& messages = host.messages_.Texts();
    const std::string& file = host.messages_.File();
    // What the plugin gets when its GUID or the number is wrong, so the answer is an empty text
    // and not null.
    const unicode::WideChar* text = kEmptyText;
    if (pluginId == nullptr || !unicode::SameUuid(*pluginId, host.PluginGuid())) {
        host.Problem("GetMsg for another plugin's GUID");
    } else if (number >= 0 && number < intptr_t(messages.size())) {
        // The host's own text, not a copy: the pointer holds until the messages are replaced.
        text = messages[number].c_str();
    } else if (!messages.empty() || !file.empty()) {
        // The host's warning box for a damaged message file.
        host.Problem((file.empty() ? "messages" : file) + ": no message " + std::to_string(number));
    }
    // Only a kept call needs the text; messages may be long, and fuzzing serves many.
    if (host.recording_) call.text = ToUtf8(text);
    host.Note(call);
    return text;
}

intptr_t HOSTAPI UnicodeHost::ServeMenu(const unicode::Uuid* pluginId, const unicode::Uuid* id,
                                        intptr_t x, intptr_t y, intptr_t maxHeight, uint64_t flags,
                                        const unicode::WideChar* title,
                                        const unicode::WideChar* bottom,
                                        const unicode::WideChar* helpTopic,
                                        const unicode::FarKey* breakKeys, intptr_t* breakCode,
                                        const unicode::FarMenuItem* items, size_t count) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call = CallFor(Service::Menu, pluginId);
    UnicodeMenuCall& menu = call.menu;
    CopyId(id, menu.hasId, menu.id);
    menu.x = x;
    menu.y = y;
    menu.maxHeight = maxHeight;
    menu.flags = flags;
    menu.title = Copied(title, menu.hasTitle);
    menu.bottom = Copied(bottom, menu.hasBottom);
    menu.helpTopic = Copied(helpTopic, menu.hasHelpTopic);
    menu.hasBreakKeys = breakKeys != nullptr;
    menu.hasBreakCode = breakCode != nullptr;
    if (items != nullptr) menu.items.reserve(count);
    for (size_t i = 0; items != nullptr && i < count; ++i) {
        // Whether the text was null is kept beside the copy, so a record can tell a missing text
        // from an empty one.
        menu.items.push_back({items[i].Flags, items[i].Text != nullptr, ToUtf8(items[i].Text)});
    }
    // Written before the handler is asked and not changed afterwards: the handler is given the
    // copied menu, not this address, so the plugin sees -1, no break key.
    if (breakCode != nullptr) *breakCode = -1;
    // With no handler set the menu answers -1, as when it is closed without a choice.
    call.result = host.menuHandler_ ? host.menuHandler_(menu) : -1;
    host.Note(call);
    return static_cast<intptr_t>(call.result);
}

void* HOSTAPI UnicodeHost::ServeDialogInit(const unicode::Uuid* pluginId, const unicode::Uuid* id,
                                           intptr_t x1, intptr_t y1, intptr_t x2, intptr_t y2,
                                           const unicode::WideChar* helpTopic,
                                           const unicode::FarDialogItem* items, size_t count,
                                           intptr_t reserved, uint64_t flags,
                                           unicode::DialogProc proc, void*) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call = CallFor(Service::DialogInit, pluginId);
    // Built here in full and moved into dialogs_ when it is accepted. If the call is refused it
    // goes with this function, and the plugin has no handle to it.
    Dialog dialog;
    UnicodeDialogCall& shown = dialog.call;
    CopyId(id, shown.hasId, shown.id);
    shown.x1 = x1;
    shown.y1 = y1;
    shown.x2 = x2;
    shown.y2 = y2;
    shown.helpTopic = Copied(helpTopic, shown.hasHelpTopic);
    shown.flags = flags;
    shown.hasProc = proc != nullptr;
    shown.reserved = reserved;
    if (items != nullptr) {
        shown.items.reserve(count);
        dialog.texts.reserve(count);
        dialog.masks.reserve(count);
    }
    // Texts, masks and items each get one entry per turn, empty if need be, so one index serves
    // all three. DialogMessage relies on this when it tests an item number against the count of
    // texts.
    for (size_t i = 0; items != nullptr && i < count; ++i) {
        UnicodeDialogItem item;
        // A flat copy: the pointers in it are the plugin's. The texts that outlast the call are
        // copied separately below.
        item.record = items[i];
        item.data = Copied(items[i].Data, item.hasData);
        std::u16string mask;
        if ((items[i].Flags & unicode::DIF_MASKEDIT) != 0 && items[i].Mask != nullptr) {
            item.mask = ToUtf8(items[i].Mask);
            item.hasMask = !AllBlank(item.mask);  // an all-blank mask is none
            if (item.hasMask) mask = items[i].Mask;
        }
        std::u16string text = items[i].Data != nullptr ? items[i].Data : u"";
        // The initial text is fitted to its mask before anyone reads it. This line still needs
        // `mask`, which is why it is moved into the list after it.
        dialog.texts.push_back(item.hasMask ? FitToMask(std::move(text), mask) : std::move(text));
        dialog.masks.push_back(std::move(mask));
        shown.items.push_back(std::move(item));
    }
    // Copied for a kept call only: a dialog of long texts costs.
    if (host.recording_) call.dialogCall = shown;
    // The answer for a dialog that is not made: one without an id, without items, or while
    // refuseDialogs_ is set.
    void* handle = HOST_INVALID_HANDLE_VALUE;
    if (id == nullptr) {
        // The real host reads the id through the pointer and crashes.
        host.Problem("DialogInit without a dialog id: the host dereferences it");
        call.nullParam = true;
    } else if (items != nullptr && count > 0 && !host.refuseDialogs_) {
        // The move empties `dialog`, and with it what `shown` refers to, so neither may be read
        // from here on.
        handle = host.dialogs_.Add(std::move(dialog));
    }
    call.dialog = handle;
    call.result = handle == HOST_INVALID_HANDLE_VALUE ? -1 : 1;
    host.Note(call);
    return handle;
}

int UnicodeHost::RunDialog(Dialog& dialog) {
    // Both handler kinds are passed, with the conversions between UTF-16 and UTF-8 that the narrow
    // one needs.
    const int result = AskDialog(
        dialog, wideDialogHandler_, dialogHandler_, unicode::DI_FIXEDIT,
        [](const std::u16string& text) { return ToUtf8(text); },
        [](const std::string& text) { return ToUtf16(text); });
    // Enter names no item by itself, so the rest works out which one it means; other results go
    // back unchanged.
    if (result != kEnterKey) return result;
    const std::vector<UnicodeDialogItem>& items = dialog.call.items;
    // A disabled item is skipped when looking for the default button but accepted when looking for
    // the focus.
    auto is = [&](uint64_t flag) {
        return std::find_if(items.begin(), items.end(), [&](const UnicodeDialogItem& item) {
            return (item.record.Flags & flag) != 0 &&
                   (flag != unicode::DIF_DEFAULTBUTTON || (item.record.Flags & kDifDisable) == 0);
        });
    };
    // With a focused edit line as item 0 and a default button as item 1, Enter gives 1. If that
    // button is disabled the focus decides and gives 0, which is also the answer when neither is
    // found.
    auto chosen = is(unicode::DIF_DEFAULTBUTTON);
    if (chosen == items.end()) chosen = is(unicode::DIF_FOCUS);
    return chosen == items.end() ? 0 : static_cast<int>(chosen - items.begin());
}

intptr_t HOSTAPI UnicodeHost::ServeDialogRun(void* handle) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    // The dialog runs inside this call and is noted after it, so calls recorded while it is up
    // stand before it in the log.
    const UnicodeCall call =
        RunDialogCall<UnicodeCall>(host.dialogs_, handle, host.recording_, host.problems_,
                                   [&](Dialog& dialog) { return host.RunDialog(dialog); });
    host.Note(call);
    return static_cast<intptr_t>(call.result);
}

void HOSTAPI UnicodeHost::ServeDialogFree(void* handle) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    host.Note(FreeDialogCall<UnicodeCall>(host.dialogs_, handle, host.problems_));
}

intptr_t HOSTAPI UnicodeHost::ServeSendDlgMessage(void* handle, intptr_t message, intptr_t param1,
                                                  void* param2) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call;
    call.service = Service::SendDlgMessage;
    call.dialog = handle;
    call.command = ClampToInt(message);
    call.param1 = param1;
    call.nullParam = param2 == nullptr;
    // An unknown handle answers 0, and the call is noted all the same.
    Dialog* dialog = host.dialogs_.Find(handle);
    const intptr_t result =
        dialog == nullptr ? 0 : host.DialogMessage(call, *dialog, message, param1, param2);
    call.result = result;
    host.Note(call);
    return result;
}

intptr_t UnicodeHost::DialogMessage(UnicodeCall& call, Dialog& dialog, intptr_t message,
                                    intptr_t param1, void* param2) {
    // Both messages served here take an item number in param1, so it is tested once before the
    // text is fetched.
    if (param1 < 0 || param1 >= intptr_t(dialog.texts.size())) return 0;
    const std::u16string& text = dialog.texts[param1];
    call.text = ToUtf8(text);
    // Points into the dialog's own text without copying, so it holds until that text changes or
    // the dialog is freed. param2 is not used.
    if (message == unicode::DM_GETCONSTTEXTPTR) return reinterpret_cast<intptr_t>(text.c_str());
    if (message != unicode::DM_GETTEXT) return 0;
    auto* data = static_cast<unicode::FarDialogItemData*>(param2);
    // Without a buffer the answer is the length, not counting the terminator: "abc" gives 3, and
    // the plugin needs room for 4.
    if (data == nullptr || data->PtrData == nullptr) return static_cast<intptr_t>(text.size());
    // Up to PtrLength characters, and the terminator after them.
    const std::size_t copied = std::min<std::size_t>(data->PtrLength, text.size());
    std::copy(text.begin(), text.begin() + copied, data->PtrData);
    // Written past the copied characters, so the buffer must hold PtrLength + 1. With PtrLength 2,
    // "abc" leaves "ab", a zero at index 2 and the answer 2.
    data->PtrData[copied] = 0;
    return static_cast<intptr_t>(copied);
}

intptr_t HOSTAPI UnicodeHost::ServeEditorControl(intptr_t editorId, int command, intptr_t param1,
                                                 void* param2) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call;
    call.service = Service::EditorControl;
    call.command = command;
    call.param1 = param1;
    call.editorId = editorId;
    call.nullParam = param2 == nullptr;
    Editor* editor = editorId == unicode::CURRENT_EDITOR ? host.windows_.CurrentOrNull()
                                                         : host.windows_.Find(editorId);
    if (editor == nullptr) {
        // A call that finds no editor is noted too, with result 0.
        host.Note(call);
        return 0;
    }
    // Handled before the test for a null param2, because a redraw takes no record.
    if (command == unicode::ECTL_REDRAW) {
        // The redraw re-enters the plugin; record the request before what follows.
        call.result = 1;
        host.Note(call);
        // Redraw works on the current window, so the one named by the plugin has to become current
        // first. The answer is 1 even when the depth limit keeps the event from being sent.
        host.windows_.Activate(editor->Id());
        host.Redraw();
        return 1;
    }
    const intptr_t result = param2 == nullptr ? 0 : host.EditorControl(call, command, param2);
    call.result = result;
    host.Note(call);
    return result;
}

intptr_t UnicodeHost::EditorControl(UnicodeCall& call, int command, void* param) {
    // Looks the editor up a second time; ServeEditorControl has found it just before, so neither
    // branch meets a missing one.
    Editor& editor = call.editorId == unicode::CURRENT_EDITOR ? windows_.Current()
                                                              : *windows_.Find(call.editorId);
    // The records read here start with their StructSize, so it can be fetched before the command
    // tells which type `param` has.
    const size_t structSize = *static_cast<const size_t*>(param);
    auto fits = [&](size_t least) {
        // Kept in the call, so a refusal over size can be told from one for another reason, such
        // as a missing line.
        call.tooSmall = !SizeFits(structSize, least);
        return !call.tooSmall;
    };
    switch (command) {
        case unicode::ECTL_GETINFO: {
            // A record that ends before WindowArea is accepted, so plugins built with the shorter
            // form still get the fields they know.
            if (!fits(offsetof(unicode::EditorInfo, WindowArea))) return 0;
            unicode::EditorInfo& info = *static_cast<unicode::EditorInfo*>(param);
            // Only as much as the plugin's record holds.
            unicode::EditorInfo filled{};
            // The plugin's own size is put back in, since the copy below overwrites that field
            // too.
            filled.StructSize = structSize;
            FillEditorState(filled, editor);
            // Row 0 is left out of the text area: with width 80 and height 25 this is columns 0 to
            // 79 and rows 1 to 25.
            filled.WindowArea = {0, 1, editor.Width() - 1, editor.Height()};
            filled.ClientArea = filled.WindowArea;
            // A shorter record gets the leading fields and nothing past its end; in a longer one
            // the bytes after the known fields stay as they were.
            std::memcpy(&info, &filled, std::min(structSize, sizeof filled));
            call.info = filled;
            return 1;
        }
        case unicode::ECTL_GETSTRING: {
            if (!fits(sizeof(unicode::EditorGetString))) return 0;
            auto& string = *static_cast<unicode::EditorGetString*>(param);
            const int line = editor.LineOf(string.StringNumber);
            if (line < 0) return 0;
            const std::u16string& text = editor.WideLine(line);
            // Points into the editor's own line, so it is good as long as that line is not
            // changed.
            string.StringText = text.c_str();
            string.StringLength = static_cast<intptr_t>(text.size());
            string.StringEOL = line + 1 < editor.LineCount() ? kEol : kEmptyText;
            // No selection is reported, whatever the line.
            string.SelStart = -1;
            string.SelEnd = 0;
            call.string = string;
            if (recording_) call.text = editor.Line(line);
            return 1;
        }
        case unicode::ECTL_SETPOSITION: {
            if (!fits(sizeof(unicode::EditorSetPosition))) return 0;
            const auto& position = *static_cast<const unicode::EditorSetPosition*>(param);
            // The record keeps the full values, while the editor takes ints, so each field is
            // clamped on its way there.
            call.position = position;
            ::EditorSetPosition narrow{
                ClampToInt(position.CurLine),   ClampToInt(position.CurPos),
                ClampToInt(position.CurTabPos), ClampToInt(position.TopScreenLine),
                ClampToInt(position.LeftPos),   ClampToInt(position.Overtype)};
            return editor.SetPosition(narrow);
        }
        case unicode::ECTL_ADDCOLOR: {
            if (!fits(sizeof(unicode::EditorColor))) return 0;
            const auto& color = *static_cast<const unicode::EditorColor*>(param);
            call.color = color;
            const int line = editor.LineOf(color.StringNumber);
            if (line < 0) return 0;
            ColorRange range{ClampToInt(color.StartPos), ClampToInt(color.EndPos), 0};
            range.flags = color.Flags;
            range.farColor = color.Color;
            range.owner = color.Owner;
            range.priority = static_cast<uint32_t>(color.Priority);
            // Whether the colour goes at a redraw is passed as an argument of its own, although
            // the bit also stays in range.flags, where ECTL_GETCOLOR reports it.
            editor.AddPriorityRange(line, range, (color.Flags & unicode::ECF_AUTODELETE) != 0);
            return 1;
        }
        case unicode::ECTL_GETCOLOR: {
            if (!fits(sizeof(unicode::EditorColor))) return 0;
            auto& color = *static_cast<unicode::EditorColor*>(param);
            const int line = editor.LineOf(color.StringNumber);
            // ColorItem is the plugin's input, the number of the range on that line. A missing
            // line and a missing range end alike, with 0 and the plugin's record unchanged.
            const ColorRange* range =
                line < 0 ? nullptr : editor.RangeAt(line, ClampToInt(color.ColorItem));
            if (range == nullptr) {
                call.color = color;
                return 0;
            }
            // StringNumber and ColorItem are left as the plugin set them, so it can raise
            // ColorItem and ask again until the answer is 0.
            color.StartPos = range->start;
            color.EndPos = range->end;
            color.Color = range->farColor;
            color.Flags = range->flags;
            color.Owner = range->owner;
            color.Priority = range->priority;
            call.color = color;
            return 1;
        }
        case unicode::ECTL_DELCOLOR: {
            if (!fits(sizeof(unicode::EditorDeleteColor))) return 0;
            const auto& erase = *static_cast<const unicode::EditorDeleteColor*>(param);
            call.deleteColor = erase;
            const int line = editor.LineOf(erase.StringNumber);
            if (line < 0) return 0;
            // The owner goes along, so the request is confined to that owner's ranges. The answer
            // is 1 for an existing line, whether or not a range was there to delete.
            editor.DeleteOwnRanges(line, erase.Owner, erase.StartPos);
            return 1;
        }
        default:
            return 0;
    }
}

intptr_t HOSTAPI UnicodeHost::ServeAdvControl(const unicode::Uuid* pluginId, int command,
                                              intptr_t param1, void* param2) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call = CallFor(Service::AdvControl, pluginId);
    call.command = command;
    call.param1 = param1;
    call.nullParam = param2 == nullptr;
    // The one command answered; others are noted and get 0.
    if (command == unicode::ACTL_GETFARMANAGERVERSION && param2 != nullptr) {
        *static_cast<unicode::VersionInfo*>(param2) = host.options_.version;
        call.version = host.options_.version;
        call.result = 1;
    }
    host.Note(call);
    return static_cast<intptr_t>(call.result);
}

intptr_t HOSTAPI UnicodeHost::ServeSettingsControl(void* handle, int command, intptr_t param1,
                                                   void* param2) {
    UnicodeHost& host = ActiveHost<UnicodeHost>::Get();
    UnicodeCall call;
    call.service = Service::SettingsControl;
    call.command = command;
    call.param1 = param1;
    call.nullParam = param2 == nullptr;
    call.settings.handle = handle;
    const intptr_t result = host.SettingsControl(call, handle, command, param2);
    call.result = result;
    host.Note(call);
    return result;
}

intptr_t UnicodeHost::SettingsControl(UnicodeCall& call, void* handle, int command, void* param) {
    SettingsCall& settings = call.settings;
    // Comes before the test for null because freeing takes no record. A handle that is not open
    // gives 0.
    if (command == unicode::SCTL_FREE) return settings_.Free(handle) ? 1 : 0;
    if (param == nullptr) return 0;
    settings.structSize = *static_cast<const size_t*>(param);
    if (command == unicode::SCTL_CREATE) {
        auto& create = *static_cast<unicode::FarSettingsCreate*>(param);
        settings.guid = create.Guid;
        // Recorded as passed, while the store below gets PSL_ROAMING for values other than
        // PSL_LOCAL.
        settings.location = call.param1;
        call.tooSmall = !SizeFits(create.StructSize, sizeof create);
        // Only a loaded plugin's own GUID opens a store.
        if (call.tooSmall || !unicode::SameUuid(create.Guid, PluginGuid())) return 0;
        void* opened =
            settings_.Create(create.Guid, call.param1 == unicode::PSL_LOCAL ? unicode::PSL_LOCAL
                                                                            : unicode::PSL_ROAMING);
        if (opened == nullptr) return 0;
        create.Handle = opened;
        // Replaces the handle the call came with, so the record of SCTL_CREATE can be matched with
        // later calls on the same store.
        settings.handle = opened;
        return 1;
    }
    // Other commands stop here, before `param` is taken for a FarSettingsItem it may not be.
    if (command != unicode::SCTL_GET && command != unicode::SCTL_SET) return 0;
    auto& item = *static_cast<unicode::FarSettingsItem*>(param);
    call.tooSmall = !SizeFits(item.StructSize, sizeof item);
    settings.root = item.Root;
    settings.hasName = item.Name != nullptr;
    settings.name = ToUtf8(item.Name);
    settings.type = item.Type;
    // Values lie directly under the plugin's key; there are no subkeys, so a Root other than 0 is
    // refused. The fields were recorded above, so the log shows what was asked.
    if (call.tooSmall || item.Root != 0 || item.Name == nullptr) return 0;
    if (command == unicode::SCTL_SET) {
        StoredSetting value;
        value.type = item.Type;
        if (item.Type == unicode::FST_QWORD) {
            value.number = settings.number = item.Number;
        } else if (item.Type == unicode::FST_STRING && item.String != nullptr) {
            value.text = item.String;
            settings.text = ToUtf8(item.String);
        } else if (item.Type == unicode::FST_DATA &&
                   (item.Data.Data != nullptr || item.Data.Size == 0)) {
            // Null is let through with a size of 0, and then the range is empty and an empty value
            // is stored.
            const auto* bytes = static_cast<const uint8_t*>(item.Data.Data);
            value.data.assign(bytes, bytes + item.Data.Size);
            settings.data = value.data;
        } else {
            // An unknown type, a null string, or null data with a size above 0: nothing is stored,
            // and an older value of that name stays.
            return 0;
        }
        return settings_.Set(handle, settings.name, std::move(value)) ? 1 : 0;
    }
    // The type has to match as well as the name: asking for a stored number as a string gives 0,
    // as if it were missing.
    const StoredSetting* value = settings_.Get(handle, settings.name, item.Type);
    if (value == nullptr) return 0;
    if (value->type == unicode::FST_QWORD) {
        item.Number = settings.number = value->number;
    } else if (value->type == unicode::FST_STRING) {
        // A pointer into the copy that Get keeps with the handle, as with the data below. A plugin
        // that needs the value after SCTL_FREE must copy it first.
        item.String = value->text.c_str();
        settings.text = ToUtf8(value->text);
    } else {
        item.Data.Size = value->data.size();
        item.Data.Data = value->data.data();
        settings.data = value->data;
    }
    return 1;
}

}  // namespace hostsim

/*
 * Plays far2l to one plugin under test and to neighbour plugins loaded beside it. Load opens the
 * library and fills a startup record with the static Serve functions; Start hands that record
 * over, and the editor, dialog and exit calls then drive the plugin's entries. While an entry
 * runs, the plugin calls back into the Serve functions, which find the host through ActiveHost,
 * copy the arguments into a Far2lCall, answer, and note the call. Load comes first, then Start;
 * before Start the other entry calls do nothing. The strings and buffers whose addresses the
 * plugin receives live in host members, so changing those members changes what the plugin sees.
 */
#include "Far2lHost.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "EditorState.hpp"
#include "MessageFile.hpp"
#include "PluginLibrary.hpp"
#include "Utf.hpp"

namespace hostsim {

namespace {

const wchar_t kEmptyText[] = L"";
const wchar_t kEol[] = L"\n";
// FarStandardFunctions: the plugin gets a pointer, this one calls none of them.
constexpr std::size_t kStandardFunctionsSize = 628;
// The plain attribute fills the low 16 bits of a range's 64-bit attributes; true colours and their
// used bits are added to it in Far2lAttributes.
constexpr std::uint64_t kLow16 = 0xFFFF;
constexpr std::uint32_t kRgb = 0xFFFFFF;

// One wchar_t holds one code point on Linux, so positions in the wide text equal positions in the
// UTF-32 one.
std::wstring Wide(const std::string& utf8) {
    const std::u32string points = ToUtf32(utf8);
    return std::wstring(points.begin(), points.end());
}

// A null pointer gives an empty string, as it does in Narrow.
std::u32string Points(const wchar_t* text) {
    std::size_t length = 0;
    while (text != nullptr && text[length] != 0) ++length;
    // Sized once: grown a unit at a time, a long message took several allocations.
    std::u32string points(length, U'\0');
    for (std::size_t i = 0; i < length; ++i) points[i] = static_cast<char32_t>(text[i]);
    return points;
}

// ASCII, most of what the plugin passes, without a wide copy between.
std::string Narrow(const wchar_t* text) {
    std::size_t length = 0;
    bool ascii = true;
    for (; text != nullptr && text[length] != 0; ++length) {
        // The loop has already stopped at a zero, so the test above 0 matters where wchar_t is
        // signed: a negative unit must take the ToUtf8 path and not be cut down to a char.
        ascii = ascii && text[length] > 0 && text[length] < 0x80;
    }
    if (!ascii) return ToUtf8(Points(text));
    std::string narrow(length, '\0');
    for (std::size_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(text[i]);
    return narrow;
}

// Null and empty text both come back as "", so present is what keeps them apart in the recorded
// call.
std::string Copied(const wchar_t* text, bool& present) {
    present = text != nullptr;
    return Narrow(text);
}

// A null array or a count of 0 or less gives no strings. A null entry becomes an empty string,
// which keeps the later ones at the plugin's own indexes.
std::vector<std::string> Strings(const wchar_t* const* strings, int count) {
    std::vector<std::string> copied;
    for (int i = 0; strings != nullptr && i < count; ++i) copied.push_back(Narrow(strings[i]));
    return copied;
}

// Empty text counts as blank too.
bool AllBlank(const std::u32string& text) {
    return text.find_first_not_of(U' ') == std::u32string::npos;
}

// Red goes in the low byte: R 0x11, G 0x22, B 0x33 give 0x332211. PartOf takes the bytes apart in
// the same order, so the two must change together.
std::uint32_t RgbOf(const far2l::EditorTrueColorPart& part) {
    return std::uint32_t(part.R) | std::uint32_t(part.G) << 8 | std::uint32_t(part.B) << 16;
}

// Without its used bit a colour comes back all zero, Flags included. That differs from a black
// that was set, whose R, G and B are 0 but whose Flags hold TRUECOLOR_USED.
far2l::EditorTrueColorPart PartOf(std::uint64_t attributes, std::uint64_t used, int shift) {
    far2l::EditorTrueColorPart part{};
    if ((attributes & used) == 0) return part;
    const auto rgb = static_cast<std::uint32_t>(attributes >> shift) & kRgb;
    part.R = static_cast<unsigned char>(rgb & 0xFF);
    part.G = static_cast<unsigned char>(rgb >> 8 & 0xFF);
    part.B = static_cast<unsigned char>(rgb >> 16 & 0xFF);
    part.Flags = far2l::TRUECOLOR_USED;
    return part;
}

// far2l sorts its plugins by file name, letter case aside.
std::string SortName(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. "/x/Abc.so" becomes "abc.so".
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name) c = LowerAscii(c);
    return name;
}

// The line a StringNumber names: -1 the cursor's, -1 back when outside the file.
int LineOf(const Editor& editor, int number) {
    // Only numbers below -1 are refused here; -1 and numbers past the end are left to the editor.
    if (number < -1) return -1;
    return editor.LineOf(number);
}

}  // namespace

// Packs a plain attribute and two optional colours into one value. Bits of attribute above the low
// 16 are dropped: 0x10007 contributes 0x0007. A colour whose used flag is false adds nothing, so
// its leftover RGB cannot make two otherwise equal ranges differ.
std::uint64_t Far2lAttributes(int attribute, std::uint32_t foreRgb, bool foreUsed,
                              std::uint32_t backRgb, bool backUsed) {
    std::uint64_t attributes = static_cast<std::uint64_t>(attribute) & kLow16;
    if (foreUsed) {
        attributes |= kForegroundTrueColor | std::uint64_t(foreRgb & kRgb) << kForegroundShift;
    }
    if (backUsed) {
        attributes |= kBackgroundTrueColor | std::uint64_t(backRgb & kRgb) << kBackgroundShift;
    }
    return attributes;
}

// The int field of the range takes the low 16 bits alone, while attributes keeps all 64. The tab
// flag travels separately because it does not fit in those 16 bits.
ColorRange Far2lRange(int start, int end, std::uint64_t attributes, bool tab1) {
    ColorRange range{start, end, static_cast<int>(attributes & kLow16)};
    range.attributes = attributes;
    range.tab1 = tab1;
    return range;
}

Far2lHost::Far2lHost(Far2lHostOptions options) : options_(std::move(options)), messages_(&Wide) {
    if (options_.useMessages) SetMessages(options_.messages);
}

// This runs before the members are destroyed, so the library is closed while the strings and the
// startup record it was given still exist. ExitFARW is not called from here; call Exit first if
// the plugin is to be told.
Far2lHost::~Far2lHost() { library_.Close(); }

void Far2lHost::SetMessages(std::vector<std::string> messages) { messages_.Use(messages); }

// Gives up on a load. The reason is copied before Close, since it may refer to the library's own
// error text, and the entries are cleared because their addresses mean nothing once the library is
// closed. It returns false so that Load can return its result directly.
bool Far2lHost::Refuse(const std::string& why) {
    error_ = why;
    library_.Close();
    entries_ = Entries{};
    return false;
}

bool Far2lHost::Load(const std::string& path) {
    // Until Start runs again, the entry calls see a host that has not started. A minVersion_ of -1
    // means the plugin was not asked for a version.
    started_ = false;
    minVersion_ = -1;
    if (!library_.Open(path, SharedLibrary::Binding::Lazy)) return Refuse(library_.Error());
    // A plugin may lack some of these exports, so each entry is tested for null before it is
    // called.
    auto find = [this](const char* name) { return library_.Find(name); };
    entries_.SetStartupInfoW =
        reinterpret_cast<far2l::SetStartupInfoEntry>(find("SetStartupInfoW"));
    entries_.GetPluginInfoW = reinterpret_cast<far2l::GetPluginInfoEntry>(find("GetPluginInfoW"));
    entries_.OpenPluginW = reinterpret_cast<far2l::OpenPluginEntry>(find("OpenPluginW"));
    entries_.ProcessEditorEventW =
        reinterpret_cast<far2l::ProcessEditorEventEntry>(find("ProcessEditorEventW"));
    entries_.ConfigureW = reinterpret_cast<far2l::ConfigureEntry>(find("ConfigureW"));
    entries_.ExitFARW = reinterpret_cast<far2l::ExitFarEntry>(find("ExitFARW"));
    entries_.GetMinFarVersionW =
        reinterpret_cast<far2l::GetMinFarVersionEntry>(find("GetMinFarVersionW"));

    // The interface is settled before any of the entries found above is called, so a plugin of
    // another kind is refused without being run through them.
    switch (InterfaceOf(library_)) {
        case PluginInterface::Far2l:
            break;
        case PluginInterface::Unicode:
            return Refuse(path + ": a plugin of the 3.x interface: it exports GetGlobalInfoW");
        case PluginInterface::Ansi:
            return Refuse(path + ": a 1.x plugin: it exports SetStartupInfo");
        case PluginInterface::Both:
            return Refuse(path + ": exports more than one plugin interface");
        default:
            return Refuse(path + ": no far2l plugin: it lacks SetStartupInfoW or OpenPluginW");
    }
    // far2l's own extra, told the path right after the library is opened.
    using ModuleOpenEntry = void (*)(const char*);
    if (auto opened = reinterpret_cast<ModuleOpenEntry>(find("PluginModuleOpen"))) {
        opened(path.c_str());
    }
    if (entries_.GetMinFarVersionW != nullptr) {
        const int need = entries_.GetMinFarVersionW();
        minVersion_ = need;
        // The major number is in the high half and the minor in the low one: 0x00020005 asks for
        // 2.5. A 2.4 host refuses 2.5 and also 3.4, but accepts 3.3, because the majors count only
        // when the minors are equal.
        const int major = (need >> 16) & 0xFFFF, minor = need & 0xFFFF;
        // The host holds the minor number against its own first, as it does.
        if (minor > options_.minor || (minor == options_.minor && major > options_.major)) {
            return Refuse("This plugin requires a higher version of the host\n" + path +
                          "\nRequired version is " + std::to_string(major) + "." +
                          std::to_string(minor) + ".0");
        }
    }

    // The startup record points into these strings, so they are members and are set before the
    // record is filled. Assigning to them later would leave the plugin with stale pointers.
    moduleName_ = Wide(path);
    sortName_ = SortName(path);
    rootKey_ = Wide(options_.rootKey);
    LoadMessages(path);
    // The block is all zero except for its own size at the start. Any function pointer the plugin
    // reads from it is therefore null.
    standardFunctions_.assign(kStandardFunctionsSize, 0);
    const int fsfSize = static_cast<int>(kStandardFunctionsSize);
    std::memcpy(standardFunctions_.data(), &fsfSize, sizeof fsfSize);
    startup_ = far2l::PluginStartupInfo{};
    // The size comes from the options and not from sizeof, so a test can offer the plugin a
    // shorter record; Start takes the number of bytes to pass from this field.
    startup_.StructSize = options_.startupSize;
    startup_.ModuleName = moduleName_.c_str();
    startup_.ModuleNumber = ModuleNumber();
    startup_.RootKey = rootKey_.c_str();
    startup_.Menu = &Far2lHost::ServeMenu;
    startup_.GetMsg = &Far2lHost::ServeGetMsg;
    startup_.EditorControl = &Far2lHost::ServeEditorControl;
    startup_.FSF = standardFunctions_.data();
    startup_.AdvControl = &Far2lHost::ServeAdvControl;
    // A Mach-O plugin's arm64 slice is Apple's code, whoever asks.
    startup_.DialogInit = DialogInitFor(options_.appleCaller || library_.IsAppleArm64());
    startup_.DialogRun = &Far2lHost::ServeDialogRun;
    startup_.DialogFree = &Far2lHost::ServeDialogFree;
    startup_.SendDlgMessage = &Far2lHost::ServeSendDlgMessage;
    // The text of an earlier refusal is cleared only here, after nothing can fail any more.
    error_.clear();
    return true;
}

// Adds a second plugin that shares this host's events and services. Load neighbours before Start:
// only Start gives them their startup record, whereas later events go to whatever is in the list.
// A failure leaves the list as it was and the reason in error_.
bool Far2lHost::LoadNeighbour(const std::string& path) {
    auto neighbour = std::make_unique<Neighbour>();
    SharedLibrary& library = neighbour->library;
    if (!library.Open(path, SharedLibrary::Binding::Lazy)) {
        error_ = library.Error();
        return false;
    }
    if (InterfaceOf(library) != PluginInterface::Far2l) {
        error_ = path + ": no far2l plugin";
        return false;
    }
    neighbour->SetStartupInfoW =
        reinterpret_cast<far2l::SetStartupInfoEntry>(library.Find("SetStartupInfoW"));
    neighbour->ProcessEditorEventW =
        reinterpret_cast<far2l::ProcessEditorEventEntry>(library.Find("ProcessEditorEventW"));
    neighbour->ExitFARW = reinterpret_cast<far2l::ExitFarEntry>(library.Find("ExitFARW"));
    neighbour->sortName = SortName(path);
    neighbour->moduleName = Wide(path);
    // Inserting before the first greater name keeps the list sorted, which InNameOrder relies on.
    // Neighbours of equal name stay in the order they were loaded.
    auto at = std::find_if(neighbours_.begin(), neighbours_.end(),
                           [&](const std::unique_ptr<Neighbour>& other) {
                               return neighbour->sortName < other->sortName;
                           });
    neighbours_.insert(at, std::move(neighbour));
    error_.clear();
    return true;
}

template <typename Ours, typename Other>
void Far2lHost::InNameOrder(Ours ours, Other other) {
    bool oursCalled = false;
    for (const std::unique_ptr<Neighbour>& neighbour : neighbours_) {
        if (!oursCalled && sortName_ < neighbour->sortName) {
            ours();
            oursCalled = true;
        }
        other(*neighbour);
    }
    if (!oursCalled) ours();
}

// A message file that does not load is reported as a problem and does not fail Load.
void Far2lHost::LoadMessages(const std::string& path) {
    std::string problem = messages_.Load(path, options_.language, FileDialect::Far2l);
    if (!problem.empty()) Problem(std::move(problem));
}

// Only reports the mismatch; the service is still carried out and answered.
void Far2lHost::CheckModule(far2l::INT_PTR module, const char* service) {
    if (module != ModuleNumber()) Problem(std::string(service) + " with another module number");
}

// Dialogs have to be freed by the time an entry returns. The neighbours use the same dialog table,
// so one they leave open is reported here as well.
void Far2lHost::AfterEntry(const char* entry) {
    if (dialogs_.Count() > 0) Problem(std::string("a dialog is still open after ") + entry);
}

// Sets both handlers to take their answers from script_, replacing any set before. They capture
// this, so the host must not move or go away while they are in use.
AnswerScript& Far2lHost::Script() {
    menuHandler_ = [this](const Far2lMenuCall&) { return script_.AnswerMenu(); };
    dialogHandler_ = [this](const Far2lDialogCall& call, std::vector<std::string>& texts) {
        return TypeAnswer(script_.NextDialog(), call, texts, far2l::DI_FIXEDIT, far2l::DI_EDIT);
    };
    return script_;
}

void Far2lHost::Start() {
    if (!Loaded() || entries_.SetStartupInfoW == nullptr) return;
    const int size = startup_.StructSize;  // read out: the packed field is not aligned
    // However small StructSize says the record is, the field itself is there to read.
    const std::size_t given = static_cast<std::size_t>(size > 0 ? size : 0);
    // A StructSize of 0 or less still passes sizeof(int) bytes, enough for the plugin to read the
    // field itself.
    InNameOrder(
        [&] { PassRecord(startup_, std::max(given, sizeof(int)), entries_.SetStartupInfoW); },
        [&](Neighbour& neighbour) {
            if (neighbour.SetStartupInfoW == nullptr) return;
            // The same services under a module number of its own.
            neighbour.startup = startup_;
            // Neighbours are given the full record even when the options shorten the tested
            // plugin's.
            neighbour.startup.StructSize = sizeof neighbour.startup;
            neighbour.startup.ModuleName = neighbour.moduleName.c_str();
            // The neighbour's address serves as its number. It stays unique and fixed because the
            // list holds pointers, so inserting another neighbour moves no object. CheckModule
            // compares with the tested plugin's number, so calls made under this one are reported.
            neighbour.startup.ModuleNumber = reinterpret_cast<far2l::INT_PTR>(&neighbour);
            // An ELF library, the platform's own code.
            neighbour.startup.DialogInit = DialogInitFor(false);
            PassRecord(neighbour.startup, sizeof neighbour.startup, neighbour.SetStartupInfoW);
        });
    // Set only after the calls: on a first start, a redraw requested from inside SetStartupInfoW
    // sends no event to a plugin that is still starting.
    started_ = true;
    AfterEntry("SetStartupInfoW");
}

// Clears the old answer first, so a plugin that has not started or lacks the entry yields an empty
// description. The strings are copied, but the pointers inside info are still the plugin's. The
// returned reference shows the newest answer, as the next call overwrites the same member.
const Far2lDescribed& Far2lHost::Describe() {
    described_ = Far2lDescribed{};
    if (!started_ || entries_.GetPluginInfoW == nullptr) return described_;
    far2l::PluginInfo info{};  // zero-filled, StructSize 0, as the host hands it over
    entries_.GetPluginInfoW(&info);
    described_.info = info;
    described_.diskMenu = Strings(info.DiskMenuStrings, info.DiskMenuStringsNumber);
    described_.pluginMenu = Strings(info.PluginMenuStrings, info.PluginMenuStringsNumber);
    described_.pluginConfig = Strings(info.PluginConfigStrings, info.PluginConfigStringsNumber);
    AfterEntry("GetPluginInfoW");
    return described_;
}

// The plugin's handle is handed back unjudged; nullptr also stands for an entry that could not be
// called.
far2l::HANDLE Far2lHost::Open(int openFrom, far2l::INT_PTR item) {
    if (!started_ || entries_.OpenPluginW == nullptr) return nullptr;
    far2l::HANDLE result = entries_.OpenPluginW(openFrom, item);
    AfterEntry("OpenPluginW");
    return result;
}

int Far2lHost::Configure(int item) {
    if (!started_ || entries_.ConfigureW == nullptr) return 0;
    const int result = entries_.ConfigureW(item);
    AfterEntry("ConfigureW");
    return result;
}

// Every neighbour gets the event too, but only the tested plugin's result is returned. It can be
// entered again from inside itself, when a plugin asks for a redraw while handling an event.
int Far2lHost::SendEditorEvent(int event, void* param) {
    if (!started_) return 0;
    int result = 0;
    InNameOrder(
        [&] {
            if (entries_.ProcessEditorEventW != nullptr) {
                result = entries_.ProcessEditorEventW(event, param);
            }
        },
        [&](Neighbour& neighbour) {
            if (neighbour.ProcessEditorEventW != nullptr) {
                neighbour.ProcessEditorEventW(event, param);
            }
        });
    AfterEntry("ProcessEditorEventW");
    return result;
}

void Far2lHost::Exit() {
    if (!started_) return;
    // Cleared before the calls, so a second Exit does nothing and editor events raised from within
    // ExitFARW are not delivered. The library stays open.
    started_ = false;
    InNameOrder(
        [&] {
            if (entries_.ExitFARW != nullptr) entries_.ExitFARW();
        },
        [&](Neighbour& neighbour) {
            if (neighbour.ExitFARW != nullptr) neighbour.ExitFARW();
        });
    AfterEntry("ExitFARW");
}

// Follows the order of a file being opened: read, first drawing, then focus. Before Start the
// editor is opened all the same, but no events go out.
Editor& Far2lHost::ShowFile(std::vector<std::string> lines, int width, int height) {
    Editor& editor = OpenEditor(std::move(lines), width, height);
    // The plugin receives the address of this local, which is good only until the event returns.
    int id = editor.Id();
    SendEditorEvent(far2l::EE_READ, nullptr);
    Redraw(far2l::EEREDRAW_ALL);
    SendEditorEvent(far2l::EE_GOTFOCUS, &id);
    return editor;
}

// The id comes from the same supply as the file editors', so the two kinds do not share one. No
// event is sent here. The reference holds until CloseMemoEditor or the next OpenMemoEditor.
Editor& Far2lHost::OpenMemoEditor(std::vector<std::string> lines, int width, int height) {
    memo_ = std::make_unique<Editor>(windows_.TakeId(), "", std::move(lines), width, height,
                                     TextUnits::Utf32);
    return *memo_;
}

void Far2lHost::CloseMemoEditor() {
    if (!memo_) return;
    int id = memo_->Id();
    // The memo is still the current editor during EE_CLOSE, so the plugin can query it; it is
    // destroyed only afterwards, and the file editor becomes current again.
    SendEditorEvent(far2l::EE_CLOSE, &id);
    memo_.reset();
}

// An open memo editor hides the file editors: the plugin's EditorControl calls act on it until it
// is closed.
Editor* Far2lHost::CurrentOrNull() { return memo_ ? memo_.get() : windows_.CurrentOrNull(); }

// For callers that need an editor to exist; code that can do without one uses CurrentOrNull.
Editor& Far2lHost::Current() {
    Editor* editor = CurrentOrNull();
    if (editor == nullptr) throw std::logic_error("no editor is open");
    return *editor;
}

void Far2lHost::CloseEditor(int editorId) {
    // Made current first so that what the plugin asks during EE_CLOSE concerns the closing file,
    // unless a memo editor is open. The window goes only after the event.
    windows_.Activate(editorId);
    int id = editorId;
    SendEditorEvent(far2l::EE_CLOSE, &id);
    windows_.Close(editorId);
}

void Far2lHost::Redraw(int kind) {
    // A plugin may answer EE_REDRAW with ECTL_REDRAW, which comes back here through
    // ServeEditorControl. The depth limit ends that loop; without it the stack would run out.
    if (redrawDepth_ >= kMaxRedrawDepth || CurrentOrNull() == nullptr) return;
    ++redrawDepth_;
    // The kind itself is passed in the pointer's place, not the address of a kind, so the plugin
    // must not dereference it.
    SendEditorEvent(far2l::EE_REDRAW, reinterpret_cast<void*>(static_cast<intptr_t>(kind)));
    --redrawDepth_;
}

const wchar_t* Far2lHost::ServeGetMsg(far2l::INT_PTR module, int number) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    Far2lCall call;
    call.service = Service::GetMsg;
    call.module = module;
    call.command = number;
    host.CheckModule(module, "GetMsg");
    const std::vector<std::wstring>& messages = host.messages_.Texts();
    const std::string& file = host.messages_.File();
    // Three outcomes: with three messages, numbers 0 to 2 give their text; 3 or -1 give an empty
    // string and a problem; and with no messages loaded at all the answer is null. The pointer
    // leads into the host's own table and lasts only until the messages are replaced.
    const wchar_t* text = nullptr;
    if (number >= 0 && number < int(messages.size())) {
        text = messages[number].c_str();
    } else if (host.messages_.Loaded()) {
        // The host's warning for a message file that lacks the line.
        host.Problem((file.empty() ? "messages" : file) + ": no message " + std::to_string(number));
        text = kEmptyText;
    }
    call.nullParam = text == nullptr;
    // Only a kept call needs the text; fuzzing serves many.
    if (host.recording_) call.text = Narrow(text);
    host.Note(call);
    return text;
}

int Far2lHost::ServeMenu(far2l::INT_PTR module, int x, int y, int maxHeight, far2l::DWORD flags,
                         const wchar_t* title, const wchar_t* bottom, const wchar_t* helpTopic,
                         const int* breakKeys, int* breakCode, const far2l::FarMenuItem* items,
                         int count) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    Far2lCall call;
    call.service = Service::Menu;
    call.module = module;
    host.CheckModule(module, "Menu");
    // A reference into call, so what is filled in below is both what the handler sees and what
    // Note records.
    Far2lMenuCall& menu = call.menu;
    menu.x = x;
    menu.y = y;
    menu.maxHeight = maxHeight;
    menu.flags = flags;
    menu.title = Copied(title, menu.hasTitle);
    menu.bottom = Copied(bottom, menu.hasBottom);
    menu.helpTopic = Copied(helpTopic, menu.hasHelpTopic);
    menu.hasBreakKeys = breakKeys != nullptr;
    menu.hasBreakCode = breakCode != nullptr;
    if (items != nullptr && count > 0) menu.items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; items != nullptr && i < count; ++i) {
        Far2lMenuItem item;
        item.text = Copied(items[i].Text, item.hasText);
        item.selected = items[i].Selected;
        item.checked = items[i].Checked;
        item.separator = items[i].Separator;
        menu.items.push_back(std::move(item));
    }
    // Written before the handler runs and not touched again, so the plugin is told that no break
    // key closed the menu.
    if (breakCode != nullptr) *breakCode = -1;
    const int chosen = host.menuHandler_ ? host.menuHandler_(menu) : -1;
    // Only a real index is passed on: with three items, 0 to 2 stand and 3 becomes -1. Without a
    // handler the menu counts as cancelled.
    call.result = chosen >= 0 && chosen < int(menu.items.size()) ? chosen : -1;
    host.Note(call);
    return static_cast<int>(call.result);
}

far2l::HANDLE Far2lHost::ServeDialogInit(far2l::INT_PTR module, int x1, int y1, int x2, int y2,
                                         const wchar_t* helpTopic, far2l::FarDialogItem* items,
                                         unsigned count, far2l::DWORD reserved, far2l::DWORD flags,
                                         far2l::FARWINDOWPROC proc, far2l::LONG_PTR param) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    Far2lCall call;
    call.service = Service::DialogInit;
    call.module = module;
    host.CheckModule(module, "DialogInit");
    Dialog dialog;
    // Refers into dialog, which is moved into the table further down; anything needed from it must
    // be read before that.
    Far2lDialogCall& shown = dialog.call;
    shown.x1 = x1;
    shown.y1 = y1;
    shown.x2 = x2;
    shown.y2 = y2;
    shown.helpTopic = Copied(helpTopic, shown.hasHelpTopic);
    shown.reserved = reserved;
    shown.flags = flags;
    shown.hasProc = proc != nullptr;
    shown.proc = proc;
    shown.param = param;
    if (items != nullptr) {
        shown.items.reserve(count);
        dialog.texts.reserve(count);
        dialog.masks.reserve(count);
    }
    for (unsigned i = 0; items != nullptr && i < count; ++i) {
        Far2lDialogItem item;
        // The record is copied whole, but its text pointers remain the plugin's. The host works on
        // its own copies, made below.
        item.record = items[i];
        item.data = Copied(items[i].PtrData, item.hasData);
        std::u32string mask;
        // A mask counts only with the DIF_MASKEDIT flag; without the flag the pointer is left
        // unread.
        if ((items[i].Flags & far2l::DIF_MASKEDIT) != 0 && items[i].Mask != nullptr) {
            mask = Points(items[i].Mask);
            item.hasMask = !AllBlank(mask);  // an all-blank mask is none
            item.mask = ToUtf8(mask);
            // From here on an empty mask means "no mask", both for the fitting below and in the
            // dialog's own list.
            if (!item.hasMask) mask.clear();
        }
        std::u32string text = Points(items[i].PtrData);
        // A MaxLen of 0 sets no limit; with 4, a text of ten characters keeps its first four. The
        // cut comes before the mask is applied.
        if (items[i].MaxLen > 0 && text.size() > items[i].MaxLen) text.resize(items[i].MaxLen);
        // The mask is used here before the next line moves it away. Texts, masks and items each
        // gain one entry per turn, so one index fits all three.
        dialog.texts.push_back(mask.empty() ? std::move(text) : FitToMask(std::move(text), mask));
        dialog.masks.push_back(std::move(mask));
        shown.items.push_back(std::move(item));
    }
    // Copied for a kept call only: a dialog of long texts costs.
    if (host.recording_) call.dialogCall = shown;
    far2l::HANDLE handle = FAR2L_INVALID_HANDLE_VALUE;
    if (items != nullptr && count > 0 && !host.refuseDialogs_) {
        // One buffer per item, so that ServeSendDlgMessage can use an index it has checked against
        // texts.
        dialog.served.resize(dialog.texts.size());
        handle = host.dialogs_.Add(std::move(dialog));
    }
    call.dialog = handle;
    // The recorded result only says whether a dialog was made, as 1 or -1; the handle itself is in
    // call.dialog.
    call.result = handle == FAR2L_INVALID_HANDLE_VALUE ? -1 : 1;
    host.Note(call);
    return handle;
}

// Turns the handler's answer into the item index DialogRun returns, or -1 for a cancelled dialog.
int Far2lHost::RunDialog(Dialog& dialog) {
    const int result = AskDialog(
        dialog, wideDialogHandler_, dialogHandler_, far2l::DI_FIXEDIT,
        [](const std::u32string& text) { return ToUtf8(text); },
        [](const std::string& text) { return ToUtf32(text); });
    if (result != kEnterKey) {
        // With five items, 0 to 4 and -1 stand as they are; 5 or -2 become -1.
        return result >= -1 && result < int(dialog.texts.size()) ? result : -1;
    }
    // Enter closes with the default button, else with the focused item.
    const std::vector<Far2lDialogItem>& items = dialog.call.items;
    auto chosen = std::find_if(items.begin(), items.end(), [](const Far2lDialogItem& item) {
        return item.record.DefaultButton != 0;
    });
    if (chosen == items.end()) {
        chosen = std::find_if(items.begin(), items.end(),
                              [](const Far2lDialogItem& item) { return item.record.Focus != 0; });
    }
    // With neither a default button nor a focused item, Enter closes on item 0.
    return chosen == items.end() ? 0 : static_cast<int>(chosen - items.begin());
}

int Far2lHost::ServeDialogRun(far2l::HANDLE handle) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    const Far2lCall call =
        RunDialogCall<Far2lCall>(host.dialogs_, handle, host.recording_, host.problems_,
                                 [&](Dialog& dialog) { return host.RunDialog(dialog); });
    host.Note(call);
    return static_cast<int>(call.result);
}

void Far2lHost::ServeDialogFree(far2l::HANDLE handle) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    host.Note(FreeDialogCall<Far2lCall>(host.dialogs_, handle, host.problems_));
}

// Answers only DM_GETCONSTTEXTPTR with an index in range. Other messages, bad indexes and unknown
// handles get 0, and every call is noted either way.
far2l::LONG_PTR Far2lHost::ServeSendDlgMessage(far2l::HANDLE handle, int message, int param1,
                                               far2l::LONG_PTR param2) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    Far2lCall call;
    call.service = Service::SendDlgMessage;
    call.dialog = handle;
    call.command = message;
    call.param1 = param1;
    call.nullParam = param2 == 0;
    Dialog* dialog = host.dialogs_.Find(handle);
    far2l::LONG_PTR result = 0;
    if (dialog == nullptr) {
        host.Problem("SendDlgMessage with a handle the host never gave");
    } else if (message == far2l::DM_GETCONSTTEXTPTR && param1 >= 0 &&
               param1 < int(dialog->texts.size())) {
        // The host's own zero-ended copy, valid while the dialog lives.
        const std::u32string& text = dialog->texts[param1];
        // Each item has its own buffer, so asking for item 2 leaves the text given out for item 1
        // alone. Asking for item 1 again rewrites its buffer with the current text.
        dialog->served[param1].assign(text.begin(), text.end());
        call.text = ToUtf8(text);
        result = reinterpret_cast<far2l::LONG_PTR>(dialog->served[param1].c_str());
    }
    call.result = result;
    host.Note(call);
    return result;
}

int Far2lHost::ServeEditorControl(int command, void* param) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    Far2lCall call;
    call.service = Service::EditorControl;
    call.command = command;
    call.nullParam = param == nullptr;
    Editor* editor = host.CurrentOrNull();
    // With no editor open the call is still noted, its editorId left at 0.
    if (editor == nullptr) {
        host.Note(call);
        return 0;
    }
    call.editorId = editor->Id();
    call.memo = editor == host.memo_.get();
    // Handled ahead of the null test below, because a redraw needs no record and so succeeds with
    // a null param.
    if (command == far2l::ECTL_REDRAW) {
        // The redraw re-enters the plugin; record the request before what follows.
        call.result = 1;
        host.Note(call);
        host.Redraw(far2l::EEREDRAW_ALL);
        return 1;
    }
    // EditorControl dereferences param in each command it knows, so null must be answered with 0
    // here.
    const int result = param == nullptr ? 0 : host.EditorControl(call, *editor, command, param);
    call.result = result;
    host.Note(call);
    return result;
}

// Carries out one command on the given editor and fills call with the record as answered. The
// param must not be null and must point to the record that belongs to the command, since the casts
// check nothing.
int Far2lHost::EditorControl(Far2lCall& call, Editor& editor, int command, void* param) {
    switch (command) {
        case far2l::ECTL_GETINFO: {
            far2l::EditorInfo info{};
            FillEditorState(info, editor);
            // No block is ever reported as selected; ECTL_GETSTRING agrees by giving -1 for both
            // ends of the selection.
            info.BlockType = 0;
            info.BlockStartLine = 0;
            info.Options = &editor == memo_.get() ? far2l::EOPT_MEMOEDIT : 0;
            info.WindowX = 0;
            info.WindowY = &editor == memo_.get() ? 0 : 1;  // a file's title row above
            *static_cast<far2l::EditorInfo*>(param) = info;
            call.info = info;
            return 1;
        }
        case far2l::ECTL_GETSTRING: {
            auto& string = *static_cast<far2l::EditorGetString*>(param);
            const int line = LineOf(editor, string.StringNumber);
            // The plugin's record is left untouched when the line does not exist.
            if (line < 0) {
                call.string = string;
                return 0;
            }
            const std::u32string& points = editor.Utf32Line(line);
            // One buffer serves every line, so a text is good only until the next ECTL_GETSTRING.
            // Normally it grows at least twofold: with room for 100, a line of 120 gets 200. With
            // exactLineBuffer each call gets a new buffer of just the line's length, so reading
            // past the end leaves the allocation.
            if (options_.exactLineBuffer || points.size() > lineCapacity_) {
                lineCapacity_ = options_.exactLineBuffer
                                    ? points.size()
                                    : std::max(points.size(), 2 * lineCapacity_);
                lineBuffer_ = std::make_unique<wchar_t[]>(lineCapacity_);
            }
            std::copy(points.begin(), points.end(), lineBuffer_.get());
            string.StringText = lineBuffer_.get();
            // The length is the text's only bound: no zero is written after it, and a larger
            // buffer may hold the rest of an earlier line there.
            string.StringLength = static_cast<int>(points.size());
            string.StringEOL = line + 1 < editor.LineCount() ? kEol : kEmptyText;
            string.SelStart = -1;
            string.SelEnd = -1;
            call.string = string;
            if (recording_) call.text = editor.Line(line);
            return 1;
        }
        case far2l::ECTL_SETPOSITION: {
            const auto& p = *static_cast<const far2l::EditorSetPosition*>(param);
            call.position = p;
            return editor.SetPosition(
                {p.CurLine, p.CurPos, p.CurTabPos, p.TopScreenLine, p.LeftPos, p.Overtype});
        }
        case far2l::ECTL_ADDCOLOR:
        case far2l::ECTL_ADDTRUECOLOR: {
            // Starts out zeroed, so for ECTL_ADDCOLOR, which fills Base alone, both true colours
            // have Flags 0 and Far2lAttributes leaves them out.
            far2l::EditorTrueColor color{};
            if (command == far2l::ECTL_ADDTRUECOLOR) {
                color = *static_cast<const far2l::EditorTrueColor*>(param);
            } else {
                color.Base = *static_cast<const far2l::EditorColor*>(param);
            }
            call.color = color;
            const far2l::EditorColor& base = color.Base;
            const int line = LineOf(editor, base.StringNumber);
            if (line < 0) return 0;
            // Either call removes instead only when the whole Color is 0:
            // ECF_TAB1 alone adds a range of attribute 0.
            if (base.Color == 0) {
                // Only the start position selects what is removed; EndPos is not looked at. The
                // editor's own answer is returned, not a fixed 1.
                return editor.RemoveRangesStartingAt(line, base.StartPos);
            }
            const std::uint64_t attributes =
                Far2lAttributes(base.Color, RgbOf(color.TrueFore), (color.TrueFore.Flags & 1) != 0,
                                RgbOf(color.TrueBack), (color.TrueBack.Flags & 1) != 0);
            editor.AddRange(line, Far2lRange(base.StartPos, base.EndPos, attributes,
                                             (base.Color & far2l::ECF_TAB1) != 0));
            return 1;
        }
        case far2l::ECTL_GETCOLOR:
        case far2l::ECTL_GETTRUECOLOR: {
            const bool rgb = command == far2l::ECTL_GETTRUECOLOR;
            // Refers to the plugin's own record, so the assignments below are the answer itself.
            far2l::EditorColor& base = rgb ? static_cast<far2l::EditorTrueColor*>(param)->Base
                                           : *static_cast<far2l::EditorColor*>(param);
            const int line = LineOf(editor, base.StringNumber);
            const ColorRange* range = line < 0 ? nullptr : editor.RangeAt(line, base.ColorItem);
            // No such range, or no such line: the record keeps its values and the 0 tells a plugin
            // stepping through ColorItem that it has reached the end.
            if (range == nullptr) {
                call.color.Base = base;
                return 0;
            }
            base.StartPos = range->start;
            base.EndPos = range->end;
            // ECF_TAB1 lies above the low 16 bits: it is not reported.
            base.Color = static_cast<int>(range->attributes & kLow16);
            call.color.Base = base;
            if (rgb) {
                auto& color = *static_cast<far2l::EditorTrueColor*>(param);
                // Both parts are overwritten even when the range has no true colour, so nothing
                // the plugin left in them survives.
                color.TrueFore = PartOf(range->attributes, kForegroundTrueColor, kForegroundShift);
                color.TrueBack = PartOf(range->attributes, kBackgroundTrueColor, kBackgroundShift);
                call.color = color;
            }
            return 1;
        }
        default:
            return 0;
    }
}

far2l::INT_PTR Far2lHost::ServeAdvControl(far2l::INT_PTR module, int command, void* param1,
                                          void* param2) {
    Far2lHost& host = ActiveHost<Far2lHost>::Get();
    Far2lCall call;
    call.service = Service::AdvControl;
    call.module = module;
    call.command = command;
    call.param1 = reinterpret_cast<far2l::INT_PTR>(param1);
    call.nullParam = param2 == nullptr;
    host.CheckModule(module, "AdvControl");
    // The version comes from the same options Load checks the plugin's requirement against. Any
    // other command is noted and answered with 0.
    if (command == far2l::ACTL_GETFARVERSION) {
        call.result = far2l::MAKEFARVERSION(host.options_.major, host.options_.minor);
    }
    host.Note(call);
    return static_cast<far2l::INT_PTR>(call.result);
}

}  // namespace hostsim

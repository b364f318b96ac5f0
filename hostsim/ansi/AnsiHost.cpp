/*
 * Serves a plugin through static functions placed in the startup record; they find the live host
 * through ActiveHost, because a plain function pointer carries no object. Load fills that record
 * and Start hands it over, so Load comes first. Each service copies its arguments into a Call,
 * takes its answer from the messages, a handler or the current editor, and notes the Call. The
 * plugin is given pointers into rootKey_ and options_.messages, so neither may change while it can
 * still read them.
 */
#include "AnsiHost.hpp"

#include <cstring>

#include "MessageFile.hpp"

namespace hostsim {

namespace {
const char kEmptyText[] = "";
}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

// Runs in the destructor's body, so the members are all still alive while the plugin is unloaded.
Host::~Host() { library_.Unload(); }

bool Host::Load(const std::string& path) {
    if (!library_.Load(path)) {
        error_ = library_.Error();
        return false;
    }
    // A plugin without its messages counts as not loaded, so the library opened just above is
    // released again.
    if (!LoadMessages(path)) {
        library_.Unload();
        return false;
    }
    error_.clear();
    // The record holds only a pointer to this text, so it is kept in a member that outlives the
    // call.
    rootKey_ = options_.rootKey;
    startup_ = PluginStartupInfo{};
    startup_.StructSize = sizeof(PluginStartupInfo);
    // Copies one byte less than the array holds. The record was zeroed above, so a path that is
    // too long is cut but still ends in a zero.
    std::strncpy(startup_.ModuleName, path.c_str(), sizeof startup_.ModuleName - 1);
    startup_.ModuleNumber = options_.moduleNumber;
    startup_.RootKey = rootKey_.c_str();
    startup_.Menu = &Host::ServeMenu;
    startup_.Dialog = &Host::ServeDialog;
    startup_.GetMsg = &Host::ServeGetMsg;
    startup_.EditorControl = &Host::ServeEditorControl;
    return true;
}

bool Host::LoadMessages(const std::string& pluginPath) {
    if (!options_.messages.empty()) return true;
    const std::string folder = FolderOf(pluginPath);
    // The path found is kept in messageFile_, and ServeGetMsg names it when a message is missing.
    if (!FindMessageFile(folder, options_.language, messageFile_)) {
        error_ = "no message file for " + options_.language + " in " + folder;
        return false;
    }
    MessageFile file;
    MessageFileError problem;
    if (!ParseMessageFile(messageFile_, file, problem)) {
        error_ = hostsim::Describe(problem);
        return false;
    }
    options_.messages = std::move(file.messages);
    return true;
}

// Replaces the handlers set by OnMenu and OnDialog; setting one of those later replaces the
// scripted one in turn.
AnswerScript& Host::Script() {
    menuHandler_ = [this](const MenuCall&) { return script_.AnswerMenu(); };
    dialogHandler_ = [this](const DialogCall& call, FarDialogItem* items, int count) {
        return script_.AnswerDialog(call, items, count);
    };
    return script_;
}

void Host::Start() { library_.Entries().SetStartupInfo(&startup_); }

PluginInfo Host::Describe() {
    PluginInfo info{};  // the host zeroes the record first
    library_.Entries().GetPluginInfo(&info);
    return info;
}

void* Host::Open(int openFrom, int item) { return library_.Entries().OpenPlugin(openFrom, item); }

int Host::SendEditorEvent(int event, void* param) {
    return library_.Entries().ProcessEditorEvent(event, param);
}

void Host::Exit() { library_.Entries().ExitFAR(); }

void Host::CloseEditor(int editorId) {
    // Makes the closing window current first, so a service the plugin calls while it handles
    // EE_CLOSE acts on that window, which leaves the list only afterwards.
    Activate(editorId);
    int id = editorId;
    SendEditorEvent(EE_CLOSE, &id);
    windows_.Close(editorId);
}

void Host::Redraw() {
    // A plugin that asks for ECTL_REDRAW while handling EE_REDRAW comes back here through
    // EditorControl. With a limit of 4, the fifth nested request returns without sending an event.
    if (redrawDepth_ >= kMaxRedrawDepth) return;
    ++redrawDepth_;
    SendEditorEvent(EE_REDRAW, nullptr);
    --redrawDepth_;
}

const char* HOSTAPI Host::ServeGetMsg(int module, int number) {
    Host& host = ActiveHost<Host>::Get();
    const std::vector<std::string>& messages = host.options_.messages;
    // With 3 messages, 0 to 2 are known; -1 or 3 gets an empty text instead of null, and a
    // reported problem.
    bool known = number >= 0 && number < int(messages.size());
    const char* text = known ? messages[number].c_str() : kEmptyText;
    // The real host calls such a message file damaged.
    if (!known) {
        host.problems_.push_back((host.messageFile_.empty() ? "messages" : host.messageFile_) +
                                 ": no message " + std::to_string(number));
    }
    Call call;
    call.service = Service::GetMsg;
    call.module = module;
    call.command = number;
    host.Note(call);
    return text;
}

int HOSTAPI Host::ServeMenu(int module, int x, int y, int maxHeight, unsigned flags,
                            const char* title, const char* bottom, const char* helpTopic,
                            const int* breakKeys, int* breakCode, const FarMenuItem* items,
                            int count) {
    Host& host = ActiveHost<Host>::Get();
    Call call;
    call.service = Service::Menu;
    call.module = module;
    MenuCall& menu = call.menu;
    menu.x = x;
    menu.y = y;
    menu.maxHeight = maxHeight;
    menu.flags = flags;
    // The has fields tell a null text from an empty one, as both are stored as an empty string.
    menu.hasTitle = title != nullptr;
    menu.title = title ? title : "";
    menu.hasBottom = bottom != nullptr;
    menu.bottom = bottom ? bottom : "";
    menu.hasHelpTopic = helpTopic != nullptr;
    menu.helpTopic = helpTopic ? helpTopic : "";
    menu.hasBreakKeys = breakKeys != nullptr;
    menu.hasBreakCode = breakCode != nullptr;
    if (items != nullptr && count > 0) menu.items.assign(items, items + count);
    call.result = host.menuHandler_ ? host.menuHandler_(menu) : -1;
    host.Note(call);
    return call.result;
}

int HOSTAPI Host::ServeDialog(int module, int x1, int y1, int x2, int y2, const char* helpTopic,
                              FarDialogItem* items, int count) {
    Host& host = ActiveHost<Host>::Get();
    Call call;
    call.service = Service::Dialog;
    call.module = module;
    DialogCall& dialog = call.dialog;
    dialog.x1 = x1;
    dialog.y1 = y1;
    dialog.x2 = x2;
    dialog.y2 = y2;
    dialog.hasHelpTopic = helpTopic != nullptr;
    dialog.helpTopic = helpTopic ? helpTopic : "";
    if (items != nullptr && count > 0) {
        // Copied before the handler runs, so the log keeps what the plugin passed while the
        // handler writes into the plugin's own array.
        dialog.items.assign(items, items + count);
        // Adds one mask for each item, empty where there is none, so masks and items share their
        // indexes.
        for (int i = 0; i < count; ++i) {
            bool masked = (items[i].Flags & DIF_MASKEDIT) != 0 && items[i].Mask != nullptr;
            dialog.masks.push_back(masked ? items[i].Mask : "");
        }
    }
    call.result = host.dialogHandler_ ? host.dialogHandler_(dialog, items, count) : -1;
    host.Note(call);
    return call.result;
}

int HOSTAPI Host::ServeEditorControl(int command, void* param) {
    return ActiveHost<Host>::Get().EditorControl(command, param);
}

int Host::EditorControl(int command, void* param) {
    Call call;
    call.service = Service::EditorControl;
    call.command = command;
    call.nullParam = param == nullptr;
    if (!windows_.Any()) {
        Note(call);
        return 0;
    }
    Editor& editor = windows_.Current();
    // The redraw re-enters the plugin; record the request before what follows.
    if (command == ECTL_REDRAW) {
        call.result = 1;
        Note(call);
        Redraw();
        return 1;
    }
    // Tested only after ECTL_REDRAW, which needs no record; the commands below all read or write
    // through param.
    if (param == nullptr) {
        Note(call);
        return 0;
    }
    switch (command) {
        case ECTL_GETINFO:
            // For the GET commands the record is copied once the editor has filled it, so the log
            // shows the answer. For the other two it is copied first and shows the request.
            call.result = editor.GetInfo(*static_cast<EditorInfo*>(param));
            call.info = *static_cast<EditorInfo*>(param);
            break;
        case ECTL_SETPOSITION:
            call.position = *static_cast<EditorSetPosition*>(param);
            call.result = editor.SetPosition(call.position);
            break;
        case ECTL_GETSTRING:
            call.result = editor.GetString(*static_cast<EditorGetString*>(param));
            call.string = *static_cast<EditorGetString*>(param);
            break;
        case ECTL_ADDCOLOR:
            call.color = *static_cast<EditorColor*>(param);
            call.result = editor.AddColor(call.color);
            break;
        case ECTL_GETCOLOR:
            call.result = editor.GetColor(*static_cast<EditorColor*>(param));
            call.color = *static_cast<EditorColor*>(param);
            break;
        default:
            call.result = 0;
            break;
    }
    Note(call);
    return call.result;
}

}  // namespace hostsim

// What the host's menus and dialogs do with the user's keys, and scripts of
// answers that play the user in tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Recorder.hpp"

namespace hostsim {

// Text typed into a masked field: a '9' of the mask takes a digit or a blank,
// any other mask character stands as it is; rejected keys are dropped, and
// the field is the mask's width, blanks filling the rest.
std::string ApplyMask(const std::string& mask, const std::string& typed);
// The Unicode host's mask letters: X any character, 9 a digit, # a digit, blank
// or '-', N a digit or blank, A a letter, H a hex digit; the field is in
// overtype, the mask's width, untyped positions blank. UTF-8 in and out.
std::string ApplyUnicodeMask(const std::string& mask, const std::string& typed);

// Closing a dialog with Enter in a field: the Unicode host closes it with its
// first enabled default button, else the focused item.
constexpr int kEnterKey = -2;

// One showing of a dialog: what the user types into its first edit field
// (replacing what it held), and the item that closes it (-1: Esc).
struct DialogAnswer {
    bool types = false;
    std::string typed;
    int closeWith = -1;
};
DialogAnswer Typing(std::string typed, int closeWith);
DialogAnswer Closing(int closeWith);

// A wide host's field fitted to its mask's width, as the host keeps it.
template <typename Text>
Text FitToMask(Text text, const Text& mask) {
    text.resize(mask.size(), ' ');
    return text;
}

// Types a scripted answer into the first edit field of a wide host's dialog,
// through its mask (items with .record.Type, .hasMask and a UTF-8 .mask).
template <typename DialogCall>
int TypeAnswer(const DialogAnswer& answer, const DialogCall& call, std::vector<std::string>& texts,
               int fixEdit, int edit) {
    if (!answer.types) return answer.closeWith;
    for (std::size_t i = 0; i < call.items.size(); ++i) {
        const auto& item = call.items[i];
        if (item.record.Type != fixEdit && item.record.Type != edit) continue;
        texts[i] = item.hasMask ? ApplyUnicodeMask(item.mask, answer.typed) : answer.typed;
        break;
    }
    return answer.closeWith;
}

// Asks the handler of the host's own units if set, else the UTF-8 one, with
// the dialog's texts; gives the handler's answer (-1 with neither) and the
// texts as the user left them.
template <typename Call, typename Units, typename WideHandler, typename Handler,
          typename ToUtf8Text, typename FromUtf8Text>
int AskDialogHandler(const WideHandler& wide, const Handler& handler, const Call& call,
                     std::vector<Units>& texts, ToUtf8Text toUtf8, FromUtf8Text fromUtf8) {
    if (wide) return wide(call, texts);
    if (!handler) return -1;
    std::vector<std::string> utf8;
    for (const Units& text : texts) utf8.push_back(toUtf8(text));
    const int result = handler(call, utf8);
    for (std::size_t i = 0; i < texts.size() && i < utf8.size(); ++i) texts[i] = fromUtf8(utf8[i]);
    return result;
}

// Asks the handlers with a wide host's dialog (items with .record, texts and
// masks in the host's units) and keeps what the user left as the host keeps
// a field: fitted to its mask, or a fixed field without one cut to its width.
template <typename Dialog, typename WideHandler, typename Handler, typename ToUtf8Text,
          typename FromUtf8Text>
int AskDialog(Dialog& dialog, const WideHandler& wide, const Handler& handler, int fixEdit,
              ToUtf8Text toUtf8, FromUtf8Text fromUtf8) {
    auto typed = dialog.texts;
    const int result = AskDialogHandler(wide, handler, dialog.call, typed, toUtf8, fromUtf8);
    for (std::size_t i = 0; i < dialog.texts.size() && i < typed.size(); ++i) {
        auto& text = typed[i];
        const auto& record = dialog.call.items[i].record;
        if (!dialog.masks[i].empty()) {
            text = FitToMask(std::move(text), dialog.masks[i]);
        } else if (record.Type == fixEdit) {
            using Width = decltype(record.X2 - record.X1 + 1);
            text.resize(
                std::min<std::size_t>(text.size(), std::max<Width>(0, record.X2 - record.X1 + 1)));
        }
        dialog.texts[i] = std::move(text);
    }
    return result;
}

// The dialogs a wide host has made and not freed; a dialog's address is its handle.
template <typename Dialog>
class OpenDialogList {
  public:
    void* Add(Dialog dialog) {
        dialogs_.push_back(std::move(dialog));
        return &dialogs_.back();
    }
    Dialog* Find(const void* handle) {
        for (Dialog& dialog : dialogs_) {
            if (&dialog == handle) return &dialog;
        }
        return nullptr;
    }
    // False for a handle the host never gave.
    bool Free(const void* handle) {
        const std::size_t before = dialogs_.size();
        dialogs_.remove_if([&](const Dialog& dialog) { return &dialog == handle; });
        return before != dialogs_.size();
    }
    std::size_t Count() const { return dialogs_.size(); }

  private:
    std::list<Dialog> dialogs_;
};

// DialogRun as a wide host records it: the answer `run` gives for a dialog
// it made, -1 and a problem for any other handle.
template <typename Call, typename Dialog, typename Run>
Call RunDialogCall(OpenDialogList<Dialog>& dialogs, void* handle, bool recording,
                   std::vector<std::string>& problems, Run run) {
    Call call;
    call.service = Service::DialogRun;
    call.dialog = handle;
    Dialog* dialog = dialogs.Find(handle);
    if (dialog == nullptr) {
        problems.push_back("DialogRun with a handle the host never gave");
        call.result = -1;
    } else {
        if (recording) call.dialogCall = dialog->call;
        call.result = run(*dialog);
    }
    return call;
}

// DialogFree as a wide host records it: 1 for a dialog it made, else 0 and a problem.
template <typename Call, typename Dialog>
Call FreeDialogCall(OpenDialogList<Dialog>& dialogs, void* handle,
                    std::vector<std::string>& problems) {
    Call call;
    call.service = Service::DialogFree;
    call.dialog = handle;
    call.result = dialogs.Free(handle);
    if (call.result == 0) problems.push_back("DialogFree with a handle the host never gave");
    return call;
}

// Calls an entry point with the first `size` bytes of the host's record in a
// block of exactly that size, freed when it returns: the host's record is a
// local of its caller, so a plugin that keeps its address, or reads past
// StructSize, reads memory it does not own.
template <typename Record, typename Entry>
void PassRecord(const Record& record, std::size_t size, Entry entry) {
    size = std::min(size, sizeof record);
    auto copy = std::make_unique<unsigned char[]>(size > 0 ? size : 1);
    std::memcpy(copy.get(), &record, size);
    entry(reinterpret_cast<const Record*>(copy.get()));
}

// Answers in order; once they run out, every menu or dialog is left with Esc.
class AnswerScript {
  public:
    void Menus(std::vector<int> answers) { menus_.assign(answers.begin(), answers.end()); }
    void Dialogs(std::vector<DialogAnswer> answers) {
        dialogs_.assign(answers.begin(), answers.end());
    }
    int AnswerMenu();
    // The next dialog answer; Esc once they run out.
    DialogAnswer NextDialog();
    int AnswerDialog(const DialogCall& call, FarDialogItem* items, int count);
    bool Exhausted() const { return menus_.empty() && dialogs_.empty(); }

  private:
    std::deque<int> menus_;
    std::deque<DialogAnswer> dialogs_;
};

}  // namespace hostsim

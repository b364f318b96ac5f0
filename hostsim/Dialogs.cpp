#include "Dialogs.hpp"

#include <cctype>
#include <cstring>

namespace hostsim {

std::string ApplyMask(const std::string& mask, const std::string& typed) {
    std::string field;
    std::size_t key = 0;
    while (field.size() < mask.size()) {
        char slot = mask[field.size()];
        if (slot != '9') {
            field += slot;
            continue;
        }
        if (key >= typed.size()) break;
        char ch = typed[key++];
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == ' ') field += ch;
    }
    field.resize(mask.size(), ' ');
    return field;
}

DialogAnswer Typing(std::string typed, int closeWith) {
    return {true, std::move(typed), closeWith};
}

DialogAnswer Closing(int closeWith) { return {false, std::string(), closeWith}; }

int AnswerScript::AnswerMenu() {
    if (menus_.empty()) return -1;
    int answer = menus_.front();
    menus_.pop_front();
    return answer;
}

int AnswerScript::AnswerDialog(const DialogCall& call, FarDialogItem* items, int count) {
    if (dialogs_.empty()) return -1;
    DialogAnswer answer = dialogs_.front();
    dialogs_.pop_front();
    if (!answer.types) return answer.closeWith;
    for (int i = 0; i < count; ++i) {
        if (items[i].Type != DI_FIXEDIT) continue;
        std::string text = answer.typed;
        if ((items[i].Flags & DIF_MASKEDIT) != 0) text = ApplyMask(call.masks.at(i), text);
        std::strncpy(items[i].Data, text.c_str(), sizeof items[i].Data - 1);
        items[i].Data[sizeof items[i].Data - 1] = 0;
        break;
    }
    return answer.closeWith;
}

}  // namespace hostsim

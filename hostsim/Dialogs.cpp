/*
 * Plays a user's scripted answers into the host's menus and dialogs. Answers wait in two queues,
 * one for menus and one for dialogs, and are taken from the front; an empty queue answers -1.
 * AnswerDialog takes the next dialog answer, runs its text through the item's mask if it has one
 * and writes the result into the caller's item array. Both mask functions share one filling loop
 * and differ in the slots they know and the keys those slots take.
 */
#include "Dialogs.hpp"

#include <cctype>
#include <cstring>

#include "Utf.hpp"

namespace hostsim {

namespace {

// Typed keys into a field of the mask's width: literal positions stand as
// the mask has them, a key the slot refuses is dropped.
template <typename Slot, typename Accepts>
std::u32string FillMask(const std::u32string& mask, const std::u32string& typed, Slot isSlot,
                        Accepts accepts) {
    std::u32string field;
    std::size_t key = 0;
    // Each pass adds a position or uses up a key, so the loop ends. A refused key leaves its slot
    // waiting for the next one: mask 9-9 with a12 typed drops the a, takes 1, places the dash
    // without using a key, then takes 2, giving 1-2.
    while (field.size() < mask.size()) {
        const char32_t slot = mask[field.size()];
        if (!isSlot(slot)) {
            field += slot;
            continue;
        }
        if (key >= typed.size()) break;
        const char32_t ch = typed[key++];
        if (accepts(slot, ch)) field += ch;
    }
    field.resize(mask.size(), U' ');
    return field;
}

bool IsDigit(char32_t ch) { return ch >= U'0' && ch <= U'9'; }

bool IsLetter(char32_t ch) {
    // Beyond ASCII, every character that is no digit, blank or punctuation of ASCII.
    return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || ch >= 0xC0;
}

std::u32string Bytes(const std::string& text) {
    std::u32string out;
    // Without the step through unsigned char, a byte such as 0xE9 would become 0xFFFFFFE9 where
    // char is signed.
    for (char ch : text) out += static_cast<char32_t>(static_cast<unsigned char>(ch));
    return out;
}

}  // namespace

std::string ApplyMask(const std::string& mask, const std::string& typed) {
    std::u32string field = FillMask(
        Bytes(mask), Bytes(typed), [](char32_t slot) { return slot == U'9'; },
        [](char32_t, char32_t ch) { return IsDigit(ch) || ch == U' '; });
    return std::string(field.begin(), field.end());
}

std::string ApplyUnicodeMask(const std::string& mask, const std::string& typed) {
    const std::u32string letters = U"X9#NAH";
    // Width is counted in code points here, so a two-byte letter fills one slot.
    std::u32string field = FillMask(
        ToUtf32(mask), ToUtf32(typed),
        [&](char32_t slot) { return letters.find(slot) != std::u32string::npos; },
        [](char32_t slot, char32_t ch) {
            switch (slot) {
                case U'9':
                    return IsDigit(ch);
                case U'#':
                    return IsDigit(ch) || ch == U' ' || ch == U'-';
                case U'N':
                    return IsDigit(ch) || ch == U' ';
                case U'A':
                    return IsLetter(ch);
                case U'H':
                    return IsDigit(ch) || (ch >= U'a' && ch <= U'f') || (ch >= U'A' && ch <= U'F');
                default:
                    return true;
            }
        });
    std::string out;
    for (char32_t ch : field) out += ToUtf8(ch);
    return out;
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

DialogAnswer AnswerScript::NextDialog() {
    if (dialogs_.empty()) return Closing(-1);
    DialogAnswer answer = dialogs_.front();
    dialogs_.pop_front();
    return answer;
}

int AnswerScript::AnswerDialog(const DialogCall& call, FarDialogItem* items, int count) {
    DialogAnswer answer = NextDialog();
    if (!answer.types) return answer.closeWith;
    for (int i = 0; i < count; ++i) {
        if (items[i].Type != DI_FIXEDIT) continue;
        std::string text = answer.typed;
        // Masks are looked up by item index, and at() throws if the list is too short.
        if ((items[i].Flags & DIF_MASKEDIT) != 0) text = ApplyMask(call.masks.at(i), text);
        std::strncpy(items[i].Data, text.c_str(), sizeof items[i].Data - 1);
        // strncpy writes no terminator when the text fills the space it is given.
        items[i].Data[sizeof items[i].Data - 1] = 0;
        break;
    }
    return answer.closeWith;
}

}  // namespace hostsim

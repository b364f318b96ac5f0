/*
 * Turns the static menu and dialog tables into arrays of the host's records. MessageText resolves
 * each text reference, a message number or a literal's address, and CopyText then puts the text
 * into the record's own buffer.
 */
#include "ItemTables.hpp"

#include "../frame/Text.hpp"

// MsgTitle, which is 0, goes to the lookup; a value of 2000 or more is cast straight back to a
// pointer.
const char* MessageText(MessageRef ref) {
    if (ref < MessageNumberLimit) return LookupMessage(static_cast<int>(ref));
    return reinterpret_cast<const char*>(ref);
}

void BuildMenuItems(const MessageRef* refs, FarMenuItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        items[i].Selected = 0;
        items[i].Checked = 0;
        items[i].Separator = 0;
        // A longer text is cut to the field: the host shows what fits anyway.
        CopyText(items[i].Text, sizeof items[i].Text, MessageText(refs[i]));
    }
}

// What a template has no field for, such as the color field's mask, is set by the caller after
// this call.
void BuildDialogItems(const DialogItemTemplate* templates, FarDialogItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        const DialogItemTemplate& from = templates[i];
        FarDialogItem& to = items[i];
        to.Type = from.Type;
        to.X1 = from.X1;
        to.Y1 = from.Y1;
        to.X2 = from.X2;
        to.Y2 = from.Y2;
        to.Focus = from.Focus;
        to.Selected = from.Selected;
        to.Flags = from.Flags;
        to.DefaultButton = from.DefaultButton;
        CopyText(to.Data, sizeof to.Data, MessageText(from.Data));
    }
}

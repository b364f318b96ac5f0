#include "ItemTables.hpp"

#include "../../common/HostNumbers.hpp"
#include "../../common/Text.hpp"

QUORVANTEL_CHECK_SHARED_DIALOG_NUMBERS();

const char* MessageText(int message) {
    if (message == NoMessage) return "";
    return LookupMessage(message);
}

void BuildMenuItems(const MessageNumber* messages, FarMenuItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        items[i].Selected = 0;
        items[i].Checked = 0;
        items[i].Separator = 0;
        // A longer text is cut to the field: the host shows what fits anyway.
        CopyText(items[i].Text, sizeof items[i].Text, MessageText(messages[i]));
    }
}

void BuildDialogItems(const DialogItemTemplate* templates, FarDialogItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        const DialogItemTemplate& from = templates[i];
        FarDialogItem& to = items[i];
        CopyItemShape(from, to);
        to.Focus = 0;
        to.Selected = 0;
        // The 1.x host marks the default button in a field of its own.
        to.DefaultButton = from.DefaultButton ? 1 : 0;
        CopyText(to.Data, sizeof to.Data, MessageText(from.Message));
    }
}

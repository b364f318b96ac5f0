// The color dialog, the same in both editions: its items as a table, where it
// is closed, and how the field's text becomes a color.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "Decimal.hpp"
#include "Messages.hpp"
#include "SettingsRules.hpp"

// Item types and flags that both host interfaces number alike; each edition
// checks its own declarations against these.
const int SharedText = 0;
const int SharedDoubleBox = 3;
const int SharedFixEdit = 6;
const int SharedButton = 7;
const uint64_t SharedCenterGroup = 0x4000;
const uint64_t SharedSeparator = 0x10000;
const uint64_t SharedMaskEdit = 0x400000;

// A row's text: a message number, or none for an empty text.
const int NoMessage = -1;

struct DialogItemTemplate {
    int Type;  // Shared* item type
    int X1;
    int Y1;
    int X2;
    int Y2;
    uint64_t Flags;  // Shared* flags
    bool DefaultButton;
    int Message;
};

const int ColorDialogItemCount = 6;
// Centered, and this large.
const int ColorDialogWidth = 39;
const int ColorDialogHeight = 7;
// The dialog's item closed by the default button, and its color field.
const int ColorDialogAccept = 4;
const int ColorDialogField = 1;
// The field's width; its text is never read past it.
const size_t ColorFieldLength = 2;
#define QUORVANTEL_COLOR_MASK "99"

const DialogItemTemplate ColorDialogTemplate[ColorDialogItemCount] = {
    // frame titled with the plugin's title
    {SharedDoubleBox, 3, 1, 35, 5, 0, false, MsgTitle},
    // the color number, two digits
    {SharedFixEdit, 5, 2, 6, 0, SharedMaskEdit, false, NoMessage},
    // its label
    {SharedText, 8, 2, 0, 0, 0, false, MsgColorLabel},
    // separator line
    {SharedText, 0, 3, 0, 0, SharedSeparator, false, NoMessage},
    // the buttons, centered together; the first is the default
    {SharedButton, 0, 4, 0, 0, SharedCenterGroup, true, MsgAccept},
    {SharedButton, 0, 4, 0, 0, SharedCenterGroup, false, MsgCancel},
};

// The parts of a row every host's dialog item has; the edition fills the rest.
template <typename Item>
void CopyItemShape(const DialogItemTemplate& from, Item& to) {
    to.Type = from.Type;
    to.X1 = from.X1;
    to.Y1 = from.Y1;
    to.X2 = from.X2;
    to.Y2 = from.Y2;
    to.Flags = static_cast<decltype(to.Flags)>(from.Flags);
}

// The field's text as the accepted dialog left it: a color from 1 to 15 is
// taken, anything else leaves *color as it was.
template <typename Char>
bool TakeColorText(const Char* text, size_t length, int* color) {
    int32_t value = ParseDecimal(text, length);
    if (!IsColorValue(value)) return false;
    *color = value;
    return true;
}

// The color dialog as the editions with a dialog of their own handle run it
// (Unicode, far2l): built from the table, shown, its field read before the
// dialog is freed. The binding is the edition's:
//   typedef ... Char; typedef ... Item;
//   static const Char* MessageText(int message);    never null
//   static void FinishItem(Item&, bool defaultButton, const Char* text);
//   static void FinishField(Item&, const Char* text);   the mask too
//   static void* OpenDialog(Item* items);           null when it could not
//   static int RunDialog(void* dialog);             the closing item
//   static const Char* FieldText(void* dialog);
//   static void FreeDialog(void* dialog);
template <typename Binding>
bool RunColorDialogThrough(int* color) {
    typedef typename Binding::Char Char;
    static const Char empty[1] = {0};
    Char fieldText[ColorFieldLength + 1];
    FormatDecimal(fieldText, ColorFieldLength + 1, *color);
    typename Binding::Item items[ColorDialogItemCount];
    for (int i = 0; i < ColorDialogItemCount; ++i) {
        const DialogItemTemplate& from = ColorDialogTemplate[i];
        items[i] = typename Binding::Item();
        CopyItemShape(from, items[i]);
        Binding::FinishItem(items[i], from.DefaultButton,
                            from.Message == NoMessage ? empty : Binding::MessageText(from.Message));
    }
    Binding::FinishField(items[ColorDialogField], fieldText);

    void* dialog = Binding::OpenDialog(items);
    if (dialog == nullptr) return false;
    bool taken = false;
    // The items live until the dialog is freed: the text is read in between.
    if (Binding::RunDialog(dialog) == ColorDialogAccept) {
        const Char* text = Binding::FieldText(dialog);
        // The field is two wide; a text without its terminator is not read past that.
        if (text != nullptr) taken = TakeColorText(text, ColorFieldLength, color);
    }
    Binding::FreeDialog(dialog);
    return taken;
}

// The plugin's message numbers, the same in both editions' message files.
#pragma once

// The order mirrors the message files.
enum MessageNumber {
    MsgTitle,           // plugin menu entry, menu title, dialog frame
    MsgToggleWhileOff,  // switch entry while the marks are off
    MsgToggleWhileOn,   // switch entry while the marks are on
    MsgColorEntry,      // opens the color dialog
    MsgColorLabel,      // beside the color field
    MsgAccept,          // the dialog's default button
    MsgCancel,          // the dialog's second button
};

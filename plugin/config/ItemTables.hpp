// Menu and dialog items described by small static tables, each text given as a
// message number or as a literal, turned into the host's records.
#pragma once

#include <stdint.h>

#include "../frame/Frame.hpp"

// A message number below MessageNumberLimit, the address of a text otherwise.
typedef uintptr_t MessageRef;
const MessageRef MessageNumberLimit = 2000;

struct DialogItemTemplate {
    int Type;
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Focus;
    int Selected;
    unsigned Flags;
    int DefaultButton;
    MessageRef Data;
};

const char* MessageText(MessageRef ref);
void BuildMenuItems(const MessageRef* refs, FarMenuItem* items, int count);
void BuildDialogItems(const DialogItemTemplate* templates, FarDialogItem* items, int count);

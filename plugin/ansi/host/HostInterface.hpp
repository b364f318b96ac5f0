// The host's 1.x single-byte plugin interface, as far as this plugin and the
// stand-in host use it. Layouts follow the host's 32-bit binary records; the
// 64-bit native build keeps the field order only.
#pragma once

#include <stddef.h>

#include "../../common/HostNumbers.hpp"

#ifdef _WIN32
// On 32-bit Windows the called function clears its arguments off the stack, so a different
// convention or argument list on either side unbalances it.
#define HOSTAPI __stdcall
#else
#define HOSTAPI
#endif

// Editor control commands.
enum EditorControlCommand {
    // Param is untyped, so the command alone decides the record: EditorGetString here, EditorInfo
    // for ECTL_GETINFO, EditorSetPosition for ECTL_SETPOSITION, EditorColor for both color
    // commands, and null for ECTL_REDRAW.
    ECTL_GETSTRING = 0,
    ECTL_GETINFO = 6,
    ECTL_SETPOSITION = 7,
    ECTL_REDRAW = 9,
    // With Color 0 this removes the ranges that start at StartPos instead of adding one;
    // RemoveRangesAt relies on that.
    ECTL_ADDCOLOR = 18,
    ECTL_GETCOLOR = 19,
};

// Editor events passed to ProcessEditorEvent.
enum EditorEvent { QUORVANTEL_EDITOR_EVENTS };

// Where OpenPlugin was called from.
enum OpenFrom {
    OPEN_DISKMENU = 0,
    OPEN_PLUGINSMENU = 1,
    OPEN_FINDLIST = 2,
    OPEN_SHORTCUT = 3,
    OPEN_COMMANDLINE = 4,
    OPEN_EDITOR = 5,
    OPEN_VIEWER = 6,
};

// Bits to be combined: GetPluginInfo gives 4 | 2 = 6, which offers the menu entry in the editor
// and keeps it out of the panels.
enum PluginFlags {
    PF_PRELOAD = 1,
    PF_DISABLEPANELS = 2,
    PF_EDITOR = 4,
    PF_VIEWER = 8,
};

enum MenuFlags {
    FMENU_WRAPMODE = 2,
};

// CopyItemShape passes these numbers from the shared table unconverted, so they must equal the
// Shared* constants; ItemTables.cpp checks that at compile time.
enum DialogItemType {
    DI_TEXT = 0,
    DI_DOUBLEBOX = 3,
    DI_FIXEDIT = 6,
    DI_BUTTON = 7,
};

enum DialogItemFlags {
    DIF_CENTERGROUP = 0x4000,
    DIF_SEPARATOR = 0x10000,
    DIF_MASKEDIT = 0x400000,
};

// Set by the host on ranges it reports: a tab counts as one position.
const int ECF_TAB1 = 0x10000;

struct FarMenuItem {
    char Text[128];
    int Selected;
    int Checked;
    int Separator;
};

struct FarDialogItem {
    int Type;
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Focus;
    // One slot with three meanings, told apart by the item's type and flags. BuildDialogItems
    // zeroes Selected first and RunColorDialog sets Mask afterwards; the other way round the mask
    // would be lost.
    union {
        int Selected;
        const char* History;
        const char* Mask;
    };
    unsigned Flags;
    int DefaultButton;
    // Carries text both ways: the initial text goes in and the edited text comes back in the same
    // buffer, so the items must stay writable and alive through the Dialog call.
    char Data[512];
};

struct PluginInfo {
    int StructSize;
    unsigned Flags;
    const char* const* DiskMenuStrings;
    int* DiskMenuNumbers;
    int DiskMenuStringsNumber;
    const char* const* PluginMenuStrings;
    int PluginMenuStringsNumber;
    const char* const* PluginConfigStrings;
    int PluginConfigStringsNumber;
    const char* CommandPrefix;
    unsigned Reserved;
};

struct EditorInfo {
    int EditorID;
    const char* FileName;
    int WindowSizeX;
    int WindowSizeY;
    int TotalLines;
    int CurLine;
    int CurPos;
    int CurTabPos;
    int TopScreenLine;
    int LeftPos;
    int Overtype;
    int BlockType;
    int BlockStartLine;
    int AnsiMode;
    int TableNum;
    unsigned Options;
    int TabSize;
    int BookMarkCount;
    unsigned CurState;
    unsigned Reserved[6];
};

// A field of -1 leaves that part of the position alone. The painting walk sets just CurLine, and a
// last call puts back the line, column and scroll saved from EditorInfo.
struct EditorSetPosition {
    int CurLine;
    int CurPos;
    int CurTabPos;
    int TopScreenLine;
    int LeftPos;
    int Overtype;
};

struct EditorGetString {
    // -1 asks for the current line, so ECTL_SETPOSITION has to come first.
    int StringNumber;
    const char* StringText;  // not zero-ended
    const char* StringEOL;
    // Leaves out the line ending. Positions start at 0, so 10 characters fill 0 to 9 and the mark
    // goes at 10.
    int StringLength;
    int SelStart;
    int SelEnd;
};

struct EditorColor {
    int StringNumber;
    int ColorItem;
    int StartPos;
    int EndPos;
    // The low four bits are the text color, the next four the background. PaintLineEndMarks sends
    // Color * 17 to make both alike: 12 gives 204, or 0xCC, a solid cell.
    int Color;
};

typedef const char*(HOSTAPI* HostGetMsg)(int PluginNumber, int MsgId);
// Returns the index of the chosen item, or -1 when the menu is closed without a choice; OpenPlugin
// leaves on anything but its two entries.
typedef int(HOSTAPI* HostMenu)(int PluginNumber, int X, int Y, int MaxHeight, unsigned Flags,
                               const char* Title, const char* Bottom, const char* HelpTopic,
                               const int* BreakKeys, int* BreakCode, const FarMenuItem* Item,
                               int ItemsNumber);
// With X1 and Y1 at -1 the dialog is centered, and X2 and Y2 are its width and height. Returns the
// index of the item that closed it.
typedef int(HOSTAPI* HostDialog)(int PluginNumber, int X1, int Y1, int X2, int Y2,
                                 const char* HelpTopic, FarDialogItem* Item, int ItemsNumber);
typedef int(HOSTAPI* HostEditorControl)(int Command, void* Param);
// A service this plugin never calls; only its slot in the record matters.
typedef void(HOSTAPI* HostUnusedService)();

struct PluginStartupInfo {
    int StructSize;
    char ModuleName[260];
    int ModuleNumber;
    const char* RootKey;
    HostMenu Menu;
    HostDialog Dialog;
    HostUnusedService Message;
    HostGetMsg GetMsg;
    HostUnusedService Control;
    HostUnusedService SaveScreen;
    HostUnusedService RestoreScreen;
    HostUnusedService GetDirList;
    HostUnusedService GetPluginDirList;
    HostUnusedService FreeDirList;
    HostUnusedService Viewer;
    HostUnusedService Editor;
    HostUnusedService CmpName;
    const unsigned char* CharTable;
    HostUnusedService Text;
    HostEditorControl EditorControl;
    const void* FSF;
    HostUnusedService ShowHelp;
    HostUnusedService AdvControl;
    HostUnusedService InputBox;
    HostUnusedService DialogEx;
    HostUnusedService SendDlgMessage;
    HostUnusedService DefDlgProc;
    unsigned Reserved;
    HostUnusedService ViewerControl;
};

// The entry points the plugin exports, as the host calls them.
typedef void(HOSTAPI* SetStartupInfoEntry)(const PluginStartupInfo* Info);
typedef void(HOSTAPI* GetPluginInfoEntry)(PluginInfo* Info);
typedef void*(HOSTAPI* OpenPluginEntry)(int OpenFrom, int Item);
typedef int(HOSTAPI* ProcessEditorEventEntry)(int Event, void* Param);
typedef void(HOSTAPI* ExitFarEntry)();

// Going through ptrdiff_t widens -1 to pointer size, so every bit is set in 32-bit and 64-bit
// builds alike. Returned from OpenPlugin, it tells the host that no panel was opened.
#define HOST_INVALID_HANDLE ((void*)(ptrdiff_t)-1)

#if defined(_WIN32) && !defined(_WIN64)
// The host reads these records by offset; a shifted field is a silent fault.
static_assert(sizeof(PluginStartupInfo) == 372, "PluginStartupInfo");
static_assert(offsetof(PluginStartupInfo, ModuleName) == 4, "ModuleName");
static_assert(offsetof(PluginStartupInfo, ModuleNumber) == 264, "ModuleNumber");
static_assert(offsetof(PluginStartupInfo, RootKey) == 268, "RootKey");
static_assert(offsetof(PluginStartupInfo, Menu) == 272, "Menu");
static_assert(offsetof(PluginStartupInfo, Dialog) == 276, "Dialog");
static_assert(offsetof(PluginStartupInfo, GetMsg) == 284, "GetMsg");
// Fifteen 4-byte slots lie between Menu and here: 272 + 15 * 4 = 332. Dropping an unused service
// above would make this member call a different host function.
static_assert(offsetof(PluginStartupInfo, EditorControl) == 332, "EditorControl");
static_assert(offsetof(PluginStartupInfo, FSF) == 336, "FSF");
static_assert(offsetof(PluginStartupInfo, ViewerControl) == 368, "ViewerControl");

static_assert(sizeof(PluginInfo) == 44, "PluginInfo");
static_assert(offsetof(PluginInfo, Flags) == 4, "Flags");
static_assert(offsetof(PluginInfo, PluginMenuStrings) == 20, "PluginMenuStrings");
static_assert(offsetof(PluginInfo, PluginMenuStringsNumber) == 24, "PluginMenuStringsNumber");
static_assert(offsetof(PluginInfo, CommandPrefix) == 36, "CommandPrefix");

static_assert(sizeof(FarMenuItem) == 140, "FarMenuItem");
static_assert(offsetof(FarMenuItem, Selected) == 128, "Selected");
static_assert(offsetof(FarMenuItem, Checked) == 132, "Checked");
static_assert(offsetof(FarMenuItem, Separator) == 136, "Separator");

static_assert(sizeof(FarDialogItem) == 548, "FarDialogItem");
static_assert(offsetof(FarDialogItem, Focus) == 20, "Focus");
static_assert(offsetof(FarDialogItem, Selected) == 24, "Selected");
static_assert(offsetof(FarDialogItem, Mask) == 24, "Mask");
static_assert(offsetof(FarDialogItem, Flags) == 28, "Flags");
static_assert(offsetof(FarDialogItem, DefaultButton) == 32, "DefaultButton");
static_assert(offsetof(FarDialogItem, Data) == 36, "Data");

// Nineteen 4-byte fields and six reserved words: 25 * 4 = 100. The host writes into the caller's
// record, so a shorter one could be overrun.
static_assert(sizeof(EditorInfo) == 100, "EditorInfo");
static_assert(offsetof(EditorInfo, EditorID) == 0, "EditorID");
static_assert(offsetof(EditorInfo, WindowSizeY) == 12, "WindowSizeY");
static_assert(offsetof(EditorInfo, TotalLines) == 16, "TotalLines");
static_assert(offsetof(EditorInfo, CurLine) == 20, "CurLine");
static_assert(offsetof(EditorInfo, CurPos) == 24, "CurPos");
static_assert(offsetof(EditorInfo, TopScreenLine) == 32, "TopScreenLine");
static_assert(offsetof(EditorInfo, LeftPos) == 36, "LeftPos");
static_assert(offsetof(EditorInfo, TabSize) == 64, "TabSize");

static_assert(sizeof(EditorSetPosition) == 24, "EditorSetPosition");
static_assert(offsetof(EditorSetPosition, TopScreenLine) == 12, "TopScreenLine");
static_assert(offsetof(EditorSetPosition, Overtype) == 20, "Overtype");

static_assert(sizeof(EditorGetString) == 24, "EditorGetString");
static_assert(offsetof(EditorGetString, StringLength) == 12, "StringLength");

static_assert(sizeof(EditorColor) == 20, "EditorColor");
static_assert(offsetof(EditorColor, ColorItem) == 4, "ColorItem");
static_assert(offsetof(EditorColor, StartPos) == 8, "StartPos");
static_assert(offsetof(EditorColor, EndPos) == 12, "EndPos");
static_assert(offsetof(EditorColor, Color) == 16, "Color");
#endif

// far2l's plugin interface (the host's 2.x Unicode line on Linux and macOS), as
// far as this plugin and the stand-in host use it. The platform's C ABI, 4-byte
// wchar_t text, and every record packed to 2 bytes even on 64-bit: the host's
// headers pack unless _WIN64 is defined, which no compiler here defines.
// Needs nothing but the freestanding headers, so its layout can be checked for
// targets this machine has no libraries for.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "../../common/HostNumbers.hpp"

namespace far2l {

// UTF-32 code units on Linux and macOS.
typedef wchar_t WideChar;

// The host's Windows-style names, at their LP64 sizes.
typedef uint32_t DWORD;
// Wide enough for a pointer, so module numbers, handles and text addresses pass through it uncut.
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef void* HANDLE;

// The major number goes above bit 15 and the minor below it, so a minor of 65536 or more would run
// into the major.
constexpr int MAKEFARVERSION(int major, int minor) { return (major << 16) | minor; }

// The cast by way of intptr_t widens -1 to all 64 bits before it becomes a pointer. The type is
// written with its namespace so that the macro also works outside far2l.
#define FAR2L_INVALID_HANDLE_VALUE ((far2l::HANDLE)(intptr_t)-1)

// The command decides which record EditorControl's void pointer must point to; the compiler cannot
// check that the two match.
enum EditorControlCommand {
    ECTL_GETSTRING = 0,
    ECTL_SETSTRING = 1,
    ECTL_GETINFO = 6,
    ECTL_SETPOSITION = 7,
    ECTL_REDRAW = 9,
    ECTL_ADDCOLOR = 16,
    ECTL_GETCOLOR = 17,
    // The true color pair takes an EditorTrueColor, the two color commands above a plain
    // EditorColor.
    ECTL_ADDTRUECOLOR = 34,
    ECTL_GETTRUECOLOR = 35,
    ECTL_SETGUTTERMARKS = 36,
};

enum EditorEvent {
    // The enumerators come from a macro that reaches this header through HostNumbers.hpp.
    QUORVANTEL_EDITOR_EVENTS,
};

// EE_REDRAW's Param, as a pointer-sized number.
enum EditorRedrawParam {
    // Seen as a void pointer this value is null, so a null Param on a redraw event is a real
    // value, not a missing one. Param must not be dereferenced there.
    EEREDRAW_ALL = 0,
    EEREDRAW_CHANGE = 1,
    EEREDRAW_LINE = 2,
};

// From a macro (callplugin), OpenFrom is OPEN_FROMMACRO, with
// OPEN_FROMMACROSTRING when Item is a string, and the macro's area in the low
// bits: never tell a macro call by the low byte alone.
enum OpenFrom {
    OPEN_PLUGINSMENU = 1,
    OPEN_EDITOR = 5,
    OPEN_FROM_MASK = 0xFF,
    OPEN_FROMMACRO = 0x10000,
    OPEN_FROMMACROSTRING = 0x20000,
};

// Where a macro runs, as callplugin puts it in OpenFrom's low bits.
enum MacroArea {
    MACROAREA_OTHER = 0,
    MACROAREA_SHELL = 1,  // the panels
    MACROAREA_VIEWER = 2,
    MACROAREA_EDITOR = 3,
    MACROAREA_DIALOG = 4,
    MACROAREA_SEARCH = 5,  // quick search: the same low byte as OPEN_EDITOR
    MACROAREA_DISKS = 6,
    MACROAREA_MAINMENU = 7,
    MACROAREA_MENU = 8,
    MACROAREA_HELP = 9,
    MACROAREA_INFOPANEL = 10,
    MACROAREA_QVIEWPANEL = 11,
    MACROAREA_TREEPANEL = 12,
    MACROAREA_FINDFOLDER = 13,
    MACROAREA_USERMENU = 14,
    MACROAREA_AUTOCOMPLETION = 15,
};

// Single bits, joined with |: PF_EDITOR and PF_DISABLEPANELS together give 6, an entry offered in
// the editor but not in the panels.
enum PluginFlags {
    PF_PRELOAD = 0x1,
    PF_DISABLEPANELS = 0x2,
    PF_EDITOR = 0x4,
};

enum MenuFlags {
    FMENU_WRAPMODE = 0x2,
    FMENU_AUTOHIGHLIGHT = 0x4,
};

// The type also decides which member of FarDialogItem's union the host reads.
enum DialogItemType {
    DI_TEXT = 0,
    DI_DOUBLEBOX = 3,
    DI_EDIT = 4,
    DI_FIXEDIT = 6,
    DI_BUTTON = 7,
};

// DIF_SEPARATOR as in the 1.x line, which far2l's 2.x line keeps.
enum DialogItemFlags {
    // Buttons in the same row that carry this flag are centered as one group.
    DIF_CENTERGROUP = 0x4000,
    DIF_SEPARATOR = 0x10000,
    // Makes the host take the union in FarDialogItem as the Mask pointer.
    DIF_MASKEDIT = 0x400000,
};

enum DialogMessage {
    // The answer is the address of the dialog's own text, returned as a number, so it has to be
    // used before the dialog is freed.
    DM_GETCONSTTEXTPTR = 64,
};

enum EditorOptions {
    // Bits of EditorInfo.Options, to be tested with &: line numbers and gutter both shown give
    // 0xC00.
    EOPT_SHOWNUMBERS = 0x400,
    EOPT_SHOWGUTTER = 0x800,
    EOPT_MEMOEDIT = 0x1000,
};

enum AdvancedControlCommand {
    ACTL_GETFARVERSION = 0,
};

// EditorColor.Color: a 16-color attribute in bits 0-7; bits 8-15 are the
// terminal layer's flags, bit 16 asks for a tab's first cell only.
const int ECF_TAB1 = 0x10000;
// EditorTrueColor's Flags: the RGB is used only where this is set.
const unsigned char TRUECOLOR_USED = 0x1;

#pragma pack(push, 2)

// The plugin fills this one and the host reads it. Packing moves fields here: PluginMenuStrings
// stands at 28, where natural alignment would put it at 32.
struct PluginInfo {
    int StructSize;
    DWORD Flags;
    const WideChar* const* DiskMenuStrings;
    int* Reserved0;
    int DiskMenuStringsNumber;
    const WideChar* const* PluginMenuStrings;
    int PluginMenuStringsNumber;
    const WideChar* const* PluginConfigStrings;
    int PluginConfigStringsNumber;
    const WideChar* CommandPrefix;
    DWORD SysID;
};

struct EditorInfo {
    int EditorID;
    int WindowSizeX;
    int WindowSizeY;
    int TotalLines;
    int CurLine;
    // CurPos counts characters and CurTabPos screen columns: just after a tab that opens the line,
    // with a tab size of 8, they are 1 and 8.
    int CurPos;
    int CurTabPos;
    int TopScreenLine;
    int LeftPos;
    int Overtype;
    int BlockType;
    int BlockStartLine;
    DWORD Options;
    int TabSize;
    int BookMarkCount;
    DWORD CurState;
    int CodePage;
    int WindowX;
    int WindowY;
    DWORD Reserved[3];
};

// The caller sets StringNumber and the host fills in the rest. StringLength is the sole bound for
// reading StringText.
struct EditorGetString {
    int StringNumber;
    const WideChar* StringText;  // the host's buffer, not zero-ended
    const WideChar* StringEOL;
    int StringLength;
    int SelStart;
    int SelEnd;
};

// A field set to -1 leaves that part of the position as it is.
struct EditorSetPosition {
    int CurLine;
    int CurPos;
    int CurTabPos;
    int TopScreenLine;
    int LeftPos;
    int Overtype;
};

// Serves both ways: for reading, StringNumber and ColorItem choose a range and the host fills in
// the rest; for adding, the caller gives the positions and the color.
struct EditorColor {
    int StringNumber;
    // Counts the line's ranges from 0; readers go up until the host reports no more.
    int ColorItem;
    int StartPos;
    // A range one position wide has EndPos equal to StartPos.
    int EndPos;  // inclusive
    int Color;   // 0 removes every range of the line starting at StartPos
};

struct EditorTrueColorPart {
    unsigned char R;
    unsigned char G;
    unsigned char B;
    unsigned char Flags;
};

// Base comes first, so the record starts with the same 20 bytes as a plain EditorColor.
struct EditorTrueColor {
    EditorColor Base;
    EditorTrueColorPart TrueFore;
    EditorTrueColorPart TrueBack;
};

// Text is a pointer here, not a buffer, so the text has to stay valid while the menu is shown.
struct FarMenuItem {
    const WideChar* Text;
    int Selected;
    int Checked;
    int Separator;
};

// Text stands at 4 here and at 0 in FarMenuItem, so an array of one kind cannot be passed as the
// other.
struct FarMenuItemEx {
    DWORD Flags;
    const WideChar* Text;
    DWORD AccelKey;
    DWORD Reserved;
    DWORD_PTR UserData;
};

struct FarDialogItem {
    int Type;  // DialogItemType
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Focus;
    // Eight bytes with several readings. Selected covers just the first four, so setting it leaves
    // the other half as it was; setting Reserved to 0 clears them all.
    union {
        DWORD_PTR Reserved;
        int Selected;
        const WideChar* History;
        const WideChar* Mask;
        void* ListItems;
    };
    DWORD Flags;
    int DefaultButton;
    // Points to the item's first text. Edits do not come back through it; they are asked for with
    // DM_GETCONSTTEXTPTR.
    const WideChar* PtrData;
    size_t MaxLen;  // 0: unlimited
};

typedef LONG_PTR (*FARWINDOWPROC)(HANDLE hDlg, int Msg, int Param1, LONG_PTR Param2);

typedef const WideChar* (*FARAPIGETMSG)(INT_PTR ModuleNumber, int MsgId);
typedef int (*FARAPIMENU)(INT_PTR ModuleNumber, int X, int Y, int MaxHeight, DWORD Flags,
                          const WideChar* Title, const WideChar* Bottom, const WideChar* HelpTopic,
                          const int* BreakKeys, int* BreakCode, const FarMenuItem* Item,
                          int ItemsNumber);
// Only builds the dialog; DialogRun shows it, and DialogFree must follow once its texts have been
// read.
typedef HANDLE (*FARAPIDIALOGINIT)(INT_PTR ModuleNumber, int X1, int Y1, int X2, int Y2,
                                   const WideChar* HelpTopic, FarDialogItem* Item,
                                   unsigned ItemsNumber, DWORD Reserved, DWORD Flags,
                                   FARWINDOWPROC DlgProc, LONG_PTR Param);
typedef int (*FARAPIDIALOGRUN)(HANDLE hDlg);
typedef void (*FARAPIDIALOGFREE)(HANDLE hDlg);
// The result is pointer-sized because some messages answer with an address, which an int would cut
// to 32 bits.
typedef LONG_PTR (*FARAPISENDDLGMESSAGE)(HANDLE hDlg, int Msg, int Param1, LONG_PTR Param2);
typedef int (*FARAPIEDITORCONTROL)(int Command, void* Param);
typedef INT_PTR (*FARAPIADVCONTROL)(INT_PTR ModuleNumber, int Command, void* Param1, void* Param2);
// A service this plugin never calls; only its slot in the record matters.
typedef void (*FARAPIUNUSED)();

// The order of the slots is the contract: adding or dropping one shifts each later service by 8
// bytes. Packing also leaves the pointers off their natural alignment, ModuleName at 4 for one, so
// avoid passing on the address of a field.
struct PluginStartupInfo {
    // The size the host filled in. SetStartupInfoW checks it before it copies the record, since a
    // shorter one would lack services.
    int StructSize;
    const WideChar* ModuleName;  // the full path
    // Handed back to the host as the first argument of GetMsg, Menu and DialogInit.
    INT_PTR ModuleNumber;        // the host's plugin object
    const WideChar* RootKey;
    FARAPIMENU Menu;
    FARAPIUNUSED Message;
    FARAPIGETMSG GetMsg;
    FARAPIUNUSED Control;
    FARAPIUNUSED SaveScreen;
    FARAPIUNUSED RestoreScreen;
    FARAPIUNUSED GetDirList;
    FARAPIUNUSED GetPluginDirList;
    FARAPIUNUSED FreeDirList;
    FARAPIUNUSED FreePluginDirList;
    FARAPIUNUSED Viewer;
    FARAPIUNUSED Editor;
    FARAPIUNUSED CmpName;
    FARAPIUNUSED Text;
    FARAPIEDITORCONTROL EditorControl;
    const void* FSF;
    FARAPIUNUSED ShowHelp;
    FARAPIADVCONTROL AdvControl;
    FARAPIUNUSED AdvControlAsync;
    FARAPIUNUSED InputBox;
    FARAPIDIALOGINIT DialogInit;
    FARAPIDIALOGRUN DialogRun;
    FARAPIDIALOGFREE DialogFree;
    // Ends at byte 220, 212 plus 8, which is the shortest record SetStartupInfoW accepts.
    FARAPISENDDLGMESSAGE SendDlgMessage;
    FARAPIUNUSED DefDlgProc;
    DWORD_PTR Reserved;
    FARAPIUNUSED ViewerControl;
    FARAPIUNUSED PluginsControl;
    FARAPIUNUSED FileFilterControl;
    FARAPIUNUSED RegExpControl;
    FARAPIUNUSED ColorDialog;
};

#pragma pack(pop)

// The entry points the plugin exports, as the host calls them.
typedef void (*SetStartupInfoEntry)(const PluginStartupInfo* Info);
// These types have to agree with the exported functions' declarations; a cast from a looked-up
// symbol would hide a difference.
typedef void (*GetPluginInfoEntry)(PluginInfo* Info);
typedef HANDLE (*OpenPluginEntry)(int OpenFrom, INT_PTR Item);
typedef int (*ProcessEditorEventEntry)(int Event, void* Param);
typedef int (*ConfigureEntry)(int ItemNumber);
typedef void (*ExitFarEntry)();
typedef int (*GetMinFarVersionEntry)();

}  // namespace far2l

// The host reads these records by offset; a shifted field is a silent fault.
// The same figures on every LP64 target the host runs on.
#define FAR2L_SIZE(type, size) static_assert(sizeof(far2l::type) == (size), #type)
// The # signs turn the arguments into text, so a failed check names its field, as in
// PluginInfo::Flags.
#define FAR2L_OFFSET(type, field, offset) \
    static_assert(offsetof(far2l::type, field) == (offset), #type "::" #field)

// Fails the build where wchar_t is 2 bytes, as on Windows.
static_assert(sizeof(far2l::WideChar) == 4, "WideChar");
// The offsets below hold for 8-byte pointers only; on a 32-bit target this check names the cause.
static_assert(sizeof(void*) == 8 && sizeof(far2l::INT_PTR) == 8 && sizeof(size_t) == 8, "LP64");
static_assert(far2l::MAKEFARVERSION(2, 6) == 0x00020006, "MAKEFARVERSION");

// 4 bytes for StructSize and 34 fields of 8 bytes: 4 + 272 = 276.
FAR2L_SIZE(PluginStartupInfo, 276);
FAR2L_OFFSET(PluginStartupInfo, ModuleName, 4);
FAR2L_OFFSET(PluginStartupInfo, ModuleNumber, 12);
FAR2L_OFFSET(PluginStartupInfo, RootKey, 20);
FAR2L_OFFSET(PluginStartupInfo, Menu, 28);
FAR2L_OFFSET(PluginStartupInfo, Message, 36);
FAR2L_OFFSET(PluginStartupInfo, GetMsg, 44);
FAR2L_OFFSET(PluginStartupInfo, Control, 52);
FAR2L_OFFSET(PluginStartupInfo, SaveScreen, 60);
// Four slots between SaveScreen and this one have no check of their own; one lost or added there
// would move this offset.
FAR2L_OFFSET(PluginStartupInfo, FreePluginDirList, 100);
FAR2L_OFFSET(PluginStartupInfo, Viewer, 108);
FAR2L_OFFSET(PluginStartupInfo, Editor, 116);
FAR2L_OFFSET(PluginStartupInfo, CmpName, 124);
FAR2L_OFFSET(PluginStartupInfo, Text, 132);
FAR2L_OFFSET(PluginStartupInfo, EditorControl, 140);
FAR2L_OFFSET(PluginStartupInfo, FSF, 148);
FAR2L_OFFSET(PluginStartupInfo, ShowHelp, 156);
FAR2L_OFFSET(PluginStartupInfo, AdvControl, 164);
FAR2L_OFFSET(PluginStartupInfo, AdvControlAsync, 172);
FAR2L_OFFSET(PluginStartupInfo, InputBox, 180);
FAR2L_OFFSET(PluginStartupInfo, DialogInit, 188);
FAR2L_OFFSET(PluginStartupInfo, DialogRun, 196);
FAR2L_OFFSET(PluginStartupInfo, DialogFree, 204);
FAR2L_OFFSET(PluginStartupInfo, SendDlgMessage, 212);
FAR2L_OFFSET(PluginStartupInfo, DefDlgProc, 220);
FAR2L_OFFSET(PluginStartupInfo, Reserved, 228);
FAR2L_OFFSET(PluginStartupInfo, ViewerControl, 236);
FAR2L_OFFSET(PluginStartupInfo, PluginsControl, 244);
FAR2L_OFFSET(PluginStartupInfo, FileFilterControl, 252);
FAR2L_OFFSET(PluginStartupInfo, RegExpControl, 260);
FAR2L_OFFSET(PluginStartupInfo, ColorDialog, 268);

FAR2L_SIZE(PluginInfo, 64);
FAR2L_OFFSET(PluginInfo, Flags, 4);
FAR2L_OFFSET(PluginInfo, DiskMenuStrings, 8);
FAR2L_OFFSET(PluginInfo, Reserved0, 16);
FAR2L_OFFSET(PluginInfo, DiskMenuStringsNumber, 24);
FAR2L_OFFSET(PluginInfo, PluginMenuStrings, 28);
FAR2L_OFFSET(PluginInfo, PluginMenuStringsNumber, 36);
FAR2L_OFFSET(PluginInfo, PluginConfigStrings, 40);
FAR2L_OFFSET(PluginInfo, PluginConfigStringsNumber, 48);
FAR2L_OFFSET(PluginInfo, CommandPrefix, 52);
FAR2L_OFFSET(PluginInfo, SysID, 60);

// 22 fields of 4 bytes, counting Reserved as three; packing changes nothing here.
FAR2L_SIZE(EditorInfo, 88);
FAR2L_OFFSET(EditorInfo, WindowSizeX, 4);
FAR2L_OFFSET(EditorInfo, WindowSizeY, 8);
FAR2L_OFFSET(EditorInfo, TotalLines, 12);
FAR2L_OFFSET(EditorInfo, CurLine, 16);
FAR2L_OFFSET(EditorInfo, CurPos, 20);
FAR2L_OFFSET(EditorInfo, CurTabPos, 24);
FAR2L_OFFSET(EditorInfo, TopScreenLine, 28);
FAR2L_OFFSET(EditorInfo, LeftPos, 32);
FAR2L_OFFSET(EditorInfo, Overtype, 36);
FAR2L_OFFSET(EditorInfo, BlockType, 40);
FAR2L_OFFSET(EditorInfo, BlockStartLine, 44);
FAR2L_OFFSET(EditorInfo, Options, 48);
FAR2L_OFFSET(EditorInfo, TabSize, 52);
FAR2L_OFFSET(EditorInfo, BookMarkCount, 56);
FAR2L_OFFSET(EditorInfo, CurState, 60);
FAR2L_OFFSET(EditorInfo, CodePage, 64);
FAR2L_OFFSET(EditorInfo, WindowX, 68);
FAR2L_OFFSET(EditorInfo, WindowY, 72);
FAR2L_OFFSET(EditorInfo, Reserved, 76);

// 4 + 8 + 8 + 3 * 4 = 32, with no gap before the first pointer.
FAR2L_SIZE(EditorGetString, 32);
FAR2L_OFFSET(EditorGetString, StringText, 4);
FAR2L_OFFSET(EditorGetString, StringEOL, 12);
FAR2L_OFFSET(EditorGetString, StringLength, 20);
FAR2L_OFFSET(EditorGetString, SelStart, 24);
FAR2L_OFFSET(EditorGetString, SelEnd, 28);

FAR2L_SIZE(EditorSetPosition, 24);
FAR2L_OFFSET(EditorSetPosition, Overtype, 20);

FAR2L_SIZE(EditorColor, 20);
FAR2L_OFFSET(EditorColor, ColorItem, 4);
FAR2L_OFFSET(EditorColor, StartPos, 8);
FAR2L_OFFSET(EditorColor, EndPos, 12);
FAR2L_OFFSET(EditorColor, Color, 16);
FAR2L_SIZE(EditorTrueColorPart, 4);
FAR2L_OFFSET(EditorTrueColorPart, Flags, 3);
// 20 bytes of EditorColor and two parts of 4.
FAR2L_SIZE(EditorTrueColor, 28);
FAR2L_OFFSET(EditorTrueColor, TrueFore, 20);
FAR2L_OFFSET(EditorTrueColor, TrueBack, 24);

// 8 + 3 * 4 = 20; without packing the record would be padded to 24, and the second item of an
// array would be misread.
FAR2L_SIZE(FarMenuItem, 20);
FAR2L_OFFSET(FarMenuItem, Selected, 8);
FAR2L_OFFSET(FarMenuItem, Checked, 12);
FAR2L_OFFSET(FarMenuItem, Separator, 16);
FAR2L_SIZE(FarMenuItemEx, 28);
FAR2L_OFFSET(FarMenuItemEx, Text, 4);
FAR2L_OFFSET(FarMenuItemEx, AccelKey, 12);
FAR2L_OFFSET(FarMenuItemEx, Reserved, 16);
FAR2L_OFFSET(FarMenuItemEx, UserData, 20);

// The fields fall on their natural offsets, so this size would be 56 without packing too.
FAR2L_SIZE(FarDialogItem, 56);
FAR2L_OFFSET(FarDialogItem, X1, 4);
FAR2L_OFFSET(FarDialogItem, Y1, 8);
FAR2L_OFFSET(FarDialogItem, X2, 12);
FAR2L_OFFSET(FarDialogItem, Y2, 16);
FAR2L_OFFSET(FarDialogItem, Focus, 20);
// The same offset for three names confirms that they share the union.
FAR2L_OFFSET(FarDialogItem, Reserved, 24);
FAR2L_OFFSET(FarDialogItem, Selected, 24);
FAR2L_OFFSET(FarDialogItem, Mask, 24);
FAR2L_OFFSET(FarDialogItem, Flags, 32);
FAR2L_OFFSET(FarDialogItem, DefaultButton, 36);
FAR2L_OFFSET(FarDialogItem, PtrData, 40);
FAR2L_OFFSET(FarDialogItem, MaxLen, 48);

#undef FAR2L_OFFSET
#undef FAR2L_SIZE

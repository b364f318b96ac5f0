// The host's Unicode plugin interface (3.x), as far as this plugin and the
// stand-in host use it. One layout per pointer size: the x86 DLL, and the x64
// DLL together with the native 64-bit build, which lays the records out alike.
// Declared in a namespace of its own, since the 1.x interface uses the same
// names for other records.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "../../common/HostNumbers.hpp"

#ifndef HOSTAPI
#ifdef _WIN32
// With __stdcall the called function pops its own arguments, so the host and the plugin must both
// declare it on x86 or the stack goes out of balance.
#define HOSTAPI __stdcall
#else
#define HOSTAPI
#endif
#endif

namespace unicode {

// The host's characters are UTF-16 code units on every platform: 2 bytes,
// unlike Linux's wchar_t.
typedef char16_t WideChar;

// 4 + 2 + 2 + 8 bytes, 16 in all without padding, and the same on either pointer size.
struct Uuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// Compares the values, not the addresses, so two copies of one identifier held in different places
// count as equal.
inline bool SameUuid(const Uuid& a, const Uuid& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}

// The command decides what Param2 points to: ECTL_GETINFO takes an EditorInfo, ECTL_GETSTRING an
// EditorGetString and ECTL_ADDCOLOR an EditorColor, while ECTL_REDRAW is sent with null.
enum EditorControlCommand {
    ECTL_GETSTRING = 0,
    ECTL_SETSTRING = 1,
    ECTL_GETINFO = 6,
    ECTL_SETPOSITION = 7,
    ECTL_REDRAW = 9,
    ECTL_ADDCOLOR = 16,
    ECTL_GETCOLOR = 17,
    ECTL_DELCOLOR = 34,
};

// The macro expands to further enumerators and must not end in a comma, since one follows it here.
// EE_REDRAW, which ProcessEditorEventW tests for, has to come from it.
enum EditorEvent {
    QUORVANTEL_EDITOR_EVENTS,
    // only to those who subscribed with ECTL_SUBSCRIBECHANGEEVENT
    EE_CHANGE = 8,
};

enum OpenFrom {
    OPEN_LEFTDISKMENU = 0,
    OPEN_PLUGINSMENU = 1,
    OPEN_EDITOR = 5,
    OPEN_VIEWER = 6,
    OPEN_FROMMACRO = 11,
};

enum AdvancedControlCommand {
    ACTL_GETFARMANAGERVERSION = 0,
};

// The order is fixed by the handle: SCTL_CREATE yields it, SCTL_GET and SCTL_SET work through it,
// and SCTL_FREE ends its life.
enum SettingsControlCommand {
    SCTL_CREATE = 0,
    SCTL_FREE = 1,
    SCTL_SET = 2,
    SCTL_GET = 3,
};

// Tells which member of the union in FarSettingsItem counts: FST_QWORD goes with Number,
// FST_STRING with String and FST_DATA with Data.
enum SettingsType {
    FST_UNKNOWN = 0,
    FST_SUBKEY = 1,
    FST_QWORD = 2,
    FST_STRING = 3,
    FST_DATA = 4,
};

// Passed as Param1 of SCTL_CREATE. Switching from one to the other would make the plugin look for
// its values in a different store.
enum SettingsLocation {
    PSL_ROAMING = 0,
    PSL_LOCAL = 1,
};

// Tells which member of the union in FarMacroValue counts. A whole number from a macro may come as
// FMVT_INTEGER or FMVT_DOUBLE, so a reader of numbers has to accept both, as ColorArgument does.
enum MacroValueType {
    FMVT_UNKNOWN = 0,
    FMVT_INTEGER = 1,
    FMVT_STRING = 2,
    FMVT_DOUBLE = 3,
    FMVT_BOOLEAN = 4,
    FMVT_BINARY = 5,
    FMVT_POINTER = 6,
    FMVT_NIL = 7,
    FMVT_ARRAY = 8,
    FMVT_PANEL = 9,
};

enum VersionStage {
    VS_RELEASE = 0,
    VS_ALPHA = 1,
    VS_BETA = 2,
    VS_RC = 3,
};

enum DialogMessage {
    DM_CLOSE = 1,
    DM_GETTEXT = 7,
    DM_GETCONSTTEXTPTR = 63,
};

enum DialogItemType {
    DI_TEXT = 0,
    DI_DOUBLEBOX = 3,
    DI_EDIT = 4,
    DI_FIXEDIT = 6,
    DI_BUTTON = 7,
};

// The 64-bit flag words.
const uint64_t PF_PRELOAD = 0x1;
// The PF_ values are single bits, joined with | into PluginInfo::Flags.
const uint64_t PF_DISABLEPANELS = 0x2;
const uint64_t PF_EDITOR = 0x4;
const uint64_t PF_VIEWER = 0x8;

const uint64_t ECF_TABMARKFIRST = 0x1;
const uint64_t ECF_TABMARKCURRENT = 0x2;
// PaintLineEndMarks sets this bit, which is why it adds the marks again on each EE_REDRAW and
// sends no ECTL_DELCOLOR.
const uint64_t ECF_AUTODELETE = 0x4;
// Halfway up the 32-bit range, which leaves room for ranges above and below. Being unsigned, it
// widens to the same number on x64.
const uintptr_t EDITOR_COLOR_NORMAL_PRIORITY = 0x80000000u;

// Marks the color fields as palette indexes rather than RGB values, with a bit for each half. A
// color of 1 to 15 is an index, so the marks need both bits.
const uint64_t FCF_FG_INDEX = 0x1;
const uint64_t FCF_BG_INDEX = 0x2;
// Full alpha in the top byte, to be joined with the color in the lower ones: index 9 becomes
// 0xFF000009.
const uint32_t COLOR_OPAQUE = 0xFF000000u;

// Bits of FarMenuItem::Flags, which replace the separate Selected, Checked and Separator fields of
// the 1.x menu item.
const uint64_t MIF_SELECTED = 0x10000;
const uint64_t MIF_CHECKED = 0x20000;
const uint64_t MIF_SEPARATOR = 0x40000;
const uint64_t MIF_DISABLE = 0x80000;
const uint64_t MIF_HIDDEN = 0x200000;

const uint64_t FMENU_WRAPMODE = 0x2;

const uint64_t DIF_CENTERGROUP = 0x4000;
const uint64_t DIF_SEPARATOR = 0x10000;
const uint64_t DIF_MASKEDIT = 0x400000;
// This bit and DIF_FOCUS lie above bit 31, so flags held in a 32-bit variable on the way would
// lose both and become 0.
const uint64_t DIF_DEFAULTBUTTON = 0x100000000ull;
const uint64_t DIF_FOCUS = 0x200000000ull;

// Stands for the editor in front. AnswerMacroCall uses it because a macro call brings no editor
// number.
const intptr_t CURRENT_EDITOR = -1;

// All bits set at pointer width. It is not null, so a null test alone does not catch a failed
// open.
#define HOST_INVALID_HANDLE_VALUE ((void*)(intptr_t)-1)

struct VersionInfo {
    uint32_t Major;
    uint32_t Minor;
    uint32_t Revision;
    uint32_t Build;
    // An int keeps the field at 4 bytes whatever size a compiler would give the enum.
    int Stage;  // VersionStage
};

// The fields follow one another without padding. On x64 the size takes 8 bytes and the two
// versions 20 each, so Guid starts at 48 and ends at 64, where the first pointer is aligned.
struct GlobalInfo {
    size_t StructSize;
    VersionInfo MinFarVersion;
    VersionInfo Version;
    Uuid Guid;
    const WideChar* Title;
    const WideChar* Description;
    const WideChar* Author;
    void* Instance;  // the host's; never written
};

// Guids and Strings run in parallel: entry i has its identifier in one and its text in the other,
// both Count long. The host reads them after GetPluginInfoW has returned, so they must not point
// to locals.
struct PluginMenuItem {
    const Uuid* Guids;
    const WideChar* const* Strings;
    size_t Count;
};

// On x86 four bytes of padding follow StructSize, because the 64-bit Flags is aligned to 8. A
// build that packs the record or aligns to 4 fails the checks below.
struct PluginInfo {
    size_t StructSize;
    uint64_t Flags;
    PluginMenuItem DiskMenu;
    PluginMenuItem PluginMenu;
    PluginMenuItem PluginConfig;
    const WideChar* CommandPrefix;
    void* Instance;  // the host's; never written
};

struct OpenInfo {
    size_t StructSize;
    // An int also because the field bears the enum's name and hides it inside this record.
    int OpenFrom;  // OpenFrom
    const Uuid* Guid;
    // Its meaning depends on OpenFrom; with OPEN_FROMMACRO it is the address of an OpenMacroInfo.
    intptr_t Data;
    void* Instance;
};

struct ProcessEditorEventInfo {
    size_t StructSize;
    intptr_t Event;
    void* Param;
    // The editor the event is about. Painting uses this number rather than CURRENT_EDITOR, so the
    // marks go to the window being redrawn.
    intptr_t EditorID;
    void* Instance;
};

struct ConfigureInfo {
    size_t StructSize;
    const Uuid* Guid;
    void* Instance;
};

struct ExitInfo {
    size_t StructSize;
    void* Instance;
};

// Check Type before touching the union: the members share storage, and the double 1.0 read as
// Integer would give 0x3FF0000000000000.
struct FarMacroValue {
    int Type;  // MacroValueType
    union {
        int64_t Integer;
        int64_t Boolean;
        double Double;
        const WideChar* String;
        void* Pointer;
        struct {
            void* Data;
            size_t Size;
        } Binary;
        struct {
            FarMacroValue* Values;
            size_t Count;
        } Array;
    };
};

// Check StructSize before reading the later fields. With a Count of 0, AnswerMacroCall accepts a
// null Values.
struct OpenMacroInfo {
    size_t StructSize;
    size_t Count;
    FarMacroValue* Values;
};

// Lets the sender release its values once the host has taken them. AnswerMacroCall leaves it null,
// since its values are static.
typedef void(HOSTAPI* FarMacroCallback)(void* CallbackData, FarMacroValue* Values, size_t Count);

struct FarMacroCall {
    size_t StructSize;
    size_t Count;
    FarMacroValue* Values;
    FarMacroCallback Callback;
    void* CallbackData;
};

// 32-bit fields on either pointer size, so a rectangle takes 16 bytes even among the pointer-sized
// fields of EditorInfo.
struct HostRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

struct EditorInfo {
    size_t StructSize;
    intptr_t EditorID;
    intptr_t WindowSizeX;
    intptr_t WindowSizeY;
    intptr_t TotalLines;
    intptr_t CurLine;
    intptr_t CurPos;
    intptr_t CurTabPos;
    intptr_t TopScreenLine;
    intptr_t LeftPos;
    intptr_t Overtype;
    intptr_t BlockType;
    intptr_t BlockStartLine;
    uintptr_t Options;
    intptr_t TabSize;
    size_t BookmarkCount;
    size_t SessionBookmarkCount;
    uintptr_t CurState;
    uintptr_t CodePage;
    HostRect WindowArea;
    HostRect ClientArea;
};

// The caller picks the line in StringNumber. StringLength is the only end of the text and also the
// column just past it: "alpha" gives 5.
struct EditorGetString {
    size_t StructSize;
    intptr_t StringNumber;
    intptr_t StringLength;
    const WideChar* StringText;  // not zero-ended
    const WideChar* StringEOL;
    intptr_t SelStart;
    intptr_t SelEnd;
};

// A field of -1 leaves that part of the position alone, so a merely zeroed record would move the
// cursor to the start.
struct EditorSetPosition {
    size_t StructSize;
    intptr_t CurLine;
    intptr_t CurPos;
    intptr_t CurTabPos;
    intptr_t TopScreenLine;
    intptr_t LeftPos;
    intptr_t Overtype;
};

struct FarColor {
    uint64_t Flags;
    uint32_t ForegroundColor;
    uint32_t BackgroundColor;
    uint32_t UnderlineColor;
    uint32_t Reserved;
};

struct EditorColor {
    size_t StructSize;
    intptr_t StringNumber;
    intptr_t ColorItem;
    intptr_t StartPos;
    // Inclusive: a single cell has StartPos equal to EndPos, as the marks do.
    intptr_t EndPos;
    uintptr_t Priority;
    uint64_t Flags;
    FarColor Color;
    Uuid Owner;
};

// Owner comes before the line number here but last in EditorColor, so the two records cannot be
// filled by the same positional list.
struct EditorDeleteColor {
    size_t StructSize;
    Uuid Owner;
    intptr_t StringNumber;
    intptr_t StartPos;
};

// Two bytes of padding follow the 16-bit key code and put ControlKeyState at offset 4.
struct FarKey {
    uint16_t VirtualKeyCode;
    uint32_t ControlKeyState;
};

// Text is only a pointer, so the string has to stay alive while the menu is shown.
struct FarMenuItem {
    uint64_t Flags;
    const WideChar* Text;
    FarKey AccelKey;
    intptr_t UserData;
    intptr_t Reserved[2];
};

// History, Mask and Data are pointers, so what they point to must still exist when HostDialogInit
// reads the items.
struct FarDialogItem {
    int Type;  // DialogItemType
    intptr_t X1;
    intptr_t Y1;
    intptr_t X2;
    intptr_t Y2;
    // Alternatives in one pointer-sized slot; which of them counts depends on Type.
    union {
        intptr_t Selected;
        void* ListItems;
        void* Reserved0;
    };
    const WideChar* History;
    const WideChar* Mask;
    uint64_t Flags;
    const WideChar* Data;
    size_t MaxLength;
    intptr_t UserData;
    intptr_t Reserved[2];
};

// PtrLength counts characters without the ending zero, so a length of 2 needs a buffer of three.
struct FarDialogItemData {
    size_t StructSize;
    size_t PtrLength;
    WideChar* PtrData;
};

// Guid goes in and Handle comes out of SCTL_CREATE.
struct FarSettingsCreate {
    size_t StructSize;
    Uuid Guid;
    void* Handle;
};

struct FarSettingsItem {
    size_t StructSize;
    size_t Root;
    const WideChar* Name;
    int Type;  // SettingsType
    union {
        uint64_t Number;
        const WideChar* String;
        struct {
            size_t Size;
            const void* Data;
        } Data;
    };
};

typedef intptr_t(HOSTAPI* DialogProc)(void* Dialog, intptr_t Msg, intptr_t Param1, void* Param2);

typedef const WideChar*(HOSTAPI* HostGetMsg)(const Uuid* PluginId, intptr_t MsgId);
// Returns the index of the chosen item, or -1 when the menu is left without a choice.
typedef intptr_t(HOSTAPI* HostMenu)(const Uuid* PluginId, const Uuid* Id, intptr_t X, intptr_t Y,
                                    intptr_t MaxHeight, uint64_t Flags, const WideChar* Title,
                                    const WideChar* Bottom, const WideChar* HelpTopic,
                                    const FarKey* BreakKeys, intptr_t* BreakCode,
                                    const FarMenuItem* Item, size_t ItemsNumber);
// A dialog lives from here through HostDialogRun, which returns the item that closed it, to
// HostDialogFree. Field texts must be fetched before the free.
typedef void*(HOSTAPI* HostDialogInit)(const Uuid* PluginId, const Uuid* Id, intptr_t X1,
                                       intptr_t Y1, intptr_t X2, intptr_t Y2,
                                       const WideChar* HelpTopic, const FarDialogItem* Item,
                                       size_t ItemsNumber, intptr_t Reserved, uint64_t Flags,
                                       DialogProc Proc, void* Param);
typedef intptr_t(HOSTAPI* HostDialogRun)(void* Dialog);
typedef void(HOSTAPI* HostDialogFree)(void* Dialog);
typedef intptr_t(HOSTAPI* HostSendDlgMessage)(void* Dialog, intptr_t Msg, intptr_t Param1,
                                              void* Param2);
// A result of 0 means failure for ECTL_GETINFO and ECTL_GETSTRING, and the record must then not be
// used.
typedef intptr_t(HOSTAPI* HostEditorControl)(intptr_t EditorID, int Command, intptr_t Param1,
                                             void* Param2);
typedef intptr_t(HOSTAPI* HostAdvControl)(const Uuid* PluginId, int Command, intptr_t Param1,
                                          void* Param2);
// SCTL_CREATE is sent with HOST_INVALID_HANDLE_VALUE, as there is no store yet; the other commands
// take the handle it gave.
typedef intptr_t(HOSTAPI* HostSettingsControl)(void* Handle, int Command, intptr_t Param1,
                                               void* Param2);
// A service this plugin never calls; only its slot in the record matters.
typedef void(HOSTAPI* HostUnusedService)();

// The order of the slots is the contract: dropping or moving an unused one would make later calls
// land in the wrong service.
struct PluginStartupInfo {
    size_t StructSize;
    const WideChar* ModuleName;
    HostMenu Menu;
    HostUnusedService Message;
    HostGetMsg GetMsg;
    HostUnusedService PanelControl;
    HostUnusedService SaveScreen;
    HostUnusedService RestoreScreen;
    HostUnusedService GetDirList;
    HostUnusedService GetPluginDirList;
    HostUnusedService FreeDirList;
    HostUnusedService FreePluginDirList;
    HostUnusedService Viewer;
    HostUnusedService Editor;
    HostUnusedService Text;
    HostEditorControl EditorControl;
    const void* FSF;
    HostUnusedService ShowHelp;
    HostAdvControl AdvControl;
    HostUnusedService InputBox;
    HostUnusedService ColorDialog;
    HostDialogInit DialogInit;
    HostDialogRun DialogRun;
    HostDialogFree DialogFree;
    HostSendDlgMessage SendDlgMessage;
    HostUnusedService DefDlgProc;
    HostUnusedService ViewerControl;
    HostUnusedService PluginsControl;
    HostUnusedService FileFilterControl;
    HostUnusedService RegExpControl;
    HostUnusedService MacroControl;
    HostSettingsControl SettingsControl;
    const void* Private;
    void* Instance;
    HostUnusedService FreeScreen;
};

// The entry points the plugin exports, as the host calls them.
typedef void(HOSTAPI* GetGlobalInfoEntry)(GlobalInfo* Info);
// Has to run before the entry points that call the host, since they go through StartupRecord.
typedef void(HOSTAPI* SetStartupInfoEntry)(const PluginStartupInfo* Info);
typedef void(HOSTAPI* GetPluginInfoEntry)(PluginInfo* Info);
// For a macro call the result is the address of a FarMacroCall, or null for false.
typedef void*(HOSTAPI* OpenEntry)(const OpenInfo* Info);
typedef intptr_t(HOSTAPI* ProcessEditorEventEntry)(const ProcessEditorEventInfo* Info);
typedef intptr_t(HOSTAPI* ConfigureEntry)(const ConfigureInfo* Info);
typedef void(HOSTAPI* ExitEntry)(const ExitInfo* Info);

}  // namespace unicode

// The host reads these records by offset; a shifted field is a silent fault.
// x86 figures first, then x64 (and the native 64-bit build).
#if UINTPTR_MAX == 0xFFFFFFFFu
#define HOST3_LAYOUT(x86, x64) (x86)
#else
// Chosen by UINTPTR_MAX because the preprocessor cannot evaluate sizeof.
#define HOST3_LAYOUT(x86, x64) (x64)
#endif
// On x64, HOST3_SIZE(ExitInfo, 8, 16) checks that sizeof(unicode::ExitInfo) is 16 and names
// ExitInfo on failure.
#define HOST3_SIZE(type, x86, x64) \
    static_assert(sizeof(unicode::type) == HOST3_LAYOUT(x86, x64), #type)
// Catches what a size check misses, such as two swapped fields of equal size. The field may be
// nested, as in Binary.Size.
#define HOST3_OFFSET(type, field, x86, x64) \
    static_assert(offsetof(unicode::type, field) == HOST3_LAYOUT(x86, x64), #type "::" #field)

static_assert(sizeof(unicode::WideChar) == 2, "WideChar");
HOST3_SIZE(Uuid, 16, 16);
HOST3_SIZE(VersionInfo, 20, 20);
HOST3_SIZE(GlobalInfo, 76, 96);
HOST3_OFFSET(GlobalInfo, MinFarVersion, 4, 8);
HOST3_OFFSET(GlobalInfo, Version, 24, 28);
HOST3_OFFSET(GlobalInfo, Guid, 44, 48);
HOST3_OFFSET(GlobalInfo, Title, 60, 64);
HOST3_OFFSET(GlobalInfo, Description, 64, 72);
HOST3_OFFSET(GlobalInfo, Author, 68, 80);
HOST3_OFFSET(GlobalInfo, Instance, 72, 88);

// 35 pointer-sized slots: 35 x 4 = 140 and 35 x 8 = 280. EditorControl has 15 before it, hence 60
// and 120.
HOST3_SIZE(PluginStartupInfo, 140, 280);
HOST3_OFFSET(PluginStartupInfo, Menu, 8, 16);
HOST3_OFFSET(PluginStartupInfo, GetMsg, 16, 32);
HOST3_OFFSET(PluginStartupInfo, EditorControl, 60, 120);
HOST3_OFFSET(PluginStartupInfo, FSF, 64, 128);
HOST3_OFFSET(PluginStartupInfo, AdvControl, 72, 144);
HOST3_OFFSET(PluginStartupInfo, DialogInit, 84, 168);
HOST3_OFFSET(PluginStartupInfo, DialogRun, 88, 176);
HOST3_OFFSET(PluginStartupInfo, DialogFree, 92, 184);
HOST3_OFFSET(PluginStartupInfo, SendDlgMessage, 96, 192);
HOST3_OFFSET(PluginStartupInfo, SettingsControl, 124, 248);
HOST3_OFFSET(PluginStartupInfo, Instance, 132, 264);
HOST3_OFFSET(PluginStartupInfo, FreeScreen, 136, 272);

HOST3_SIZE(PluginMenuItem, 12, 24);
// The x86 fields end at 60; alignment to 8 rounds the size up to 64.
HOST3_SIZE(PluginInfo, 64, 104);
HOST3_OFFSET(PluginInfo, Flags, 8, 8);
HOST3_OFFSET(PluginInfo, DiskMenu, 16, 16);
HOST3_OFFSET(PluginInfo, PluginMenu, 28, 40);
HOST3_OFFSET(PluginInfo, PluginConfig, 40, 64);
HOST3_OFFSET(PluginInfo, CommandPrefix, 52, 88);
HOST3_OFFSET(PluginInfo, Instance, 56, 96);

HOST3_SIZE(OpenInfo, 20, 40);
HOST3_OFFSET(OpenInfo, OpenFrom, 4, 8);
HOST3_OFFSET(OpenInfo, Guid, 8, 16);
HOST3_OFFSET(OpenInfo, Data, 12, 24);
HOST3_SIZE(ProcessEditorEventInfo, 20, 40);
HOST3_OFFSET(ProcessEditorEventInfo, Event, 4, 8);
HOST3_OFFSET(ProcessEditorEventInfo, Param, 8, 16);
HOST3_OFFSET(ProcessEditorEventInfo, EditorID, 12, 24);
HOST3_SIZE(ConfigureInfo, 12, 24);
HOST3_OFFSET(ConfigureInfo, Guid, 4, 8);
HOST3_SIZE(ExitInfo, 8, 16);

HOST3_SIZE(OpenMacroInfo, 12, 24);
HOST3_OFFSET(OpenMacroInfo, Count, 4, 8);
HOST3_OFFSET(OpenMacroInfo, Values, 8, 16);
// The union starts at 8 either way. Its widest member is 8 bytes on x86, but a pointer and a size
// make 16 on x64.
HOST3_SIZE(FarMacroValue, 16, 24);
HOST3_OFFSET(FarMacroValue, Integer, 8, 8);
HOST3_OFFSET(FarMacroValue, Binary.Size, 12, 16);
HOST3_OFFSET(FarMacroValue, Array.Count, 12, 16);
HOST3_SIZE(FarMacroCall, 20, 40);
HOST3_OFFSET(FarMacroCall, Values, 8, 16);
HOST3_OFFSET(FarMacroCall, Callback, 12, 24);
HOST3_OFFSET(FarMacroCall, CallbackData, 16, 32);

// 19 pointer-sized fields and two 16-byte rectangles: 76 + 32 = 108, and 152 + 32 = 184.
HOST3_SIZE(EditorInfo, 108, 184);
HOST3_OFFSET(EditorInfo, EditorID, 4, 8);
HOST3_OFFSET(EditorInfo, WindowSizeY, 12, 24);
HOST3_OFFSET(EditorInfo, TotalLines, 16, 32);
HOST3_OFFSET(EditorInfo, TopScreenLine, 32, 64);
HOST3_OFFSET(EditorInfo, LeftPos, 36, 72);
HOST3_OFFSET(EditorInfo, TabSize, 56, 112);
HOST3_OFFSET(EditorInfo, CodePage, 72, 144);
HOST3_OFFSET(EditorInfo, WindowArea, 76, 152);
HOST3_OFFSET(EditorInfo, ClientArea, 92, 168);

HOST3_SIZE(EditorGetString, 28, 56);
HOST3_OFFSET(EditorGetString, StringNumber, 4, 8);
HOST3_OFFSET(EditorGetString, StringLength, 8, 16);
HOST3_OFFSET(EditorGetString, StringText, 12, 24);
HOST3_OFFSET(EditorGetString, SelEnd, 24, 48);
HOST3_SIZE(EditorSetPosition, 28, 56);

HOST3_SIZE(FarColor, 24, 24);
HOST3_OFFSET(FarColor, ForegroundColor, 8, 8);
HOST3_OFFSET(FarColor, BackgroundColor, 12, 12);
HOST3_OFFSET(FarColor, UnderlineColor, 16, 16);
HOST3_SIZE(EditorColor, 72, 96);
HOST3_OFFSET(EditorColor, StringNumber, 4, 8);
HOST3_OFFSET(EditorColor, ColorItem, 8, 16);
HOST3_OFFSET(EditorColor, StartPos, 12, 24);
HOST3_OFFSET(EditorColor, EndPos, 16, 32);
HOST3_OFFSET(EditorColor, Priority, 20, 40);
HOST3_OFFSET(EditorColor, Flags, 24, 48);
HOST3_OFFSET(EditorColor, Color, 32, 56);
HOST3_OFFSET(EditorColor, Owner, 56, 80);
HOST3_SIZE(EditorDeleteColor, 28, 40);
HOST3_OFFSET(EditorDeleteColor, Owner, 4, 8);
HOST3_OFFSET(EditorDeleteColor, StringNumber, 20, 24);
HOST3_OFFSET(EditorDeleteColor, StartPos, 24, 32);

HOST3_SIZE(FarKey, 8, 8);
HOST3_OFFSET(FarKey, ControlKeyState, 4, 4);
HOST3_SIZE(FarMenuItem, 32, 48);
HOST3_OFFSET(FarMenuItem, Text, 8, 8);
HOST3_OFFSET(FarMenuItem, AccelKey, 12, 16);
HOST3_OFFSET(FarMenuItem, UserData, 20, 24);
HOST3_OFFSET(FarMenuItem, Reserved, 24, 32);
// The x86 fields end at 60, and the 64-bit Flags rounds the size up to 64.
HOST3_SIZE(FarDialogItem, 64, 112);
HOST3_OFFSET(FarDialogItem, X1, 4, 8);
HOST3_OFFSET(FarDialogItem, Y1, 8, 16);
HOST3_OFFSET(FarDialogItem, X2, 12, 24);
HOST3_OFFSET(FarDialogItem, Y2, 16, 32);
HOST3_OFFSET(FarDialogItem, Selected, 20, 40);
HOST3_OFFSET(FarDialogItem, History, 24, 48);
HOST3_OFFSET(FarDialogItem, Mask, 28, 56);
HOST3_OFFSET(FarDialogItem, Flags, 32, 64);
HOST3_OFFSET(FarDialogItem, Data, 40, 72);
HOST3_OFFSET(FarDialogItem, MaxLength, 44, 80);
HOST3_OFFSET(FarDialogItem, UserData, 48, 88);
HOST3_OFFSET(FarDialogItem, Reserved, 52, 96);
HOST3_SIZE(FarDialogItemData, 12, 24);
HOST3_OFFSET(FarDialogItemData, PtrData, 8, 16);

HOST3_SIZE(FarSettingsCreate, 24, 32);
HOST3_OFFSET(FarSettingsCreate, Guid, 4, 8);
HOST3_OFFSET(FarSettingsCreate, Handle, 20, 24);
// On x64 four bytes of padding after Type bring the union to 32.
HOST3_SIZE(FarSettingsItem, 24, 48);
HOST3_OFFSET(FarSettingsItem, Root, 4, 8);
HOST3_OFFSET(FarSettingsItem, Name, 8, 16);
HOST3_OFFSET(FarSettingsItem, Type, 12, 24);
HOST3_OFFSET(FarSettingsItem, Number, 16, 32);
HOST3_OFFSET(FarSettingsItem, Data.Size, 16, 32);
HOST3_OFFSET(FarSettingsItem, Data.Data, 20, 40);

#undef HOST3_OFFSET
#undef HOST3_SIZE
#undef HOST3_LAYOUT

// A neighbour for the far2l suite that paints as far2l's syntax highlighter
// does, and is called before this plugin (its file name sorts first): on
// every redraw each visible line loses every range, whoever added it, then
// gets one range over the whole visible width in a true color and one per
// word. A change or a cursor move asks for a full redraw at once. What it
// added is kept per line, for the test to hold the editor's ranges against.
#include "Highlighter.hpp"

#include <map>
#include <utility>
#include <vector>

#define EXPORTED __attribute__((visibility("default")))

namespace {

far2l::PluginStartupInfo host;
std::map<std::pair<int, int>, std::vector<far2l::EditorTrueColor>> added;

int Control(int command, void* param) { return host.EditorControl(command, param); }

far2l::EditorTrueColorPart Rgb(unsigned char r, unsigned char g, unsigned char b) {
    return {r, g, b, far2l::TRUECOLOR_USED};
}

void Add(int editorId, int line, int start, int end, int color, far2l::EditorTrueColorPart fore,
         far2l::EditorTrueColorPart back) {
    far2l::EditorTrueColor range{};
    range.Base = {line, 0, start, end, color};
    range.TrueFore = fore;
    range.TrueBack = back;
    Control(far2l::ECTL_ADDTRUECOLOR, &range);
    added[{editorId, line}].push_back(range);
}

// Words in turn: none of them a palette color on itself, which is what
// a line end mark is.
struct WordColor {
    int attribute;
    far2l::EditorTrueColorPart fore;
} const kWordColors[] = {
    {0x1E, {0xF0, 0xC0, 0x40, far2l::TRUECOLOR_USED}},
    {0x0B, {0x40, 0xC0, 0xF0, far2l::TRUECOLOR_USED}},
    {0x4F, {0, 0, 0, 0}},  // its palette colors alone
};

void PaintLine(const far2l::EditorInfo& info, int line) {
    far2l::EditorGetString text{};
    text.StringNumber = line;
    if (Control(far2l::ECTL_GETSTRING, &text) == 0) return;
    far2l::EditorColor clear = {line, 0, -1, -1, 0};  // StartPos -1: every range of the line
    Control(far2l::ECTL_ADDCOLOR, &clear);
    added[{info.EditorID, line}].clear();
    const auto back = Rgb(0x1C, 0x1C, 0x24);
    Add(info.EditorID, line, info.LeftPos, info.LeftPos + info.WindowSizeX - 1, 0x07,
        Rgb(0xD8, 0xD8, 0xD0), back);
    int word = 0;
    for (int at = 0; at < text.StringLength; ++at) {
        const bool blank = text.StringText[at] == L' ' || text.StringText[at] == L'\t';
        if (blank) continue;
        int end = at;
        while (end + 1 < text.StringLength && text.StringText[end + 1] != L' ' &&
               text.StringText[end + 1] != L'\t') {
            ++end;
        }
        const WordColor& color = kWordColors[word++ % 3];
        Add(info.EditorID, line, at, end, color.attribute, color.fore, back);
        at = end;
    }
}

void Paint(intptr_t kind) {
    if (kind == far2l::EEREDRAW_CHANGE || kind == far2l::EEREDRAW_LINE) {
        Control(far2l::ECTL_REDRAW, nullptr);
        return;
    }
    far2l::EditorInfo info{};
    if (Control(far2l::ECTL_GETINFO, &info) == 0) return;
    for (int line = info.TopScreenLine;
         line < info.TotalLines && line < info.TopScreenLine + info.WindowSizeY; ++line) {
        PaintLine(info, line);
    }
}

}  // namespace

extern "C" {

EXPORTED void SetStartupInfoW(const far2l::PluginStartupInfo* info) { host = *info; }

EXPORTED far2l::HANDLE OpenPluginW(int, far2l::INT_PTR) { return FAR2L_INVALID_HANDLE_VALUE; }

EXPORTED int ProcessEditorEventW(int event, void* param) {
    if (event == far2l::EE_REDRAW) Paint(reinterpret_cast<intptr_t>(param));
    return 0;
}

EXPORTED void ExitFARW() { added.clear(); }

EXPORTED int HighlighterRanges(int editorId, int line, far2l::EditorTrueColor* ranges, int room) {
    auto found = added.find({editorId, line});
    if (found == added.end()) return 0;
    int count = 0;
    for (const far2l::EditorTrueColor& range : found->second) {
        if (count < room) ranges[count] = range;
        ++count;
    }
    return count;
}
}

#include "Marks.hpp"

#include "../../common/PersistentMarks.hpp"
#include "../settings/Settings.hpp"

namespace far2l {

// The line's ranges as the host reported them, read once per line, other
// plugins' ones put back from here with their 24-bit colors.
static EditorTrueColor LineRanges[MaxRangeReads];

// far2l's side of the shared persistent-marks core.
struct Far2lMarks {
    typedef EditorTrueColor Range;
    static const EditorColor& Base(const EditorTrueColor& range) { return range.Base; }
    // The host reports Color & 0xFFFF; bits 8-15 are its terminal flags,
    // which a mark of ours never has.
    static const int AttributeMask = 0xFFFF;
    static EditorTrueColor* LineRanges() { return far2l::LineRanges; }

    static bool ReadRange(int stringNumber, int item, EditorTrueColor* range) {
        EditorTrueColor empty = {};
        *range = empty;
        range->Base.StringNumber = stringNumber;
        range->Base.ColorItem = item;
        return StartupRecord.EditorControl(ECTL_GETTRUECOLOR, range) != 0;
    }

    static void RemoveRangesAt(int stringNumber, int startPos) {
        EditorColor removal = {stringNumber, 0, startPos, startPos, 0};
        StartupRecord.EditorControl(ECTL_ADDCOLOR, &removal);
    }

    static bool CanPutBack(const EditorTrueColor&) { return true; }
    // Only a whole Color of 0 removes, so a range reported with Color 0 was
    // added with ECF_TAB1 alone and goes back so; on any other range the flag
    // would shrink one ending on a tab to the tab's first cell.
    static void PutBack(EditorTrueColor& range) {
        if (range.Base.Color == 0) range.Base.Color = ECF_TAB1;
        StartupRecord.EditorControl(ECTL_ADDTRUECOLOR, &range);
    }
};

static PaintedWindows Painted;

static void AddMark(int stringNumber, int position, int attribute) {
    EditorColor mark = {stringNumber, 0, position, position, attribute};
    StartupRecord.EditorControl(ECTL_ADDCOLOR, &mark);
}

void PaintLineEndMarks() {
    // While off, no call at all once no painted window is left to clean.
    if (Enable == 0 && !CleaningPending(Painted)) return;
    EditorInfo info = {};
    if (StartupRecord.EditorControl(ECTL_GETINFO, &info) == 0) return;
    // A dialog's memo field is no file, and while it is current every editor
    // call acts on it.
    if ((info.Options & EOPT_MEMOEDIT) != 0) return;
    if (Enable == 0) {
        if (NeedsCleaning(Painted, info.EditorID)) {
            RemoveMarksFromWindow<Far2lMarks>(Painted, info.EditorID, info.TotalLines);
        }
        return;
    }
    RememberPaintedEditor(Painted, info.EditorID);

    int top = info.TopScreenLine < 0 ? 0 : info.TopScreenLine;
    int end = info.TotalLines;
    if (info.WindowSizeY >= 0 && end - top > info.WindowSizeY) end = top + info.WindowSizeY;
    // Foreground as background: a solid block of palette color, no flags.
    int attribute = Color * 0x11;
    for (int number = top; number < end; ++number) {
        // By number: the cursor never moves.
        EditorGetString line = {};
        line.StringNumber = number;
        if (StartupRecord.EditorControl(ECTL_GETSTRING, &line) == 0 || line.StringLength < 0) {
            continue;
        }
        if (!RemoveOwnMarks<Far2lMarks>(number, line.StringLength, attribute)) {
            AddMark(number, line.StringLength, attribute);
        }
    }
}

}  // namespace far2l

using namespace far2l;

extern "C" PLUGIN_EXPORT int ProcessEditorEventW(int Event, void* Param) {
    if (!HostUsable) return 0;
    if (Event == EE_REDRAW) {
        PaintLineEndMarks();
    } else if (Event == EE_CLOSE && Param != nullptr) {
        ForgetPaintedEditor(Painted, *static_cast<const int*>(Param));
    }
    return 0;
}

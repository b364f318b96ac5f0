#include "Marks.hpp"

#include "../../common/PersistentMarks.hpp"
#include "../settings/Settings.hpp"

// The 1.x host's side of the shared persistent-marks core: it reports the
// attribute's low byte as given, and takes a range back as read.
// The line's ranges as the host reported them, read once per line: the
// removal of a stale mark takes every range that starts where it stood, and
// other plugins' ranges among them are added back from here.
static EditorColor LineRanges[MaxRangeReads];

struct AnsiMarks {
    typedef EditorColor Range;
    static const EditorColor& Base(const EditorColor& range) { return range; }
    static const int AttributeMask = 0xFF;
    static EditorColor* LineRanges() { return ::LineRanges; }

    static bool ReadRange(int stringNumber, int item, EditorColor* range) {
        range->StringNumber = stringNumber;
        range->ColorItem = item;
        return StartupRecord.EditorControl(ECTL_GETCOLOR, range) != 0;
    }

    static void RemoveRangesAt(int stringNumber, int startPos) {
        EditorColor removal;
        removal.StringNumber = stringNumber;
        removal.ColorItem = 0;
        removal.StartPos = startPos;
        removal.EndPos = startPos;
        removal.Color = 0;
        StartupRecord.EditorControl(ECTL_ADDCOLOR, &removal);
    }

    static bool CanPutBack(const EditorColor&) { return true; }
    static void PutBack(EditorColor& range) { StartupRecord.EditorControl(ECTL_ADDCOLOR, &range); }
};

static PaintedWindows Painted;

static void RemoveMarksFromFile(const EditorInfo& info) {
    RemoveMarksFromWindow<AnsiMarks>(Painted, info.EditorID, info.TotalLines);
}

void RemoveMarksFromCurrentEditor() {
    EditorInfo info = {};
    StartupRecord.EditorControl(ECTL_GETINFO, &info);
    RemoveMarksFromFile(info);
}

// With the marks off, a window painted while they were on is cleaned once.
static void CleanPaintedEditor() {
    if (!CleaningPending(Painted)) return;
    EditorInfo info = {};
    StartupRecord.EditorControl(ECTL_GETINFO, &info);
    if (NeedsCleaning(Painted, info.EditorID)) RemoveMarksFromFile(info);
}

void PaintLineEndMarks() {
    if (Enable == 0) {
        CleanPaintedEditor();
        return;
    }
    // Zeroed, so a host that fills nothing gets no pass at all.
    EditorInfo info = {};
    StartupRecord.EditorControl(ECTL_GETINFO, &info);
    RememberPaintedEditor(Painted, info.EditorID);

    EditorSetPosition walk;
    walk.CurLine = info.TopScreenLine;
    walk.CurPos = -1;
    walk.CurTabPos = -1;
    walk.TopScreenLine = -1;
    walk.LeftPos = -1;
    walk.Overtype = -1;

    EditorColor mark;
    mark.StringNumber = -1;
    mark.ColorItem = -1;
    mark.Color = Color * 17;

    EditorGetString line;
    for (int pass = 0; pass < info.WindowSizeY; ++pass) {
        StartupRecord.EditorControl(ECTL_SETPOSITION, &walk);
        // Cleared so that a line the host does not describe gets no mark
        // rather than one at the previous line's length.
        line.StringNumber = -1;
        line.StringLength = -1;
        StartupRecord.EditorControl(ECTL_GETSTRING, &line);
        bool kept = RemoveOwnMarks<AnsiMarks>(-1, line.StringLength, mark.Color);
        if (!kept && line.StringLength >= 0) {
            mark.StartPos = line.StringLength;
            mark.EndPos = line.StringLength;
            StartupRecord.EditorControl(ECTL_ADDCOLOR, &mark);
        }
        ++walk.CurLine;
    }

    EditorSetPosition back;
    back.CurLine = info.CurLine;
    back.CurPos = info.CurPos;
    back.CurTabPos = -1;
    back.TopScreenLine = info.TopScreenLine;
    back.LeftPos = info.LeftPos;
    back.Overtype = -1;
    StartupRecord.EditorControl(ECTL_SETPOSITION, &back);
}

extern "C" PLUGIN_EXPORT int HOSTAPI ProcessEditorEvent(int Event, void* Param) {
    if (Event == EE_REDRAW) {
        PaintLineEndMarks();
    } else if (Event == EE_CLOSE && Param != nullptr) {
        ForgetPaintedEditor(Painted, *static_cast<const int*>(Param));
    }
    return 0;
}

#include "Marks.hpp"

#include "../settings/Settings.hpp"

static int PaintedEditors[MaxPaintedEditors];
static int PaintedEditorCount;
// Set once a painted window could not be remembered; stays for the load.
static bool PaintedEditorsLost;

static int FindPaintedEditor(int editorId) {
    for (int i = 0; i < PaintedEditorCount; ++i) {
        if (PaintedEditors[i] == editorId) return i;
    }
    return -1;
}

static void RememberPaintedEditor(int editorId) {
    if (FindPaintedEditor(editorId) >= 0) return;
    if (PaintedEditorCount == MaxPaintedEditors) {
        PaintedEditorsLost = true;
        return;
    }
    PaintedEditors[PaintedEditorCount++] = editorId;
}

static void ForgetPaintedEditor(int editorId) {
    int at = FindPaintedEditor(editorId);
    if (at < 0) return;
    PaintedEditors[at] = PaintedEditors[--PaintedEditorCount];
}

// A mark is one position wide and solid: the same palette index, 1 to 15, in
// both the background and the foreground half of the attribute. A start of -1
// would ask the host to remove every range of the line, so it is never a mark.
static bool IsMark(const EditorColor& range) {
    int attribute = range.Color & 0xFF;
    return range.StartPos >= 0 && range.StartPos == range.EndPos && attribute != 0 &&
           attribute % 17 == 0;
}

// The line's ranges as the host reported them, read once per line: the
// removal of a stale mark takes every range that starts where it stood, and
// other plugins' ranges among them are added back from here.
static EditorColor LineRanges[MaxRangeReads];

static int ReadLineRanges(int stringNumber) {
    int count = 0;
    while (count < MaxRangeReads) {
        EditorColor& range = LineRanges[count];
        range.StringNumber = stringNumber;
        range.ColorItem = count;
        if (StartupRecord.EditorControl(ECTL_GETCOLOR, &range) == 0) break;
        ++count;
    }
    return count;
}

// Whether a mark before `item` started at the same position, so that its
// removal took this one already.
static bool RemovedBefore(int item, int skip) {
    for (int i = 0; i < item; ++i) {
        if (i != skip && IsMark(LineRanges[i]) &&
            LineRanges[i].StartPos == LineRanges[item].StartPos) {
            return true;
        }
    }
    return false;
}

// Removes every range starting at the mark's position, then adds back, in
// their order and as reported, the other ranges that started there.
static void RemoveMark(int stringNumber, int count, const EditorColor& mark) {
    EditorColor removal;
    removal.StringNumber = stringNumber;
    removal.ColorItem = 0;
    removal.StartPos = mark.StartPos;
    removal.EndPos = mark.StartPos;
    removal.Color = 0;
    StartupRecord.EditorControl(ECTL_ADDCOLOR, &removal);
    int restored = 0;
    for (int i = 0; i < count && restored < MaxRestoredRanges; ++i) {
        EditorColor& other = LineRanges[i];
        if (other.StartPos != mark.StartPos || IsMark(other)) continue;
        StartupRecord.EditorControl(ECTL_ADDCOLOR, &other);
        ++restored;
    }
}

bool RemoveOwnMarks(int stringNumber, int keepPos, int keepColor) {
    int count = ReadLineRanges(stringNumber);
    int kept = -1;
    for (int i = 0; i < count && kept < 0; ++i) {
        const EditorColor& range = LineRanges[i];
        if (IsMark(range) && range.StartPos == keepPos && (range.Color & 0xFF) == keepColor) {
            kept = i;
        }
    }
    bool keptStays = kept >= 0;
    for (int i = 0; i < count; ++i) {
        if (i == kept || !IsMark(LineRanges[i]) || RemovedBefore(i, kept)) continue;
        RemoveMark(stringNumber, count, LineRanges[i]);
        // The removal took the kept mark too.
        if (LineRanges[i].StartPos == keepPos) keptStays = false;
    }
    return keptStays;
}

static void RemoveMarksFromFile(const EditorInfo& info) {
    for (int line = 0; line < info.TotalLines; ++line) RemoveOwnMarks(line, -1, 0);
    ForgetPaintedEditor(info.EditorID);
}

void RemoveMarksFromCurrentEditor() {
    EditorInfo info = {};
    StartupRecord.EditorControl(ECTL_GETINFO, &info);
    RemoveMarksFromFile(info);
}

// With the marks off, a window painted while they were on is cleaned once.
static void CleanPaintedEditor() {
    if (PaintedEditorCount == 0 && !PaintedEditorsLost) return;
    EditorInfo info = {};
    StartupRecord.EditorControl(ECTL_GETINFO, &info);
    if (PaintedEditorsLost || FindPaintedEditor(info.EditorID) >= 0) RemoveMarksFromFile(info);
}

void PaintLineEndMarks() {
    if (Enable == 0) {
        CleanPaintedEditor();
        return;
    }
    // Zeroed, so a host that fills nothing gets no pass at all.
    EditorInfo info = {};
    StartupRecord.EditorControl(ECTL_GETINFO, &info);
    RememberPaintedEditor(info.EditorID);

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
        bool kept = RemoveOwnMarks(-1, line.StringLength, mark.Color);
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
        ForgetPaintedEditor(*static_cast<const int*>(Param));
    }
    return 0;
}

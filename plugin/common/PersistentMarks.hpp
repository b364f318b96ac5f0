// Keeping marks right where the host keeps every range until it is removed
// (the 1.x host and far2l): a line's ranges read once, this plugin's marks
// told from other plugins' ranges, stale marks removed, other ranges that
// started where a removed mark stood put back, and the table of windows that
// may still hold marks.
//
// Each edition reaches its host through a binding, a struct of its own with
//   typedef ... Range;                          the record a range is read into
//   static const Color& Base(const Range&);     its StringNumber..Color fields
//   static const int AttributeMask;             the attribute bits the host reports
//   static Range* LineRanges();                 room for MaxRangeReads of them
//   static bool ReadRange(int line, int item, Range*);   false past the last
//   static void RemoveRangesAt(int line, int startPos);  every range starting there
//   static bool CanPutBack(const Range&);
//   static void PutBack(Range&);
// A line number of -1 stands for the cursor's line, as both hosts take it.
#pragma once

// Every function here has internal linkage: each edition's library gets its
// own copy, which the compiler may call in its own cheaper way (the ANSI DLL
// has a byte budget).

// Reads at most this many ranges of one line, so a host that never removes a
// range cannot keep the redraw looping.
const int MaxRangeReads = 256;

// Other plugins' ranges added back after the removal of one stale mark, which
// takes every range that starts where the mark stood. Past this many, the
// rest of those ranges go with the mark.
const int MaxRestoredRanges = 16;

// Editor windows that may still hold marks, so that switching the marks off
// can clean each of them at its next redraw. Past this many the plugin no
// longer knows which windows those are, and cleans every window it redraws
// while the marks are off (whole file, bounded per line as above).
const int MaxPaintedEditors = 32;

struct PaintedWindows {
    int Ids[MaxPaintedEditors];
    int Count;
    // Set once a painted window could not be remembered; stays for the load.
    bool Lost;
};

static inline int FindPaintedEditor(const PaintedWindows& windows, int editorId) {
    for (int i = 0; i < windows.Count; ++i) {
        if (windows.Ids[i] == editorId) return i;
    }
    return -1;
}

static inline void RememberPaintedEditor(PaintedWindows& windows, int editorId) {
    if (FindPaintedEditor(windows, editorId) >= 0) return;
    if (windows.Count == MaxPaintedEditors) {
        windows.Lost = true;
        return;
    }
    windows.Ids[windows.Count++] = editorId;
}

static inline void ForgetPaintedEditor(PaintedWindows& windows, int editorId) {
    int at = FindPaintedEditor(windows, editorId);
    if (at < 0) return;
    windows.Ids[at] = windows.Ids[--windows.Count];
}

// While the marks are off: whether any window may still need cleaning, and
// whether this one does.
static inline bool CleaningPending(const PaintedWindows& windows) {
    return windows.Count != 0 || windows.Lost;
}
static inline bool NeedsCleaning(const PaintedWindows& windows, int editorId) {
    return windows.Lost || FindPaintedEditor(windows, editorId) >= 0;
}

// A mark is one position wide and solid: the same palette index, 1 to 15, in
// both the background and the foreground half of the attribute, nothing above
// it. A start of -1 would ask the host to remove every range of the line, so
// it is never a mark.
template <typename Binding>
static bool IsMark(const typename Binding::Range& range) {
    int attribute = Binding::Base(range).Color & Binding::AttributeMask;
    return Binding::Base(range).StartPos >= 0 &&
           Binding::Base(range).StartPos == Binding::Base(range).EndPos && attribute != 0 &&
           attribute <= 0xFF && attribute % 17 == 0;
}

template <typename Binding>
static int ReadLineRanges(int stringNumber) {
    int count = 0;
    while (count < MaxRangeReads &&
           Binding::ReadRange(stringNumber, count, &Binding::LineRanges()[count])) {
        ++count;
    }
    return count;
}

// Whether a mark before `item` started at the same position, so that its
// removal took this one already.
template <typename Binding>
static bool RemovedBefore(int item, int skip) {
    const typename Binding::Range* ranges = Binding::LineRanges();
    for (int i = 0; i < item; ++i) {
        if (i != skip && IsMark<Binding>(ranges[i]) &&
            Binding::Base(ranges[i]).StartPos == Binding::Base(ranges[item]).StartPos) {
            return true;
        }
    }
    return false;
}

// Removes every range starting at the mark's position, then adds back, in
// their order and as reported, the other ranges that started there.
template <typename Binding>
static void RemoveMark(int stringNumber, int count, int startPos) {
    Binding::RemoveRangesAt(stringNumber, startPos);
    typename Binding::Range* ranges = Binding::LineRanges();
    int restored = 0;
    for (int i = 0; i < count && restored < MaxRestoredRanges; ++i) {
        typename Binding::Range& other = ranges[i];
        if (Binding::Base(other).StartPos != startPos || IsMark<Binding>(other)) continue;
        if (!Binding::CanPutBack(other)) continue;
        Binding::PutBack(other);
        ++restored;
    }
}

// Removes this plugin's marks from a line, except one standing at keepPos in
// attribute keepColor; tells whether such a mark was kept. Other plugins'
// ranges that start where a removed mark stood are added back (a range that
// looks exactly like a mark is taken for one).
template <typename Binding>
static bool RemoveOwnMarks(int stringNumber, int keepPos, int keepColor) {
    int count = ReadLineRanges<Binding>(stringNumber);
    const typename Binding::Range* ranges = Binding::LineRanges();
    int kept = -1;
    for (int i = 0; i < count && kept < 0; ++i) {
        if (IsMark<Binding>(ranges[i]) && Binding::Base(ranges[i]).StartPos == keepPos &&
            (Binding::Base(ranges[i]).Color & Binding::AttributeMask) == keepColor) {
            kept = i;
        }
    }
    bool keptStays = kept >= 0;
    for (int i = 0; i < count; ++i) {
        if (i == kept || !IsMark<Binding>(ranges[i]) || RemovedBefore<Binding>(i, kept)) continue;
        int startPos = Binding::Base(ranges[i]).StartPos;
        RemoveMark<Binding>(stringNumber, count, startPos);
        // The removal took the kept mark too.
        if (startPos == keepPos) keptStays = false;
    }
    return keptStays;
}

// Removes every mark from every line of a window and forgets the window.
template <typename Binding>
static void RemoveMarksFromWindow(PaintedWindows& windows, int editorId, int totalLines) {
    for (int line = 0; line < totalLines; ++line) RemoveOwnMarks<Binding>(line, -1, 0);
    ForgetPaintedEditor(windows, editorId);
}

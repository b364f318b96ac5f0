// The end-of-line marks: one solid cell just past the last character of every
// line in the editor window.
#pragma once

#include "../frame/Frame.hpp"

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

void PaintLineEndMarks();

// Removes this plugin's marks from a line (-1: the cursor's line), except one
// standing at keepPos in attribute keepColor; tells whether such a mark was kept.
// Other plugins' ranges that start where a removed mark stood are added back
// (a range that looks exactly like a mark is taken for one).
bool RemoveOwnMarks(int stringNumber, int keepPos, int keepColor);

// Removes every mark from every line of the current editor and forgets it.
void RemoveMarksFromCurrentEditor();

extern "C" PLUGIN_EXPORT int HOSTAPI ProcessEditorEvent(int Event, void* Param);

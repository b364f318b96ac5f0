#include "Marks.hpp"

#include "../settings/Settings.hpp"

namespace unicode {

// The host deletes auto-deleted ranges itself before each redraw: nothing of
// ours is left to remove, and switching off needs no clean-up.
void PaintLineEndMarks(intptr_t editorId) {
    if (Enable == 0) return;
    EditorInfo info = {};
    info.StructSize = sizeof info;
    if (StartupRecord.EditorControl(editorId, ECTL_GETINFO, 0, &info) == 0) return;
    intptr_t top = info.TopScreenLine;
    if (top < 0 || info.WindowSizeY <= 0 || info.TotalLines <= top) return;
    intptr_t shown = info.TotalLines - top;
    if (shown > info.WindowSizeY) shown = info.WindowSizeY;

    EditorColor mark = {};
    mark.StructSize = sizeof mark;
    mark.Priority = EDITOR_COLOR_NORMAL_PRIORITY;
    mark.Flags = ECF_AUTODELETE;
    // Foreground as background: a solid block whatever the cell holds.
    mark.Color.Flags = FCF_FG_INDEX | FCF_BG_INDEX;
    mark.Color.ForegroundColor = COLOR_OPAQUE | static_cast<uint32_t>(Color);
    mark.Color.BackgroundColor = COLOR_OPAQUE | static_cast<uint32_t>(Color);
    mark.Owner = PluginGuid;

    for (intptr_t number = top; number < top + shown; ++number) {
        // By number: the cursor never moves.
        EditorGetString line = {};
        line.StructSize = sizeof line;
        line.StringNumber = number;
        if (StartupRecord.EditorControl(editorId, ECTL_GETSTRING, 0, &line) == 0) continue;
        if (line.StringLength < 0) continue;
        mark.StringNumber = number;
        mark.StartPos = line.StringLength;
        mark.EndPos = line.StringLength;
        StartupRecord.EditorControl(editorId, ECTL_ADDCOLOR, 0, &mark);
    }
}

}  // namespace unicode

extern "C" PLUGIN_EXPORT intptr_t HOSTAPI
ProcessEditorEventW(const unicode::ProcessEditorEventInfo* Info) {
    if (Info != nullptr && Info->Event == unicode::EE_REDRAW) {
        unicode::PaintLineEndMarks(Info->EditorID);
    }
    return 0;
}

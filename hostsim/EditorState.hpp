// The editor's state as a wide host's EditorInfo reports it: the fields both
// hosts' records name alike. Window areas, options and sizes stay with each.
#pragma once

#include "Editor.hpp"

namespace hostsim {

// Every text is UTF-8 to the plugin.
constexpr int kUtf8CodePage = 65001;

template <typename Info>
void FillEditorState(Info& info, const Editor& editor) {
    info.EditorID = editor.Id();
    info.WindowSizeX = editor.Width();
    info.WindowSizeY = editor.Height();
    info.TotalLines = editor.LineCount();
    info.CurLine = editor.CurLine();
    info.CurPos = editor.CurPos();
    info.CurTabPos = editor.ColumnOf(editor.CurLine(), editor.CurPos());
    info.TopScreenLine = editor.TopLine();
    info.LeftPos = editor.LeftPos();
    info.Overtype = editor.Overtype();
    info.TabSize = editor.TabSize();
    info.CodePage = kUtf8CodePage;
}

}  // namespace hostsim

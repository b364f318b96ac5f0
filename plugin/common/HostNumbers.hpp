// Numbers that both host interfaces give alike; each edition's declarations
// take them from here.
#pragma once

// The editor's events, as ProcessEditorEvent(W) receives them.
#define QUORVANTEL_EDITOR_EVENTS \
    EE_READ = 0, EE_SAVE = 1, EE_REDRAW = 2, EE_CLOSE = 3, EE_GOTFOCUS = 6, EE_KILLFOCUS = 7

// Expanded where an edition's own dialog declarations are in scope: the shared
// dialog table (DialogTable.hpp) names its item types and flags by these numbers.
#define QUORVANTEL_CHECK_SHARED_DIALOG_NUMBERS()                                              \
    static_assert(DI_TEXT == SharedText && DI_DOUBLEBOX == SharedDoubleBox &&                 \
                      DI_FIXEDIT == SharedFixEdit && DI_BUTTON == SharedButton,               \
                  "the shared dialog table's item types");                                    \
    static_assert(DIF_CENTERGROUP == SharedCenterGroup && DIF_SEPARATOR == SharedSeparator && \
                      DIF_MASKEDIT == SharedMaskEdit,                                         \
                  "the shared dialog table's flags")

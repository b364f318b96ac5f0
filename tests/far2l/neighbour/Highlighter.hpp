// The neighbour plugin's own export for the test that loads it beside ours.
#pragma once

#include "../../../plugin/far2l/host/HostInterface.hpp"

// The ranges the neighbour last added to a line of a window, in the order
// added: up to `room` of them copied, the count given.
typedef int (*HighlighterRangesEntry)(int editorId, int line, far2l::EditorTrueColor* ranges,
                                      int room);

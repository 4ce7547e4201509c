#pragma once

// True when no window can be shown: no display, or the offscreen or minimal
// platform plug-in, or a run that shows none (setWindowless).  Message boxes
// then write their text to the log instead, and questions take their default.
bool isWindowless();
// A run that never shows its window (a hidden slave) counts as windowless even
// on a display: nothing may wait there for a click nobody can give.
void setWindowless(bool windowless);

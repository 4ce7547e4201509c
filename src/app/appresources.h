#pragma once

// Registers the icons of the main window, the document windows and their
// console.  They are compiled into a static library, so nothing registers them
// unless a window that needs them calls this first; repeated calls do nothing.
void initAppResources();

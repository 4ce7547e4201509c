#pragma once

// Registers the icons of the views library.  Its resources are compiled into a
// static library, so nothing registers them unless a widget that needs them
// calls this first; repeated calls do nothing.
void initViewsResources();

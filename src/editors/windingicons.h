#pragma once

// Registers the icons of the winding widgets (compiled into the static editors
// library, so a widget that needs them calls this first; repeated calls do
// nothing).
void initWindingIcons();

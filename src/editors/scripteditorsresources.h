#pragma once

// Registers the icons of the script editors (compiled into a static library,
// so nothing registers them unless an editor asks first); repeated calls do
// nothing.
void initScriptEditorsResources();

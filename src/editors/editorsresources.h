#pragma once

// Registers the icons and pictures of the editors and pages (compiled into a
// static library, so nothing registers them unless a widget asks first);
// repeated calls do nothing.
void initEditorsResources();

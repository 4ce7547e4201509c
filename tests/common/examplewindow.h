#pragma once

// A document window on a writable copy of the example project, for tests of
// the document windows; not shown yet.

#include "app/mdiwindow.h"

#include "projectfiles.h"

// The window on the copy made under `path`, or null when it cannot be made.
inline MdiWindow *openExampleCopy(const QString &path)
{
    if (!copyExampleProject(path))
        return nullptr;
    auto *window = new MdiWindow;
    if (!window->loadFile(path)) {
        delete window;
        return nullptr;
    }
    return window;
}

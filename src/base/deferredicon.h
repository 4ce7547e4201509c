#pragma once

#include <QIcon>
#include <QString>

// An icon read from its file when it is first drawn or measured, not when it
// is made: a window's menus and tool bars make many that a run may never show
// (a hidden run shows none).  A file that gives no picture draws nothing.
QIcon deferredIcon(const QString &path);

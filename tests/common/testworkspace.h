#pragma once

// A workspace without a main window: the apply-right-away switch and the
// other shared state the views and editors reach through Workspace, for
// tests of those widgets on their own.

#include "views/workspace.h"

class TestWorkspace : public Workspace
{
public:
    TestWorkspace()
        : Workspace(nullptr)
    {
    }
    QWidget *activeDocumentWindow() const override { return nullptr; }
    QString activeDocumentBaseName() const override { return QString(); }
};

#include "views/workspace.h"

#include <QAbstractButton>
#include <QWidget>

namespace {
Workspace *theWorkspace = nullptr;
}

Workspace::Workspace(QWidget *mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
    theWorkspace = this;
}

Workspace::~Workspace()
{
    if (theWorkspace == this)
        theWorkspace = nullptr;
}

Workspace *Workspace::instance()
{
    return theWorkspace;
}

QWidget *Workspace::window()
{
    return theWorkspace ? theWorkspace->mainWindow() : nullptr;
}

void Workspace::setRightAwayApplyChangesGeometry(bool on)
{
    if (on == m_rightAwayApplyChangesGeometry)
        return;
    m_rightAwayApplyChangesGeometry = on;
    Q_EMIT rightAwayApplyChangesGeometryChanged(on);
}

void Workspace::mirrorRightAwaySwitch(QAbstractButton *box)
{
    Workspace *workspace = instance();
    if (!workspace || !box)
        return;
    // The setter signals only a real change, so the loop ends.
    box->setChecked(workspace->rightAwayApplyChangesGeometry());
    connect(box, &QAbstractButton::toggled, workspace, &Workspace::setRightAwayApplyChangesGeometry);
    connect(workspace, &Workspace::rightAwayApplyChangesGeometryChanged, box, &QAbstractButton::setChecked);
}

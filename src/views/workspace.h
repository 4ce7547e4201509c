#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// What editors, viewers, banners and tool windows may ask of the studio's main
// window: the window itself (the parent of tool windows and dialogs), the active
// document window and the switch that applies geometry changes right away.  The
// main window creates the one workspace and keeps the switch in it; without a
// main window (batch mode, most tests) there is none, and callers that need it
// do nothing.
class Workspace : public QObject
{
    Q_OBJECT
public:
    // Registers itself as the one workspace until it is destroyed.
    explicit Workspace(QWidget *mainWindow);
    ~Workspace() override;

    static Workspace *instance();
    // The main window, or null when there is no workspace.
    static QWidget *window();

    QWidget *mainWindow() const { return m_mainWindow; }

    bool rightAwayApplyChangesGeometry() const { return m_rightAwayApplyChangesGeometry; }
    // Stores a changed value and signals it; an equal value changes nothing.
    void setRightAwayApplyChangesGeometry(bool on);
    // Keeps a check box of a panel or banner and the switch in step both ways;
    // without a workspace the box is left as it is.
    static void mirrorRightAwaySwitch(QAbstractButton *box);

    // The document window the user works in (the embedded one in slave mode),
    // or null.
    virtual QWidget *activeDocumentWindow() const = 0;
    // The active document's file name without folder and last suffix, or "".
    virtual QString activeDocumentBaseName() const = 0;

Q_SIGNALS:
    void rightAwayApplyChangesGeometryChanged(bool on);

private:
    QPointer<QWidget> m_mainWindow;
    bool m_rightAwayApplyChangesGeometry = false;
};

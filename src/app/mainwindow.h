#pragma once

#include <QMainWindow>
#include <QPointer>

class MdiWindow;
class QMdiArea;
class QMdiSubWindow;
class Workspace;

// The studio's main window: the document windows live in its MDI area.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }

    bool rightAwayApplyChangesGeometry() const;
    void setRightAwayApplyChangesGeometry(bool on);

    // The document window the user works in: the embedded one in slave mode,
    // else the sub-window last activated in the document area; null when
    // there is none.
    MdiWindow *activeMdiWindow() const;

    // Slave mode: the one document window is embedded in the main window
    // instead of the document area.
    bool isSlave() const { return m_slave; }
    // Enters slave mode with its embedded document window (kept as a guarded
    // reference: null once that window is destroyed).
    void setSlaveWindow(MdiWindow *window);

    void updateWindowTitle();

    // Opens a project in a new document window; false when it cannot be read.
    bool openFile(const QString &fileName);

Q_SIGNALS:
    void rightAwayApplyChangesGeometryChanged(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openFromCommandLine();
    void open();

    void subWindowActivated(QMdiSubWindow *window);

    QMdiArea *m_mdiArea = nullptr;
    Workspace *m_workspace = nullptr;
    bool m_slave = false;
    QPointer<MdiWindow> m_slaveWindow;
    QPointer<QMdiSubWindow> m_activeSubWindow;
};

// The application's main window, or null when there is none.
MainWindow *mainWindow();

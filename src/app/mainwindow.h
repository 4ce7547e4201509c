#pragma once

#include <QMainWindow>

class MdiWindow;
class QMdiArea;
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

    // The document window the user works in, or null.
    MdiWindow *activeMdiWindow() const;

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

    QMdiArea *m_mdiArea = nullptr;
    Workspace *m_workspace = nullptr;
};

// The application's main window, or null when there is none.
MainWindow *mainWindow();

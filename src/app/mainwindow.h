#pragma once

#include <QMainWindow>

class QMdiArea;

// The studio's main window: the document windows live in its MDI area.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }

    bool rightAwayApplyChangesGeometry() const { return m_rightAwayApplyChangesGeometry; }
    void setRightAwayApplyChangesGeometry(bool on);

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
    bool m_rightAwayApplyChangesGeometry = false;
};

// The application's main window, or null when there is none.
MainWindow *mainWindow();

#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class CommandRedoStackView;
struct CommandLineOptions;
class CommandUndoStackView;
class Document;
class LockEditWidget;
class MdiWindow;
class ProtectedWidget;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSettings;
class QToolButton;
class UnlockEditWidget;
class Workspace;

namespace Ui {
class MainWindowClass;
}

// The studio's main window: one tabbed document area with a document window
// per open project, the menus, the tool bar and the status bar through which
// the user reaches the files, the undo history, the zoom, the window list, the
// user manual and the About box.  In slave mode it shows the one document
// window of its parent program without the document area and the menu bar.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kMaxRecentFiles = 10;
    // How long a status-bar confirmation stays, in ms.
    static constexpr int kStatusTimeout = 2000;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *mdiArea() const;
    bool isSlave() const { return m_slave; }

    bool rightAwayApplyChangesGeometry() const;
    void setRightAwayApplyChangesGeometry(bool on);

    // The document window the user works in (the embedded one in slave
    // mode), or null.
    MdiWindow *activeMdiWindow() const;
    // Enters slave mode with its embedded document window (kept as a guarded
    // reference: null once that window is destroyed).
    void setSlaveWindow(MdiWindow *window);

    // Opens a project in a new document window, or activates the window that
    // shows it already; false when it cannot be read.
    bool loadFile(const QString &path, bool readonly = false);
    // Imports a project of the earlier analysis program into a new document
    // window, shown when the import helper has read it; a file that cannot be
    // imported leaves no window, after a message.  Returns at once.
    void importFile(const QString &path);
    // The sub-window whose document window shows that file, or null.
    QMdiSubWindow *findMdiWindow(const QString &path) const;

    // The recent-file list of the settings, newest first, each path once.
    static QStringList readRecentFiles(QSettings &settings);
    static void writeRecentFiles(QSettings &settings, const QStringList &files);
    // Puts a path first in the recent-file list (written only when the list
    // changes).
    void prependToRecentFiles(const QString &path);

    // The path the user manual is opened from.
    static QString manualPath();

    // What the process reports to the program that started it: 0, or 1 when
    // the run the command line asked for failed (a slave run whose project
    // could not be read or whose model file or project could not be written,
    // a hidden run that had nothing to do).
    int exitCode() const { return m_exitCode; }
    // A signal that asks the process to end (SIGTERM, SIGHUP): the studio
    // closes as its window would, once the command line was handled; a
    // second one ends it at once with exit code 1.
    void closeOnSignal(int signalNumber);

Q_SIGNALS:
    void rightAwayApplyChangesGeometryChanged(bool on);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void actionNewFile();
    void actionOpen();
    void actionImportFromMAT();
    void save();
    void saveAs();
    void exportToDXF();
    void exportToMAT();
    void updateRecentFileActions();
    void openRecentFile();
    void unlockSimulationFile();
    void undo();
    void redo();
    void zoomIn();
    void zoomOut();
    void zoomFit(bool b);
    void actionAbout();
    void actionHelp();
    void updateMenus();
    void updateWindowMenu();
    void updateWindowTitle();
    MdiWindow *createMdiWindow();

private:
    friend class TestMainWindow;
    friend class TestPageLayout;

    // Where the window's frame opens on a screen's available area when no
    // geometry is stored: centred, half as wide and two thirds as high as the
    // area, but never smaller than the pages need (while the area allows).
    static QRect firstStartGeometry(const QRect &available);

    void createActions();
    void setDeferredIcons();
    void readSettings();
    void processCommandLine();
    void processCommandLine(const CommandLineOptions &options);
    // The exchange file of a slave run is a MAT file other than the project;
    // false after telling why.
    bool checkExchangeFile(const QString &projectPath);
    // A run the command line asked for cannot go on: a slave or hidden run
    // ends at once with a non-zero exit code; a run by hand keeps the empty
    // window.
    void commandLineFailed(bool hidden);
    // The slave's close: brings geometry and mesh up to date, writes the MAT
    // model file to the exchange path and saves an editable project, with
    // what the user typed last.  A document left without a finished mesh
    // writes no model file, and the run ends with 1.  False while the motor
    // geometry is generated or the mesh built (the close waits).
    bool closeSlaveWindow();
    // Why the document has no mesh to deliver; empty when it has one.
    static QString missingMeshReason(const Document &document);
    void endAsAsked();
    void subWindowActivated(QMdiSubWindow *window);
    void showMdiWindow(MdiWindow *window);
    // Puts a document window in the area, hidden, unless it is there already,
    // and names the tabs again; the slave's window, which the area never
    // holds, gives null.
    QMdiSubWindow *joinMdiArea(MdiWindow *window);
    // A document window whose file could not be read or imported goes at once,
    // without asking anything.
    void discardMdiWindow(MdiWindow *window);
    // Names the document windows' tabs: a file's base name, with its folder
    // where two windows show files of the same name.
    void updateDocumentNames();
    // A close asked for while a document generates its motor or builds its
    // mesh: said in the status bar, and done once that work has ended.
    void closeWhenIdle(MdiWindow *busy);

    Ui::MainWindowClass *ui;
    Workspace *m_workspace = nullptr;
    bool m_slave = false;
    // A run that never shows its window (-p hidden): it leaves the user's
    // recent files alone.
    bool m_hidden = false;
    // The window was shown at least once: only then are its size and place
    // worth keeping for the next start.
    bool m_everShown = false;
    bool m_closeWhenIdle = false;
    QString m_slaveTitle;
    QString m_exchangeFile;
    bool m_slaveClosed = false;
    int m_exitCode = 0;
    bool m_commandLineDone = false;
    bool m_endRequested = false;
    QPointer<MdiWindow> m_slaveWindow;
    QPointer<QMdiSubWindow> m_activeSubWindow;
    CommandUndoStackView *m_undoStackView = nullptr;
    CommandRedoStackView *m_redoStackView = nullptr;
    QList<QAction *> m_recentFileActions;
    QAction *m_exportSeparator = nullptr;
    QAction *m_slaveSeparator = nullptr;
    QToolButton *m_applyAndCloseButton = nullptr;
    QAction *m_applyAndCloseAction = nullptr;
    UnlockEditWidget *m_unlockWidget = nullptr;
    QAction *m_unlockWidgetAction = nullptr;
    LockEditWidget *m_lockWidget = nullptr;
    QAction *m_lockWidgetAction = nullptr;
    ProtectedWidget *m_protectedWidget = nullptr;
    QAction *m_protectedWidgetAction = nullptr;
};

// The application's main window, or null when there is none.
MainWindow *mainWindow();

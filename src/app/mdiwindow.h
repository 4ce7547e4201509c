#pragma once

#include "core/document.h"

#include <QFuture>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class BaseGeometryViewer;
class ConsoleWidget;
class LegacyMatImportJob;
class MeshScene;
class MotorGeometryScene;
class PageViewer;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class QToolBox;
class SplitterShare;

namespace Ui {
class MdiWindow;
}

// The window of one open project in the main window's document area: it owns
// the project's Document, shows its three editors in a tool box (geometry,
// winding, mesh) and its five pages in a stack (motor, stator, rotor, winding,
// mesh), and keeps the editor, the page and the document's mode in step.  Under
// the pages lies the console with a command line that evaluates statements
// against the document.  A protected document shows only its banner.
class MdiWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCommandHistoryLimit = 256;
    // Height the collapsed console opens to on a script error or warning.
    static constexpr int kConsoleOpenHeight = 100;

    explicit MdiWindow(QWidget *parent = nullptr);
    ~MdiWindow() override;

    Document *document() const { return m_document; }
    // The scenes the window keeps whether their pages were built or not: the
    // motor scene gives the regions their scopes and materials, the mesh
    // scene builds the mesh.
    MotorGeometryScene *motorScene() const { return m_scene; }
    MeshScene *meshScene() const { return m_meshScene; }
    // The motor page's view; null until that page is built.
    BaseGeometryViewer *motorViewer() const { return m_viewer; }

    // A new project of default dimensions named new_motor_<n>, n counting up
    // for the life of the process; untitled, so its first save asks for a name.
    void newFile();
    // Reads a project file and generates its motor; false (the loader has said
    // why) when it cannot be read.  A protected project keeps its banner and
    // generates nothing.
    bool loadFile(const QString &fileName);
    // Imports a project of the earlier analysis program from its MAT file, in
    // the import helper's process (LegacyMatImportJob): the call returns at
    // once and importFinished() follows.  On success the window names the
    // project file beside the MAT file (x.MAT gives x.kst) but stays untitled
    // and modified until the first save; otherwise a message names the fault.
    void importFromMAT(const QString &path);
    bool isImporting() const { return m_importJob != nullptr; }

    // What the user typed into a field of this window and has not confirmed
    // yet (no Return, the focus still in the field) becomes a model edit now,
    // as leaving the field would make it.  Everything that reads or writes
    // the model calls it first: closing, saving, the exports, undo and redo,
    // a change of page, the slave's close.
    void commitFocusedEditor();

    // Runs the action once the document's motor generation and mesh build
    // have ended: at once when none runs.  Dropped with the context.
    void whenIdle(QObject *context, std::function<void()> action);

    // --- the window's file -------------------------------------------------------
    QString currentFile() const { return m_curFile; }
    // The name of the window's tab and entry in the Window menu: the file's
    // base name, followed by its folder while another window shows a file of
    // the same name.
    QString displayName() const;
    void setDisplayName(const QString &name);
    bool isUntitled() const { return m_isUntitled; }
    // The project's file name without its folder and last suffix.
    QString currentFileBaseName() const;
    // Names the window's file: an older (.mtl) or protected (.ksts) suffix
    // becomes .kst, so the next Save writes the full project.
    void setCurrentFile(const QString &path);
    // Saves to the window's file, or asks for a name when it has none.
    bool save();
    // Asks for a name and saves the project there.
    bool saveAs();
    // Writes the project to `path`.  A file there that the document did not
    // read or write as it now is (another file of that name, or its own file
    // changed on disk since) is replaced only when the user says so, unless
    // the user already confirmed replacing it (`replaceConfirmed`).
    bool saveFile(const QString &path, bool replaceConfirmed = false);
    // The file this window actually read (a project, an older or protected
    // one, an imported MAT file) or last wrote; empty for a new project.
    QString openedFile() const { return m_openedFile; }
    // True when `path` names the file this window read or last wrote.
    bool holdsFile(const QString &path) const;
    // Asked before the window closes: false keeps it open.
    bool maybeSave();

    // --- exports -----------------------------------------------------------------
    // Asks for a DXF file name (proposed from nameHint, else the project's
    // name, in the last export folder) and writes the motor geometry there.
    bool exportToDXF(const QString &nameHint);
    // Asks for a MAT file name (proposed like the DXF export's, in the last
    // MAT export folder), brings geometry and mesh up to date and writes the
    // MAT model file there.
    bool exportToMAT(const QString &nameHint);
    // Writes the MAT model file of the document as it is (the empty form for a
    // protected document); false when it cannot, after logging the reason and
    // telling the user.  A file that was there survives a failed export.  The
    // file is written off the window's thread; when the window turns, its
    // events go on meanwhile but for the user's input, else the call blocks.
    bool exportModel(const QString &fileName, bool windowTurns = false);
    // Under the wait cursor, passes through the motor, winding and mesh pages
    // and back, so that the geometry and the mesh are current.
    void updateGeometryAndMesh();

    // --- pages, zoom and history -------------------------------------------------
    // The page shown when it is a PageViewer, else null.  A page is built
    // when it first shows (or is asked for through page()); until then the
    // stack holds an empty stand-in, and a window that never shows builds
    // none.
    PageViewer *currentPage() const;
    bool canUndo() const;
    bool canRedo() const;
    bool canZoomIn() const;
    bool canZoomOut() const;
    bool canZoomFit() const;
    bool isZoomAutoFit() const;
    void zoomIn();
    void zoomOut();
    void zoomFit(bool b);
    void undo();
    void redo();

    // The page of a mode (its index in the page stack), built if it was not
    // yet, or null.
    QWidget *page(Document::Mode mode);
    // The editor of a tool-box page: 0 geometry, 1 winding, 2 mesh; built,
    // like the pages, when first shown or asked for.
    QWidget *editor(int index);
    // Builds the page and the editor the window shows first (as its first
    // show would), so that they can be built in a turn of the event loop of
    // their own before the window shows.
    void buildShownParts();
    QToolBox *toolBox() const;

    // Shows the page of the mode and selects its editor without setting the
    // mode back.
    void showPage(Document::Mode mode);

    // --- console and command line ------------------------------------------------
    ConsoleWidget *console() const;
    QLineEdit *commandLine() const;
    QSplitter *horizontalSplitter() const;
    QSplitter *verticalSplitter() const;
    // Evaluates the command line against the document and keeps it in the
    // history.
    void evaluateCommand();
    QStringList commandHistory() const { return m_commandHistory; }
    // The console pane: opened to kConsoleOpenHeight when collapsed, collapsed
    // by its close button.
    void openConsole();
    void closeConsole();
    bool isConsoleOpen() const;

Q_SIGNALS:
    // Something that may change the main window's menus happened.
    void aboutToUpdateUI();
    // The main window's title may change.
    void aboutToUpdateTitle();
    // The window's file was named anew (opened, saved as, imported).
    void currentFileChanged();
    // The import started by importFromMAT() has ended.
    void importFinished(bool imported);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void documentWasModified();

private:
    void createEditors();
    // Another window of the same area that holds the file, or null.
    MdiWindow *windowHolding(const QString &path) const;
    void createPageViewers();
    void addEditor(const QString &title, const QString &icon);
    // Builds the editor or page of that index unless it is there already.
    void ensureEditor(int index);
    void ensurePage(int index);
    // The editor when it was built, else null.
    QWidget *builtEditor(int index) const;
    // The main window's zoom actions follow the page shown.
    void followCurrentPage();
    void editorChanged(int index);
    void documentLoaded();
    void restoreSplitterStates();
    // The width the editors ask for in the tool box.
    int editorsWidthHint() const;
    void saveSplitterStates();
    void updateTabToolTip(const QString &path);
    bool takeImportedProject(const QString &path, LegacyMatImportJob *job);
    // Turns the window's event loop, but for the user's input, under the
    // busy cursor and the status of an export until the file is written;
    // false when this window went meanwhile.
    bool waitForExport(const QFuture<bool> &writing, const QString &fileName);
    // Generates the motor of a project just read or made, which stays
    // unmodified.
    void generateUnmodified();
    // Sets the document to generate in the background once the window can be
    // used while it does.
    void generateInBackgroundWhenShown();
    void runIdleActions();
    void closeWhenIdle();

    Ui::MdiWindow *ui;
    Document *m_document = nullptr;
    QToolBox *m_toolBoxEditors = nullptr;
    QStackedWidget *m_viewersWidget = nullptr;
    MotorGeometryScene *m_scene = nullptr;
    MeshScene *m_meshScene = nullptr;
    BaseGeometryViewer *m_viewer = nullptr;
    // The pages built so far, by mode.
    QVector<QWidget *> m_pages;
    bool m_documentLoaded = false;
    PageViewer *m_connectedPage = nullptr;
    int m_editorsPlaced = 0;
    SplitterShare *m_editorsSplit = nullptr;
    // Each editor's preferred width with its captions beside the fields.
    mutable QVector<int> m_editorWidths;
    bool m_isUntitled = true;
    QString m_curFile;
    QString m_openedFile;
    QStringList m_commandHistory;
    int m_commandHistoryIndex = 0;
    LegacyMatImportJob *m_importJob = nullptr;
    QString m_displayName;
    QVector<QPair<QPointer<QObject>, std::function<void()>>> m_idleActions;
    bool m_closeWhenIdle = false;
    // While the pages are passed through on the way to an export, none is
    // shown (nor built).
    bool m_passingThroughPages = false;
};

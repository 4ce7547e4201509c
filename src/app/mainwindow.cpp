#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/appresources.h"
#include "app/commandredostackview.h"
#include "app/commandundostackview.h"
#include "app/mdiwindow.h"
#include "base/deferredicon.h"
#include "core/application.h"
#include "base/filedialogs.h"
#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "platform/desktop.h"
#include "views/lockeditwidget.h"
#include "views/pageviewer.h"
#include "views/protectedwidget.h"
#include "views/screenfit.h"
#include "views/unlockeditwidget.h"
#include "views/workspace.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kGeometryKey = QStringLiteral("Settings/MainWindowGeometry");
const QString kStateKey = QStringLiteral("Settings/MainWindowState");
const QString kRightAwayKey = QStringLiteral("Settings/RightAwayApplyChangesGeometry");
const QString kRecentFilesKey = QStringLiteral("RecentFileList");
const QString kRecentFileKey = QStringLiteral("file");

// The main window as editors and viewers see it.
class MainWindowWorkspace : public Workspace
{
public:
    explicit MainWindowWorkspace(MainWindow *window)
        : Workspace(window)
        , m_window(window)
    {
    }

    QWidget *activeDocumentWindow() const override { return m_window->activeMdiWindow(); }

    QString activeDocumentBaseName() const override
    {
        const MdiWindow *window = m_window->activeMdiWindow();
        return window ? window->currentFileBaseName() : QString();
    }

private:
    MainWindow *m_window;
};

// What a file dropped on the window does, by its suffix: projects open, the
// earlier program's MAT files are imported.
bool isProjectFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == projectFileSuffix() || suffix == protectedFileSuffix() || suffix == olderProjectFileSuffix();
}

bool isImportFile(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("mat");
}

bool hasDroppableFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    for (const QUrl &url : mime->urls())
        if (isProjectFile(url.toLocalFile()) || isImportFile(url.toLocalFile()))
            return true;
    return false;
}

// Smaller than this, no page shows anything useful: a stored size below it
// is taken for a damaged one.
bool isUsableWindowSize(const QSize &size)
{
    const QSize least(320, 200);
    return size.width() >= least.width() && size.height() >= least.height();
}

int runMode()
{
    auto *app = qobject_cast<Application *>(QCoreApplication::instance());
    return app ? app->parentProcess : 0;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindowClass)
    , m_workspace(new MainWindowWorkspace(this))
{
    initAppResources();
    connect(m_workspace, &Workspace::rightAwayApplyChangesGeometryChanged, this,
            &MainWindow::rightAwayApplyChangesGeometryChanged);
    m_undoStackView = new CommandUndoStackView(this);
    m_redoStackView = new CommandRedoStackView(this);

    ui->setupUi(this);
    setDeferredIcons();
    // This window, the studio's other windows and its dialogs open inside the
    // screen, frames included.
    ScreenFit::install(this);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    if (auto *tabBar = ui->mdiArea->findChild<QTabBar *>())
        tabBar->setExpanding(false);
    // Qt's own logo for "About Qt".
    ui->actionAboutQt->setIcon(QIcon(QStringLiteral(":/qt-project.org/qmessagebox/images/qtlogo-64.png")));

    connect(ui->mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);
    createActions();
    statusBar()->showMessage(tr("Ready"));
    updateMenus();
    readSettings();

    // The command line is acted on in the first turn of the event loop.
    QTimer::singleShot(0, this, qOverload<>(&MainWindow::processCommandLine));
}

void MainWindow::setDeferredIcons()
{
    // Read when first shown: a hidden run shows none of them.
    setWindowIcon(deferredIcon(QStringLiteral(":/Kestrix.ico")));
    const QList<QPair<QAction *, const char *>> icons{
        {ui->actionNew, ":/new_page.png"},         {ui->actionOpen, ":/folder.png"},
        {ui->actionImportFromMAT, ":/OstrandPM.png"}, {ui->actionSave, ":/disk.png"},
        {ui->actionExportToDXF, ":/save-dxf.png"}, {ui->actionExportToMAT, ":/MatLab.png"},
        {ui->actionExit, ":/cross.png"},           {ui->actionUndo, ":/arrow-undo.png"},
        {ui->actionRedo, ":/arrow-redo.png"},      {ui->actionZoomIn, ":/zoom_in.png"},
        {ui->actionZoomOut, ":/zoom_out.png"},     {ui->actionZoomFit, ":/zoom_fit.png"},
        {ui->actionHelp, ":/help.png"},            {ui->actionAbout, ":/Kestrix.ico"},
    };
    for (const auto &icon : icons)
        icon.first->setIcon(deferredIcon(QLatin1String(icon.second)));
}

MainWindow::~MainWindow()
{
    // The document windows go with the window's children, after this body:
    // nothing they signal on the way may reach this half-destroyed window, and
    // editors that ask for the workspace then find none.
    disconnect(ui->mdiArea, nullptr, this, nullptr);
    for (MdiWindow *window : findChildren<MdiWindow *>())
        disconnect(window, nullptr, this, nullptr);
    delete m_workspace;
    m_workspace = nullptr;
    delete ui;
}

QMdiArea *MainWindow::mdiArea() const
{
    return ui->mdiArea;
}

void MainWindow::createActions()
{
    ui->actionUndo->setMenu(m_undoStackView);
    ui->actionRedo->setMenu(m_redoStackView);
    for (QAction *action : {ui->actionUndo, ui->actionRedo})
        if (auto *button = qobject_cast<QToolButton *>(ui->mainToolBar->widgetForAction(action)))
            button->setPopupMode(QToolButton::MenuButtonPopup);

    connect(ui->actionNew, &QAction::triggered, this, &MainWindow::actionNewFile);
    connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::actionOpen);
    connect(ui->actionImportFromMAT, &QAction::triggered, this, &MainWindow::actionImportFromMAT);
    connect(ui->actionSave, &QAction::triggered, this, &MainWindow::save);
    connect(ui->actionSaveAs, &QAction::triggered, this, &MainWindow::saveAs);
    connect(ui->actionExportToDXF, &QAction::triggered, this, &MainWindow::exportToDXF);
    connect(ui->actionExportToMAT, &QAction::triggered, this, &MainWindow::exportToMAT);
    connect(ui->actionExit, &QAction::triggered, qApp, &QApplication::closeAllWindows);

    auto *recentMenu = new QMenu(tr("Recent..."), this);
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction *action = recentMenu->addAction(QString(), this, &MainWindow::openRecentFile);
        action->setVisible(false);
        m_recentFileActions << action;
    }
    ui->actionRecentFiles->setMenu(recentMenu);
    {
        QSettings settings;
        ui->actionRecentFiles->setEnabled(!readRecentFiles(settings).isEmpty());
    }
    connect(recentMenu, &QMenu::aboutToShow, this, &MainWindow::updateRecentFileActions);

    connect(ui->actionUndo, &QAction::triggered, this, &MainWindow::undo);
    connect(ui->actionRedo, &QAction::triggered, this, &MainWindow::redo);
    connect(ui->actionZoomIn, &QAction::triggered, this, &MainWindow::zoomIn);
    connect(ui->actionZoomOut, &QAction::triggered, this, &MainWindow::zoomOut);
    connect(ui->actionZoomFit, &QAction::triggered, this, &MainWindow::zoomFit);

    updateWindowMenu();
    connect(ui->menuWindow, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);

    connect(ui->actionClose, &QAction::triggered, ui->mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(ui->actionCloseAll, &QAction::triggered, ui->mdiArea, &QMdiArea::closeAllSubWindows);
    connect(ui->actionHelp, &QAction::triggered, this, &MainWindow::actionHelp);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::actionAbout);
    connect(ui->actionAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);

    const QList<QAction *> toolActions = ui->mainToolBar->actions();
    const int exportIndex = toolActions.indexOf(ui->actionExportToDXF);
    m_exportSeparator = exportIndex > 0 ? toolActions.at(exportIndex - 1) : nullptr;
    m_slaveSeparator = ui->mainToolBar->addSeparator();

    m_applyAndCloseButton = new QToolButton(this);
    m_applyAndCloseButton->setAutoRaise(true);
    m_applyAndCloseButton->setText(tr("Apply and close"));
    m_applyAndCloseButton->setToolTip(tr("Back to analysis"));
    m_applyAndCloseButton->setIcon(QIcon(QStringLiteral(":/apply.png")));
    m_applyAndCloseButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_applyAndCloseButton, &QToolButton::clicked, this, &QWidget::close);
    m_applyAndCloseAction = ui->mainToolBar->addWidget(m_applyAndCloseButton);

    m_unlockWidget = new UnlockEditWidget(this);
    m_unlockWidgetAction = ui->mainToolBar->addWidget(m_unlockWidget);
    connect(m_unlockWidget, &UnlockEditWidget::unlockClicked, this, &MainWindow::unlockSimulationFile);

    m_lockWidget = new LockEditWidget(this);
    m_lockWidgetAction = ui->mainToolBar->addWidget(m_lockWidget);
    connect(m_lockWidget, &LockEditWidget::linkActivated, this, &QWidget::close);

    m_protectedWidget = new ProtectedWidget(this);
    m_protectedWidgetAction = ui->mainToolBar->addWidget(m_protectedWidget);
    connect(m_protectedWidget, &ProtectedWidget::linkActivated, this, &QWidget::close);
}

QRect MainWindow::firstStartGeometry(const QRect &available)
{
    // From this size on the editors column, the drawing and its side panel
    // all show their texts whole and the drawing keeps a useful width.
    const QSize roomForPages(1280, 800);
    const QSize size = QSize(available.width() / 2, available.height() * 2 / 3)
                           .expandedTo(roomForPages)
                           .boundedTo(available.size());
    const QPoint corner((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
    return QRect(available.topLeft() + corner, size);
}

void MainWindow::readSettings()
{
    QSettings settings;
    const QByteArray stored = settings.value(kGeometryKey).toByteArray();
    // A damaged stored geometry (cut short, empty or tiny rectangles) would
    // open a window of a few pixels: the window then opens as at its first
    // start.
    bool restored = restoreGeometry(stored);
    if (restored && !(isUsableWindowSize(normalGeometry().size()) && isUsableWindowSize(geometry().size()))) {
        setWindowState(Qt::WindowNoState);
        restored = false;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!restored && screen) {
        // The frame fits the area; the window manager tells its margins once
        // the window is shown, and the screen fit then takes them off.
        const QRect frame = firstStartGeometry(screen->availableGeometry());
        resize(frame.size().shrunkBy(ScreenFit::frameMargins(this)));
        move(frame.topLeft());
        ScreenFit::fitWhenShown(this);
    }
    restoreState(settings.value(kStateKey).toByteArray());
    m_workspace->setRightAwayApplyChangesGeometry(settings.value(kRightAwayKey, false).toBool());
}

// --- workspace ------------------------------------------------------------------

bool MainWindow::rightAwayApplyChangesGeometry() const
{
    return m_workspace && m_workspace->rightAwayApplyChangesGeometry();
}

void MainWindow::setRightAwayApplyChangesGeometry(bool on)
{
    if (m_workspace)
        m_workspace->setRightAwayApplyChangesGeometry(on);
}

MdiWindow *MainWindow::activeMdiWindow() const
{
    if (m_slave)
        return m_slaveWindow;
    // While another window (a dialog, another program) is active, the area
    // reports no active sub-window; the one that becomes active again is the
    // one the user works in.
    QMdiSubWindow *sub = m_activeSubWindow ? m_activeSubWindow.data() : ui->mdiArea->currentSubWindow();
    return sub ? qobject_cast<MdiWindow *>(sub->widget()) : nullptr;
}

void MainWindow::setSlaveWindow(MdiWindow *window)
{
    m_slave = true;
    m_slaveWindow = window;
}

void MainWindow::subWindowActivated(QMdiSubWindow *window)
{
    if (window == m_activeSubWindow)
        return;
    m_activeSubWindow = window;
    updateMenus();
    updateWindowTitle();
}

MdiWindow *MainWindow::createMdiWindow()
{
    auto *window = new MdiWindow(this);
    if (m_slave) {
        if (auto *grid = qobject_cast<QGridLayout *>(centralWidget()->layout()))
            grid->addWidget(window, 0, 0);
        ui->mdiArea->hide();
        m_slaveWindow = window;
    }
    // A document window joins the area once its project is read and its
    // scripts have run (loadFile, showMdiWindow).  In the area before, a
    // hidden window would be shown by the area itself when the application is
    // first activated, which happens while the first project given on the
    // command line loads.
    connect(window, &MdiWindow::aboutToUpdateUI, this, &MainWindow::updateMenus);
    connect(window, &MdiWindow::aboutToUpdateTitle, this, &MainWindow::updateWindowTitle);
    connect(window, &MdiWindow::currentFileChanged, this, &MainWindow::updateDocumentNames);
    // The names of the others may no longer need their folders.
    connect(window, &QObject::destroyed, this, &MainWindow::updateDocumentNames, Qt::QueuedConnection);
    return window;
}

// --- recent files ---------------------------------------------------------------

QStringList MainWindow::readRecentFiles(QSettings &settings)
{
    QStringList files;
    const int count = settings.beginReadArray(kRecentFilesKey);
    for (int i = 0; i < qMin(count, kMaxRecentFiles); ++i) {
        settings.setArrayIndex(i);
        files << QDir::toNativeSeparators(settings.value(kRecentFileKey).toString());
    }
    settings.endArray();
    files.removeDuplicates();
    return files;
}

void MainWindow::prependToRecentFiles(const QString &given)
{
    if (m_hidden)
        return;
    // Kept absolute: the list is used from whatever folder the studio runs in.
    const QString path = QDir::toNativeSeparators(QFileInfo(given).absoluteFilePath());
    QSettings settings;
    const QStringList old = readRecentFiles(settings);
    QStringList files = old;
    files.removeAll(path);
    files.prepend(path);
    if (files != old)
        writeRecentFiles(settings, files);
    ui->actionRecentFiles->setEnabled(!files.isEmpty());
    // Shown by the rules of the menus: not for a project opened for viewing.
    updateMenus();
}

void MainWindow::writeRecentFiles(QSettings &settings, const QStringList &files)
{
    const int count = qMin(files.size(), kMaxRecentFiles);
    settings.remove(kRecentFilesKey);
    settings.beginWriteArray(kRecentFilesKey, count);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kRecentFileKey, files.at(i));
    }
    settings.endArray();
}

void MainWindow::updateRecentFileActions()
{
    QSettings settings;
    const QStringList files = readRecentFiles(settings);
    const int count = qMin(files.size(), kMaxRecentFiles);
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction *action = m_recentFileActions.at(i);
        if (i < count) {
            const QFileInfo info(files.at(i));
            action->setText(tr("&%1 %2 (%3)").arg(i + 1).arg(info.fileName(), info.path()));
            action->setData(files.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void MainWindow::openRecentFile()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString path = action->data().toString();
    if (loadFile(path, false) || QFileInfo::exists(path))
        return;
    // A file that is gone leaves the list once opening it has said so.
    QSettings settings;
    QStringList files = readRecentFiles(settings);
    files.removeAll(path);
    writeRecentFiles(settings, files);
    ui->actionRecentFiles->setEnabled(!files.isEmpty());
}

// --- history and zoom -----------------------------------------------------------

void MainWindow::undo()
{
    if (MdiWindow *window = activeMdiWindow())
        window->undo();
}

void MainWindow::redo()
{
    if (MdiWindow *window = activeMdiWindow())
        window->redo();
}

void MainWindow::zoomIn()
{
    if (MdiWindow *window = activeMdiWindow())
        window->zoomIn();
}

void MainWindow::zoomOut()
{
    if (MdiWindow *window = activeMdiWindow())
        window->zoomOut();
}

void MainWindow::zoomFit(bool b)
{
    if (MdiWindow *window = activeMdiWindow())
        window->zoomFit(b);
}

// --- help -----------------------------------------------------------------------

QString MainWindow::manualPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../manual.pdf"));
}

void MainWindow::actionHelp()
{
    const QString path = manualPath();
    if (!QFileInfo::exists(path)) {
        showCritical(tr("<b>The user manual file %1 not found</b>").arg(path), this);
        return;
    }
    // Said in plain words: what is missing, and where the manual is to open
    // it by other means.
    const QString text = tr("<b>Can't open url %1</b>").arg(QUrl::fromLocalFile(path).toString()) + QStringLiteral("<br>")
                         + tr("No program to show PDF files was found. The user manual is the file %1.")
                               .arg(QDir::toNativeSeparators(path).toHtmlEscaped());
    // The opener may start and then find nothing to show the manual with.
    const QPointer<MainWindow> window(this);
    const bool started = Platform::openFile(path, [window, text](const QString &) {
        if (window)
            showCritical(text, window);
    });
    if (started)
        return;
    // Without the desktop's opener itself, what to install.
    const QString problem = Platform::openerProblem(path);
    showCritical(problem.isEmpty() ? text : text + QStringLiteral("<br>") + problem.toHtmlEscaped(), this);
}

void MainWindow::actionAbout()
{
    const QString name = QCoreApplication::applicationName();
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    showAbout(tr("About %1").arg(name),
              tr("<p><b>%1</b></p>"
                 "<p>A design studio for radial-flux permanent-magnet motors: the cross-section from geometry "
                 "scripts or a DXF drawing, its materials, the three-phase winding with its factors, resistance "
                 "and end-winding inductance, and the finite-element mesh of the machine sector.</p>"
                 "<p>A member of the Kestrix motor-analysis suite of %2.</p>"
                 "<p>Built %3 with Qt %4.</p>"
                 "<p>Free software under the GNU General Public License, version 3 or later.</p>")
                  .arg(name, QCoreApplication::organizationName(),
                       QLocale().toString(built, QLocale::LongFormat), QString::fromLatin1(qVersion())),
              this);
}

// --- menus and title ------------------------------------------------------------

void MainWindow::updateMenus()
{
    const bool s = m_slave;
    MdiWindow *w = activeMdiWindow();
    Document *d = w ? w->document() : nullptr;
    const bool ro = d && d->isReadonly();
    const bool pr = d && d->isProtected();
    const bool b = d && d->isGeneratingMotorGeometry();
    // Export waits for the mesh being built.
    const bool building = d && d->isBuildingMesh();

    ui->actionNew->setVisible(!s && !ro);
    ui->actionOpen->setVisible(!s && !ro);
    ui->actionRecentFiles->setVisible(!s && !ro);
    ui->actionSave->setVisible(!s);
    ui->actionSaveAs->setVisible(!s);
    ui->actionExportToMAT->setVisible(!s);
    ui->actionSave->setEnabled(d && !ro && !pr && !b);
    ui->actionSaveAs->setEnabled(d && !ro && !pr && !b);
    ui->actionExportToDXF->setEnabled(d && d->isGeometryMotorMode() && !pr && !b);
    ui->actionExportToMAT->setEnabled(d && d->isWindingOrMeshMode() && !pr && !b && !building);
    if (m_exportSeparator)
        m_exportSeparator->setVisible(!s);

    ui->actionUndo->setEnabled(w && w->canUndo() && !b);
    ui->actionRedo->setEnabled(w && w->canRedo() && !b);
    QUndoStack *stack = d ? d->undoStack() : nullptr;
    if (m_undoStackView->stack() != stack || !stack) {
        // The history menus step as the Undo and Redo actions do.
        const QPointer<MdiWindow> window(w);
        m_undoStackView->setStack(stack, [window] {
            if (window)
                window->undo();
        });
        m_redoStackView->setStack(stack, [window] {
            if (window)
                window->redo();
        });
    }
    if (stack) {
        ui->actionUndo->setToolTip(stack->undoText());
        ui->actionRedo->setToolTip(stack->redoText());
    }

    if (w && w->currentPage()) {
        ui->actionZoomIn->setEnabled(w->canZoomIn());
        ui->actionZoomOut->setEnabled(w->canZoomOut());
        ui->actionZoomFit->setEnabled(w->canZoomFit());
        ui->actionZoomFit->setChecked(w->isZoomAutoFit());
    } else {
        ui->actionZoomIn->setEnabled(false);
        ui->actionZoomOut->setEnabled(false);
        ui->actionZoomFit->setEnabled(false);
        ui->actionZoomFit->setChecked(false);
    }

    ui->actionClose->setEnabled(w && !b);
    ui->actionCloseAll->setEnabled(w);

    m_slaveSeparator->setVisible(s && !ro);
    m_applyAndCloseAction->setVisible(s && !ro && !pr);
    m_applyAndCloseButton->setEnabled(s && d && !b);
    m_unlockWidgetAction->setVisible(!s && !ro && !pr && d && d->hasSimulationData());
    m_lockWidgetAction->setVisible(s && ro && !pr);
    m_protectedWidgetAction->setVisible(s && pr);
    ui->menuBar->setVisible(!s);
}

void MainWindow::updateWindowMenu()
{
    ui->menuWindow->clear();
    ui->menuWindow->addAction(ui->actionClose);
    ui->menuWindow->addAction(ui->actionCloseAll);
    ui->menuWindow->addSeparator();
    const QList<QMdiSubWindow *> windows = ui->mdiArea->subWindowList(QMdiArea::CreationOrder);
    const MdiWindow *active = activeMdiWindow();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *sub = windows.at(i);
        auto *window = qobject_cast<MdiWindow *>(sub->widget());
        if (!window)
            continue;
        QString text = tr("%1 %2").arg(i + 1).arg(window->displayName());
        if (i < 9)
            text.prepend(QLatin1Char('&'));
        QAction *action = ui->menuWindow->addAction(text);
        action->setShortcut(QKeySequence());
        action->setCheckable(true);
        action->setChecked(window == active);
        connect(action, &QAction::triggered, sub, [this, sub] { ui->mdiArea->setActiveSubWindow(sub); });
    }
}

void MainWindow::updateWindowTitle()
{
    QString title;
    if (MdiWindow *w = activeMdiWindow()) {
        const Document *d = w->document();
        title += (m_slave ? m_slaveTitle : w->displayName()) + QLatin1Char(' ');
        if (d->isReadonly())
            title += tr("[view only]");
        if (d->hasSimulationData())
            title += tr("[with simulation data]");
        if (d->isMeshModified())
            title += tr("[mesh modified]");
        title += QStringLiteral(" - ");
    }
    title += QCoreApplication::applicationName();
    switch (runMode()) {
    case 1:
        title += tr(" (MATLAB)");
        break;
    case 2:
        title += tr(" (standalone)");
        break;
    default:
        break;
    }
    setWindowTitle(title.simplified());
}

// --- closing, drag and drop -----------------------------------------------------

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_slave && m_slaveWindow && !m_slaveClosed && !closeSlaveWindow()) {
        closeWhenIdle(m_slaveWindow);
        event->ignore();
        return;
    }
    // A document at work (its motor generated, its mesh built) keeps the
    // studio open until the work ends; then the studio closes.
    for (QMdiSubWindow *sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<MdiWindow *>(sub->widget());
        if (window && window->document()->isBusy()) {
            closeWhenIdle(window);
            event->ignore();
            return;
        }
    }
    // Each document window may ask to save its project; a Cancel there keeps
    // the studio open as it is, the windows after it not even asked.
    for (QMdiSubWindow *sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    if (ui->mdiArea->currentSubWindow()) {
        event->ignore();
        return;
    }
    QSettings settings;
    // A window never shown (a hidden run) keeps the user's size and place.
    if (m_everShown) {
        settings.setValue(kGeometryKey, saveGeometry());
        settings.setValue(kStateKey, saveState());
    }
    settings.setValue(kRightAwayKey, rightAwayApplyChangesGeometry());
    m_closeWhenIdle = false;
    event->accept();
}

void MainWindow::showEvent(QShowEvent *event)
{
    m_everShown = true;
    QMainWindow::showEvent(event);
}

void MainWindow::closeWhenIdle(MdiWindow *busy)
{
    if (!busy || m_closeWhenIdle)
        return;
    m_closeWhenIdle = true;
    statusBar()->showMessage(busy->document()->isBuildingMesh()
                                 ? tr("Closing waits until the mesh is built.")
                                 : tr("Closing waits until the motor geometry is generated."));
    busy->whenIdle(this, [this] {
        // Unless the studio was closed meanwhile.
        if (!m_closeWhenIdle)
            return;
        m_closeWhenIdle = false;
        close();
    });
}

void MainWindow::updateDocumentNames()
{
    QList<MdiWindow *> windows;
    for (QMdiSubWindow *sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *window = qobject_cast<MdiWindow *>(sub->widget()))
            windows << window;
    for (MdiWindow *window : qAsConst(windows)) {
        const QString base = window->currentFileBaseName();
        const QString folder = QFileInfo(window->currentFile()).absolutePath();
        bool sameName = false, sameFolderName = false;
        for (const MdiWindow *other : qAsConst(windows)) {
            if (other == window || other->currentFileBaseName() != base)
                continue;
            sameName = true;
            const QString otherFolder = QFileInfo(other->currentFile()).absolutePath();
            if (QFileInfo(otherFolder).fileName() == QFileInfo(folder).fileName())
                sameFolderName = true;
        }
        QString name = base;
        if (sameName) {
            // The folder's own name tells most projects apart; the whole path
            // those in folders of the same name.
            const QString where = sameFolderName ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
            name = tr("%1 (%2)").arg(base, where);
        }
        if (name != window->displayName())
            window->setDisplayName(name);
    }
    updateWindowTitle();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // The slave's window shows its parent's one project and nothing else.
    if (!m_slave && hasDroppableFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_slave && hasDroppableFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (m_slave || !event->mimeData() || !event->mimeData()->hasUrls())
        return;
    for (const QUrl &url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        if (isProjectFile(path))
            loadFile(path, false);
        else if (isImportFile(path))
            importFile(path);
    }
}

MainWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    return nullptr;
}

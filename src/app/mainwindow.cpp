#include "app/mainwindow.h"

#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/filesuffix.h"
#include "platform/desktop.h"
#include "views/workspace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>

namespace {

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

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
    , m_workspace(new MainWindowWorkspace(this))
{
    connect(m_workspace, &Workspace::rightAwayApplyChangesGeometryChanged, this,
            &MainWindow::rightAwayApplyChangesGeometryChanged);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::subWindowActivated);
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setDocumentMode(true);
    setCentralWidget(m_mdiArea);
    resize(1280, 800);

    QSettings settings;
    m_workspace->setRightAwayApplyChangesGeometry(
        settings.value(QStringLiteral("Settings/RightAwayApplyChangesGeometry"), false).toBool());
    restoreGeometry(settings.value(QStringLiteral("MainWindow/Geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("MainWindow/State")).toByteArray());
    updateWindowTitle();

    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *openAction = file->addAction(tr("&Open..."), this, &MainWindow::open);
    openAction->setShortcut(QKeySequence::Open);
    file->addSeparator();
    QAction *quit = file->addAction(tr("E&xit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    // The command line is acted on in the first turn of the event loop.
    QTimer::singleShot(0, this, &MainWindow::openFromCommandLine);
}

MainWindow::~MainWindow()
{
    // The document area reports its windows going while the base class
    // destroys it, after this window's own members are gone.
    disconnect(m_mdiArea, nullptr, this, nullptr);
}

bool MainWindow::openFile(const QString &fileName)
{
    auto *window = new MdiWindow;
    if (!window->loadFile(fileName)) {
        delete window;
        return false;
    }
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
    sub->showMaximized();
    return true;
}

void MainWindow::openFromCommandLine()
{
    auto *app = qobject_cast<Application *>(QCoreApplication::instance());
    if (!app)
        return;
    const QStringList files = app->options.parser.positionalArguments();
    if (!files.isEmpty())
        openFile(Platform::resolveShortcut(files.first()));
}

void MainWindow::open()
{
    QSettings settings;
    const QString folder = settings.value(QStringLiteral("Settings/PathProject")).toString();
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Open project"), folder,
        tr("Projects (*.%1 *.%2 *.mtl)").arg(projectFileSuffix(), protectedFileSuffix()));
    if (fileName.isEmpty())
        return;
    settings.setValue(QStringLiteral("Settings/PathProject"), QFileInfo(fileName).absolutePath());
    openFile(fileName);
}

bool MainWindow::rightAwayApplyChangesGeometry() const
{
    return m_workspace->rightAwayApplyChangesGeometry();
}

void MainWindow::setRightAwayApplyChangesGeometry(bool on)
{
    m_workspace->setRightAwayApplyChangesGeometry(on);
}

MdiWindow *MainWindow::activeMdiWindow() const
{
    if (m_slave)
        return m_slaveWindow;
    return m_activeSubWindow ? qobject_cast<MdiWindow *>(m_activeSubWindow->widget()) : nullptr;
}

void MainWindow::setSlaveWindow(MdiWindow *window)
{
    m_slave = true;
    m_slaveWindow = window;
}

void MainWindow::subWindowActivated(QMdiSubWindow *window)
{
    if (window != m_activeSubWindow)
        m_activeSubWindow = window;
}

void MainWindow::updateWindowTitle()
{
    QString title = QCoreApplication::applicationName();
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance())) {
        if (app->parentProcess == 1)
            title += tr(" (MATLAB)");
        else if (app->parentProcess == 2)
            title += tr(" (standalone)");
    }
    setWindowTitle(title);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Settings/RightAwayApplyChangesGeometry"), rightAwayApplyChangesGeometry());
    settings.setValue(QStringLiteral("MainWindow/Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("MainWindow/State"), saveState());
    event->accept();
}

MainWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    return nullptr;
}

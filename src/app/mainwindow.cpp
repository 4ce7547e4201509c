#include "app/mainwindow.h"

#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/filesuffix.h"
#include "platform/desktop.h"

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

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setDocumentMode(true);
    setCentralWidget(m_mdiArea);
    resize(1280, 800);

    QSettings settings;
    m_rightAwayApplyChangesGeometry = settings.value(QStringLiteral("Settings/RightAwayApplyChangesGeometry"), false).toBool();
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

MainWindow::~MainWindow() = default;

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

void MainWindow::setRightAwayApplyChangesGeometry(bool on)
{
    if (on == m_rightAwayApplyChangesGeometry)
        return;
    m_rightAwayApplyChangesGeometry = on;
    Q_EMIT rightAwayApplyChangesGeometryChanged(on);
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
    settings.setValue(QStringLiteral("Settings/RightAwayApplyChangesGeometry"), m_rightAwayApplyChangesGeometry);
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

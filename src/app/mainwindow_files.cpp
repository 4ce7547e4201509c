// The main window's file work: new projects, opening, importing, saving and
// exporting through the active document window, with the status-bar
// confirmations and the recent-file list.
#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/commandredostackview.h"
#include "app/commandundostackview.h"
#include "app/mdiwindow.h"
#include "platform/documentfolders.h"
#include "base/filedialogs.h"
#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "base/windowless.h"
#include "core/document.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>

namespace {

// The import folder never had an older key of its own.
const QString kImportMatFolderKey = QStringLiteral("Settings/PathImportMAT");

} // namespace

QMdiSubWindow *MainWindow::findMdiWindow(const QString &path) const
{
    // The files the windows actually read or wrote: the .kst named after an
    // older, a protected or an imported project is not one of them.
    for (QMdiSubWindow *sub : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<MdiWindow *>(sub->widget());
        if (window && window->holdsFile(path))
            return sub;
    }
    return nullptr;
}

void MainWindow::showMdiWindow(MdiWindow *window)
{
    if (QMdiSubWindow *sub = joinMdiArea(window))
        sub->showMaximized();
    else
        window->show();
    updateMenus();
}

QMdiSubWindow *MainWindow::joinMdiArea(MdiWindow *window)
{
    if (window == m_slaveWindow)
        return nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    QMdiSubWindow *sub = ui->mdiArea->addSubWindow(window);
    // Its tab may now need its folder, and the others' theirs.
    updateDocumentNames();
    return sub;
}

void MainWindow::discardMdiWindow(MdiWindow *window)
{
    m_undoStackView->setStack(nullptr);
    m_redoStackView->setStack(nullptr);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        ui->mdiArea->removeSubWindow(sub);
        sub->deleteLater();
    } else {
        // The slave's window, or one that never showed: nothing may reach it
        // on the way out, the slave's close least of all.
        if (m_slaveWindow == window)
            m_slaveWindow.clear();
        window->hide();
        window->deleteLater();
    }
    updateMenus();
    updateWindowTitle();
}

void MainWindow::actionNewFile()
{
    MdiWindow *window = createMdiWindow();
    window->newFile();
    showMdiWindow(window);
}

bool MainWindow::loadFile(const QString &path, bool readonly)
{
    if (QMdiSubWindow *existing = findMdiWindow(path)) {
        ui->mdiArea->setActiveSubWindow(existing);
        return true;
    }
    MdiWindow *window = createMdiWindow();
    Document *document = window->document();
    document->setReadonly(readonly);
    // The regions are searched on the pool while the window is built and
    // shown.  A window nobody watches searches in the foreground later on,
    // and has its regions when this call returns.
    document->setGenerateInBackground(true);
    if (!window->loadFile(path)) {
        discardMdiWindow(window);
        return false;
    }
    // The project is read and its scripts have run: the window paints and
    // serves its timers once before the document window is built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (isVisible()) {
        // Its first page and editor are built in a turn of their own, for
        // the window's first paint follows the show in the same turn.  They
        // are built in the area, as a window that joins it is styled again.
        // (A hidden studio builds what a window shows when it shows, if ever.)
        joinMdiArea(window);
        window->buildShownParts();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    showMdiWindow(window);
    if (!isVisible() || isWindowless()) {
        // Waits as a search in the foreground does: painting and timers go
        // on, user input waits.
        QPointer<Document> alive(document);
        if (document->isGeneratingMotorGeometry()) {
            QEventLoop loop;
            connect(document, &Document::generateMotorGeometryFinished, &loop, &QEventLoop::quit);
            connect(document, &QObject::destroyed, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        if (alive)
            document->setGenerateInBackground(false);
    }
    prependToRecentFiles(path);
    statusBar()->showMessage(tr("File loaded"), kStatusTimeout);
    return true;
}

void MainWindow::actionOpen()
{
    const QString folder = dialogStartFolder(rememberedFolder(projectFolderKey()));
    const QString filter = tr("%1 file (*.%2 *.%3);;%1 protected file (*.%4)")
                               .arg(QCoreApplication::applicationName(), projectFileSuffix(),
                                    olderProjectFileSuffix(), protectedFileSuffix());
    const QStringList files = FileDialogs::getOpenFileNames(this, tr("Open"), folder, filter);
    if (files.isEmpty())
        return;
    rememberFolder(projectFolderKey(), QFileInfo(files.first()).absolutePath());
    for (const QString &file : files)
        loadFile(QDir::toNativeSeparators(file), false);
}

void MainWindow::actionImportFromMAT()
{
    const QString folder = dialogStartFolder(QSettings().value(kImportMatFolderKey).toString());
    const QStringList files = FileDialogs::getOpenFileNames(this, tr("Open"), folder, tr("Ostrand-PM files (*.MAT)"));
    if (files.isEmpty())
        return;
    QSettings().setValue(kImportMatFolderKey, QFileInfo(files.first()).absolutePath());
    for (const QString &file : files)
        importFile(QDir::toNativeSeparators(file));
}

void MainWindow::importFile(const QString &path)
{
    // The window shows once its project is read; a failed import leaves none.
    MdiWindow *window = createMdiWindow();
    statusBar()->showMessage(tr("Importing %1 ...").arg(QDir::toNativeSeparators(path)));
    connect(window, &MdiWindow::importFinished, this, [this, window](bool imported) {
        statusBar()->clearMessage();
        if (!imported) {
            discardMdiWindow(window);
            return;
        }
        // The project's own file does not exist before its first save, which
        // puts it in the recent-file list.
        showMdiWindow(window);
    });
    window->importFromMAT(path);
}

void MainWindow::save()
{
    MdiWindow *window = activeMdiWindow();
    if (!window || !window->save())
        return;
    updateWindowTitle();
    prependToRecentFiles(window->currentFile());
    statusBar()->showMessage(tr("File saved"), kStatusTimeout);
}

void MainWindow::saveAs()
{
    MdiWindow *window = activeMdiWindow();
    if (!window || !window->saveAs())
        return;
    updateWindowTitle();
    prependToRecentFiles(window->currentFile());
    statusBar()->showMessage(tr("File saved"), kStatusTimeout);
}

void MainWindow::exportToDXF()
{
    MdiWindow *window = activeMdiWindow();
    if (window && window->exportToDXF(m_slave ? m_slaveTitle : QString()))
        statusBar()->showMessage(tr("File exported"), kStatusTimeout);
}

void MainWindow::exportToMAT()
{
    MdiWindow *window = activeMdiWindow();
    if (window && window->exportToMAT(m_slave ? m_slaveTitle : QString()))
        statusBar()->showMessage(tr("File exported"), kStatusTimeout);
}

void MainWindow::unlockSimulationFile()
{
    MdiWindow *window = activeMdiWindow();
    if (!window)
        return;
    const QMessageBox::StandardButton answer = askQuestion(
        QMessageBox::Question,
        tr("<b>Are you sure you want to unlock this file for editing?<br>All analysis data and simulation "
           "settings will be deleted!</b>"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
    if (answer != QMessageBox::Yes)
        return;
    window->document()->clearDataMA();
    updateWindowTitle();
}

// The document window's file work: new projects, reading, importing the
// earlier program's projects, saving, the save question and the exports.
#include "app/mdiwindow.h"

#include "platform/documentfolders.h"
#include "base/filedialogs.h"
#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "views/motorgeometryscene.h"
#include "views/motorimage.h"
#include "exchange/dxfexport.h"
#include "geometry/geometrydata.h"
#include "exchange/legacymatimportjob.h"
#include "exchange/matmodelexporter.h"
#include "views/basegeometryviewer.h"
#include "winding/winding.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QThreadPool>
#include <QtConcurrent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTabBar>

#include <memory>

namespace {

const QString kExportDxfFolderKey = QStringLiteral("PathExportDXF");
const QString kExportMatFolderKey = QStringLiteral("PathExportMAT");

// New projects are numbered for the life of the process; a number is never
// given twice.
int &newProjectCounter()
{
    static int counter = 1;
    return counter;
}

// The file a project is kept in after it was read or written: an older or a
// protected suffix becomes the project suffix; folders keep their names.
QString projectFilePath(const QString &path)
{
    const QString filePath = QFileInfo(path).filePath();
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (suffix != olderProjectFileSuffix() && suffix != protectedFileSuffix())
        return filePath;
    return filePath.left(filePath.size() - suffix.size()) + projectFileSuffix();
}

// The wait cursor for the length of a file operation.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The name an export dialog proposes: the remembered export folder (else the
// suite's folder for exports of that kind) and the base name.
QString proposedExportName(const QString &folderKey, const QString &suiteSubfolder, const QString &base)
{
    QString folder = rememberedFolder(folderKey);
    if (folder.isEmpty())
        folder = suiteFolder(suiteSubfolder);
    return folder + QDir::separator() + base;
}

// A file that could not be written: the user is told which file, by its full
// path, and why.
void reportWriteFailure(const QString &fileName, const QString &reason, QWidget *parent)
{
    QString text = QCoreApplication::translate("MdiWindow", "Can't open file %1 for writing.")
                       .arg(QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    showWarning(text, parent);
}

// The chosen name with its suffix: kept when it has one of `suffixes` in any
// letter case, else the first appended.  The dialog confirmed the name as it
// was typed: a file under the longer name is another file, and replacing it
// is asked here.  Empty when the user declines.
QString completedSaveName(const QString &name, const QStringList &suffixes, QWidget *parent)
{
    if (suffixes.contains(QFileInfo(name).suffix().toLower()))
        return name;
    const QString completed = name + QLatin1Char('.') + suffixes.first();
    if (!QFileInfo::exists(completed))
        return completed;
    const QMessageBox::StandardButton answer = askQuestion(
        QMessageBox::Warning,
        QCoreApplication::translate("MdiWindow", "<b>%1 already exists.\nDo you want to replace it?</b>")
            .arg(QDir::toNativeSeparators(completed)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, parent);
    return answer == QMessageBox::Yes ? completed : QString();
}

// The end of a file written on the pool: the write's result, or a failure
// when the write never started (its winding went before it could).
class WriteCompletion
{
public:
    WriteCompletion() { m_promise.reportStarted(); }
    ~WriteCompletion()
    {
        if (!m_finished)
            finish(false);
    }
    WriteCompletion(const WriteCompletion &) = delete;
    WriteCompletion &operator=(const WriteCompletion &) = delete;

    QFuture<bool> future() { return m_promise.future(); }
    void finish(bool written)
    {
        m_finished = true;
        m_promise.reportResult(written);
        m_promise.reportFinished();
    }

private:
    QFutureInterface<bool> m_promise;
    bool m_finished = false;
};

} // namespace

void MdiWindow::newFile()
{
    m_isUntitled = true;
    m_curFile = tr("new_motor_%1").arg(newProjectCounter()++) + QLatin1Char('.') + projectFileSuffix();
    setDisplayName(currentFileBaseName());
    updateTabToolTip(m_curFile);
    Q_EMIT currentFileChanged();
    m_document->markLoaded();
    generateUnmodified();
    if (m_viewer)
        m_viewer->fitSceneInView();
}

bool MdiWindow::loadFile(const QString &fileName)
{
    if (!m_document->load(fileName))
        return false;
    m_openedFile = fileName;
    setCurrentFile(fileName);
    if (m_document->isProtected())
        return true;
    generateUnmodified();
    if (m_viewer)
        m_viewer->fitSceneInView();
    return true;
}

void MdiWindow::generateUnmodified()
{
    generateInBackgroundWhenShown();
    // What the generation brings up to date (the boundary condition the
    // winding allows, the materials' checks) is not an edit of the user's,
    // also when it ends later.
    m_document->generateMotorGeometry();
    m_document->setModified(false);
    if (!m_document->isGeneratingMotorGeometry())
        return;
    const int step = m_document->undoStack()->index();
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_document, &Document::generateMotorGeometryFinished, this, [this, once, step] {
        disconnect(*once);
        // The user's edits meanwhile went through the history.
        if (m_document->undoStack()->index() == step)
            m_document->setModified(false);
    });
}

bool MdiWindow::holdsFile(const QString &path) const
{
    if (m_openedFile.isEmpty())
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && QFileInfo(m_openedFile).canonicalFilePath() == canonical;
}

QString MdiWindow::currentFileBaseName() const
{
    return QFileInfo(m_curFile).completeBaseName();
}

void MdiWindow::setCurrentFile(const QString &path)
{
    m_curFile = projectFilePath(path);
    m_isUntitled = false;
    m_document->setModified(false);
    setWindowModified(false);
    setDisplayName(QFileInfo(m_curFile).completeBaseName());
    updateTabToolTip(m_curFile);
    Q_EMIT currentFileChanged();
}

QString MdiWindow::displayName() const
{
    return m_displayName.isEmpty() ? currentFileBaseName() : m_displayName;
}

void MdiWindow::setDisplayName(const QString &name)
{
    m_displayName = name;
    setWindowTitle(QStringLiteral("[*]") + name);
}

void MdiWindow::updateTabToolTip(const QString &path)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    auto *tabBar = area->findChild<QTabBar *>();
    const int index = area->subWindowList(QMdiArea::CreationOrder).indexOf(sub);
    if (tabBar && index >= 0 && index < tabBar->count())
        tabBar->setTabToolTip(index, path);
}

bool MdiWindow::maybeSave()
{
    if (m_document->isBusy())
        return false;
    // A project opened for viewing, a protected one and the slave's (which
    // its parent program saves) are never written on close.
    if (m_document->isReadonly() || m_document->isProtected() || m_document->isSlave())
        return true;
    if (m_document->isModified()) {
        // Without anyone to answer (a windowless run) nothing is written and
        // nothing is lost: the window stays open.
        const QMessageBox::StandardButton answer =
            askQuestion(QMessageBox::Warning,
                        tr("<b>'%1' has been modified.\nDo you want to save your changes?</b>")
                            .arg(currentFileBaseName()),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel, this);
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Discard)
            return true;
        // A protected copy keeps no model: the window closes only when the
        // model itself was saved.
        const bool saved = m_isUntitled ? saveAs() : saveFile(m_curFile);
        return saved && !m_document->isModified();
    }
    // The file records the page shown: a change of page alone is saved
    // without asking, and a file that cannot take it does not keep the window
    // open.
    if (m_document->isModeChanged() && !m_isUntitled)
        saveFile(m_curFile);
    return true;
}

bool MdiWindow::save()
{
    // A save asked for while a change runs (the event loop turns inside a
    // script) waits for its end: the file gets the finished change.
    if (m_document->isChangeInProgress()) {
        m_document->runAfterChange(this, [this] { save(); });
        return false;
    }
    commitFocusedEditor();
    return m_isUntitled ? saveAs() : saveFile(m_curFile);
}

bool MdiWindow::saveAs()
{
    if (m_document->isChangeInProgress()) {
        m_document->runAfterChange(this, [this] { saveAs(); });
        return false;
    }
    commitFocusedEditor();
    QString start = m_curFile;
    if (QFileInfo(m_curFile).path() == QLatin1String(".")) {
        // A new project has no folder yet: the last project folder.
        start = dialogStartFolder(rememberedFolder(projectFolderKey()));
        if (!start.isEmpty())
            start += QDir::separator();
        start += QFileInfo(m_curFile).completeBaseName();
    }
    const QString filter = tr("%1 file (*.%2)").arg(QCoreApplication::applicationName(), projectFileSuffix());
    QString name = FileDialogs::getSaveFileName(this, tr("Save As"), start, filter);
    if (name.isEmpty())
        return false;
    name = completedSaveName(name, {projectFileSuffix(), protectedFileSuffix()}, this);
    if (name.isEmpty())
        return false;
    rememberFolder(projectFolderKey(), QFileInfo(name).absolutePath());
    // Another window shows that file: writing it would leave that window
    // saving its own model over this one later.
    if (MdiWindow *other = windowHolding(name)) {
        showWarning(tr("File %1 is open in the window '%2'. Close it there first, or choose another name.")
                        .arg(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath()), other->displayName()),
                    this);
        return false;
    }
    {
        // The document writes even an unchanged project to its new file.
        const QSignalBlocker blocker(m_document);
        m_document->setModified(true);
    }
    // The dialog asked before an existing file was chosen.
    return saveFile(name, true);
}

MdiWindow *MdiWindow::windowHolding(const QString &path) const
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return nullptr;
    for (QMdiSubWindow *other : area->subWindowList()) {
        auto *window = qobject_cast<MdiWindow *>(other->widget());
        if (window && window != this && window->holdsFile(path))
            return window;
    }
    return nullptr;
}

bool MdiWindow::saveFile(const QString &path, bool replaceConfirmed)
{
    // Nothing changed since the file was read or written: nothing to ask,
    // nothing to write.
    if (m_document->isSavedTo(path))
        return true;
    const QFileInfo info(path);
    // A file this project never came from (the .kst beside an older or an
    // imported project), or its own file changed on disk since it was read,
    // is replaced only when the user says so.
    if (!replaceConfirmed && m_document->isForeignFile(path)) {
        const bool ownFile = info.absoluteFilePath() == QFileInfo(m_document->fileName()).absoluteFilePath();
        const QString where = QDir::toNativeSeparators(info.absoluteFilePath());
        const bool canAnswer = canAskUser();
        const QMessageBox::StandardButton answer = askQuestion(
            QMessageBox::Warning,
            ownFile ? tr("<b>File %1 was changed on disk since it was read.\nDo you want to replace it?</b>").arg(where)
                    : tr("<b>%1 already exists.\nDo you want to replace it?</b>").arg(where),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
        if (answer != QMessageBox::Yes) {
            if (!canAnswer)
                showWarning(tr("File %1 is not replaced: the project was not saved.").arg(where), this);
            return false;
        }
    }
    // A file marked read-only counts as write protected even for a user who
    // could write it anyway.
    const bool writeProtected =
        info.exists() && (!info.isWritable() || !info.permission(QFileDevice::WriteOwner));
    if (writeProtected) {
        const bool canAnswer = canAskUser();
        const QMessageBox::StandardButton answer = askQuestion(
            QMessageBox::Question,
            tr("<b>File %1 is write protected.\nAllow writing to the file and continue?</b>")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this);
        // Declining leaves the file as it was: nothing was saved.
        if (answer != QMessageBox::Yes) {
            // A run without a window had nobody to answer: say why.
            if (!canAnswer)
                showCritical(tr("File %1 is write protected: the project was not saved.")
                                 .arg(QDir::toNativeSeparators(path)),
                             this);
            return false;
        }
        QFile file(path);
        if (!file.setPermissions(file.permissions() | QFileDevice::WriteOwner)) {
            showCritical(tr("Can't open file %1 for writing. You may not have write permission.")
                             .arg(QDir::toNativeSeparators(path)),
                         this);
            return false;
        }
    }

    const bool protectedForm = info.suffix().toLower() == protectedFileSuffix();
    // A protected file keeps only the simulation data and the preview: the
    // model itself then still waits for a full save.
    const bool modelOnlyHere = protectedForm && !m_document->isProtected();
    bool saved = false;
    {
        const WaitCursor wait;
        if (protectedForm) {
            // The preview is the motor page's scene as it is shown, once the
            // regions searched meanwhile are there.
            m_document->waitForMotorGeometry();
            const QImage preview = renderSceneImage(m_scene);
            saved = m_document->save(path, preview.isNull() ? nullptr : &preview);
        } else {
            saved = m_document->save(path, nullptr);
        }
    }
    if (!saved) {
        reportWriteFailure(path, m_document->saveErrorString(), this);
        return false;
    }
    m_openedFile = path;
    setCurrentFile(path);
    if (modelOnlyHere)
        m_document->setModified(true);
    return true;
}

void MdiWindow::importFromMAT(const QString &path)
{
    if (m_importJob)
        return;
    // The reader runs in a process of its own while the studio goes on; the
    // wait cursor shows that the import is under way.
    m_importJob = new LegacyMatImportJob(path, this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    connect(m_importJob, &LegacyMatImportJob::finished, this, [this, path] {
        LegacyMatImportJob *job = m_importJob;
        QApplication::restoreOverrideCursor();
        const bool imported = takeImportedProject(path, job);
        m_importJob = nullptr;
        job->deleteLater();
        Q_EMIT importFinished(imported);
    });
    m_importJob->start();
}

bool MdiWindow::takeImportedProject(const QString &path, LegacyMatImportJob *job)
{
    bool imported = job->succeeded();
    QString reason = job->errorText();
    if (imported) {
        const WaitCursor wait;
        imported = m_document->load(job->projectFile());
        if (!imported)
            reason = tr("The imported project cannot be read");
    }
    if (!imported) {
        qCritical().noquote() << "Cannot import file" << path << ":" << reason;
        QString text = tr("<b>Cannot import file %1.</b>").arg(QDir::toNativeSeparators(path));
        if (!reason.isEmpty())
            text += QStringLiteral("<br>") + reason.toHtmlEscaped();
        showWarning(text, this);
        m_document->setModified(false);
        return false;
    }
    // The project gets its own file beside the imported one, written at the
    // first save, which asks for the name.
    const QFileInfo info(path);
    m_openedFile = path;
    setCurrentFile(info.absolutePath() + QDir::separator() + info.completeBaseName() + QLatin1Char('.')
                   + projectFileSuffix());
    m_document->markLoaded();
    generateInBackgroundWhenShown();
    m_document->generateMotorGeometry();
    m_document->setModified(true);
    m_isUntitled = true;
    if (m_viewer)
        m_viewer->fitSceneInView();
    return true;
}

bool MdiWindow::exportToDXF(const QString &nameHint)
{
    commitFocusedEditor();
    const QString base = QFileInfo(nameHint.isEmpty() ? m_curFile : nameHint).completeBaseName();
    QString name = FileDialogs::getSaveFileName(this, tr("Export to DXF"),
                                                proposedExportName(kExportDxfFolderKey, QStringLiteral("DXF"), base),
                                                tr("DXF file (*.dxf)"));
    if (name.isEmpty())
        return false;
    rememberFolder(kExportDxfFolderKey, QFileInfo(name).absolutePath());
    name = completedSaveName(name, {QStringLiteral("dxf")}, this);
    if (name.isEmpty())
        return false;
    auto reason = std::make_shared<QString>();
    QFuture<bool> writing;
    {
        const WaitCursor wait;
        m_document->waitForMotorGeometry();
        // The file gets the dimensions shown, also when they were not
        // applied to the drawing yet.
        if (m_document->isGeometryModified()) {
            const bool background = m_document->generatesInBackground();
            m_document->setGenerateInBackground(false);
            m_document->generateMotorGeometry();
            m_document->setGenerateInBackground(background);
        }
        // The drawing is taken here and written on the pool: a generation
        // replaces the regions of the last one, it never changes them.
        const GeometryData geometry = m_document->geometryData();
        writing = QtConcurrent::run(QThreadPool::globalInstance(), [geometry, name, reason] {
            return exportToDxf(geometry, name, reason.get());
        });
    }
    if (!waitForExport(writing, name))
        return writing.result();
    const bool exported = writing.result();
    if (!exported)
        reportWriteFailure(name, *reason, this);
    return exported;
}

bool MdiWindow::exportToMAT(const QString &nameHint)
{
    commitFocusedEditor();
    // The mesh being built is not there yet.
    if (m_document->isBuildingMesh())
        return false;
    const QString base = QFileInfo(nameHint.isEmpty() ? m_curFile : nameHint).completeBaseName();
    QString name = FileDialogs::getSaveFileName(
        this, tr("Export to MAT"), proposedExportName(kExportMatFolderKey, QStringLiteral("SimFiles"), base),
        tr("MAT file (*.mat)"));
    if (name.isEmpty())
        return false;
    rememberFolder(kExportMatFolderKey, QFileInfo(name).absolutePath());
    name = completedSaveName(name, {QStringLiteral("mat")}, this);
    if (name.isEmpty())
        return false;
    updateGeometryAndMesh();
    return exportModel(name, true);
}

bool MdiWindow::exportModel(const QString &fileName, bool windowTurns)
{
    std::shared_ptr<MatModelExporter> exporter;
    const QPointer<Document> document(m_document);
    {
        const WaitCursor wait;
        // Without a window that turns meanwhile, the end-winding inductance
        // of this geometry is waited for here.
        if (!windowTurns)
            m_document->winding()->settleEndInductance();
        // What the file holds is taken here: edits made while it is written
        // change nothing in it.  The mesh is shared, not copied: no build
        // changes it until the file is written.
        exporter = std::make_shared<MatModelExporter>(*m_document);
        m_document->holdMesh();
    }
    // The file is written on the pool once the end-winding inductance of the
    // winding taken is known (its calculation may still run on the pool).
    // The exporter lives until the file is done, whatever becomes of this
    // window meanwhile.
    // The completion goes with the request: a winding that goes first ends
    // the wait with a failure.
    auto completion = std::make_shared<WriteCompletion>();
    const QFuture<bool> writing = completion->future();
    m_document->winding()->whenEndInductanceKnown([exporter, fileName, completion = std::move(completion)](double inductance) {
        exporter->setEndInductance(inductance);
        QtConcurrent::run(QThreadPool::globalInstance(), [exporter, fileName, completion] {
            completion->finish(exporter->exportToMat(fileName));
        });
    });
    const auto letMeshGo = qScopeGuard([document] {
        if (document)
            document->releaseMesh();
    });
    if (windowTurns && !waitForExport(writing, fileName))
        return writing.result();
    const bool exported = writing.result();
    if (!exported)
        reportWriteFailure(fileName, exporter->errorString(), this);
    return exported;
}

bool MdiWindow::waitForExport(const QFuture<bool> &writing, const QString &fileName)
{
    if (writing.isFinished())
        return true;
    const QPointer<MdiWindow> self(this);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    auto *main = qobject_cast<QMainWindow *>(window());
    if (main)
        main->statusBar()->showMessage(tr("Exporting to %1...").arg(QDir::toNativeSeparators(fileName)));
    // The window paints and its timers run meanwhile; the user's input waits
    // for the file.
    QEventLoop loop;
    QFutureWatcher<bool> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(writing);
    if (!writing.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::restoreOverrideCursor();
    if (!self)
        return false;
    if (main)
        main->statusBar()->clearMessage();
    return true;
}

void MdiWindow::updateGeometryAndMesh()
{
    const WaitCursor wait;
    // Passing through the motor page regenerates a modified geometry, through
    // the mesh page a mesh that no longer fits it; each waits for the other.
    const bool background = m_document->generatesInBackground();
    m_document->setGenerateInBackground(false);
    const Document::Mode mode = m_document->mode();
    // The window stays on its page meanwhile: the pages passed through are
    // neither shown nor, on a first pass, built (a large machine's take the
    // window's thread a tenth of a second each).
    commitFocusedEditor();
    {
        const QScopedValueRollback<bool> passing(m_passingThroughPages, true);
        m_document->setMode(Document::Mode::GeometryMotor);
        m_document->setMode(Document::Mode::Winding);
        m_document->setMode(Document::Mode::Mesh);
    }
    m_document->setMode(mode);
    m_document->setGenerateInBackground(background);
}

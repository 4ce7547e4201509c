// What the main window does with the command line, and slave mode: a parent
// program (the suite's analysis program, MATLAB) has one project edited or
// viewed and takes the motor back as a MAT model file when the window closes.
#include "app/mainwindow.h"

#include "app/mdiwindow.h"
#include "core/application.h"
#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "mesh/meshstatistics.h"
#include "platform/desktop.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Runs in the first turn of the event loop.
void MainWindow::processCommandLine()
{
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance()))
        processCommandLine(app->options);
    m_commandLineDone = true;
    if (m_endRequested)
        endAsAsked();
}

void MainWindow::closeOnSignal(int signalNumber)
{
    if (m_endRequested) {
        qCritical().noquote()
            << tr("Signal %1 received again: the studio ends without finishing its work.").arg(signalNumber);
        m_exitCode = 1;
        QCoreApplication::exit(m_exitCode);
        return;
    }
    m_endRequested = true;
    qWarning().noquote() << tr("Signal %1 received: the studio closes.").arg(signalNumber);
    // The project named on the command line is opened first, so that a slave
    // delivers what its parent asked for.
    if (m_commandLineDone)
        endAsAsked();
}

void MainWindow::endAsAsked()
{
    // Closing writes what a close writes (the slave's exchange file and
    // project); a document at work closes the studio once the work ends.
    if (close())
        QCoreApplication::exit(m_exitCode);
}

void MainWindow::processCommandLine(const CommandLineOptions &options)
{
    const QCommandLineParser &parser = options.parser;
    const QString page = parser.value(options.page).toLower();
    const bool hidden = page == QLatin1String("hidden");
    m_hidden = hidden;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        // Nothing to open: slave mode is off.  A run that shows no window would
        // otherwise wait for ever for a close nobody can give.
        if (hidden) {
            showWarning(tr("No project file given"), this);
            commandLineFailed(hidden);
        }
        return;
    }

    m_slave = parser.isSet(options.slave);
    if (m_slave) {
        m_slaveTitle = parser.value(options.slave);
        m_exchangeFile = parser.value(options.exchangeFile);
        setAcceptDrops(false);
    }

    QString path = files.first();
    if (path.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive)) {
        // A shortcut that is no link stays itself: the messages below name it.
        const QString target = Platform::resolveShellLink(path);
        if (!target.isEmpty())
            path = target;
    }
    // The parent finds no exchange file from an earlier run: it is removed
    // before anything else can fail.
    if (m_slave && !checkExchangeFile(path)) {
        commandLineFailed(hidden);
        return;
    }
    if (!QFileInfo::exists(path)) {
        showWarning(tr("File %1 does not exists").arg(path), this);
        commandLineFailed(hidden);
        return;
    }
    // Older projects open through the Open dialog and drag and drop only.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != projectFileSuffix() && suffix != protectedFileSuffix()) {
        showWarning(tr("Can't open file %1").arg(path), this);
        commandLineFailed(hidden);
        return;
    }

    const bool readonly = m_slave && !parser.isSet(options.edit);
    if (!loadFile(path, readonly) || !activeMdiWindow()) {
        commandLineFailed(hidden);
        return;
    }
    Document *document = activeMdiWindow()->document();
    document->setReadonly(readonly);
    document->setSlave(m_slave);
    if (m_slave) {
        if (page == QLatin1String("geometry"))
            document->setMode(Document::Mode::GeometryMotor);
        else if (page == QLatin1String("winding"))
            document->setMode(Document::Mode::Winding);
        else if (page == QLatin1String("mesh"))
            document->setMode(Document::Mode::Mesh);
    }
    updateWindowTitle();
    updateMenus();

    if (hidden) {
        // A hidden slave writes its exchange file and ends without ever
        // showing a window.
        close();
        QCoreApplication::exit(m_exitCode);
    }
}

bool MainWindow::checkExchangeFile(const QString &projectPath)
{
    const QFileInfo exchange(m_exchangeFile);
    if (m_exchangeFile.isEmpty() || exchange.suffix().toLower() != QLatin1String("mat")) {
        showWarning(tr("Slave mode needs an exchange file (-x) with the suffix .mat, not \"%1\".")
                        .arg(QDir::toNativeSeparators(m_exchangeFile)),
                    this);
        return false;
    }
    const QFileInfo project(projectPath);
    const bool sameFile = exchange.absoluteFilePath() == project.absoluteFilePath()
        || (exchange.exists() && project.exists() && exchange.canonicalFilePath() == project.canonicalFilePath());
    if (sameFile) {
        showWarning(tr("The exchange file %1 is the project file itself.")
                        .arg(QDir::toNativeSeparators(m_exchangeFile)),
                    this);
        return false;
    }
    if (exchange.isDir()) {
        showWarning(tr("The exchange file %1 is a folder.").arg(QDir::toNativeSeparators(m_exchangeFile)), this);
        return false;
    }
    QFile earlier(m_exchangeFile);
    if (!earlier.remove() && QFileInfo::exists(m_exchangeFile)) {
        showWarning(tr("Can't remove the exchange file %1 of an earlier run: %2")
                        .arg(QDir::toNativeSeparators(m_exchangeFile), earlier.errorString()),
                    this);
        return false;
    }
    return true;
}

void MainWindow::commandLineFailed(bool hidden)
{
    if (!m_slave && !hidden)
        return;
    // The parent program learns that nothing came of its request.
    m_exitCode = 1;
    close();
    QCoreApplication::exit(m_exitCode);
}

QString MainWindow::missingMeshReason(const Document &document)
{
    if (meshStatistics(document.cdt()).triangles > 0)
        return QString();
    QString why = document.meshErrorsText();
    if (why.isEmpty())
        why = document.geometryErrorsText();
    return why.isEmpty() ? tr("The mesh is not built") : why;
}

bool MainWindow::closeSlaveWindow()
{
    MdiWindow *window = m_slaveWindow;
    Document *document = window->document();
    window->commitFocusedEditor();
    if (document->isBusy())
        return false;
    m_slaveClosed = true;
    bool ok = true;
    QString undelivered;
    if (!document->isProtected()) {
        window->updateGeometryAndMesh();
        undelivered = missingMeshReason(*document);
    }
    if (!undelivered.isEmpty()) {
        // A model without its finished mesh is nothing the parent can solve:
        // no model file is written, and the parent learns why.
        showWarning(tr("No model file is written to %1: %2")
                        .arg(QDir::toNativeSeparators(m_exchangeFile), undelivered),
                    this);
        ok = false;
    } else if (!window->exportModel(m_exchangeFile)) {
        ok = false;
    }
    // A project opened for viewing or protected is never written.
    if (!document->isReadonly() && !document->isProtected() && !window->save())
        ok = false;
    if (!ok)
        m_exitCode = 1;
    return true;
}

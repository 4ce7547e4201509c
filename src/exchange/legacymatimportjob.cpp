/*
 * Runs the import in a separate helper process, so that a crash or hang while reading ends the
 * helper and not the program. start() passes it the file, a project path in a temporary folder and
 * a time limit, then returns. The process's signals or the timer bring the outcome later, and
 * finish() settles the job once and emits finished(). The project lies in the job's own temporary
 * folder, so it must be used while the job exists.
 */
#include "exchange/legacymatimportjob.h"

#include "base/buildpaths.h"
#include "base/filesuffix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// What a reason from the helper may hold at most.
constexpr qint64 kMaximumReasonBytes = 4096;

} // namespace

LegacyMatImportJob::LegacyMatImportJob(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
{
}

LegacyMatImportJob::~LegacyMatImportJob()
{
    if (m_process) {
        // Disconnected first, because waitForFinished() can emit finished() and would call
        // processFinished() during destruction.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

QString LegacyMatImportJob::helperName()
{
    return QStringLiteral("kestrix-matimport");
}

QString LegacyMatImportJob::helperPath()
{
    // The program's own folder is searched before the build folder; an empty path means neither
    // has the helper.
    const QStringList folders{QCoreApplication::applicationDirPath(), buildExecutableDirectory()};
    for (const QString &folder : folders) {
        const QFileInfo info(QDir(folder).filePath(helperName()));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

void LegacyMatImportJob::start()
{
    const QString helper = helperPath();
    if (helper.isEmpty()) {
        // Deferred to the event loop, so finished() never comes before start() has returned.
        QTimer::singleShot(0, this, [this] {
            finish(false, tr("The import helper %1 is not installed beside the studio").arg(helperName()));
        });
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        QTimer::singleShot(0, this, [this] { finish(false, tr("No temporary folder for the import can be made")); });
        return;
    }
    m_projectFile = m_dir->filePath(QStringLiteral("imported.") + projectFileSuffix());

    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // The helper's log is of no use here; its reason comes on standard output.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &LegacyMatImportJob::processFinished);
    connect(m_process, &QProcess::errorOccurred, this, &LegacyMatImportJob::processFailed);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_timeLimitMs);
    connect(m_timer, &QTimer::timeout, this, &LegacyMatImportJob::timedOut);

    // Rounded up to whole seconds, at least 1: 1500 ms gives 2, so the helper's limit is not
    // shorter than the timer's.
    const int seconds = std::max(1, (m_timeLimitMs + 999) / 1000);
    m_process->start(helper, {m_fileName, m_projectFile, QString::number(seconds)});
    m_timer->start();
}

void LegacyMatImportJob::timedOut()
{
    if (m_done || !m_process)
        return;
    // Only marks and kills; processFinished() reports the timeout once the process has ended.
    m_timedOut = true;
    m_process->kill();
}

void LegacyMatImportJob::processFailed(QProcess::ProcessError error)
{
    // A helper that ran reports through finished(); only one that never ran
    // ends the job here.
    if (error == QProcess::FailedToStart)
        finish(false, tr("The import helper %1 cannot be started: %2").arg(helperPath(), m_process->errorString()));
}

void LegacyMatImportJob::processFinished(int exitCode, QProcess::ExitStatus status)
{
    const QString reason = QString::fromUtf8(m_process->read(kMaximumReasonBytes)).trimmed();
    // Comes before the crash check, since a killed process can also be reported as crashed.
    if (m_timedOut) {
        finish(false, tr("Reading the file took longer than %1 seconds").arg(m_timeLimitMs / 1000.0));
        return;
    }
    if (status == QProcess::CrashExit) {
        finish(false, tr("The file's data could not be read: the reader stopped on them"));
        return;
    }
    if (exitCode != 0) {
        finish(false, reason.isEmpty() ? tr("The file's data could not be read (the reader ended with code %1)").arg(exitCode)
                                       : reason);
        return;
    }
    // Exit code 0 alone is not enough: the project file must exist.
    if (!QFileInfo(m_projectFile).isFile()) {
        finish(false, tr("The import helper wrote no project"));
        return;
    }
    finish(true, QString());
}

void LegacyMatImportJob::finish(bool succeeded, const QString &errorText)
{
    // The first outcome counts; later calls change nothing and emit nothing.
    if (m_done)
        return;
    m_done = true;
    if (m_timer)
        m_timer->stop();
    m_succeeded = succeeded;
    m_errorText = errorText;
    // After a failure no path to a missing or half-written project remains.
    if (!succeeded)
        m_projectFile.clear();
    Q_EMIT finished();
}

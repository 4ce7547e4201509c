#include "platform/desktop.h"

#include "base/messagebox.h"
#include "base/windowless.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace Platform {
namespace {

OpenHandler &openHandler()
{
    static OpenHandler h;
    return h;
}

QString &openerProgram()
{
    static QString program;
    return program;
}

// Holds the openers still running; stops them when the application ends.  An
// opener that waits for the viewer it started leaves that viewer open.
class RunningOpeners : public QObject
{
public:
    using QObject::QObject;
    ~RunningOpeners() override
    {
        for (QProcess *process : findChildren<QProcess *>()) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
    }
};

QObject *runningOpeners()
{
    static QPointer<RunningOpeners> openers;
    if (!openers)
        openers = new RunningOpeners(QCoreApplication::instance());
    return openers;
}

// The last line the opener wrote about its failure.
QString failureReason(QFile *errors, const QString &fallback)
{
    QString reason;
    if (errors->open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLocal8Bit(errors->readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            reason = lines.last().trimmed();
    }
    return reason.isEmpty() ? fallback : reason;
}

// Runs the opener on the path and watches how it ends: xdg-open reports, by
// its exit code, that nothing could open the file.  Its output goes to a
// file, which a viewer it starts may keep writing to after it ended.
bool runOpener(const QString &path, const OpenFailed &failed)
{
    const QString program = openerProgram().isEmpty() ? QStringLiteral("xdg-open") : openerProgram();
    const QString executable = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable() || !QCoreApplication::instance())
        return false;
    auto *process = new QProcess(runningOpeners());
    auto *errors = new QTemporaryFile(process);
    if (!errors->open()) {
        delete process;
        return false;
    }
    errors->close();
    process->setProgram(executable);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors->fileName());
    const QString name = QFileInfo(executable).fileName();
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, errors, failed, name](int code, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || code != 0) && failed)
                             failed(failureReason(errors, QCoreApplication::translate("Platform", "%1 ended with code %2.")
                                                              .arg(name)
                                                              .arg(code)));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (failed)
            failed(process->errorString());
        process->deleteLater();
    });
    process->start();
    return true;
}

} // namespace

void setOpenHandler(OpenHandler handler)
{
    openHandler() = std::move(handler);
}

void setOpenerProgram(const QString &program)
{
    openerProgram() = program;
}

bool openFile(const QString &path, const OpenFailed &failed)
{
    if (openHandler())
        return openHandler()(path);
    if (openerProgram().isEmpty() && isWindowless())
        return false;
#ifdef Q_OS_WIN
    Q_UNUSED(failed)
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#else
    return runOpener(path, failed);
#endif
}

bool openTextFile(const QString &path, const OpenFailed &failed)
{
    // The desktop's opener starts the editor set for text files.
    return openFile(path, failed);
}

void openOrTell(const QString &path, const QString &text, QWidget *parent, bool textFile)
{
    const QPointer<QWidget> widget(parent);
    const OpenFailed failed = [widget, text](const QString &reason) {
        if (widget)
            showCritical(text + QLatin1Char('\n') + reason, widget);
    };
    if (!(textFile ? openTextFile(path, failed) : openFile(path, failed)))
        showCritical(text, parent);
}

QString openerProblem(const QString &path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return QCoreApplication::translate("Platform", "xdg-open is not installed (Debian package xdg-utils).");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty() || !type.isValid() || type.isDefault())
        return QString();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    // A query that does not answer tells nothing either way.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    if (!QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty())
        return QString();
    return QCoreApplication::translate("Platform", "No application is set to open %1 files (%2).")
        .arg(type.comment(), type.name());
}

QString resolveShellLink(const QString &linkPath)
{
    const QFileInfo info(linkPath);
    return info.isSymLink() ? info.symLinkTarget() : QString();
}

} // namespace Platform

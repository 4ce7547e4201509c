/*
 * Gives the fuzz targets one scratch folder per process, a headless Qt and a way to report a
 * broken rule. An initializer must run before scratchPath(), which dereferences the folder
 * pointer. fail() aborts, which libFuzzer records as a crash.
 */
#include "fuzzsupport.h"

#include "base/messagebox.h"
#include "core/metatypes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

namespace {
QTemporaryDir *scratch = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only a fatal message matters: it ends the run as Qt ends it.
    if (type == QtFatalMsg)
        std::fprintf(stderr, "Fatal: %s\n", qPrintable(message));
}
} // namespace

void initializeWithoutApplication()
{
    if (scratch)
        return;
    qInstallMessageHandler(quietHandler);
    scratch = new QTemporaryDir;
    if (!scratch->isValid())
        fail("no scratch folder");
}

void initialize(int *argc, char ***argv)
{
    // Qt reads this when the QApplication is constructed, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    initializeWithoutApplication();
    static QApplication application(*argc, *argv);
    registerMetaTypes();
    registerStringConverters();
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    });
}

QString scratchPath(const QString &name)
{
    return scratch->filePath(name);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write fails too; truncation drops the tail of a longer earlier input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write a scratch file");
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

PoolDrained::~PoolDrained()
{
    // Declared first in a target, the guard is destroyed last, on every return path.
    QThreadPool::globalInstance()->waitForDone();
}

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

} // namespace FuzzSupport

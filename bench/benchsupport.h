#pragma once

// What every bench sets up before it measures: a windowless platform, the
// application object it needs and a log that leaves standard output to the
// figures.

#include "base/usablethreads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QTextStream>
#include <QtGlobal>

#include <ctime>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// How much of the studio's log reaches standard error (the message alone).
enum class BenchLog {
    Nothing,
    Critical, // what went wrong
    Warnings, // and what might have
    Everything,
};

inline void installBenchLog(BenchLog log)
{
    switch (log) {
    case BenchLog::Nothing:
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        break;
    case BenchLog::Critical:
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                QTextStream(stderr) << message << '\n';
        });
        break;
    case BenchLog::Warnings:
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            // The offscreen platform's note on size hints is not the studio's.
            if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
                && message != QLatin1String("This plugin does not support propagateSizeHints()"))
                QTextStream(stderr) << message << '\n';
        });
        break;
    case BenchLog::Everything:
        qInstallMessageHandler(nullptr);
        qSetMessagePattern(QStringLiteral("%{message}"));
        break;
    }
}

// The application object of a bench (QCoreApplication, QGuiApplication or
// QApplication, as its work needs), on the offscreen platform unless the
// caller chose one, with the bench's log.
template <typename Application>
class BenchApplication : public Application
{
public:
    BenchApplication(int &argc, char **argv, BenchLog log)
        : Application(offscreen(argc), argv)
    {
        installBenchLog(log);
    }

private:
    // The platform is read when the application object is made: it is set
    // on the way to the base's constructor.
    static int &offscreen(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

inline double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The processor time the process has taken so far, all its threads, in
// milliseconds.
inline double processorMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The threads a bench uses and prints: the processors the process may run on
// (its CPU affinity), which the global pool is limited to as well.
inline int benchThreads()
{
    const int threads = usableThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    return threads;
}

// The process's peak resident memory is reset and read, so that one row's
// peak can be told (Linux; 0 elsewhere).  Freed memory goes back to the system
// before the reset, so that an earlier row's leftovers do not count.
inline void resetPeakMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

inline double peakMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

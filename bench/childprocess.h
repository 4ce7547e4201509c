#pragma once

// A child program timed and weighed as its parent sees it: the wall time from
// its start to its end and its peak resident set (wait4's rusage).
//
// The peak a child reports includes that of the process image it was forked
// from, so a bench that has grown does not fork the child itself: it starts
// itself again as a small launcher (`--launch program arguments...`, handled
// by runLauncher before anything else), which forks the child and prints
// "<wall ns> <peak kB> <exit status>" on its standard output.

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildFigures
{
    bool ran = false; // ended by itself with status 0
    QString failure;
    double wallMs = 0;
    double peakMb = 0;
};

namespace childprocess {
inline volatile pid_t launched = 0;

inline void killLaunched(int)
{
    if (launched > 0)
        kill(launched, SIGKILL);
}
} // namespace childprocess

// The launcher's side: when argv asks for it, runs the program and prints its
// figures; returns the launcher's exit code, or -1 when argv does not ask.
inline int runLauncher(int argc, char **argv, unsigned timeoutSeconds)
{
    if (argc < 3 || std::string(argv[1]) != "--launch")
        return -1;
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0)
        return 3;
    if (child == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    childprocess::launched = child;
    std::signal(SIGALRM, childprocess::killLaunched);
    alarm(timeoutSeconds);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
    std::printf("%lld %ld %d\n", ns, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

// The parent's side: runs `program` through this executable's launcher.
inline ChildFigures runChild(const QString &self, const QString &program, const QStringList &arguments)
{
    ChildFigures f;
    QProcess launcher;
    launcher.start(self, QStringList{QStringLiteral("--launch"), program} + arguments);
    if (!launcher.waitForFinished(-1) || launcher.exitCode() != 0) {
        f.failure = QStringLiteral("the launcher failed");
        return f;
    }
    const QStringList figures = QString::fromLatin1(launcher.readAllStandardOutput()).split(' ');
    if (figures.size() != 3) {
        f.failure = QStringLiteral("the launcher said nothing");
        return f;
    }
    f.wallMs = figures.at(0).toLongLong() / 1e6;
    f.peakMb = figures.at(1).toLong() / 1024.0;
    const int status = figures.at(2).trimmed().toInt();
    f.ran = status == 0;
    if (!f.ran) {
        const QStringList said = QString::fromLocal8Bit(launcher.readAllStandardError()).trimmed().split('\n');
        f.failure = QStringLiteral("exit status %1: %2").arg(status).arg(said.last());
    }
    return f;
}

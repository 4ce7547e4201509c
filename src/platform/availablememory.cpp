#include "platform/availablememory.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <atomic>

#include <unistd.h>

namespace {
std::atomic<qint64> fixedAnswer{-1};

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "MemAvailable:" line of /proc/meminfo, in bytes; 0 without it.
qint64 memAvailable()
{
    const QByteArray text = fileText(QStringLiteral("/proc/meminfo"));
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> words = line.mid(13).simplified().split(' ');
        bool ok = false;
        const qint64 value = words.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return 0;
        return words.value(1) == "kB" ? value * 1024 : value;
    }
    return 0;
}

// What the process's control group (version 2) still allows; -1 without a
// limit.
qint64 groupAllowance()
{
    const QByteArray self = fileText(QStringLiteral("/proc/self/cgroup"));
    for (const QByteArray &line : self.split('\n')) {
        if (!line.startsWith("0::"))
            continue;
        const QString folder = QStringLiteral("/sys/fs/cgroup") + QString::fromLocal8Bit(line.mid(3).trimmed());
        bool limited = false, used = false;
        const qint64 max = fileText(folder + QStringLiteral("/memory.max")).trimmed().toLongLong(&limited);
        const qint64 current = fileText(folder + QStringLiteral("/memory.current")).trimmed().toLongLong(&used);
        if (limited && used)
            return std::max<qint64>(0, max - current);
    }
    return -1;
}
} // namespace

namespace Platform {

qint64 availablePhysicalMemory()
{
    const qint64 fixed = fixedAnswer.load();
    if (fixed >= 0)
        return fixed;
    qint64 available = memAvailable();
    if (available <= 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long size = sysconf(_SC_PAGESIZE);
        available = pages > 0 && size > 0 ? qint64(pages) * size : 0;
    }
    const qint64 group = groupAllowance();
    if (group >= 0)
        available = available > 0 ? std::min(available, group) : group;
    return available;
}

void setAvailablePhysicalMemoryForTesting(qint64 bytes)
{
    fixedAnswer.store(bytes < 0 ? -1 : bytes);
}

} // namespace Platform

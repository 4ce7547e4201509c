/*
 * Reads the parent's executable path from /proc and maps an image file name to a run mode.
 */
#include "platform/processinfo.h"

#include <QFileInfo>

#include <unistd.h>

namespace Platform {

QString parentProcessImagePath()
{
    const pid_t parent = getppid();
    // getppid() gives 0 when the parent lives outside this PID namespace.
    if (parent <= 0)
        return QString();
    char buffer[4096];
    const QByteArray link = "/proc/" + QByteArray::number(parent) + "/exe";
    // readlink() adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink(link.constData(), buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return QString();
    QString path = QString::fromLocal8Bit(buffer, int(n));
    // A replaced binary shows as "path (deleted)".
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

int runModeForParentImage(const QString &imageFileName)
{
    // Expects the bare file name: "/usr/bin/matlab" would give 0.
    const QString name = imageFileName.toLower();
    if (name == QLatin1String("matlab") || name == QLatin1String("matlab.exe"))
        return 1;
    if (name == QLatin1String("kestrix") || name == QLatin1String("kestrix.exe"))
        return 2;
    return 0;
}

} // namespace Platform

#include "platform/usertempfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

QString userTempFolder()
{
    const QString path = QDir::tempPath() + QStringLiteral("/kestrix-studio-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        qCritical() << "Cannot create the temporary folder" << path;
        return QString();
    }
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        qCritical() << "The temporary folder" << path << "is not a folder of this user";
        return QString();
    }
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        qCritical() << "The temporary folder" << path << "is open to other users";
        return QString();
    }
    return path;
}

} // namespace Platform

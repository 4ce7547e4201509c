#include "platform/appfolders.h"

#include "base/buildpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &overridePath()
{
    static QString path;
    return path;
}

bool isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

} // namespace

namespace Platform {

QString assetsDirectory()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString beside = appDir + QStringLiteral("/assets");
    if (isDirectory(beside))
        return beside;
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/kestrix-studio/assets"));
    if (isDirectory(installed))
        return installed;
    // A studio run from a build tree finds the checkout's assets.
    const QString checkout = buildAssetsDirectory();
    if (isDirectory(checkout))
        return checkout;
    return beside;
}

void setAssetsDirectory(const QString &path)
{
    overridePath() = QDir::fromNativeSeparators(path);
    while (overridePath().size() > 1 && overridePath().endsWith(QLatin1Char('/')))
        overridePath().chop(1);
}

} // namespace Platform

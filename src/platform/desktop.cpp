#include "platform/desktop.h"

#include "base/windowless.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {
namespace {

OpenHandler &openHandler()
{
    static OpenHandler h;
    return h;
}

} // namespace

void setOpenHandler(OpenHandler handler)
{
    openHandler() = std::move(handler);
}

bool openFile(const QString &path)
{
    if (openHandler())
        return openHandler()(path);
    if (isWindowless())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openTextFile(const QString &path)
{
    if (openHandler())
        return openHandler()(path);
    if (isWindowless())
        return false;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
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

#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace Platform {
namespace {

OpenHandler &openHandler()
{
    static OpenHandler h;
    return h;
}

bool &forcedWindowless()
{
    static bool forced = false;
    return forced;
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

QString resolveShellLink(const QString &linkPath)
{
    const QFileInfo info(linkPath);
    return info.isSymLink() ? info.symLinkTarget() : QString();
}

void setWindowless(bool windowless)
{
    forcedWindowless() = windowless;
}

bool isWindowless()
{
    if (forcedWindowless())
        return true;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return true;
    if (platform.isEmpty())
        return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return false;
}

} // namespace Platform

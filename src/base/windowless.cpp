#include "base/windowless.h"

#include <QGuiApplication>
#include <QString>

namespace {

bool &forcedWindowless()
{
    static bool forced = false;
    return forced;
}

} // namespace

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

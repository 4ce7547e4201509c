#include "core/application.h"

#include "core/matiolog.h"
#include "core/metatypes.h"

#include "platform/processinfo.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// Nothing in the studio draws with OpenGL: its widgets and pictures use the
// raster engine.  Unless told otherwise, the X11 platform then skips loading
// the GL drivers when it makes the first native window, which otherwise
// costs a large part of the start.  Called before the platform is set up.
int &withoutGlIntegration(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(withoutGlIntegration(argc), argv)
{
    registerMetaTypes();
    registerStringConverters();
    routeMatioMessagesToLog();
    parentProcess = 0;
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio"));
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    parentProcess = detectParentProcess();
}

Application::~Application() = default;

int Application::detectParentProcess()
{
    const QString name = QFileInfo(Platform::parentProcessImagePath()).fileName().toLower();
    qInfo() << "Parent process:" << name;
    return Platform::runModeForParentImage(name);
}

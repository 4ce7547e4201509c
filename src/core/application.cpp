#include "core/application.h"

#include "core/matiolog.h"
#include "core/metatypes.h"

#include "platform/processinfo.h"

#include <QDebug>
#include <QFileInfo>

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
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

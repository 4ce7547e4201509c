#include "editors/motoreditorresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerMotorEditorResources()
{
    Q_INIT_RESOURCE(motoreditor);
    return 1;
}

void initMotorEditorResources()
{
    static const int registered = registerMotorEditorResources();
    Q_UNUSED(registered)
}

#include "editors/scripteditorsresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerScriptEditorsResources()
{
    Q_INIT_RESOURCE(scripteditors);
    return 1;
}

void initScriptEditorsResources()
{
    static const int registered = registerScriptEditorsResources();
    Q_UNUSED(registered)
}

#include "editors/editorsresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerEditorsResources()
{
    Q_INIT_RESOURCE(editors);
    return 1;
}

void initEditorsResources()
{
    static const int registered = registerEditorsResources();
    Q_UNUSED(registered)
}

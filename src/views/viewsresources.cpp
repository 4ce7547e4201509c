#include "views/viewsresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerViewsResources()
{
    Q_INIT_RESOURCE(views);
    return 1;
}

void initViewsResources()
{
    static const int registered = registerViewsResources();
    Q_UNUSED(registered)
}

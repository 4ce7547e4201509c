#include "app/appresources.h"

#include "views/viewsresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerAppResources()
{
    Q_INIT_RESOURCE(app);
    return 1;
}

void initAppResources()
{
    static const int registered = registerAppResources();
    Q_UNUSED(registered)
    initViewsResources();
}

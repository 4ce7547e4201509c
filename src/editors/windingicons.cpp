#include "editors/windingicons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static int registerWindingIcons()
{
    Q_INIT_RESOURCE(windingicons);
    return 1;
}

void initWindingIcons()
{
    static const int registered = registerWindingIcons();
    Q_UNUSED(registered)
}

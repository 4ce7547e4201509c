#include "base/filesuffix.h"

const QString &projectFileSuffix()
{
    static const QString suffix = QStringLiteral("kst");
    return suffix;
}

const QString &protectedFileSuffix()
{
    static const QString suffix = QStringLiteral("ksts");
    return suffix;
}

const QString &olderProjectFileSuffix()
{
    static const QString suffix = QStringLiteral("mtl");
    return suffix;
}

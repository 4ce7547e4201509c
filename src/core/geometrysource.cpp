#include "core/geometrysource.h"

bool isDxfOrMatSource(const QString &source)
{
    return source.endsWith(QLatin1String("dxf"), Qt::CaseInsensitive)
        || source.endsWith(QLatin1String("mat"), Qt::CaseInsensitive);
}

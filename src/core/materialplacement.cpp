#include "core/materialplacement.h"

#include "geometry/geometryutils.h"

#include <QTransform>

QList<double> copyAngles(int count)
{
    QList<double> angles;
    for (int i = 0; i < count; ++i)
        angles << normalizeAngle(i * (-360.0 / count));
    return angles;
}

QPointF placedPoint(const QPointF &position, double angle)
{
    return QTransform().rotate(normalizeAngle(angle)).map(position);
}

QVector<QPointF> placedPoints(const MaterialPointList &points, int count)
{
    QVector<QPointF> result;
    const QList<double> angles = copyAngles(count);
    for (const MaterialPoint &point : points) {
        if (!point.material)
            continue;
        for (double angle : angles)
            result << placedPoint(point.position, angle);
    }
    return result;
}

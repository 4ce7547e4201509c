#include "materials/materialpoint.h"

#include "base/persistence.h"
#include "base/streamchecks.h"
#include "materials/abstractmaterial.h"

#include <QDataStream>
#include <QDebug>
#include <QStringList>

#include <limits>

namespace {
constexpr qint64 kMinimumPointBytes = 16 + 4;
} // namespace

QDataStream &operator<<(QDataStream &stream, const MaterialPoint &point)
{
    stream << point.position;
    return stream << static_cast<const QPersistence *>(point.material.data());
}

QDataStream &operator>>(QDataStream &stream, MaterialPoint &point)
{
    QPointF position;
    stream >> position;
    if (!StreamChecks::checkFinite(stream, position))
        return stream;
    QPersistence *object = nullptr;
    stream >> object;
    point.position = position;

    auto *material = dynamic_cast<AbstractMaterial *>(object);
    if (object && !material) {
        // A persistent object that is not a material cannot sit in a point.
        qCritical() << "Material point holds a persistent object that is not a material";
        delete object;
        stream.setStatus(QDataStream::ReadCorruptData);
    }
    point.material = QSharedPointer<AbstractMaterial>(material);
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const MaterialPointList &points)
{
    stream << quint32(points.size());
    for (const MaterialPoint &point : points)
        stream << point;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, MaterialPointList &points)
{
    // Qt's container rule: an error before the read is restored at its end.
    const QDataStream::Status before = stream.status();
    stream.resetStatus();

    points.clear();
    quint32 count = 0;
    stream >> count;
    // No reservation by the stored count, and no more points than the rest of
    // the stream can hold (a position and at least a class name's length).
    StreamChecks::checkCount(stream, count, std::numeric_limits<qint32>::max(), kMinimumPointBytes);
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        MaterialPoint point;
        stream >> point;
        if (stream.status() != QDataStream::Ok) {
            points.clear();
            break;
        }
        points.append(point);
    }
    if (stream.status() != QDataStream::Ok)
        points.clear();

    if (before != QDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(before);
    }
    return stream;
}

QString materialPointListToString(const MaterialPointList &points)
{
    if (points.isEmpty())
        return QStringLiteral("empty");
    QStringList items;
    items.reserve(points.size());
    for (const MaterialPoint &point : points) {
        const QString position = QStringLiteral("(%1, %2)")
                                     .arg(point.position.x(), 0, 'f', 9)
                                     .arg(point.position.y(), 0, 'f', 9);
        const QString material = point.material ? point.material->description() : QStringLiteral("no material");
        items << QStringLiteral("[%1, %2]").arg(position, material);
    }
    return items.join(QStringLiteral(", "));
}

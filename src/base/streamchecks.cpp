#include "base/streamchecks.h"

#include <QDataStream>
#include <QIODevice>
#include <QPointF>

#include <cmath>

namespace StreamChecks {

void markDamaged(QDataStream &stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
}

qint64 bytesLeft(const QDataStream &stream)
{
    const QIODevice *device = stream.device();
    if (!device || device->isSequential())
        return -1;
    return device->bytesAvailable();
}

bool checkCount(QDataStream &stream, qint64 count, qint64 limit, qint64 minimumItemBytes)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    bool ok = count >= 0 && count <= limit;
    const qint64 left = bytesLeft(stream);
    if (ok && left >= 0 && minimumItemBytes > 0)
        ok = count <= left / minimumItemBytes;
    if (!ok)
        markDamaged(stream);
    return ok;
}

bool checkFinite(QDataStream &stream, double value)
{
    if (std::isfinite(value))
        return true;
    markDamaged(stream);
    return false;
}

bool checkFinite(QDataStream &stream, const QPointF &point)
{
    return checkFinite(stream, point.x()) && checkFinite(stream, point.y());
}

} // namespace StreamChecks

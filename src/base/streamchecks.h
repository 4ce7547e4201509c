#pragma once

#include <QtGlobal>

class QDataStream;
class QPointF;

// Checks of values read from streams that come from outside (project files,
// undo histories).  A failed check marks the stream ReadCorruptData, so that
// the enclosing read fails as the read of a damaged file does.
namespace StreamChecks {

// Marks the stream damaged (a stream already failing keeps its status).
void markDamaged(QDataStream &stream);

// The bytes the stream's device can still give; -1 when it cannot tell.
qint64 bytesLeft(const QDataStream &stream);

// A count read from the stream is believable: not negative, at most `limit`,
// and no more items of at least `minimumItemBytes` bytes each than the rest
// of the stream could hold.  Otherwise the stream is marked damaged.
bool checkCount(QDataStream &stream, qint64 count, qint64 limit, qint64 minimumItemBytes);

// A number read from the stream is finite; otherwise the stream is marked
// damaged.
bool checkFinite(QDataStream &stream, double value);
bool checkFinite(QDataStream &stream, const QPointF &point);

} // namespace StreamChecks

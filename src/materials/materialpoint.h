#pragma once

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

class AbstractMaterial;
class QDataStream;

// A material assignment point of a geometry script or an import: the region
// that contains the position takes the material.
struct MaterialPoint
{
    bool valid = false;                        // set by the document's sector checks; never stored
    QPointF position;                          // mm
    QSharedPointer<AbstractMaterial> material; // may be null
};

using MaterialPointList = QList<MaterialPoint>;

// Stream form: the position (two doubles), then the material as a persistent
// object reference.  Reading leaves the valid flag as it was.
QDataStream &operator<<(QDataStream &stream, const MaterialPoint &point);
QDataStream &operator>>(QDataStream &stream, MaterialPoint &point);

// A 32-bit count, then the points.  A read that fails part-way leaves an empty
// list; an error already present before the read is kept.
QDataStream &operator<<(QDataStream &stream, const MaterialPointList &points);
QDataStream &operator>>(QDataStream &stream, MaterialPointList &points);

// "empty", or "[(x, y), description]" per point joined by ", ".
QString materialPointListToString(const MaterialPointList &points);

Q_DECLARE_METATYPE(MaterialPoint)
Q_DECLARE_METATYPE(MaterialPointList)

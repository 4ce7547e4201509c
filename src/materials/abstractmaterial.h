#pragma once

#include <QSharedPointer>

class QPainter;
class QPainterPath;
class QRectF;

// Base of the materials of a region.  Materials are held through QSharedPointer,
// copied with clone() and compared with equals().
class AbstractMaterial
{
public:
    enum Type { Empty = 0, General = 1, Iron = 2, Magnet = 3, Winding = 4, Conductor = 5 };

    virtual ~AbstractMaterial() = default;
    virtual int type() const = 0;
    virtual bool equals(const AbstractMaterial *other) const { return other && other->type() == type(); }
    virtual QSharedPointer<AbstractMaterial> clone() const = 0;

    // Paints a region of this material; scale is device pixels per scene unit.
    virtual void paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
                       bool noOutline) const
    {
        Q_UNUSED(painter) Q_UNUSED(path) Q_UNUSED(scale) Q_UNUSED(exposedRect) Q_UNUSED(noOutline)
    }
};

#pragma once

#include <QSharedPointer>
#include <QString>

class QPainter;
class QPainterPath;
class QRectF;

// What a region (Subdomain) needs of the material it is made of.  The
// material classes live in the materials library above this one and
// implement it (AbstractMaterial); a region keeps its own copy.
class RegionMaterial
{
public:
    virtual ~RegionMaterial() = default;

    // A new object of the same class with the same data.
    virtual QSharedPointer<RegionMaterial> regionCopy() const = 0;
    // True when other is the same material with the same data.
    virtual bool sameAs(const RegionMaterial &other) const = 0;
    // One line of text for the region's tool tip.
    virtual QString description() const = 0;
    // Paints a region of this material.  The caller has clipped the painter to
    // the region; scale is device pixels per scene unit and exposedRect the part
    // of the scene being drawn.
    virtual void paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
                       bool noOutline) const = 0;

protected:
    RegionMaterial() = default;
    RegionMaterial(const RegionMaterial &) = default;
    RegionMaterial &operator=(const RegionMaterial &) = default;
};

#pragma once

#include "base/persistence.h"
#include "geometry/regionmaterial.h"

#include <QBrush>
#include <QColor>
#include <QMetaType>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>

class QPainter;
class QPainterPath;
class QRectF;

// The material of a region or of a material assignment point: what the region
// is made of.  Materials are persistent objects, held through QSharedPointer,
// copied with clone() and compared with equals().  Code that changes a material
// does so on its own clone.  A region of the geometry reaches its material as
// a RegionMaterial.
class AbstractMaterial : public QPersistence, public RegionMaterial
{
public:
    enum Type {
        EmptyType = 0,
        GeneralType = 1,
        IronType = 2,
        MagnetType = 3,
        WindingType = 4,
        ConductorType = 5
    };

    AbstractMaterial() = default;
    explicit AbstractMaterial(Type type)
        : m_type(type)
    {
    }
    AbstractMaterial(const AbstractMaterial &other) = default;
    AbstractMaterial &operator=(const AbstractMaterial &other) = default;
    ~AbstractMaterial() override = default;

    // A new object of the same class with the same data.
    virtual QSharedPointer<AbstractMaterial> clone() const = 0;
    // The brush that fills the region.
    virtual QBrush brush() const;
    // Paints a region of this material.  The caller has clipped the painter to
    // the region; scale is device pixels per scene unit and exposedRect the part
    // of the scene being drawn.
    void paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
               bool noOutline) const override;
    // One line of text, such as "Magnet, Parallel 90°".
    QString description() const override = 0;
    // True when other has this type (subclasses compare their own data too).
    virtual bool equals(const AbstractMaterial &other) const;
    bool equals(const AbstractMaterial *other) const { return other && equals(*other); }

    // A region's copy and comparison: clone() and equals().
    QSharedPointer<RegionMaterial> regionCopy() const override;
    bool sameAs(const RegionMaterial &other) const override;

    // The type code (an AbstractMaterial::Type; other values are kept as read).
    int type() const { return m_type; }
    QColor color() const { return typeColor(m_type); }
    static QColor typeColor(int type);
    QString typeDisplayName() const;
    // A small round icon with the type's initial, cached per type name and size.
    QPixmap icon(int size) const;

protected:
    int m_type = EmptyType;
};

using MaterialPtr = QSharedPointer<AbstractMaterial>;

// The translated display name of a material type ("Not assigned", "Iron", ...).
QString materialTypeName(int type);

Q_DECLARE_METATYPE(AbstractMaterial::Type)

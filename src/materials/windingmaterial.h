#pragma once

#include "materials/abstractmaterial.h"

// The coil side of a winding in a slot region, with its slot layer
// (1-based; 0 means the region has no layer).
class WindingMaterial : public AbstractMaterial
{
public:
    WindingMaterial()
        : AbstractMaterial(WindingType)
    {
    }
    explicit WindingMaterial(int layer)
        : AbstractMaterial(WindingType)
        , layer(layer)
    {
    }

    const PersistentClass &persistentClass() const override;
    void save(QDataStream &stream) const override;
    void load(QDataStream &stream, quint16 version) override;
    QSharedPointer<AbstractMaterial> clone() const override;
    void paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
               bool noOutline) const override;
    QString description() const override;
    bool equals(const AbstractMaterial &other) const override;
    using AbstractMaterial::equals;

    // The layer as a decimal number, or "None" for layer 0.
    QString layerText() const;

    static QPersistence *create();
    static const PersistentClass persistentClassRecord;

    int layer = 0;
};

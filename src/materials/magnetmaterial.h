#pragma once

#include "materials/abstractmaterial.h"
#include "materials/magnet.h"

#include <QLineF>
#include <QVector>

// A permanent magnet region with its magnetisation.
class MagnetMaterial : public AbstractMaterial, public Magnet
{
public:
    MagnetMaterial()
        : AbstractMaterial(MagnetType)
    {
    }
    explicit MagnetMaterial(const Magnet &magnet)
        : AbstractMaterial(MagnetType)
        , Magnet(magnet)
    {
    }

    const Magnet &magnet() const { return *this; }
    void setMagnet(const Magnet &magnet) { static_cast<Magnet &>(*this) = magnet; }

    const PersistentClass &persistentClass() const override;
    void save(QDataStream &stream) const override;
    void load(QDataStream &stream, quint16 version) override;
    QSharedPointer<AbstractMaterial> clone() const override;
    QBrush brush() const override;
    void paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
               bool noOutline) const override;
    QString description() const override;
    bool equals(const AbstractMaterial &other) const override;
    using AbstractMaterial::equals;

    // True when the mirror image x -> -x of this magnet needs another magnetisation.
    bool isMirrorAsymmetric() const;

    // Draws the brick pattern of arrows along a parallel magnetisation.
    void paintParallelArrows(QPainter *painter, const QPainterPath &path, double scale,
                             const QRectF &exposedRect) const;
    // Draws the rings of arrows of a radial magnetisation around its centre.
    void paintRadialArrows(QPainter *painter, const QPainterPath &path, double scale,
                           const QRectF &exposedRect) const;

    // The parallel arrows that cover a rectangle of the arrow frame (one unit a
    // device pixel, +x along the magnetisation, origin at the region's centre).
    static QVector<QLineF> parallelArrowLines(const QRectF &frameRect);
    // The radial arrows that cover a rectangle of the arrow frame (one unit a
    // device pixel, origin at the magnet centre); centreVisible tells whether
    // the visible part of the region contains the centre.
    QVector<QLineF> radialArrowLines(const QRectF &frameRect, bool centreVisible) const;

    static QPersistence *create();
    static const PersistentClass persistentClassRecord;
};

/*
 * Keeps the slot layer of a winding region, saves, compares and describes it, and paints it as a
 * round badge over the region. Layer 0 stands for no layer: it reads as "None" and gets no badge.
 * save and load have to agree on the payload, so a change to it needs a new version in the class
 * record and a branch for the old one in load.
 */
#include "materials/windingmaterial.h"

#include "geometry/geometryutils.h"

#include <QDataStream>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Class version 2 added the layer to the payload.
const PersistentClass WindingMaterial::persistentClassRecord(QByteArrayLiteral("WindingMaterial"), 2,
                                                             &WindingMaterial::create);

const PersistentClass &WindingMaterial::persistentClass() const
{
    return persistentClassRecord;
}

void WindingMaterial::save(QDataStream &stream) const
{
    stream << qint32(layer);
}

void WindingMaterial::load(QDataStream &stream, quint16 version)
{
    // The layer keeps the value the object already has, which is 0 for one made by create().
    if (version == 1)
        return; // the first version carried no layer
    qint32 value = 0;
    stream >> value;
    layer = value;
}

QSharedPointer<AbstractMaterial> WindingMaterial::clone() const
{
    return QSharedPointer<WindingMaterial>::create(*this);
}

QString WindingMaterial::description() const
{
    return QStringLiteral("%1, layer %2").arg(materialTypeName(m_type), layerText());
}

bool WindingMaterial::equals(const AbstractMaterial &other) const
{
    if (other.type() != m_type)
        return false;
    // Null for an object of another class that reports the same type; it then counts as unequal.
    const auto *winding = dynamic_cast<const WindingMaterial *>(&other);
    return winding && winding->layer == layer;
}

QString WindingMaterial::layerText() const
{
    return layer == 0 ? QStringLiteral("None") : QString::number(layer);
}

void WindingMaterial::paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
                            bool noOutline) const
{
    AbstractMaterial::paint(painter, path, scale, exposedRect, noOutline);
    if (!painter)
        return;
    // The early return below needs its own restore, or the painter would go back to the caller
    // with this state still pushed.
    painter->save();
    if (layer != 0 && scale > 0 && std::isfinite(scale)) {
        const QPointF c = pathCentroid(path);
        const QRectF glyph = QFontMetricsF(painter->font()).boundingRect(QStringLiteral("0"));
        // Size in pixels: a glyph of 7 by 10 gives a side of 15, which at a scale of 3 pixels per
        // scene unit covers 5 units.
        const double side = 1.5 * std::max(glyph.width(), glyph.height());
        QRectF badge(0, 0, side, side);
        badge.moveCenter(c);
        badge.adjust(1, -1, 0, 0);
        // A badge larger than its region on screen would lie over its
        // neighbours' badges: it is drawn once the region is zoomed to hold it.
        QRectF inScene(0, 0, side / scale, side / scale);
        inScene.moveCenter(c);
        if (!path.contains(inScene)) {
            painter->restore();
            return;
        }

        // Pixel units around the centroid, y mirrored so the text stands upright
        // in a y-up scene.
        QTransform local;
        local.translate(c.x(), c.y());
        local.scale(1.0 / scale, -1.0 / scale);
        local.translate(-c.x(), -c.y());
        painter->setWorldTransform(local, true);

        // Width 0 makes a cosmetic pen, one pixel wide under any transform.
        painter->setPen(QPen(color().darker(110), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(QBrush(color().lighter(130), Qt::SolidPattern));
        painter->drawEllipse(badge);
        painter->setPen(color().darker(250));
        painter->drawText(badge, Qt::AlignCenter, layerText());
    }
    painter->restore();
}

QPersistence *WindingMaterial::create()
{
    return new WindingMaterial();
}

/*
 * Supplies what materials share: a fill and outline for regions, colours and names by type code, a
 * cached icon, and the bridge that lets geometry copy and compare materials through
 * RegionMaterial. Subclasses steer the shared painting through brush() and the copying and
 * comparing through clone() and equals(). A factory for the empty material is registered during
 * static initialization.
 */
#include "materials/abstractmaterial.h"

#include "geometry/subdomain.h"
#include "materials/emptymaterial.h"
#include "materials/materialclasses.h"
#include "materials/materialpaint.h"

#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmapCache>

namespace {

QSharedPointer<RegionMaterial> makeEmptyMaterial()
{
    return QSharedPointer<EmptyMaterial>::create();
}

// Every program with a material object links this file, so its new regions
// get the empty material from the start.
const bool emptyRegionMaterialInstalled = (installEmptyRegionMaterial(), true);

} // namespace

void installEmptyRegionMaterial()
{
    Subdomain::setEmptyMaterialFactory(&makeEmptyMaterial);
}

QSharedPointer<RegionMaterial> AbstractMaterial::regionCopy() const
{
    return clone();
}

bool AbstractMaterial::sameAs(const RegionMaterial &other) const
{
    // The cast gives null for a RegionMaterial of another family, and the pointer overload of
    // equals() turns that into false.
    return equals(dynamic_cast<const AbstractMaterial *>(&other));
}

QBrush AbstractMaterial::brush() const
{
    return QBrush(color(), Qt::SolidPattern);
}

void AbstractMaterial::paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
                             bool noOutline) const
{
    if (!painter)
        return;
    painter->fillPath(path, brush());
    if (noOutline)
        return;
    QPen pen(color().darker(150), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen keeps its 1.5 width in device pixels at every zoom.
    pen.setCosmetic(true);
    strokeOutline(painter, path, pen, scale, exposedRect);
}

bool AbstractMaterial::equals(const AbstractMaterial &other) const
{
    // Only the type code counts here, so data a subclass adds is ignored unless it overrides this.
    return other.m_type == m_type;
}

QColor AbstractMaterial::typeColor(int type)
{
    switch (type) {
    case EmptyType:
        return QColor(245, 245, 245);
    case GeneralType:
        return QColor(212, 255, 255);
    case IronType:
        return QColor(213, 221, 224);
    case MagnetType:
        return QColor(255, 211, 168);
    case WindingType:
        return QColor(255, 161, 110);
    case ConductorType:
        return QColor(255, 219, 139);
    // Codes outside the enum are kept as read, so they need a colour too.
    default:
        return QColor(128, 128, 128);
    }
}

QString AbstractMaterial::typeDisplayName() const
{
    return materialTypeName(m_type);
}

QPixmap AbstractMaterial::icon(int size) const
{
    const QString name = materialTypeName(m_type);
    // For example "Iron:16" without a translation; as the name is translated, each language gets
    // its own entry and initial.
    const QString key = QStringLiteral("%1:%2").arg(name).arg(size);
    QPixmap pixmap;
    // The cache may drop entries at any time, so a miss simply paints the icon again.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const QChar letter = name.isEmpty() ? QChar(QLatin1Char('?')) : name.at(0).toUpper();
    pixmap = paintMaterialIcon(letter, color().darker(300), brush(), size);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Translated on each call, so the result follows the translator installed at that moment.
QString materialTypeName(int type)
{
    switch (type) {
    case AbstractMaterial::EmptyType:
        return QObject::tr("Not assigned");
    case AbstractMaterial::GeneralType:
        return QObject::tr("General");
    case AbstractMaterial::IronType:
        return QObject::tr("Iron");
    case AbstractMaterial::MagnetType:
        return QObject::tr("Magnet");
    case AbstractMaterial::WindingType:
        return QObject::tr("Winding");
    case AbstractMaterial::ConductorType:
        return QObject::tr("Conductor");
    default:
        return QObject::tr("Unknown type material");
    }
}

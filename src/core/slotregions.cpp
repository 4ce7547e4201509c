#include "core/slotregions.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materials/windingmaterial.h"

#include <QDebug>
#include <QPolygonF>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
int materialType(const Subdomain &region)
{
    const QSharedPointer<AbstractMaterial> material = region.material();
    return material ? material->type() : AbstractMaterial::EmptyType;
}

// The polygons that Qt joined into one fill polygon: each ends where it
// returns to its first point.
QList<QPolygonF> closedPolygons(const QPolygonF &fill)
{
    QList<QPolygonF> polygons;
    QPolygonF current;
    for (const QPointF &p : fill) {
        if (!current.isEmpty() && p == current.first()) {
            current << p;
            if (current.size() > 2)
                polygons << current;
            current.clear();
            continue;
        }
        current << p;
    }
    if (!current.isEmpty())
        polygons << current;
    return polygons;
}
} // namespace

SubdomainList topSlotSubdomains(const SubdomainList &regions, int numberSlots, int type)
{
    SubdomainList result;
    if (numberSlots < 1)
        return result;
    const double lo = normalizeAngle(90.0 - 180.0 / numberSlots);
    const double hi = normalizeAngle(90.0 + 180.0 / numberSlots);
    auto inPitch = [lo, hi](const QPointF &p) {
        const double a = pointAngle(p);
        return lo < a && a < hi;
    };
    // The cheap tests first: a machine has thousands of stator regions, a
    // pitch a few.
    for (const QSharedPointer<Subdomain> &region : regions) {
        if (region->scope() != Subdomain::Stator || !inPitch(region->centroid()) || materialType(*region) != type)
            continue;
        if (inPitch(region->path().boundingRect().center()))
            result.append(region);
    }
    return result;
}

QPainterPath topSlotPath(const SubdomainList &regions, int numberSlots)
{
    const SubdomainList windings = topSlotSubdomains(regions, numberSlots, AbstractMaterial::WindingType);
    if (windings.isEmpty())
        return QPainterPath();
    QPainterPath windingPath;
    windingPath.setFillRule(Qt::WindingFill);
    QList<QPointF> centroids;
    for (const QSharedPointer<Subdomain> &region : windings) {
        windingPath.addPath(region->path());
        centroids << region->centroid();
    }
    QPainterPath centroidLine;
    centroidLine.setFillRule(Qt::WindingFill);
    if (centroids.size() > 1) {
        centroidLine.moveTo(centroids.first());
        for (int i = 1; i < centroids.size(); ++i)
            centroidLine.lineTo(centroids.at(i));
    }

    QPainterPath slot;
    slot.setFillRule(Qt::WindingFill);
    for (const QSharedPointer<Subdomain> &air : topSlotSubdomains(regions, numberSlots, AbstractMaterial::GeneralType)) {
        QPolygonF airPolygon;
        for (const QPolygonF &polygon : closedPolygons(air->path().toFillPolygon(QTransform())))
            airPolygon = airPolygon.united(polygon);
        QPainterPath airPath;
        airPath.addPolygon(airPolygon);
        const bool holdsWinding = std::any_of(centroids.cbegin(), centroids.cend(),
                                              [&airPath](const QPointF &c) { return airPath.contains(c); });
        if (holdsWinding || (centroids.size() > 1 && airPath.intersects(centroidLine)))
            slot |= airPath;
    }
    slot |= windingPath;
    return slot.simplified();
}

double regionsArea(const SubdomainList &regions, int scope, int type)
{
    double sum = 0.0;
    for (const QSharedPointer<Subdomain> &region : regions)
        if (region->scope() == scope && materialType(*region) == type)
            sum += region->area();
    return sum;
}

SubdomainList orderedWindingRegions(const SubdomainList &regions, int numberSlots, int n,
                                    Winding::LayersOrientation orientation)
{
    SubdomainList list;
    if (n <= 0 || numberSlots < 1)
        return list;
    // Each region goes to the slot whose pitch holds its centroid, counted
    // from the slot on +y clockwise; inside a slot by its layer.  (An order by
    // the centroid's angle less a small step per layer mixes the layers of a
    // slot up wherever their centroids spread wider than that step, as the
    // side-by-side layers of four- and eight-layer windings do.)
    const bool leftRight = orientation == Winding::LayersOrientation::LeftRight && n > 1;
    const double pitch = 360.0 / numberSlots;
    struct Keyed
    {
        int slot;
        int rank;
        double fromTop;
        QSharedPointer<Subdomain> region;
    };
    std::vector<Keyed> keyed;
    for (const QSharedPointer<Subdomain> &region : regions) {
        const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data());
        if (!winding || winding->type() != AbstractMaterial::WindingType)
            continue;
        int layerIndex = winding->layer - 1;
        if (layerIndex < 0 || layerIndex >= n)
            layerIndex = 0;
        const double angle = pointAngle(region->centroid());
        const double fromTop = normalizeAngle(90.0 + pitch / 2 - angle);
        const int slot = std::min(numberSlots - 1, int(std::floor(fromTop / pitch)));
        // Left-right layers: the left half (the higher layer numbers) first,
        // so that the pair exchange below puts layer 1 first.
        const int rank = leftRight && layerIndex >= n / 2 ? layerIndex - n : layerIndex;
        keyed.push_back({slot, rank, fromTop, region});
    }
    // Regions of one slot and rank (a layer number the winding does not have)
    // keep the older order: the larger angle, the one further counter-clockwise,
    // first.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.slot != b.slot)
            return a.slot < b.slot;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.fromTop < b.fromTop;
    });
    for (const Keyed &k : keyed)
        list.append(k.region);
    if (list.isEmpty())
        return list;

    // Layer pairs are swapped into the order in which the coil slots count them.
    int group = 0;
    if (n == 2)
        group = 2;
    else if ((n == 4 || n == 8) && orientation == Winding::LayersOrientation::LeftRight)
        group = n;
    if (group == 0)
        return list;
    if (list.size() % group != 0) {
        qCritical() << "listSlots.count()" << list.size()
                    << QStringLiteral("should be divisible by %1 without remainder").arg(group).toUtf8().constData();
        return list;
    }
    const int half = group / 2;
    for (int i = 0; i < list.size(); i += group)
        for (int k = 0; k < half; ++k)
            list.swapItemsAt(i + k, i + k + half);
    return list;
}

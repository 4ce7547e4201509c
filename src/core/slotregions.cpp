#include "core/slotregions.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/pathitemfunctions.h"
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
    return region.material() ? region.material()->type() : AbstractMaterial::EmptyType;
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
    for (const QSharedPointer<Subdomain> &region : regions) {
        if (region->scope() != Subdomain::Stator || materialType(*region) != type)
            continue;
        if (inPitch(region->path().boundingRect().center()) && inPitch(pathItemCentroid(region.data())))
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
        centroids << pathItemCentroid(region.data());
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
    const double step = 360.0 / numberSlots / n / 10.0;
    // Sort key: the angle of the centroid from the start of the top slot's
    // pitch, less a small step per layer.  Regions of equal keys are all kept,
    // in the order they were found.
    std::vector<std::pair<double, QSharedPointer<Subdomain>>> keyed;
    for (const QSharedPointer<Subdomain> &region : regions) {
        const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data());
        if (!winding || winding->type() != AbstractMaterial::WindingType)
            continue;
        int layerIndex = winding->layer - 1;
        if (layerIndex < 0 || layerIndex >= n)
            layerIndex = 0;
        double key = pointAngle(pathItemCentroid(region.data())) - (90.0 + 180.0 / numberSlots);
        if (n != 1)
            key -= layerIndex * step;
        keyed.emplace_back(normalizeAngle(key), region);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Descending keys: the top slot first, then the others clockwise.
    for (auto it = keyed.rbegin(); it != keyed.rend(); ++it)
        list.append(it->second);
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

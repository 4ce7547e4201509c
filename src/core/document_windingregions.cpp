// The stator slot on the +y axis, the summed areas of the generated regions
// and the winding regions ordered for the coil slots.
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

double areaOf(const SubdomainList &regions, int scope, int type)
{
    double sum = 0.0;
    for (const QSharedPointer<Subdomain> &region : regions)
        if (region->scope() == scope && materialType(*region) == type)
            sum += region->area();
    return sum;
}

// The polygons of a fill polygon that Qt joined into one: each ends where it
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

SubdomainList Document::statorSlotWindingSubdomains() const
{
    SubdomainList result;
    if (m_statorNumberSlots < 1)
        return result;
    const double lo = normalizeAngle(90.0 - halfSlotAngle());
    const double hi = normalizeAngle(90.0 + halfSlotAngle());
    auto inPitch = [lo, hi](const QPointF &p) {
        const double a = pointAngle(p);
        return lo < a && a < hi;
    };
    for (const QSharedPointer<Subdomain> &region : m_geometryData.subdomains) {
        if (region->scope() != Subdomain::Stator || materialType(*region) != AbstractMaterial::WindingType)
            continue;
        if (inPitch(region->path().boundingRect().center()) && inPitch(pathItemCentroid(region.data())))
            result.append(region);
    }
    return result;
}

SubdomainList Document::statorSlotAirSubdomains() const
{
    SubdomainList result;
    if (m_statorNumberSlots < 1)
        return result;
    const double lo = normalizeAngle(90.0 - halfSlotAngle());
    const double hi = normalizeAngle(90.0 + halfSlotAngle());
    auto inPitch = [lo, hi](const QPointF &p) {
        const double a = pointAngle(p);
        return lo < a && a < hi;
    };
    for (const QSharedPointer<Subdomain> &region : m_geometryData.subdomains) {
        if (region->scope() != Subdomain::Stator || materialType(*region) != AbstractMaterial::GeneralType)
            continue;
        if (inPitch(region->path().boundingRect().center()) && inPitch(pathItemCentroid(region.data())))
            result.append(region);
    }
    return result;
}

QPainterPath Document::statorSlotWindingPath() const
{
    QPainterPath path;
    for (const QSharedPointer<Subdomain> &region : statorSlotWindingSubdomains())
        path.addPath(region->path());
    return path;
}

QPainterPath Document::statorSlotPath() const
{
    const SubdomainList windings = statorSlotWindingSubdomains();
    if (windings.isEmpty())
        return QPainterPath();
    QPainterPath windingPath;
    windingPath.setFillRule(Qt::WindingFill);
    for (const QSharedPointer<Subdomain> &region : windings)
        windingPath.addPath(region->path());

    QList<QPointF> centroids;
    for (const QSharedPointer<Subdomain> &region : windings)
        centroids << pathItemCentroid(region.data());
    QPainterPath centroidLine;
    centroidLine.setFillRule(Qt::WindingFill);
    if (centroids.size() > 1) {
        centroidLine.moveTo(centroids.first());
        for (int i = 1; i < centroids.size(); ++i)
            centroidLine.lineTo(centroids.at(i));
    }

    QPainterPath slot;
    slot.setFillRule(Qt::WindingFill);
    for (const QSharedPointer<Subdomain> &air : statorSlotAirSubdomains()) {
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

double Document::statorSlotWindingArea() const
{
    double sum = 0.0;
    for (const QSharedPointer<Subdomain> &region : statorSlotWindingSubdomains())
        sum += region->area();
    return sum;
}

double Document::statorSlotArea() const
{
    const QPainterPath path = statorSlotPath();
    if (path.isEmpty())
        return statorSlotWindingArea();
    return pathArea(path);
}

double Document::statorIronArea() const
{
    return areaOf(m_geometryData.subdomains, Subdomain::Stator, AbstractMaterial::IronType);
}

double Document::rotorIronArea() const
{
    return areaOf(m_geometryData.subdomains, Subdomain::Rotor, AbstractMaterial::IronType);
}

double Document::rotorMagnetArea() const
{
    return areaOf(m_geometryData.subdomains, Subdomain::Rotor, AbstractMaterial::MagnetType);
}

double Document::rotorConductorArea() const
{
    return areaOf(m_geometryData.subdomains, Subdomain::Rotor, AbstractMaterial::ConductorType);
}

bool Document::hasSubdomains(int scope, int type) const
{
    return std::any_of(m_geometryData.subdomains.cbegin(), m_geometryData.subdomains.cend(),
                       [scope, type](const QSharedPointer<Subdomain> &region) {
                           return region->scope() == scope && materialType(*region) == type;
                       });
}

SubdomainList Document::windingSlotRegions() const
{
    SubdomainList list;
    const int n = m_winding->numberLayers();
    if (n <= 0 || m_statorNumberSlots < 1)
        return list;
    const double step = 360.0 / m_statorNumberSlots / n / 10.0;
    // Sort keys: the angle clockwise from the start of the top slot's pitch,
    // shifted a little per layer.  Regions of equal keys are all kept.
    std::vector<std::pair<double, QSharedPointer<Subdomain>>> keyed;
    for (const QSharedPointer<Subdomain> &region : m_geometryData.subdomains) {
        const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data());
        if (!winding || winding->type() != AbstractMaterial::WindingType)
            continue;
        int layerIndex = winding->layer - 1;
        if (layerIndex < 0 || layerIndex >= n)
            layerIndex = 0;
        double key = pointAngle(pathItemCentroid(region.data())) - (90.0 + halfSlotAngle());
        if (n != 1)
            key -= layerIndex * step;
        keyed.emplace_back(normalizeAngle(key), region);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // Descending: the top slot first, then the others clockwise.
    for (auto it = keyed.rbegin(); it != keyed.rend(); ++it)
        list.append(it->second);
    if (list.isEmpty())
        return list;

    const bool leftRight = m_winding->layersOrientation() == Winding::LayersOrientation::LeftRight;
    int group = 0;
    if (n == 2)
        group = 2;
    else if ((n == 4 || n == 8) && leftRight)
        group = n;
    if (group == 0)
        return list;
    if (list.size() % group != 0) {
        qCritical() << "listSlots.count()" << list.size()
                    << QStringLiteral("should be divisible by %1 without remainder").arg(group).toLatin1().constData();
        return list;
    }
    const int half = group / 2;
    for (int i = 0; i < list.size(); i += group)
        for (int k = 0; k < half; ++k)
            list.swapItemsAt(i + k, i + k + half);
    return list;
}

StatorWindingRegions Document::collectStatorWindingRegions() const
{
    StatorWindingRegions regions;
    for (const QSharedPointer<Subdomain> &region : windingSlotRegions())
        regions.cells << region->path();
    for (const QSharedPointer<Subdomain> &region : statorSlotWindingSubdomains()) {
        StatorWindingRegions::Region r;
        r.path = region->path();
        const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data());
        r.layer = winding ? winding->layer : 0;
        r.area = region->area();
        r.centroid = pathItemCentroid(region.data());
        regions.topSlot << r;
    }
    regions.topSlotPath = statorSlotPath();
    return regions;
}

void Document::setStatorWindingRegions(const StatorWindingRegions &regions)
{
    m_statorWindingRegions = regions;
    Q_EMIT statorSubdomainsMaterialChanged();
}

#include "mesh/meshregions.h"

#include "mesh/meshowner.h"
#include "geometry/spatialgrid.h"
#include "geometry/subdomain.h"
#include "base/concurrency.h"

#include <QTransform>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// The regions of a list in a grid of their bounds; a query gives the positions
// in the list of the regions whose bounds may hold the point, ascending.
class RegionIndex
{
public:
    explicit RegionIndex(const SubdomainList &regions)
        : m_regions(regions)
    {
        QRectF all;
        for (const QSharedPointer<Subdomain> &region : regions)
            all |= region->path().boundingRect();
        m_grid.reset(std::max(all.width(), all.height()) / 64.0);
        for (int i = 0; i < regions.size(); ++i) {
            // Filled here, once: the path's bounds are computed lazily and a
            // first computation on two threads at once would race.
            const QPainterPath path = regions.at(i)->path();
            path.controlPointRect();
            const QRectF box = path.boundingRect();
            m_grid.insert(i, box.left(), box.top(), box.right(), box.bottom());
        }
    }

    Subdomain *find(const QPointF &point) const
    {
        for (int i : m_grid.queryPoint(point.x(), point.y()))
            if (m_regions.at(i)->contains(point))
                return m_regions.at(i).data();
        return nullptr;
    }

private:
    const SubdomainList &m_regions;
    SpatialGrid m_grid;
};

bool oddRounded(double value)
{
    return qRound(value) % 2 != 0;
}

int ringOf(double statorOuter, double statorInner, double rotorOuter, double rotorInner, bool innerRotor,
           const QPointF &point)
{
    const double r = std::hypot(point.x(), point.y());
    if (statorInner / 2.0 < r && r < statorOuter / 2.0)
        return Subdomain::Stator;
    if (rotorInner / 2.0 < r && r < rotorOuter / 2.0)
        return Subdomain::Rotor;
    if (innerRotor) {
        const double m = (statorInner / 2.0 + rotorOuter / 2.0) / 2.0;
        return r > m ? Subdomain::StatorAirgap : Subdomain::RotorAirgap;
    }
    const double m = (statorOuter / 2.0 + rotorInner / 2.0) / 2.0;
    return r > m ? Subdomain::RotorAirgap : Subdomain::StatorAirgap;
}
} // namespace

MeshRegionFrame::MeshRegionFrame(const MeshOwner &owner)
    : statorOuterDiameter(owner.statorOuterDiameter())
    , statorInnerDiameter(owner.statorInnerDiameter())
    , rotorOuterDiameter(owner.rotorOuterDiameter())
    , rotorInnerDiameter(owner.rotorInnerDiameter())
    , innerRotor(owner.isInnerRotor())
    , periodAngle(owner.periodAngle())
    , statorNumberSlots(owner.statorNumberSlots())
    , rotorNumberPolePairs(owner.rotorNumberPolePairs())
    , subdomains(owner.subdomains())
{
    // The path's bounds are computed lazily; the owner's thread may draw the
    // regions while the search reads them.
    for (const QSharedPointer<Subdomain> &region : qAsConst(subdomains)) {
        const QPainterPath path = region->path();
        path.controlPointRect();
        path.boundingRect();
    }
}

int regionAt(const MeshOwner &owner, const QPointF &point)
{
    return ringOf(owner.statorOuterDiameter(), owner.statorInnerDiameter(), owner.rotorOuterDiameter(),
                  owner.rotorInnerDiameter(), owner.isInnerRotor(), point);
}

int regionAt(const MeshRegionFrame &frame, const QPointF &point)
{
    return ringOf(frame.statorOuterDiameter, frame.statorInnerDiameter, frame.rotorOuterDiameter,
                  frame.rotorInnerDiameter, frame.innerRotor, point);
}

QPointF triangleCentroid(const MeshTables &tables, const std::array<int, 3> &vertices)
{
    return (tables.points.at(vertices[0]) + tables.points.at(vertices[1]) + tables.points.at(vertices[2])) / 3.0;
}

QVector<MeshElement> meshElementSubdomains(const MeshOwner &owner, const MeshTables &tables)
{
    return meshElementSubdomains(MeshRegionFrame(owner), tables);
}

QVector<MeshElement> meshElementSubdomains(const MeshRegionFrame &frame, const MeshTables &tables)
{
    QVector<MeshElement> elements;
    // Regions without a scope are the outlines the generation found around
    // whole drawings; they are no part of the machine.
    SubdomainList sorted;
    for (const QSharedPointer<Subdomain> &region : frame.subdomains)
        if (region->scope() >= Subdomain::Stator && region->scope() <= Subdomain::RotorAirgap)
            sorted.append(region);
    if (sorted.isEmpty())
        return elements;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QSharedPointer<Subdomain> &a, const QSharedPointer<Subdomain> &b) { return a->id() > b->id(); });

    double rotorAngle = 0;
    double statorAngle = 0;
    const double sector = frame.periodAngle;
    if (std::abs(sector - 360.0) > 1e-5 && frame.rotorNumberPolePairs >= 1 && frame.statorNumberSlots >= 1) {
        const double polePitch = 180.0 / frame.rotorNumberPolePairs;
        const double slotPitch = 360.0 / frame.statorNumberSlots;
        rotorAngle = oddRounded(sector / polePitch) ? 0.0 : polePitch / 2.0;
        statorAngle = oddRounded(sector / slotPitch) ? 0.0 : slotPitch / 2.0;
    }
    const QTransform rotorTransform = QTransform().rotate(-rotorAngle);
    const QTransform statorTransform = QTransform().rotate(-statorAngle);

    elements.resize(tables.triangles.size());
    for (int i = 0; i < tables.triangles.size(); ++i)
        elements[i].vertices = tables.triangles.at(i);

    const RegionIndex index(sorted);
    MeshElement *data = elements.data();
    Concurrency::parallel_for(0, int(elements.size()), [&](int i) {
        QPointF c = triangleCentroid(tables, data[i].vertices);
        const int region = regionAt(frame, c);
        if (region == Subdomain::Stator)
            c = statorTransform.map(c);
        else if (region == Subdomain::Rotor)
            c = rotorTransform.map(c);
        data[i].subdomain = index.find(c);
    });
    adoptRegionsOfAreas(tables, elements);
    return elements;
}

void adoptRegionsOfAreas(const MeshTables &tables, QVector<MeshElement> &elements)
{
    // The areas: triangles joined across every edge that is not a constraint.
    const int count = elements.size();
    QVector<int> parent(count);
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    auto key = [](int a, int b) { return qMakePair(std::min(a, b), std::max(a, b)); };
    QSet<QPair<int, int>> constrained;
    for (const QPair<int, int> &e : tables.constrainedEdges)
        constrained.insert(key(e.first, e.second));
    QHash<QPair<int, int>, int> firstFace;
    firstFace.reserve(3 * count);
    for (int i = 0; i < count; ++i) {
        const std::array<int, 3> &v = elements.at(i).vertices;
        for (int k = 0; k < 3; ++k) {
            const QPair<int, int> edge = key(v[k], v[(k + 1) % 3]);
            if (constrained.contains(edge))
                continue;
            const auto it = firstFace.constFind(edge);
            if (it == firstFace.constEnd())
                firstFace.insert(edge, i);
            else
                parent[root(i)] = root(it.value());
        }
    }
    // Each area takes the region that holds most of its area.
    QHash<int, QHash<Subdomain *, double>> votes;
    for (int i = 0; i < count; ++i) {
        const MeshElement &e = elements.at(i);
        const QPointF a = tables.points.at(e.vertices[0]);
        const QPointF b = tables.points.at(e.vertices[1]);
        const QPointF c = tables.points.at(e.vertices[2]);
        const double area = std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2.0;
        if (e.subdomain)
            votes[root(i)][e.subdomain] += area;
    }
    QHash<int, Subdomain *> chosen;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
        Subdomain *best = nullptr;
        double bestArea = -1;
        for (auto v = it.value().cbegin(); v != it.value().cend(); ++v)
            if (v.value() > bestArea || (v.value() == bestArea && best && v.key()->id() > best->id())) {
                best = v.key();
                bestArea = v.value();
            }
        chosen.insert(it.key(), best);
    }
    for (int i = 0; i < count; ++i)
        elements[i].subdomain = chosen.value(root(i), nullptr);
}

QList<Subdomain *> distinctSubdomainsOfScope(const QVector<MeshElement> &elements, int scope)
{
    QList<Subdomain *> list;
    for (const MeshElement &e : elements)
        if (e.subdomain && e.subdomain->scope() == scope)
            list.append(e.subdomain);
    std::sort(list.begin(), list.end(), [](const Subdomain *a, const Subdomain *b) { return a->id() < b->id(); });
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// LWPOLYLINE and POLYLINE entities: straight and bulged segments.

#include "exchange/dxfshapebuilder.h"

#include "geometry/geometryutils.h"

#include <QtMath>

#include <cmath>

namespace {

constexpr double kBulgeZero = 1e-5;

// The segment p-q with the given bulge, sampled in the entity's coordinates
// and mapped: for maps that do not keep circles circles.
QVector<QPointF> sampledBulge(const QPointF &p, const QPointF &q, double bulge, const QTransform &map)
{
    const double theta = 4 * std::atan(bulge); // included angle, negative clockwise
    const QPointF chord = q - p;
    const double c = std::hypot(chord.x(), chord.y());
    const QPointF left(-chord.y() / c, chord.x() / c);
    const QPointF center = (p + q) / 2 + left * (c / 2 / std::tan(theta / 2));
    const QPointF v = p - center;
    const double radius = std::hypot(v.x(), v.y());
    const double start = qRadiansToDegrees(std::atan2(v.y(), v.x()));
    return DxfShapeBuilder::sampledArc(center, radius, start, qRadiansToDegrees(theta), map);
}

} // namespace

void DxfShapeBuilder::addPolyline(const DxfPolylineEntity &polyline, const QTransform &map)
{
    // Vertices that are not finite are left out; of repeated vertices the last
    // one stays, with its bulge, since the segments between them are empty.
    QVector<DxfPolylineVertex> v;
    v.reserve(polyline.vertices.size());
    for (const DxfPolylineVertex &vertex : polyline.vertices) {
        if (!isFinite(vertex.point) || !std::isfinite(vertex.bulge))
            continue;
        if (!v.isEmpty() && samePoint(v.last().point, vertex.point))
            v.last().bulge = vertex.bulge;
        else
            v.append(vertex);
    }
    if (polyline.closed && v.size() > 2 && samePoint(v.first().point, v.last().point))
        v.removeLast();
    if (v.size() < 2)
        return;

    const QTransform m = polyline.ocs * map;
    const bool similar = isSimilarity(m);
    const bool mirrored = m.determinant() < 0;
    auto segment = [&](const DxfPolylineVertex &from, const QPointF &to) {
        if (std::abs(from.bulge) <= kBulgeZero) {
            appendLine(m.map(from.point), m.map(to));
            return;
        }
        if (!similar) {
            appendPolyline(sampledBulge(from.point, to, from.bulge, m), false);
            return;
        }
        QPointF a = snapToZero(m.map(from.point)), b = snapToZero(m.map(to));
        const double bulge = mirrored ? -from.bulge : from.bulge;
        if (bulge < 0)
            std::swap(a, b);
        addBulgeArc(a, b, std::abs(bulge));
    };
    for (int i = 0; i + 1 < v.size(); ++i)
        segment(v[i], v[i + 1].point);
    // The closing segment keeps the bulge of the last vertex; two straight
    // segments between the same two vertices are one.
    if (polyline.closed) {
        const bool straightPair = v.size() == 2 && std::abs(v[0].bulge) <= kBulgeZero
            && std::abs(v[1].bulge) <= kBulgeZero;
        if (!straightPair)
            segment(v.last(), v.first().point);
    }
}

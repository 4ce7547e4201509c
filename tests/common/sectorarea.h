#pragma once

// The area of a region inside the mesh sector, for checks of the triangles a
// mesh gives each region: the region's rings flattened finely and clipped to
// the sector's wedge.

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/subdomain.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>

// The polygon clipped to the half plane left of the ray from the origin in the
// direction of the angle (degrees).
inline QPolygonF clipLeftOf(const QPolygonF &polygon, double angle)
{
    const QPointF d(std::cos(angle * M_PI / 180.0), std::sin(angle * M_PI / 180.0));
    auto side = [&d](const QPointF &p) { return d.x() * p.y() - d.y() * p.x(); };
    QPolygonF out;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at((i + 1) % polygon.size());
        const double sa = side(a), sb = side(b);
        if (sa >= 0)
            out << a;
        if ((sa >= 0) != (sb >= 0))
            out << a + (b - a) * (sa / (sa - sb));
    }
    return out;
}

// Area of the path inside the wedge from angle a1 counter-clockwise to a2 (a
// span up to 180 degrees); rings nest as the region's own area counts them.
inline double areaInWedge(const QPainterPath &path, double a1, double a2)
{
    QList<QPolygonF> rings;
    for (const QPolygonF &ring : path.toSubpathPolygons(QTransform::fromScale(1000, 1000)))
        rings << QTransform::fromScale(1e-3, 1e-3).map(ring);
    const QVector<int> depths = ringDepths(rings);
    double area = 0;
    for (int i = 0; i < rings.size(); ++i) {
        const QPolygonF clipped = clipLeftOf(clipLeftOf(rings.at(i), a1), a2 + 180.0);
        area += (depths.at(i) % 2 == 0 ? 1 : -1) * polygonArea(clipped);
    }
    return area;
}

// Area of the region inside the sector [90 - P/2, 90 + P/2] turned clockwise by
// `turn` degrees.
inline double areaInSector(const Subdomain *region, double P, double turn)
{
    const double a1 = 90.0 - P / 2.0 - turn;
    if (qFuzzyCompare(P, 360.0))
        return region->area();
    if (P <= 180.0 + 1e-9)
        return areaInWedge(region->path(), a1, a1 + P);
    return region->area() - areaInWedge(region->path(), a1 + P, a1 + 360.0);
}

// The largest area a region's triangles may differ by from the region's part
// of the sector: a thousandth of it, and what the chords of its arcs can move
// to its neighbours (2/3 of the largest chord height times the arcs' length).
// A rounding into a cusp may be cut into chords of at least four times the
// refinement's smallest angle (20.7 degrees) where those stay within the
// rounding height of it (0: no such chords); the region's pieces of one
// circle count as one arc.
inline double meshedAreaTolerance(const Subdomain *region, double expected, double chordHeight,
                                  double roundingHeight = 0)
{
    struct Circle
    {
        QPointF center;
        double radius;
        double span;
        double length;
    };
    QVector<Circle> circles;
    for (const QSharedPointer<Segment> &segment : region->segments()) {
        if (segment->type != Segment::Arc)
            continue;
        const auto *arc = static_cast<const ArcSegment *>(segment.data());
        auto same = std::find_if(circles.begin(), circles.end(), [arc](const Circle &c) {
            return QLineF(c.center, arc->center).length() <= 1e-9 && std::abs(c.radius - arc->radius) <= 1e-9;
        });
        if (same == circles.end())
            circles.append(Circle{arc->center, arc->radius, std::abs(arc->spanAngle()), arc->length()});
        else {
            same->span += std::abs(arc->spanAngle());
            same->length += arc->length();
        }
    }
    const double coarsest = 4.0 * std::asin(std::sqrt(0.125)) * 180.0 / M_PI;
    double moved = 0;
    for (const Circle &c : qAsConst(circles)) {
        const double chord = c.span / std::max(1.0, std::floor(c.span / coarsest));
        const double rounding = c.radius * (1.0 - std::cos(chord / 2.0 * M_PI / 180.0));
        moved += (rounding <= roundingHeight ? std::max(chordHeight, rounding) : chordHeight) * c.length;
    }
    return 1e-3 * expected + 2.0 / 3.0 * moved * std::min(1.0, expected / region->area());
}

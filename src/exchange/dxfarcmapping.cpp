// ARC and CIRCLE entities and the bulge arcs of polylines.

#include "exchange/dxfshapebuilder.h"

#include "geometry/geometryutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtMath>

#include <cmath>

namespace {

// Largest over smallest stretch of the map's linear part.
double stretchRatio(const QTransform &map)
{
    const double a = map.m11(), b = map.m21(), c = map.m12(), d = map.m22();
    const double s = a * a + b * b + c * c + d * d;
    const double det = std::abs(a * d - b * c);
    const double root = std::sqrt(std::max(0.0, s * s / 4 - det * det));
    const double big = std::sqrt(s / 2 + root), small = std::sqrt(std::max(0.0, s / 2 - root));
    return small > 0 ? big / small : 1e12;
}

} // namespace

QVector<QPointF> DxfShapeBuilder::sampledArc(const QPointF &center, double radius, double start, double span, const QTransform &map)
{
    QVector<QPointF> points;
    const double k = DxfShapeBuilder::kCurveTolerance / stretchRatio(map);
    const double step = 2 * std::acos(1 - std::min(0.5, k));
    const int n = int(std::min(100000.0, std::max(1.0, std::ceil(std::abs(qDegreesToRadians(span)) / step))));
    points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = qDegreesToRadians(start + span * i / n);
        points.append(map.map(center + radius * QPointF(std::cos(a), std::sin(a))));
    }
    return points;
}

void DxfShapeBuilder::addArc(const DxfArcEntity &arc, const QTransform &map)
{
    if (!isFinite(arc.center) || !std::isfinite(arc.radius) || !std::isfinite(arc.startAngle)
        || !std::isfinite(arc.endAngle)) {
        warn(tr("arcs with values that are not finite"));
        return;
    }
    if (std::abs(arc.radius) <= kFuzzyZero) {
        qWarning() << "Ignore arc with radius == 0";
        warn(tr("arcs of radius 0"));
        return;
    }
    const double a1 = normalizeAngle(arc.startAngle), a2 = normalizeAngle(arc.endAngle);
    if (std::abs(a1 - a2) <= kFuzzyZero) {
        // Equal ends: nothing when the angles are the same, a whole circle
        // when they are whole turns apart.
        if (std::abs(arc.startAngle - arc.endAngle) <= kFuzzyZero) {
            qWarning() << "Ignore arc with (staangle == endangle)";
            warn(tr("arcs with equal start and end angles"));
            return;
        }
        addCircle(DxfCircleEntity{arc.ocs, arc.center, arc.radius}, map);
        return;
    }
    const QTransform m = arc.ocs * map;
    double scale = 1;
    if (!isSimilarity(m, &scale)) {
        appendPolyline(sampledArc(arc.center, std::abs(arc.radius), a1, counterClockwiseSpan(a1, a2), m), false);
        return;
    }
    double b1 = a1, b2 = a2;
    if (m.type() > QTransform::TxTranslate) {
        b1 = mapAngle(m, a1);
        b2 = mapAngle(m, a2);
        if (m.determinant() < 0)
            std::swap(b1, b2);
    }
    const QPointF c = snapToZero(m.map(arc.center));
    if (!isFinite(c))
        return;
    appendShape(new JsArc(b2 < b1 ? b1 - 360 : b1, b2, std::abs(arc.radius) * scale, c, true));
}

void DxfShapeBuilder::addCircle(const DxfCircleEntity &circle, const QTransform &map)
{
    if (!isFinite(circle.center) || !std::isfinite(circle.radius)) {
        warn(tr("circles with values that are not finite"));
        return;
    }
    if (std::abs(circle.radius) <= kFuzzyZero) {
        qWarning() << "Ignore circle with radius == 0";
        warn(tr("circles of radius 0"));
        return;
    }
    const QTransform m = circle.ocs * map;
    double scale = 1;
    if (!isSimilarity(m, &scale)) {
        appendPolyline(sampledArc(circle.center, std::abs(circle.radius), 0, 360, m), true);
        return;
    }
    const QPointF c = snapToZero(m.map(circle.center));
    const double r = std::abs(circle.radius) * scale;
    if (!isFinite(c))
        return;
    static const double starts[8] = {180, 225, 270, 315, 0, 45, 90, 135};
    for (double a : starts)
        appendShape(new JsArc(a, a + 45, r, c, true));
}

void DxfShapeBuilder::addBulgeArc(const QPointF &a, const QPointF &b, double bulge)
{
    const QPointF m = (a + b) / 2;
    const QPointF v = b - m;
    const QPointF p = m + bulge * QPointF(v.y(), -v.x());
    // The centre: where the perpendicular bisectors of a-p and p-b meet.
    const QPointF m1 = (a + p) / 2, m2 = (p + b) / 2;
    const QPointF d1(-(p - a).y(), (p - a).x()), d2(-(b - p).y(), (b - p).x());
    const double det = d1.x() * d2.y() - d1.y() * d2.x();
    const double scale = std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2));
    if (!(std::abs(det) > 1e-14 * scale))
        return;
    const QPointF w = m2 - m1;
    const double s = (w.x() * d2.y() - w.y() * d2.x()) / det;
    const QPointF c = m1 + s * d1;
    const double radius = std::hypot(a.x() - c.x(), a.y() - c.y());
    if (!isFinite(c) || !std::isfinite(radius) || radius <= kFuzzyZero)
        return;
    appendShape(new JsArc(lineAngle(QLineF(c, a)), lineAngle(QLineF(c, b)), radius, c, true));
}

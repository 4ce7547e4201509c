// SPLINE entities: evaluated as the curves they are and sampled.

#include "exchange/bsplinecurve.h"
#include "exchange/dxfshapebuilder.h"

#include <QCoreApplication>

#include <cmath>

void DxfShapeBuilder::addSpline(const DxfSplineEntity &spline, const QTransform &map)
{
    // Affine maps carry a spline's control data with it, so the curve is built
    // in the drawing plane and sampled there.
    QVector<QPointF> control, fit;
    control.reserve(spline.controlPoints.size());
    for (const QPointF &p : spline.controlPoints)
        control.append(map.map(p));
    for (const QPointF &p : spline.fitPoints)
        fit.append(map.map(p));
    auto direction = [&map](const QPointF &v) {
        return QPointF(map.m11() * v.x() + map.m21() * v.y(), map.m12() * v.x() + map.m22() * v.y());
    };

    BSplineCurve curve;
    const QVector<QPointF> *points = &control;
    bool ok = control.size() >= 2 && curve.setControlPoints(spline.degree, control, spline.weights, spline.knots);
    if (!ok && fit.size() >= 2) {
        points = &fit;
        ok = curve.setFitPoints(fit, direction(spline.startTangent), direction(spline.endTangent), spline.closed);
    }
    if (!ok) {
        warn(tr("splines without usable control or fit points"));
        return;
    }
    if (curve.knotsReplaced())
        warn(tr("splines whose knots did not fit their control points (uniform knots used)"));
    double left = points->first().x(), right = left, bottom = points->first().y(), top = bottom;
    for (const QPointF &p : *points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    const double size = std::hypot(right - left, top - bottom);
    if (!(size > 0))
        return;
    appendPolyline(curve.polyline(kCurveTolerance * size), false, false);
}

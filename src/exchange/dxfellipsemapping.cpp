// ELLIPSE entities: sampled into closed or open polylines.

#include "exchange/dxfshapebuilder.h"

#include <QCoreApplication>

#include <cmath>

void ellipseToPolyline(const DxfEllipseEntity &ellipse, DxfPolylineEntity &polyline, int parts)
{
    polyline.vertices.clear();
    polyline.closed = false;
    const double start = ellipse.startParameter;
    double end = ellipse.endParameter;
    if (parts < 1 || !std::isfinite(start) || !std::isfinite(end) || !DxfShapeBuilder::isFinite(ellipse.center)
        || !DxfShapeBuilder::isFinite(ellipse.majorAxis) || !DxfShapeBuilder::isFinite(ellipse.minorAxis))
        return;
    const double turn = 2 * M_PI;
    double span = end - start;
    if (span <= 0) {
        span = std::fmod(span, turn) + turn;
        if (span <= 0)
            span += turn;
    }
    span = std::min(span, turn);
    const bool full = std::abs(span - turn) < 1e-10;
    end = start + span;
    const double step = turn / parts;
    const int n = int(std::ceil(span / step - 1e-9));
    const int last = full ? n - 1 : n;
    for (int i = 0; i <= last; ++i) {
        const double t = std::min(end, start + i * step);
        const QPointF p = ellipse.center + std::cos(t) * ellipse.majorAxis + std::sin(t) * ellipse.minorAxis;
        polyline.vertices.append(DxfPolylineVertex{p, 0});
    }
    polyline.closed = full;
}

void DxfShapeBuilder::addEllipse(const DxfEllipseEntity &ellipse, const QTransform &map)
{
    const double major = std::hypot(ellipse.majorAxis.x(), ellipse.majorAxis.y());
    const double minor = std::hypot(ellipse.minorAxis.x(), ellipse.minorAxis.y());
    if (!(major > 1e-5) || !(minor > 1e-5 * major)) {
        warn(tr("ellipses without area or with values that are not finite"));
        return;
    }
    DxfPolylineEntity polyline;
    ellipseToPolyline(ellipse, polyline, kEllipseParts);
    addPolyline(polyline, map);
}

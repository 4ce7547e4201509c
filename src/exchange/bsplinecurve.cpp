#include "exchange/bsplinecurve.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double distanceToChord(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double l2 = QPointF::dotProduct(d, d);
    if (l2 <= 0)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    const double t = std::max(0.0, std::min(1.0, QPointF::dotProduct(p - a, d) / l2));
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

} // namespace

bool BSplineCurve::setControlPoints(int degree, const QVector<QPointF> &points, const QVector<double> &weights,
                                    const QVector<double> &knots)
{
    m_points.clear();
    m_weights.clear();
    m_knots.clear();
    m_knotsReplaced = false;
    const int n = points.size();
    if (n < 2)
        return false;
    for (const QPointF &p : points)
        if (!finite(p))
            return false;
    QVector<double> w = weights.size() == n ? weights : QVector<double>(n, 1.0);
    for (double x : w)
        if (!std::isfinite(x) || x <= 0)
            return false;
    const int p = std::max(1, std::min({degree, n - 1, kMaxDegree}));

    bool knotsFit = knots.size() == n + p + 1;
    for (int i = 0; knotsFit && i < knots.size(); ++i)
        knotsFit = std::isfinite(knots[i]) && (i == 0 || knots[i] >= knots[i - 1]);
    knotsFit = knotsFit && knots[p] < knots[n];
    QVector<double> k;
    if (knotsFit) {
        k = knots;
    } else {
        m_knotsReplaced = true;
        for (int i = 0; i <= p; ++i)
            k.append(0);
        for (int i = 1; i < n - p; ++i)
            k.append(i);
        for (int i = 0; i <= p; ++i)
            k.append(n - p);
    }
    m_degree = p;
    m_points = points;
    m_weights = w;
    m_knots = k;
    return true;
}

bool BSplineCurve::setFitPoints(const QVector<QPointF> &points, const QPointF &startTangent,
                                const QPointF &endTangent, bool closed)
{
    QVector<QPointF> pts;
    for (const QPointF &p : points) {
        if (!finite(p))
            return false;
        if (pts.isEmpty() || std::hypot(p.x() - pts.last().x(), p.y() - pts.last().y()) > 0)
            pts.append(p);
    }
    if (closed && pts.size() > 2 && pts.first() != pts.last())
        pts.append(pts.first());
    const int n = pts.size() - 1; // intervals
    if (n < 1)
        return false;
    QVector<double> h(n);
    for (int i = 0; i < n; ++i)
        h[i] = std::hypot(pts[i + 1].x() - pts[i].x(), pts[i + 1].y() - pts[i].y());
    auto unit = [](const QPointF &t, QPointF &u) {
        const double l = std::hypot(t.x(), t.y());
        if (!(l > 1e-12) || !std::isfinite(l))
            return false;
        u = t / l;
        return true;
    };

    // Tridiagonal system for the derivatives D_i at the points (Thomas).
    QVector<double> a(n + 1, 0), b(n + 1, 0), c(n + 1, 0);
    QVector<QPointF> r(n + 1);
    QPointF t;
    if (unit(startTangent, t)) {
        b[0] = 1;
        r[0] = t;
    } else {
        b[0] = 2;
        c[0] = 1;
        r[0] = 3 * (pts[1] - pts[0]) / h[0];
    }
    for (int i = 1; i < n; ++i) {
        a[i] = h[i];
        b[i] = 2 * (h[i - 1] + h[i]);
        c[i] = h[i - 1];
        r[i] = 3 * (h[i] * (pts[i] - pts[i - 1]) / h[i - 1] + h[i - 1] * (pts[i + 1] - pts[i]) / h[i]);
    }
    if (unit(endTangent, t)) {
        b[n] = 1;
        r[n] = t;
    } else {
        a[n] = 1;
        b[n] = 2;
        r[n] = 3 * (pts[n] - pts[n - 1]) / h[n - 1];
    }
    for (int i = 1; i <= n; ++i) {
        const double f = a[i] / b[i - 1];
        b[i] -= f * c[i - 1];
        r[i] -= f * r[i - 1];
    }
    QVector<QPointF> d(n + 1);
    d[n] = r[n] / b[n];
    for (int i = n - 1; i >= 0; --i)
        d[i] = (r[i] - c[i] * d[i + 1]) / b[i];

    // Each piece as a cubic Bezier segment of a B-spline with triple knots.
    QVector<QPointF> control;
    QVector<double> knots;
    double u = 0;
    for (int i = 0; i < 4; ++i)
        knots.append(0);
    control.append(pts[0]);
    for (int i = 0; i < n; ++i) {
        control.append(pts[i] + h[i] * d[i] / 3);
        control.append(pts[i + 1] - h[i] * d[i + 1] / 3);
        control.append(pts[i + 1]);
        u += h[i];
        for (int j = 0; j < (i + 1 < n ? 3 : 4); ++j)
            knots.append(u);
    }
    for (const QPointF &p : control)
        if (!finite(p))
            return false;
    m_degree = 3;
    m_points = control;
    m_weights = QVector<double>(control.size(), 1.0);
    m_knots = knots;
    m_knotsReplaced = false;
    return true;
}

double BSplineCurve::startParameter() const
{
    return m_knots.isEmpty() ? 0 : m_knots[m_degree];
}

double BSplineCurve::endParameter() const
{
    return m_knots.isEmpty() ? 0 : m_knots[m_points.size()];
}

int BSplineCurve::span(double u) const
{
    const int n = m_points.size();
    const int p = m_degree;
    if (u >= m_knots[n]) {
        int k = n - 1;
        while (k > p && !(m_knots[k] < m_knots[k + 1]))
            --k;
        return k;
    }
    if (u <= m_knots[p])
        u = m_knots[p];
    const auto it = std::upper_bound(m_knots.constBegin() + p, m_knots.constBegin() + n + 1, u);
    return std::max(p, std::min(n - 1, int(it - m_knots.constBegin()) - 1));
}

QPointF BSplineCurve::pointAt(double u) const
{
    if (m_points.isEmpty())
        return QPointF();
    const int p = m_degree;
    const int k = span(u);
    double x[kMaxDegree + 1], y[kMaxDegree + 1], w[kMaxDegree + 1];
    const int order = p;
    for (int j = 0; j <= order; ++j) {
        const int i = j + k - p;
        w[j] = m_weights[i];
        x[j] = m_points[i].x() * w[j];
        y[j] = m_points[i].y() * w[j];
    }
    for (int r = 1; r <= order; ++r) {
        for (int j = order; j >= r; --j) {
            const double lo = m_knots[j + k - p];
            const double hi = m_knots[j + 1 + k - r];
            const double alpha = hi > lo ? (u - lo) / (hi - lo) : 0.0;
            x[j] = (1 - alpha) * x[j - 1] + alpha * x[j];
            y[j] = (1 - alpha) * y[j - 1] + alpha * y[j];
            w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
        }
    }
    return QPointF(x[order] / w[order], y[order] / w[order]);
}

void BSplineCurve::refine(double u0, const QPointF &p0, double u1, const QPointF &p1, double tolerance, int depth,
                          int maxPoints, QVector<QPointF> &out) const
{
    const double um = (u0 + u1) / 2;
    const QPointF pm = pointAt(um);
    if (depth < 20 && out.size() < maxPoints && distanceToChord(pm, p0, p1) > tolerance) {
        refine(u0, p0, um, pm, tolerance, depth + 1, maxPoints, out);
        refine(um, pm, u1, p1, tolerance, depth + 1, maxPoints, out);
        return;
    }
    out.append(p1);
}

bool BSplineCurve::chordFollows(int first, int last, const QPointF &a, const QPointF &b, double tolerance) const
{
    // The part of the curve the control points first..last act on lies in
    // their convex hull (the weights are positive), so within the tolerance
    // of the line through a and b when they all are.  It runs from a to b;
    // when the control polygon never turns back along the chord, nor does
    // the curve (it crosses no line more often than its polygon), so it stays
    // beside the chord, not beyond its ends.
    first = std::max(0, first);
    last = std::min(last, int(m_points.size()) - 1);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    for (int i = first; i <= last; ++i) {
        const QPointF v = m_points[i] - a;
        const double distance = length > 0 ? std::abs(v.x() * d.y() - v.y() * d.x()) / length : std::hypot(v.x(), v.y());
        if (!(distance <= tolerance))
            return false;
        if (i > first && length > 0 && QPointF::dotProduct(m_points[i] - m_points[i - 1], d) < 0)
            return false;
    }
    return true;
}

void BSplineCurve::cover(const QVector<double> &breaks, int from, int to, double tolerance, int maxPoints,
                         QVector<QPointF> &out) const
{
    // A chord serves where the control points acting between its ends allow
    // it (chordFollows); otherwise the range is halved.  That keeps the tests
    // at n log n for n control points, and a smooth curve of many points
    // becomes as few lines as its shape needs.
    const QPointF a = out.last();
    const QPointF b = pointAt(breaks[to]);
    const int p = m_degree;
    if (chordFollows(span(breaks[from]) - p, span(breaks[to]), a, b, tolerance)) {
        out.append(b);
        return;
    }
    if (to - from > 1) {
        const int middle = (from + to) / 2;
        cover(breaks, from, middle, tolerance, maxPoints, out);
        cover(breaks, middle, to, tolerance, maxPoints, out);
        return;
    }
    // One knot span that bends: it starts with four pieces so that an S-bend
    // inside it is not mistaken for a line.
    const int pieces = 4;
    const double u0 = breaks[from], u1 = breaks[to];
    for (int j = 0; j < pieces; ++j) {
        const double v0 = u0 + (u1 - u0) * j / pieces;
        const double v1 = j + 1 == pieces ? u1 : u0 + (u1 - u0) * (j + 1) / pieces;
        refine(v0, out.last(), v1, pointAt(v1), tolerance, 0, maxPoints, out);
    }
}

QVector<QPointF> BSplineCurve::polyline(double tolerance, int maxPoints) const
{
    QVector<QPointF> out;
    if (m_points.isEmpty())
        return out;
    const int n = m_points.size();
    QVector<double> breaks;
    for (int i = m_degree; i <= n; ++i)
        if (breaks.isEmpty() || m_knots[i] > breaks.last())
            breaks.append(m_knots[i]);
    out.append(pointAt(breaks.first()));
    if (breaks.size() > 1)
        cover(breaks, 0, breaks.size() - 1, tolerance, maxPoints, out);
    return out;
}

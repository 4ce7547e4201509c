#pragma once

#include <QPointF>
#include <QVector>

// A planar (rational) B-spline curve: degree, control points, weights and a
// knot vector, evaluated by de Boor's algorithm over the knots' domain.  It is
// built from the control data of a drawing's spline, or as the cubic through
// fit points when a spline carries only those.
class BSplineCurve
{
public:
    // Higher degrees are lowered to this one.
    static constexpr int kMaxDegree = 25;

    // False when the data give no curve: fewer than two points, a weight that
    // is not positive and finite, or points that are not finite.  A knot vector
    // that does not fit the points (count, order, domain) is replaced by a
    // clamped uniform one, and the degree is lowered to what the points carry.
    bool setControlPoints(int degree, const QVector<QPointF> &points, const QVector<double> &weights,
                          const QVector<double> &knots);
    // The C2 cubic through the points in order, parametrised by chord length,
    // with the given end tangents where they are not zero (natural ends
    // otherwise); a closed curve returns to its first point.
    bool setFitPoints(const QVector<QPointF> &points, const QPointF &startTangent, const QPointF &endTangent,
                      bool closed);

    double startParameter() const;
    double endParameter() const;
    QPointF pointAt(double u) const;

    // Points from the start to the end of the curve, including both, such
    // that the curve strays from every chord by at most the tolerance (up to
    // maxPoints points where it bends).  The work is n log n in the n control
    // points, and the points are as many as the curve's shape needs.
    QVector<QPointF> polyline(double tolerance, int maxPoints = 200000) const;

    int degree() const { return m_degree; }
    const QVector<double> &knots() const { return m_knots; }
    bool knotsReplaced() const { return m_knotsReplaced; }

private:
    int span(double u) const;
    // Whether the curve where the control points first..last act, running
    // from a to b, strays from the chord a-b by at most the tolerance.
    bool chordFollows(int first, int last, const QPointF &a, const QPointF &b, double tolerance) const;
    // Appends the points that follow the curve from breaks[from] (the last
    // point out holds) to breaks[to].
    void cover(const QVector<double> &breaks, int from, int to, double tolerance, int maxPoints,
               QVector<QPointF> &out) const;
    void refine(double u0, const QPointF &p0, double u1, const QPointF &p1, double tolerance, int depth,
                int maxPoints, QVector<QPointF> &out) const;

    int m_degree = 0;
    QVector<QPointF> m_points;
    QVector<double> m_weights;
    QVector<double> m_knots;
    bool m_knotsReplaced = false;
};

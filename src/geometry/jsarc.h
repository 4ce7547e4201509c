#pragma once

#include "geometry/jsshape.h"

#include <QList>
#include <QVector>
#include <QPointF>
#include <QVariant>

class ArcSegment;
class QDataStream;

// A circular arc about `center` from angle1 to angle2 (degrees).  A
// counter-clockwise arc (the default) runs counter-clockwise from angle1 to
// angle2; otherwise its signed span is the raw difference angle2 - angle1.
class JsArc : public JsShape
{
public:
    JsArc() = default;
    JsArc(double angle1, double angle2, double radius, const QPointF &center, bool ccw = true)
        : m_angle1(angle1), m_angle2(angle2), m_radius(radius), m_center(center), m_ccw(ccw) {}
    JsArc(const QPointF &center, double radius, double angle1, double angle2, bool ccw = true)
        : m_angle1(angle1), m_angle2(angle2), m_radius(radius), m_center(center), m_ccw(ccw) {}
    // The counter-clockwise arc of a graph segment.
    explicit JsArc(const ArcSegment &segment);
    // The counter-clockwise arc from a through b to c; a null arc (logged) when
    // the points are collinear, coincide or are not finite.
    JsArc(const QPointF &a, const QPointF &b, const QPointF &c);
    // The arc a variant holds or converts to; a zero arc otherwise.
    explicit JsArc(const QVariant &variant);

    int type() const override { return Arc; }
    // "A[A1:..° A2:..° R:.. C:(..) P1:(..) P2:(..)]".
    QString toString() const override;
    bool isNull() const override;
    double length() const override;
    QPainterPath painterPath() const override;
    QSharedPointer<JsShape> clone() const override;
    QPointF p1() const override;
    QPointF p2() const override;

    // Signed span in degrees: in [0, 360] for a counter-clockwise arc.
    double spanAngle() const;
    // Points along the arc from p1 in its own direction, with a chord sag of
    // 1e-4 mm; [p1, p2] for an arc shorter than one step; empty when not finite.
    QList<QPointF> toPolyline() const;
    // The same points in a vector (a list holds each point in an allocation
    // of its own).
    QVector<QPointF> polylinePoints() const;
    // The same arc with ccw set: angles exchanged when it ran clockwise.
    JsArc counterClockwise() const;

    double angle1() const { return m_angle1; }
    double angle2() const { return m_angle2; }
    double radius() const { return m_radius; }
    QPointF center() const { return m_center; }
    bool ccw() const { return m_ccw; }
    bool isCounterClockwise() const { return m_ccw; }

    void setAngle1(double angle) { m_angle1 = angle; }
    void setAngle2(double angle) { m_angle2 = angle; }
    void setRadius(double radius) { m_radius = radius; }
    void setCenter(const QPointF &center) { m_center = center; }
    void setCcw(bool ccw) { m_ccw = ccw; }

private:
    double m_angle1 = 0;
    double m_angle2 = 0;
    double m_radius = 0;
    QPointF m_center;
    bool m_ccw = true;
};

Q_DECLARE_METATYPE(JsArc)

// Largest number of points an arc is sampled into, whatever its radius.
constexpr int kMaxArcPolylinePoints = 200000;

// Stream record: angle1, angle2, radius, center.  A clockwise arc is written in
// its counter-clockwise form, so that it reads back as the same arc; the reader
// leaves the ccw flag of the arc it fills unchanged.
QDataStream &operator<<(QDataStream &stream, const JsArc &arc);
QDataStream &operator>>(QDataStream &stream, JsArc &arc);

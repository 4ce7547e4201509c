#pragma once

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

// A shape of a geometry script: a line or an arc in model coordinates (mm).
class JsShape
{
public:
    enum Type { Arc = 1, Line = 2 };

    virtual ~JsShape() = default;
    virtual int type() const = 0;
    virtual QPointF p1() const = 0;
    virtual QPointF p2() const = 0;
    virtual QSharedPointer<JsShape> clone() const = 0;
    virtual QString toString() const = 0;
};

// A straight line from p1 to p2.
class JsLine : public JsShape
{
public:
    JsLine() = default;
    JsLine(const QPointF &p1, const QPointF &p2) : m_p1(p1), m_p2(p2) {}

    int type() const override { return Line; }
    QPointF p1() const override { return m_p1; }
    QPointF p2() const override { return m_p2; }
    QSharedPointer<JsShape> clone() const override { return QSharedPointer<JsLine>::create(*this); }
    QString toString() const override;

private:
    QPointF m_p1;
    QPointF m_p2;
};

// A circular arc from angle1 to angle2 (degrees) about a centre.
class JsArc : public JsShape
{
public:
    JsArc() = default;
    JsArc(const QPointF &center, double radius, double angle1, double angle2, bool ccw = true)
        : m_center(center), m_radius(radius), m_angle1(angle1), m_angle2(angle2), m_ccw(ccw) {}

    int type() const override { return Arc; }
    QPointF p1() const override;
    QPointF p2() const override;
    QSharedPointer<JsShape> clone() const override { return QSharedPointer<JsArc>::create(*this); }
    QString toString() const override;

    QPointF center() const { return m_center; }
    double radius() const { return m_radius; }
    double angle1() const { return m_angle1; }
    double angle2() const { return m_angle2; }
    bool isCounterClockwise() const { return m_ccw; }

private:
    QPointF m_center;
    double m_radius = 0;
    double m_angle1 = 0;
    double m_angle2 = 0;
    bool m_ccw = true;
};

using JsShapePtr = QSharedPointer<JsShape>;
using JsShapePtrList = QList<JsShapePtr>;

Q_DECLARE_METATYPE(JsShapePtrList)

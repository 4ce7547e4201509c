/*
 * Exposes the end points, length and angle of a JsLine to scripts, the inline accessors passing
 * straight on to QLineF or JsLine. The length and angle properties have no setter, so a script
 * cannot assign them. QObject has to stay the first base for moc.
 */
#pragma once

#include "geometry/jsline.h"

#include <QObject>
#include <QScriptValue>

class QScriptContext;
class QScriptEngine;

// The script face of a line: the object that the "Segment" constructor makes.
class LinePrototype : public QObject, public JsLine
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2)
    Q_PROPERTY(double x1 READ x1 WRITE setX1)
    Q_PROPERTY(double y1 READ y1 WRITE setY1)
    Q_PROPERTY(double x2 READ x2 WRITE setX2)
    Q_PROPERTY(double y2 READ y2 WRITE setY2)
    Q_PROPERTY(double length READ length)
    Q_PROPERTY(double angle READ angle)
public:
    explicit LinePrototype(QObject *parent = nullptr);
    LinePrototype(const QPointF &p1, const QPointF &p2, QObject *parent = nullptr);

    QPointF p1() const override { return JsLine::p1(); }
    QPointF p2() const override { return JsLine::p2(); }
    // The qualifier selects the setter of QLineF; without it the call would come back to this
    // function without end.
    void setP1(const QPointF &point) { QLineF::setP1(point); }
    void setP2(const QPointF &point) { QLineF::setP2(point); }
    double x1() const { return QLineF::x1(); }
    double y1() const { return QLineF::y1(); }
    double x2() const;
    double y2() const { return QLineF::y2(); }
    void setX1(double x);
    void setY1(double y);
    void setX2(double x);
    void setY2(double y);
    double length() const override { return JsLine::length(); }
    double angle() const;

    // Q_INVOKABLE lets a script call this as a method; it is no property and needs its
    // parentheses.
    Q_INVOKABLE bool isSegment() const { return type() == Line; }
    Q_INVOKABLE bool isArc() const { return type() == Arc; }

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    // As a slot it is visible to scripts, which also use it when they turn the object into a
    // string.
    QString toString() const override;
};

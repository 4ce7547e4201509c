#pragma once

#include "geometry/jsarc.h"

#include <QObject>
#include <QScriptValue>

class QScriptContext;
class QScriptEngine;

// The script face of an arc: the object that the "Arc" constructor makes.
class ArcPrototype : public QObject, public JsArc
{
    Q_OBJECT
    Q_PROPERTY(double angle1 READ angle1 WRITE setAngle1)
    Q_PROPERTY(double angle2 READ angle2 WRITE setAngle2)
    Q_PROPERTY(double radius READ radius WRITE setRadius)
    Q_PROPERTY(QPointF center READ center WRITE setCenter)
    Q_PROPERTY(double centerX READ centerX WRITE setCenterX)
    Q_PROPERTY(double centerY READ centerY WRITE setCenterY)
    Q_PROPERTY(QPointF p1 READ p1)
    Q_PROPERTY(QPointF p2 READ p2)
    Q_PROPERTY(double length READ length)
public:
    explicit ArcPrototype(QObject *parent = nullptr);
    // Copies the arc, its direction included, with fuzzy-zero values snapped.
    ArcPrototype(const JsArc &arc, QObject *parent = nullptr);

    double centerX() const { return center().x(); }
    double centerY() const { return center().y(); }
    void setCenterX(double x) { setCenter(QPointF(x, center().y())); }
    void setCenterY(double y) { setCenter(QPointF(center().x(), y)); }
    QPointF p1() const override { return JsArc::p1(); }
    QPointF p2() const override { return JsArc::p2(); }
    double length() const override;

    Q_INVOKABLE bool isSegment() const { return type() == Line; }
    Q_INVOKABLE bool isArc() const { return type() == Arc; }

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const override;
};

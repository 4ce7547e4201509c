/*
 * Combines a MagnetMaterial with a script-visible position, a magnet center and a direction. The
 * position goes through the accessors of MaterialPointScriptObject; center and direction live in
 * the Magnet part. Scripts can use the Direction type once registerConstructor has set up its
 * conversions on their engine.
 */
#pragma once

#include "materials/magnetmaterial.h"
#include "scripting/materialpointscriptobject.h"

// Script class of the "MagnetRadialMaterial" constructor: a MagnetMaterial at a point.
class MagnetRadialMaterialPrototype : public MaterialPointScriptObject, public MagnetMaterial, public JsMaterialPoint
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
    Q_PROPERTY(QPointF center READ center WRITE setCenter)
    Q_PROPERTY(Magnet::Direction direction READ direction WRITE setDirection)
public:
    explicit MagnetRadialMaterialPrototype(QObject *parent = nullptr);
    MagnetRadialMaterialPrototype(const QPointF &pos, QObject *parent = nullptr);
    QPointF pos() const { return position(); }
    void setPos(const QPointF &pos) { setPosition(pos); }
    ~MagnetRadialMaterialPrototype() override;

    QPointF center() const { return Magnet::center; }
    // A center with a NaN coordinate is refused and the previous one stays.
    void setCenter(const QPointF &center);
    Magnet::Direction direction() const { return Magnet::direction; }
    // The parameter hides the field of the same name, so the qualifier is what makes this an
    // assignment to the magnet.
    void setDirection(Magnet::Direction direction) { Magnet::direction = direction; }
    QString description() const override;

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const { return description(); }

protected:
    JsMaterialPoint &point() override { return *this; }
    const JsMaterialPoint &point() const override { return *this; }
};

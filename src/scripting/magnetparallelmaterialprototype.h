/*
 * Combines a MagnetMaterial with a script-visible position and a magnet angle. The position goes
 * through the checked accessors of MaterialPointScriptObject, while the angle is read from and
 * written to the Magnet part directly by this class.
 */
#pragma once

#include "materials/magnetmaterial.h"
#include "scripting/materialpointscriptobject.h"

// Script class of the "MagnetParallelMaterial" constructor: a MagnetMaterial at a point.
class MagnetParallelMaterialPrototype : public MaterialPointScriptObject, public MagnetMaterial, public JsMaterialPoint
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
public:
    explicit MagnetParallelMaterialPrototype(QObject *parent = nullptr);
    MagnetParallelMaterialPrototype(const QPointF &pos, QObject *parent = nullptr);
    QPointF pos() const { return position(); }
    void setPos(const QPointF &pos) { setPosition(pos); }
    ~MagnetParallelMaterialPrototype() override;

    // Without the qualifier this would call itself for ever.
    double angle() const { return Magnet::angle(); }
    // A NaN is refused and the previous angle stays.
    void setAngle(double degrees);
    QString description() const override;

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const { return description(); }

protected:
    JsMaterialPoint &point() override { return *this; }
    const JsMaterialPoint &point() const override { return *this; }
};

/*
 * Presents a winding material placed at a point to scripts as one object. The position and layer
 * properties are thin accessors over state inherited from the base classes.
 */
#pragma once

#include "materials/windingmaterial.h"
#include "scripting/materialpointscriptobject.h"

// Script class of the "WindingMaterial" constructor: a WindingMaterial at a point.
class WindingMaterialPrototype : public MaterialPointScriptObject, public WindingMaterial, public JsMaterialPoint
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
    Q_PROPERTY(int layer READ layer WRITE setLayer)
public:
    explicit WindingMaterialPrototype(QObject *parent = nullptr);
    WindingMaterialPrototype(const QPointF &pos, QObject *parent = nullptr);
    QPointF pos() const { return position(); }
    void setPos(const QPointF &pos) { setPosition(pos); }
    ~WindingMaterialPrototype() override;

    // Qualified because this method hides the inherited field of the same name.
    int layer() const { return WindingMaterial::layer; }
    // A layer outside 1 to the document's number of layers is refused.
    void setLayer(int layer);
    QString description() const override;

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const { return description(); }

protected:
    // The object is its own material point: callers get a reference to its base part, not a copy,
    // valid only while the object lives.
    JsMaterialPoint &point() override { return *this; }
    const JsMaterialPoint &point() const override { return *this; }
};

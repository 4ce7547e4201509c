/*
 * Makes one script object both a QObject with position properties and an IronMaterial. Reads and
 * writes of pos, x and y run through the accessors inherited from MaterialPointScriptObject, which
 * reach the stored coordinates through point(). MaterialPointScriptObject has to stay the first
 * base, because moc expects the QObject side first.
 */
#pragma once

#include "materials/ironmaterial.h"
#include "scripting/materialpointscriptobject.h"

// Script class of the "IronMaterial" constructor: a IronMaterial at a point.
class IronMaterialPrototype : public MaterialPointScriptObject, public IronMaterial, public JsMaterialPoint
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
public:
    explicit IronMaterialPrototype(QObject *parent = nullptr);
    IronMaterialPrototype(const QPointF &pos, QObject *parent = nullptr);
    // Hides the field JsMaterialPoint::pos, so code in this class has to qualify the field.
    QPointF pos() const { return position(); }
    void setPos(const QPointF &pos) { setPosition(pos); }
    ~IronMaterialPrototype() override;

    QString description() const override;

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const { return description(); }

protected:
    JsMaterialPoint &point() override { return *this; }
    const JsMaterialPoint &point() const override { return *this; }
};

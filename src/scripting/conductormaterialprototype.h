#pragma once

#include "materials/conductormaterial.h"
#include "scripting/materialpointscriptobject.h"

// Script class of the "ConductorMaterial" constructor: a ConductorMaterial at a point.
class ConductorMaterialPrototype : public MaterialPointScriptObject, public ConductorMaterial, public JsMaterialPoint
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
public:
    explicit ConductorMaterialPrototype(QObject *parent = nullptr);
    ConductorMaterialPrototype(const QPointF &pos, QObject *parent = nullptr);
    QPointF pos() const { return position(); }
    void setPos(const QPointF &pos) { setPosition(pos); }
    ~ConductorMaterialPrototype() override;

    QString description() const override;

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const { return description(); }

protected:
    JsMaterialPoint &point() override { return *this; }
    const JsMaterialPoint &point() const override { return *this; }
};

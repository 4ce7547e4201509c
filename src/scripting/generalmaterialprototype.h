#pragma once

#include "materials/generalmaterial.h"
#include "scripting/materialpointscriptobject.h"

// Script class of the "GeneralMaterial" constructor: a GeneralMaterial at a point.
class GeneralMaterialPrototype : public MaterialPointScriptObject, public GeneralMaterial, public JsMaterialPoint
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(double x READ x WRITE setX)
    Q_PROPERTY(double y READ y WRITE setY)
public:
    explicit GeneralMaterialPrototype(QObject *parent = nullptr);
    GeneralMaterialPrototype(const QPointF &pos, QObject *parent = nullptr);
    QPointF pos() const { return position(); }
    void setPos(const QPointF &pos) { setPosition(pos); }
    ~GeneralMaterialPrototype() override;

    QString description() const override;

    static QScriptValue construct(QScriptContext *context, QScriptEngine *engine);
    static QScriptValue registerConstructor(QScriptEngine *engine);

public Q_SLOTS:
    QString toString() const { return description(); }

protected:
    JsMaterialPoint &point() override { return *this; }
    const JsMaterialPoint &point() const override { return *this; }
};

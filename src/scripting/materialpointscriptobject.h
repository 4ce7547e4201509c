#pragma once

#include "scripting/jsmaterialpoint.h"

#include <QObject>
#include <QScriptValue>
#include <QScriptable>

class QScriptContext;
class QScriptEngine;

// The script face shared by the six script material classes: the accessors
// of the position properties pos, x and y (each class declares the properties
// itself, since scripts see only a class's own contents).  A NaN coordinate
// written by a script is refused and reported on the document's console.
class MaterialPointScriptObject : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    using QObject::QObject;

    QPointF position() const { return point().pos; }
    void setPosition(const QPointF &pos);
    double x() const { return point().pos.x(); }
    void setX(double x);
    double y() const { return point().pos.y(); }
    void setY(double y);

protected:
    virtual JsMaterialPoint &point() = 0;
    virtual const JsMaterialPoint &point() const = 0;
    // Reports a refused value on the console of the engine's document and in the log.
    void refuse(const QString &text);
};

// Position text of the script material descriptions: "(x, y)", nine decimals.
QString materialPointText(const QPointF &point);

// The common steps of the six script constructors: refuses a call without
// new, selects the form () / (pos) / (x, y), checks the coordinates for NaN
// and wraps the object made by create(position) into the this-object.
QScriptValue constructMaterialPoint(QScriptContext *context, QScriptEngine *engine, const char *className,
                                    const char *newText, const char *usageText,
                                    QObject *(*create)(const QPointF &pos));

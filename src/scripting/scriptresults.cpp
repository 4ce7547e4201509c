#include "scripting/scriptresults.h"

#include <QObject>

JsShapePtr shapeFromScriptObject(QObject *object)
{
    Q_UNUSED(object)
    return JsShapePtr();
}

bool materialPointFromScriptObject(QObject *object, MaterialPoint *point)
{
    Q_UNUSED(object) Q_UNUSED(point)
    return false;
}

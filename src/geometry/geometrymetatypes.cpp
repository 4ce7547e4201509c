#include "geometry/geometrymetatypes.h"

#include "geometry/jsshape.h"

#include <QMetaType>

void registerGeometryMetaTypes()
{
    qRegisterMetaType<JsShapePtrList>("JsShapePtrList");
}

/*
 * Enters the line, arc and shape-list types into Qt's meta-type system in one guarded pass, with
 * lineText and arcText as the free functions behind two of the string converters.
 */
#include "geometry/geometrymetatypes.h"

#include "geometry/jsshape.h"

#include <QMetaType>

#include <mutex>

namespace {
QString lineText(const JsLine &line)
{
    return line.toString();
}

QString arcText(const JsArc &arc)
{
    return arc.toString();
}
} // namespace

void registerGeometryMetaTypes()
{
    static std::once_flag once;
    // Callers on several threads may arrive together: one runs the block, and the others wait
    // until it has finished.
    std::call_once(once, [] {
        qRegisterMetaType<JsLine>("JsLine");
        qRegisterMetaType<JsArc>("JsArc");
        qRegisterMetaType<JsShapePtrList>("JsShapePtrList");
        qRegisterMetaTypeStreamOperators<JsLine>("JsLine");
        qRegisterMetaTypeStreamOperators<JsArc>("JsArc");
        qRegisterMetaTypeStreamOperators<JsShapePtrList>("JsShapePtrList");
        QMetaType::registerConverter<JsLine, QString>(&lineText);
        QMetaType::registerConverter<JsArc, QString>(&arcText);
        QMetaType::registerConverter<JsShapePtrList, QString>(&shapeListToString);
    });
}

/*
 * Guards the position of script materials against NaN at both entrances: construction and later
 * property writes. A bad constructor argument throws a script error and no object is made; a bad
 * write goes to refuse(), which logs it and leaves the point as it was. The setters reach the
 * coordinates through the virtual point(), which the concrete class supplies.
 */
#include "scripting/materialpointscriptobject.h"

#include "geometry/geometryutils.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptengineagent.h"
#include "scripting/scriptenginemanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScriptContext>
#include <QScriptEngine>

#include <cmath>

void MaterialPointScriptObject::setPosition(const QPointF &pos)
{
    // Both coordinates are tested before the point is touched, so (NaN, 5) changes neither of
    // them.
    if (std::isnan(pos.x()) || std::isnan(pos.y())) {
        refuse(QStringLiteral("%1.pos: a coordinate is NaN").arg(objectName()));
        return;
    }
    point().pos = pos;
}

void MaterialPointScriptObject::setX(double x)
{
    if (std::isnan(x)) {
        refuse(QStringLiteral("%1.x is NaN").arg(objectName()));
        return;
    }
    point().pos.setX(x);
}

void MaterialPointScriptObject::setY(double y)
{
    if (std::isnan(y)) {
        refuse(QStringLiteral("%1.y is NaN").arg(objectName()));
        return;
    }
    point().pos.setY(y);
}

void MaterialPointScriptObject::refuse(const QString &text)
{
    // A property write cannot throw into the script: the value is refused and
    // the user told on the console.
    qCritical().noquote() << "Error:" << text;
    // QScriptable's engine() is null when the call does not come from a script; the message then
    // goes to the log alone.
    QScriptEngine *scriptEngine = engine();
    // The cast also gives null when the engine has no agent or one of another class.
    auto *agent = scriptEngine ? dynamic_cast<ScriptEngineAgent *>(scriptEngine->agent()) : nullptr;
    if (agent && agent->manager())
        Q_EMIT agent->manager()->console()->error(text);
}

QString materialPointText(const QPointF &point)
{
    return pointToString(point);
}

QScriptValue constructMaterialPoint(QScriptContext *context, QScriptEngine *engine, const char *className,
                                    const char *newText, const char *usageText,
                                    QObject *(*create)(const QPointF &pos))
{
    // In a plain call without new, "this" is the global object, which must not be turned into a
    // material.
    if (context->thisObject().strictlyEquals(engine->globalObject()))
        return context->throwError(QCoreApplication::translate("QObject", newText));
    QPointF pos;
    switch (context->argumentCount()) {
    case 0:
        break;
    case 1:
        pos = qscriptvalue_cast<QPointF>(context->argument(0));
        if (std::isnan(pos.x()) || std::isnan(pos.y()))
            return context->throwError(QCoreApplication::translate("QObject", "new %1(pos): pos (%2, %3) is NaN")
                                           .arg(QLatin1String(className)).arg(pos.x()).arg(pos.y()));
        break;
    case 2: {
        const double x = qscriptvalue_cast<double>(context->argument(0));
        const double y = qscriptvalue_cast<double>(context->argument(1));
        // An undefined or non-numeric argument converts to NaN and is caught here. When both are
        // NaN, the message names argument 1.
        if (std::isnan(x) || std::isnan(y))
            return context->throwError(QCoreApplication::translate("QObject", "new %1(%2, %3), argument %4 is NaN")
                                           .arg(QLatin1String(className))
                                           .arg(x)
                                           .arg(y)
                                           .arg(std::isnan(x) ? 1 : 2));
        pos = QPointF(x, y);
        break;
    }
    default:
        return context->throwError(QCoreApplication::translate("QObject", usageText));
    }
    // The object is made only after the checks have passed, so no error path has to delete it.
    // Script ownership leaves its deletion to the garbage collector.
    QObject *object = create(pos);
    return engine->newQObject(context->thisObject(), object, QScriptEngine::ScriptOwnership,
                              QScriptEngine::ExcludeSuperClassContents | QScriptEngine::ExcludeDeleteLater);
}

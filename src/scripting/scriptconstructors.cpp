#include "scripting/scriptconstructors.h"

#include <QScriptEngine>

void installScriptConstructors(QScriptEngine *engine)
{
    Q_UNUSED(engine)
}

// Precompiled header shared by the subsystem libraries: the Qt headers that
// nearly every translation unit includes.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtScript/QScriptEngine>
#include <QtScript/QScriptValue>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#endif

#pragma once

class QScriptEngine;
class QScriptValue;

// The studio's own Qt Script bindings, offered to every script engine under the
// extension names "qt.core", "qt.gui" and "qt.widgets" (the Qt binding
// plug-ins of the Windows builds are not packaged here).  They cover what
// geometry scripts use: a script QPointF, a QColor, a few Qt enumerations and
// the widgets of a parameter form (labels, spin boxes, combo and check boxes,
// group boxes, grid, form and box layouts).
namespace Platform {

// Makes the bindings known to QScriptEngine::importExtension.  Safe to call
// more than once; the script engine host calls it before its first import.
void registerScriptBindings();

// The pieces the extension installs on an engine's global object.
void installCoreBindings(QScriptEngine *engine, QScriptValue target);
void installGuiBindings(QScriptEngine *engine, QScriptValue target);
void installWidgetBindings(QScriptEngine *engine, QScriptValue target);

} // namespace Platform

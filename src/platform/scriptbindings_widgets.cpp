// "qt.widgets": constructors of the widgets and layouts that a script's
// parameter form uses.  Every widget keeps Qt's own USER property with its
// notify signal (QDoubleSpinBox and QSpinBox "value", QComboBox "currentText",
// QCheckBox "checked", QLineEdit "text"), which is what the script editors bind
// to a parameter whose name equals the widget's object name.
#include "platform/scriptbindings.h"
#include "platform/scriptwidgetprototypes.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScriptContext>
#include <QScriptEngine>
#include <QSpinBox>

#include <cfloat>

namespace {

// Hides deleteLater() from scripts, which could otherwise destroy a widget that the form still
// uses.
const QScriptEngine::QObjectWrapOptions wrapOptions = QScriptEngine::ExcludeDeleteLater;

// Gives null both for a value that wraps no QObject and for an object of another class. The
// prototype methods below build on this: called on the wrong kind of object, they do nothing or
// return an empty result.
template<typename T>
T *native(const QScriptValue &value)
{
    return qobject_cast<T *>(value.toQObject());
}

// Arguments: optional leading text (for labels, check boxes and group boxes)
// and an optional parent widget, in any order.
struct WidgetArguments
{
    QString text;
    // Tells an empty text that was passed from no text at all, which leaves the widget's default
    // alone.
    bool hasText = false;
    QWidget *parent = nullptr;
};

// Sorts the arguments by type instead of position. When two of a kind are given the later one
// wins, and values of other types, such as null or undefined, are skipped.
WidgetArguments widgetArguments(QScriptContext *context)
{
    WidgetArguments args;
    for (int i = 0; i < context->argumentCount(); ++i) {
        const QScriptValue value = context->argument(i);
        if (QWidget *widget = native<QWidget>(value)) {
            // Tested first, so a widget is never turned into text.
            args.parent = widget;
        } else if (value.isString() || value.isNumber()) {
            // Numbers count as text: new QLabel(5) shows "5".
            args.text = value.toString();
            args.hasText = true;
        }
    }
    return args;
}

// Hands a new object to the script. With AutoOwnership the engine may delete it during garbage
// collection only while it has no parent; once it has a parent, Qt's parent-child rule decides its
// life. Under "new" the existing this-object becomes the wrapper, which keeps the prototype the
// engine gave it.
QScriptValue wrap(QScriptContext *context, QScriptEngine *engine, QObject *object)
{
    if (context->isCalledAsConstructor())
        return engine->newQObject(context->thisObject(), object, QScriptEngine::AutoOwnership, wrapOptions);
    return engine->newQObject(object, QScriptEngine::AutoOwnership, wrapOptions);
}

// For classes without a leading text; a text argument is read but has no effect.
template<typename T>
QScriptValue constructWidget(QScriptContext *context, QScriptEngine *engine)
{
    const WidgetArguments args = widgetArguments(context);
    T *widget = new T(args.parent);
    return wrap(context, engine, widget);
}

// Creates T with the parent alone and sets the text afterwards, so T needs a constructor taking
// only a parent, and setText().
template<typename T>
QScriptValue constructTextWidget(QScriptContext *context, QScriptEngine *engine)
{
    const WidgetArguments args = widgetArguments(context);
    T *widget = new T(args.parent);
    if (args.hasText)
        widget->setText(args.text);
    return wrap(context, engine, widget);
}

// Separate from constructTextWidget() because a group box has a title and no setText().
QScriptValue constructGroupBox(QScriptContext *context, QScriptEngine *engine)
{
    const WidgetArguments args = widgetArguments(context);
    auto *box = new QGroupBox(args.parent);
    if (args.hasText)
        box->setTitle(args.text);
    return wrap(context, engine, box);
}

QScriptValue constructDoubleSpinBox(QScriptContext *context, QScriptEngine *engine)
{
    const WidgetArguments args = widgetArguments(context);
    auto *box = new QDoubleSpinBox(args.parent);
    // Scripts set their own ranges; the default 0 to 99.99 would clip values.
    box->setRange(-1e9, 1e9);
    // The box rounds its value to these decimals: 0.12345 becomes 0.123 until the script asks for
    // more with setDecimals().
    box->setDecimals(3);
    return wrap(context, engine, box);
}

QScriptValue constructSpinBox(QScriptContext *context, QScriptEngine *engine)
{
    const WidgetArguments args = widgetArguments(context);
    auto *box = new QSpinBox(args.parent);
    // Wider than Qt's default of 0 to 99, for the same reason as in constructDoubleSpinBox().
    box->setRange(-1000000, 1000000);
    return wrap(context, engine, box);
}

// Only the first argument is looked at. A widget there receives the layout at once; otherwise the
// layout has no parent until the script passes it to setLayout() or addLayout().
template<typename T>
QScriptValue constructLayout(QScriptContext *context, QScriptEngine *engine)
{
    QWidget *parent = context->argumentCount() > 0 ? native<QWidget>(context->argument(0)) : nullptr;
    T *layout = new T(parent);
    return wrap(context, engine, layout);
}

// Follows the same parent rule as constructLayout().
template<typename T>
QScriptValue constructBoxLayout(QScriptContext *context, QScriptEngine *engine)
{
    QWidget *parent = context->argumentCount() > 0 ? native<QWidget>(context->argument(0)) : nullptr;
    T *layout = new T(parent);
    return wrap(context, engine, layout);
}

// Registers class T: its prototype (chained to the base class's prototype) as
// the default prototype of T*, and the constructor function.
template<typename T>
QScriptValue registerClass(QScriptEngine *engine, QScriptValue &target, const char *name,
                           QScriptEngine::FunctionSignature constructor, QObject *prototypeObject,
                           const QScriptValue &basePrototype)
{
    // The prototype object belongs to its Qt parent, so the engine must not collect it. Leaving
    // out superclass contents exposes just the methods that the prototype class itself declares.
    QScriptValue prototype = engine->newQObject(prototypeObject, QScriptEngine::QtOwnership,
                                                QScriptEngine::ExcludeSuperClassContents);
    // The chain is what lets a QSpinBox find setRange() on the spin box prototype and
    // setFixedWidth() on the widget prototype.
    if (basePrototype.isValid())
        prototype.setPrototype(basePrototype);
    // newQObject() looks up this prototype by the object's class, so wrappers returned by layout()
    // and findChild() get the methods too, not just objects that scripts construct.
    engine->setDefaultPrototype(qMetaTypeId<T *>(), prototype);
    // A null constructor marks a base class: its prototype is registered, but scripts get no name
    // with which to create one.
    if (constructor)
        target.setProperty(QLatin1String(name), engine->newFunction(constructor, prototype));
    return prototype;
}

} // namespace

// --- prototypes -----------------------------------------------------------------

void ScriptWidgetPrototype::setLayout(const QScriptValue &layout)
{
    // One prototype object serves all the widgets of an engine, so thisObject() must supply the
    // widget the script called the method on.
    QWidget *widget = native<QWidget>(thisObject());
    QLayout *l = native<QLayout>(layout);
    if (widget && l)
        widget->setLayout(l);
}

// Returns script null when there is no layout. Each call makes a new wrapper, so properties that a
// script adds to one wrapper do not show on the next.
QScriptValue ScriptWidgetPrototype::layout() const
{
    QWidget *widget = native<QWidget>(thisObject());
    if (!widget || !widget->layout() || !engine())
        return QScriptValue(QScriptValue::NullValue);
    // The widget owns its layout, so the wrapper must leave it alive when it is collected.
    return engine()->newQObject(widget->layout(), QScriptEngine::QtOwnership, wrapOptions);
}

void ScriptWidgetPrototype::setFixedWidth(int width)
{
    if (QWidget *widget = native<QWidget>(thisObject()))
        widget->setFixedWidth(width);
}

void ScriptWidgetPrototype::setMinimumWidth(int width)
{
    if (QWidget *widget = native<QWidget>(thisObject()))
        widget->setMinimumWidth(width);
}

// Searches the whole tree below the widget, and for any QObject, so a named layout is found as
// well as a named widget. The result is null when nothing matches.
QScriptValue ScriptWidgetPrototype::findChild(const QString &name) const
{
    QWidget *widget = native<QWidget>(thisObject());
    QObject *child = widget ? widget->findChild<QObject *>(name) : nullptr;
    if (!child || !engine())
        return QScriptValue(QScriptValue::NullValue);
    return engine()->newQObject(child, QScriptEngine::QtOwnership, wrapOptions);
}

// For a spin box named "poles" the text is QSpinBox(name = "poles").
QString ScriptWidgetPrototype::toString() const
{
    QObject *object = thisObject().toQObject();
    if (!object)
        return QStringLiteral("[object]");
    return QStringLiteral("%1(name = \"%2\")").arg(QLatin1String(object->metaObject()->className()),
                                                   object->objectName());
}

// One method serves both kinds of spin box, so the limits arrive as doubles. An integer box gets
// them rounded: 0.4 and 7.6 become 0 and 8.
void ScriptSpinBoxPrototype::setRange(double minimum, double maximum)
{
    QObject *object = thisObject().toQObject();
    if (auto *box = qobject_cast<QDoubleSpinBox *>(object))
        box->setRange(minimum, maximum);
    else if (auto *intBox = qobject_cast<QSpinBox *>(object))
        intBox->setRange(qRound(minimum), qRound(maximum));
}

void ScriptSpinBoxPrototype::setSuffix(const QString &suffix)
{
    QObject *object = thisObject().toQObject();
    if (auto *box = qobject_cast<QDoubleSpinBox *>(object))
        box->setSuffix(suffix);
    else if (auto *intBox = qobject_cast<QSpinBox *>(object))
        intBox->setSuffix(suffix);
}

// An integer box has no decimals and ignores the call.
void ScriptSpinBoxPrototype::setDecimals(int decimals)
{
    if (auto *box = native<QDoubleSpinBox>(thisObject()))
        box->setDecimals(decimals);
}

// For an integer box a step of 0.25 would round to 0 and stop the arrows, so the step is at least
// 1; 2.6 becomes 3.
void ScriptSpinBoxPrototype::setSingleStep(double step)
{
    QObject *object = thisObject().toQObject();
    if (auto *box = qobject_cast<QDoubleSpinBox *>(object))
        box->setSingleStep(step);
    else if (auto *intBox = qobject_cast<QSpinBox *>(object))
        intBox->setSingleStep(qMax(1, qRound(step)));
}

// The text is what the user sees; data travels with the item and comes back through itemData() or
// currentData().
void ScriptComboBoxPrototype::addItem(const QString &text, const QVariant &data)
{
    if (auto *box = native<QComboBox>(thisObject()))
        box->addItem(text, data);
}

void ScriptComboBoxPrototype::addItems(const QStringList &texts)
{
    if (auto *box = native<QComboBox>(thisObject()))
        box->addItems(texts);
}

// An index outside the list gives an empty string, the same as a call on something that is no
// combo box.
QString ScriptComboBoxPrototype::itemText(int index) const
{
    auto *box = native<QComboBox>(thisObject());
    return box ? box->itemText(index) : QString();
}

QVariant ScriptComboBoxPrototype::itemData(int index) const
{
    auto *box = native<QComboBox>(thisObject());
    return box ? box->itemData(index) : QVariant();
}

QVariant ScriptComboBoxPrototype::currentData() const
{
    auto *box = native<QComboBox>(thisObject());
    return box ? box->currentData() : QVariant();
}

// Returns -1 for an unknown text, so a script must test the index before using it; findData()
// follows the same rule.
int ScriptComboBoxPrototype::findText(const QString &text) const
{
    auto *box = native<QComboBox>(thisObject());
    return box ? box->findText(text) : -1;
}

int ScriptComboBoxPrototype::findData(const QVariant &data) const
{
    auto *box = native<QComboBox>(thisObject());
    return box ? box->findData(data) : -1;
}

// The meaning of the numbers depends on the layout. A grid reads row, column, row span, column
// span and alignment; a box layout reads a as the stretch factor; a form ignores them and gives
// the widget a row of its own. A first argument that is no widget adds nothing.
void ScriptLayoutPrototype::addWidget(const QScriptValue &widget, int a, int b, int c, int d, int e)
{
    QWidget *w = native<QWidget>(widget);
    QObject *object = thisObject().toQObject();
    if (!w)
        return;
    if (auto *grid = qobject_cast<QGridLayout *>(object)) {
        // Both spans must be positive: (w, 1, 0, 1, 2) fills row 1 over columns 0 and 1.
        if (c > 0 && d > 0)
            grid->addWidget(w, a, b, c, d, Qt::Alignment(e));
        else if (c >= 0 && d < 0)
            grid->addWidget(w, a, b, Qt::Alignment(c)); // (widget, row, column, alignment)
        else
            grid->addWidget(w, a, b);
    } else if (auto *box = qobject_cast<QBoxLayout *>(object)) {
        box->addWidget(w, a);
    } else if (auto *form = qobject_cast<QFormLayout *>(object)) {
        form->addRow(w);
    } else if (auto *layout = qobject_cast<QLayout *>(object)) {
        layout->addWidget(w);
    }
}

// Reads the numbers as addWidget() does, but without an alignment. A layout that is neither grid,
// box nor form is skipped, since QLayout itself has no addLayout().
void ScriptLayoutPrototype::addLayout(const QScriptValue &layout, int a, int b, int c, int d)
{
    QLayout *l = native<QLayout>(layout);
    QObject *object = thisObject().toQObject();
    if (!l)
        return;
    if (auto *grid = qobject_cast<QGridLayout *>(object)) {
        if (c > 0 && d > 0)
            grid->addLayout(l, a, b, c, d);
        else
            grid->addLayout(l, a, b);
    } else if (auto *box = qobject_cast<QBoxLayout *>(object)) {
        box->addLayout(l, a);
    } else if (auto *form = qobject_cast<QFormLayout *>(object)) {
        form->addRow(l);
    }
}

// Stretch and spacing exist only in box layouts; on a grid or form these calls have no effect.
void ScriptLayoutPrototype::addStretch(int stretch)
{
    if (auto *box = native<QBoxLayout>(thisObject()))
        box->addStretch(stretch);
}

void ScriptLayoutPrototype::addSpacing(int size)
{
    if (auto *box = native<QBoxLayout>(thisObject()))
        box->addSpacing(size);
}

// Sorts out the overloads of QFormLayout::addRow() by hand: a single argument fills the whole row,
// while two make a label and a field.
void ScriptLayoutPrototype::addRow(const QScriptValue &label, const QScriptValue &field)
{
    auto *form = native<QFormLayout>(thisObject());
    if (!form)
        return;
    QWidget *labelWidget = native<QWidget>(label);
    QWidget *fieldWidget = native<QWidget>(field);
    QLayout *fieldLayout = native<QLayout>(field);
    // With no field, the first argument must be a widget or a layout; a plain text adds no row.
    if (!field.isValid() || field.isUndefined()) {
        if (labelWidget)
            form->addRow(labelWidget);
        else if (QLayout *l = native<QLayout>(label))
            form->addRow(l);
        return;
    }
    // A field that is neither widget nor layout, null for example, adds no row.
    if (labelWidget) {
        if (fieldWidget)
            form->addRow(labelWidget, fieldWidget);
        else if (fieldLayout)
            form->addRow(labelWidget, fieldLayout);
    } else {
        // Any label that is not a widget is used as text, and Qt creates the QLabel for it.
        if (fieldWidget)
            form->addRow(label.toString(), fieldWidget);
        else if (fieldLayout)
            form->addRow(label.toString(), fieldLayout);
    }
}

// Column and row stretch apply to grids only.
void ScriptLayoutPrototype::setColumnStretch(int column, int stretch)
{
    if (auto *grid = native<QGridLayout>(thisObject()))
        grid->setColumnStretch(column, stretch);
}

void ScriptLayoutPrototype::setRowStretch(int row, int stretch)
{
    if (auto *grid = native<QGridLayout>(thisObject()))
        grid->setRowStretch(row, stretch);
}

void ScriptLayoutPrototype::setContentsMargins(int left, int top, int right, int bottom)
{
    if (auto *layout = native<QLayout>(thisObject()))
        layout->setContentsMargins(left, top, right, bottom);
}

// --- installation -------------------------------------------------------------

namespace Platform {

// Base classes come before the classes derived from them, because each registerClass() call needs
// the finished prototype of its base.
void installWidgetBindings(QScriptEngine *engine, QScriptValue target)
{
    // The prototype objects live as long as the engine.
    QScriptValue widget = registerClass<QWidget>(engine, target, "QWidget", constructWidget<QWidget>,
                                                 new ScriptWidgetPrototype(engine), QScriptValue());
    // A plain QObject is enough as prototype where the class adds no methods here; the chain to
    // the widget prototype supplies them.
    registerClass<QLabel>(engine, target, "QLabel", constructTextWidget<QLabel>, new QObject(engine), widget);
    registerClass<QLineEdit>(engine, target, "QLineEdit", constructTextWidget<QLineEdit>, new QObject(engine), widget);
    registerClass<QCheckBox>(engine, target, "QCheckBox", constructTextWidget<QCheckBox>, new QObject(engine), widget);
    registerClass<QGroupBox>(engine, target, "QGroupBox", constructGroupBox, new QObject(engine), widget);
    registerClass<QComboBox>(engine, target, "QComboBox", constructWidget<QComboBox>,
                             new ScriptComboBoxPrototype(engine), widget);
    // Holds the methods shared by both spin boxes, which are chained to it below.
    QScriptValue spin = registerClass<QAbstractSpinBox>(engine, target, "QAbstractSpinBox", nullptr,
                                                        new ScriptSpinBoxPrototype(engine), widget);
    registerClass<QDoubleSpinBox>(engine, target, "QDoubleSpinBox", constructDoubleSpinBox, new QObject(engine), spin);
    registerClass<QSpinBox>(engine, target, "QSpinBox", constructSpinBox, new QObject(engine), spin);

    // Layouts are not widgets, so their chain starts anew with no base prototype.
    QScriptValue layout = registerClass<QLayout>(engine, target, "QLayout", nullptr,
                                                 new ScriptLayoutPrototype(engine), QScriptValue());
    registerClass<QGridLayout>(engine, target, "QGridLayout", constructLayout<QGridLayout>, new QObject(engine), layout);
    registerClass<QFormLayout>(engine, target, "QFormLayout", constructLayout<QFormLayout>, new QObject(engine), layout);
    // Adds no methods; it gives the two box layouts a common link to the layout prototype.
    QScriptValue box = registerClass<QBoxLayout>(engine, target, "QBoxLayout", nullptr, new QObject(engine), layout);
    registerClass<QVBoxLayout>(engine, target, "QVBoxLayout", constructBoxLayout<QVBoxLayout>, new QObject(engine), box);
    registerClass<QHBoxLayout>(engine, target, "QHBoxLayout", constructBoxLayout<QHBoxLayout>, new QObject(engine), box);
}

} // namespace Platform

#include "scripting/scriptobject.h"

#include <QDebug>
#include <QDynamicPropertyChangeEvent>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValueIterator>

#include <cmath>

// The script side of a ScriptObject: the bound script object becomes a wrapper
// of this object, so script reads and writes of a parameter go to this
// object's dynamic property of the same name.
class ScriptObjectPrivate : public QObject
{
public:
    ScriptObject *q = nullptr;
    bool mirrorEnabled = false;
    QScriptValue jsObject;
    QSet<QString> editors;
    QStringList boundNames;

    bool event(QEvent *event) override;
};

namespace {

// Parameters are plain values: numbers, texts, booleans and value variants.
// Functions and script objects stay script-only, so that a method such as
// getGeometry is never shadowed by a mirrored copy.
bool isParameterValue(const QScriptValue &value)
{
    if (value.isFunction())
        return false;
    if (value.isObject() && !value.isVariant())
        return false;
    return value.isValid() && !value.isUndefined() && !value.isNull();
}

// Getter and setter of one mirrored parameter: reads and writes the private
// object's dynamic property of the parameter's name.
QScriptValue parameterAccessor(QScriptContext *context, QScriptEngine *engine)
{
    const QScriptValue data = context->callee().data();
    QObject *target = data.property(QStringLiteral("target")).toQObject();
    const QByteArray name = data.property(QStringLiteral("name")).toString().toLatin1();
    if (!target)
        return engine->undefinedValue();
    if (context->argumentCount() == 1) {
        if (const auto *mirror = dynamic_cast<ScriptObjectPrivate *>(target)) {
            const QString reason = mirror->q->writeRefusal(QString::fromLatin1(name));
            if (!reason.isEmpty())
                return context->throwError(reason);
        }
        target->setProperty(name.constData(), context->argument(0).toVariant());
        return engine->undefinedValue();
    }
    return engine->toScriptValue(target->property(name.constData()));
}

// A parameter of an object no longer bound: a plain value kept in the
// accessor's data, read and written there.
QScriptValue keptValueAccessor(QScriptContext *context, QScriptEngine *)
{
    QScriptValue data = context->callee().data();
    if (context->argumentCount() == 1) {
        data.setProperty(QStringLiteral("value"), context->argument(0));
        return context->engine()->undefinedValue();
    }
    return data.property(QStringLiteral("value"));
}

// Installs the accessor of a parameter so that no script can delete it or
// redefine it (which would leave the script reading a value the mirror never
// sees); an accessor installed before is replaced in place.
void installAccessor(QScriptValue object, const QString &name, const QScriptValue &accessor)
{
    QScriptEngine *engine = object.engine();
    const QScriptValue::PropertyFlags flags = object.propertyFlags(name, QScriptValue::ResolveLocal);
    if ((flags & QScriptValue::PropertyGetter) && (flags & QScriptValue::Undeletable)) {
        object.setProperty(name, accessor, QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
        return;
    }
    object.setProperty(name, QScriptValue());
    QScriptValue descriptor = engine->newObject();
    descriptor.setProperty(QStringLiteral("get"), accessor);
    descriptor.setProperty(QStringLiteral("set"), accessor);
    descriptor.setProperty(QStringLiteral("enumerable"), true);
    descriptor.setProperty(QStringLiteral("configurable"), false);
    QScriptValue define =
        engine->globalObject().property(QStringLiteral("Object")).property(QStringLiteral("defineProperty"));
    const bool pending = engine->hasUncaughtException();
    if (define.isFunction())
        define.call(QScriptValue(), QScriptValueList() << object << QScriptValue(name) << descriptor);
    if (!pending && engine->hasUncaughtException())
        engine->clearExceptions();
    if (!(object.propertyFlags(name, QScriptValue::ResolveLocal) & QScriptValue::PropertyGetter)) {
        // Object.defineProperty was replaced by a script: the accessor still
        // mirrors, though a script could then delete it.
        qWarning() << "Parameter" << name << "is installed without protection against redefinition";
        object.setProperty(name, accessor, QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
    }
}

void removeDynamicProperties(QObject *object)
{
    const QList<QByteArray> names = object->dynamicPropertyNames();
    for (const QByteArray &name : names)
        object->setProperty(name.constData(), QVariant());
}

} // namespace

ScriptObject::ScriptObject(const QString &objectName, QObject *parent)
    : QObject(parent)
{
    d = new ScriptObjectPrivate;
    d->q = this;
    d->setObjectName(objectName);
    setObjectName(objectName);
    d->mirrorEnabled = true;
    mirrorEnabled = true;
}

ScriptObject::~ScriptObject()
{
    delete d;
}

QScriptValue ScriptObject::jsObject() const
{
    return d->jsObject;
}

bool ScriptObject::isBound() const
{
    return d->jsObject.isObject();
}

void ScriptObject::setJsObject(const QScriptValue &value)
{
    const QVariantMap previous = isBound() ? properties() : QVariantMap();
    mirrorEnabled = false;
    d->mirrorEnabled = false;

    // The previously bound object keeps its values, as plain values no longer
    // mirrored (its accessors cannot be removed, only replaced).
    if (d->jsObject.isObject() && d->jsObject.engine()) {
        QScriptEngine *engine = d->jsObject.engine();
        for (const QString &name : qAsConst(d->boundNames)) {
            const QVariant current = d->property(name.toLatin1().constData());
            QScriptValue kept = engine->newFunction(keptValueAccessor);
            QScriptValue data = engine->newObject();
            data.setProperty(QStringLiteral("value"), engine->toScriptValue(current));
            kept.setData(data);
            d->jsObject.setProperty(name, kept, QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
        }
    }
    d->boundNames.clear();
    removeDynamicProperties(this);
    removeDynamicProperties(d);
    d->jsObject = QScriptValue();

    if (value.isObject() && value.engine()) {
        QScriptEngine *engine = value.engine();
        QStringList names;
        QScriptValueIterator it(value);
        while (it.hasNext()) {
            it.next();
            if (!isParameterValue(it.value()))
                continue;
            const QVariant variant = it.value().toVariant();
            if (!variant.isValid())
                continue;
            const QByteArray name = it.name().toLatin1();
            setProperty(name.constData(), variant);
            d->setProperty(name.constData(), variant);
            names << it.name();
        }
        // Each parameter becomes an accessor of the private object's dynamic
        // property, so script reads and writes go through the mirror.  (Qt
        // Script cannot turn an object made by a script into a QObject wrapper.)
        QScriptValue target = engine->newQObject(d, QScriptEngine::QtOwnership);
        QScriptValue plain = value;
        for (const QString &name : qAsConst(names)) {
            QScriptValue accessor = engine->newFunction(parameterAccessor);
            QScriptValue data = engine->newObject();
            data.setProperty(QStringLiteral("target"), target);
            data.setProperty(QStringLiteral("name"), name);
            accessor.setData(data);
            installAccessor(plain, name, accessor);
        }
        d->boundNames = names;
        d->jsObject = value;
        m_keptProperties.clear();
    } else if (!previous.isEmpty()) {
        m_keptProperties = previous;
    }

    d->mirrorEnabled = true;
    mirrorEnabled = true;
}

QVariantMap ScriptObject::properties() const
{
    QVariantMap map;
    if (!isBound() && !m_keptProperties.isEmpty())
        return m_keptProperties;
    const QList<QByteArray> names = dynamicPropertyNames();
    for (const QByteArray &name : names) {
        const QString key = QString::fromLatin1(name);
        if (d->jsObject.isValid() && d->jsObject.property(key).isValid()) {
            map.insert(key, property(name.constData()));
        } else {
            qCritical() << "Error: jsValue" << key << "is not valid";
        }
    }
    return map;
}

void ScriptObject::setProperties(const QVariantMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.value().isValid()) {
            qCritical() << "Value of property" << it.key() << "is not valid";
            continue;
        }
        // A parameter goes into the script engine: a number that is not
        // finite never does (the engine may take some of them for pointers).
        const int type = it.value().userType();
        if ((type == QMetaType::Double || type == QMetaType::Float) && !std::isfinite(it.value().toDouble())) {
            qCritical() << "Value of property" << it.key() << "is not a finite number, ignore this value";
            continue;
        }
        if (!isBound()) {
            // No script to take the value: keep it for saving and the next load.
            m_keptProperties.insert(it.key(), it.value());
            qWarning() << "jsObject is not contains var" << it.key() << ", ignore this value";
            continue;
        }
        const QScriptValue member = d->jsObject.property(it.key());
        if (!member.isValid()) {
            qWarning() << "jsObject is not contains var" << it.key() << ", ignore this value";
            continue;
        }
        if (member.isFunction()) {
            qInfo() << "jsObject var" << it.key() << "is function, ignore this value";
            continue;
        }
        setProperty(it.key().toLatin1().constData(), it.value());
    }
}

void ScriptObject::setEditors(const QSet<QString> &editors)
{
    d->editors = editors;
}

QSet<QString> ScriptObject::editors() const
{
    return d->editors;
}

bool ScriptObject::event(QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange || !mirrorEnabled)
        return QObject::event(event);
    auto *change = dynamic_cast<QDynamicPropertyChangeEvent *>(event);
    if (!change)
        return false;
    const QByteArray name = change->propertyName();
    const QString key = QString::fromLatin1(name);
    if (!d->editors.isEmpty() && !d->editors.contains(key)) {
        qWarning() << "Variable" << key << "is not for edit";
        // A refused change leaves the native side as it was, equal to the script.
        mirrorEnabled = false;
        setProperty(name.constData(), d->property(name.constData()));
        mirrorEnabled = true;
        return false;
    }
    const QVariant newValue = property(name.constData());
    if (!newValue.isValid())
        qCritical() << "Error: value of property" << key << "is not valid";
    const QVariant prevValue = d->property(name.constData());
    if (newValue == prevValue)
        return true;
    d->mirrorEnabled = false;
    d->setProperty(name.constData(), newValue);
    d->mirrorEnabled = true;
    if (!signalsBlocked()) {
        qInfo().noquote() << QStringLiteral("C++ change %1.%2: from %4 to %3")
                                 .arg(objectName(), key, newValue.toString(), prevValue.toString());
        Q_EMIT variableChanged(key, newValue, prevValue);
    }
    return true;
}

bool ScriptObjectPrivate::event(QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange || !mirrorEnabled || !q)
        return QObject::event(event);
    auto *change = dynamic_cast<QDynamicPropertyChangeEvent *>(event);
    if (!change)
        return false;
    const QByteArray name = change->propertyName();
    const QString key = QString::fromLatin1(name);
    if (!editors.isEmpty() && !editors.contains(key)) {
        qWarning() << "Variable" << key << "is not for edit";
        return false;
    }
    const QVariant newValue = property(name.constData());
    const QVariant prevValue = q->property(name.constData());
    qDebug() << "so=" << q << "private=" << this;
    if (newValue != prevValue) {
        q->mirrorEnabled = false;
        q->setProperty(name.constData(), newValue);
        q->mirrorEnabled = true;
        if (!q->signalsBlocked()) {
            qInfo().noquote() << QStringLiteral("Script change %1.%2: from %4 to %3")
                                     .arg(objectName(), key, newValue.toString(), prevValue.toString());
            Q_EMIT q->scriptVariableChanged(key, newValue, prevValue);
        }
    }
    return true;
}

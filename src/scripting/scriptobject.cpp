#include "scripting/scriptobject.h"

#include <QDebug>
#include <QScriptValueIterator>

ScriptObject::ScriptObject(const QString &objectName, QObject *parent)
    : QObject(parent)
{
    setObjectName(objectName);
}

QVariantMap ScriptObject::properties() const
{
    QVariantMap map;
    for (const QByteArray &name : dynamicPropertyNames())
        map.insert(QString::fromLatin1(name), property(name.constData()));
    return map;
}

void ScriptObject::setProperties(const QVariantMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it.value().isValid()) {
            qCritical() << "Value of property" << it.key() << "is not valid";
            continue;
        }
        const QScriptValue member = m_jsObject.isObject() ? m_jsObject.property(it.key()) : QScriptValue();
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

void ScriptObject::setJsObject(const QScriptValue &value)
{
    for (const QByteArray &name : dynamicPropertyNames())
        setProperty(name.constData(), QVariant());
    m_jsObject = value;
    if (!value.isObject())
        return;
    QScriptValueIterator it(value);
    while (it.hasNext()) {
        it.next();
        if (it.value().isFunction())
            continue;
        setProperty(it.name().toLatin1().constData(), it.value().toVariant());
    }
}

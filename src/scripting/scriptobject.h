#pragma once

#include <QObject>
#include <QScriptValue>
#include <QVariantMap>

// Mirrors the parameters of a loaded geometry script as dynamic properties.
class ScriptObject : public QObject
{
    Q_OBJECT
public:
    ScriptObject(const QString &objectName, QObject *parent = nullptr);

    QVariantMap properties() const;
    void setProperties(const QVariantMap &map);

    void setJsObject(const QScriptValue &value);
    QScriptValue jsObject() const { return m_jsObject; }

Q_SIGNALS:
    void variableChanged(const QString &name, const QVariant &newValue, const QVariant &prevValue);
    void scriptVariableChanged(const QString &name, const QVariant &newValue, const QVariant &prevValue);

private:
    QScriptValue m_jsObject;
};

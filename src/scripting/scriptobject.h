#pragma once

#include <QObject>
#include <QScriptValue>
#include <QSet>
#include <QVariantMap>

#include <functional>

class ScriptObjectPrivate;

// Mirrors the parameters of a loaded geometry script (the own variables of its
// "rotor" or "stator" object) as dynamic Qt properties, in both directions: a
// native setProperty reaches the script, a script assignment reaches this
// object, and each change is signalled once, by the signal of the side it came
// from.
class ScriptObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap properties READ properties WRITE setProperties)
public:
    ScriptObject(const QString &objectName, QObject *parent = nullptr);
    ~ScriptObject() override;

    // The parameter map.  While no script is bound it is the map of the last
    // bound script (kept so that a project whose script failed to load saves
    // its values unchanged).
    QVariantMap properties() const;
    void setProperties(const QVariantMap &map);

    // Binds a script object (its non-function variables become the
    // parameters), or unbinds with an invalid value.
    void setJsObject(const QScriptValue &value);
    QScriptValue jsObject() const;
    bool isBound() const;

    // The reason a script may not change a parameter now (empty when it may):
    // such a script assignment throws that reason as a script error.
    using WriteLock = std::function<QString(const QString &name)>;
    void setWriteLock(WriteLock lock) { m_writeLock = std::move(lock); }
    QString writeRefusal(const QString &name) const { return m_writeLock ? m_writeLock(name) : QString(); }

    // Names of the parameters that have an editor; empty allows every change.
    void setEditors(const QSet<QString> &editors);
    QSet<QString> editors() const;

Q_SIGNALS:
    void scriptVariableChanged(const QString &name, const QVariant &newValue, const QVariant &prevValue);
    void variableChanged(const QString &name, const QVariant &newValue, const QVariant &prevValue);

protected:
    bool event(QEvent *event) override;

private:
    friend class ScriptObjectPrivate;
    bool mirrorEnabled = false;
    ScriptObjectPrivate *d = nullptr;
    QVariantMap m_keptProperties;
    WriteLock m_writeLock;
};

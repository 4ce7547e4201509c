#include "core/commandsetpropertyobject.h"

#include "core/undohistory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

namespace {

// The text of a value in the undo log: maps in their own form, everything else
// through QVariant's string conversion (the system's value types register one).
QString valueText(const QVariant &value, const QVariant &other)
{
    if (value.userType() == QMetaType::QVariantMap && other.userType() == QMetaType::QVariantMap)
        return undoValueText(value.toMap());
    return value.toString();
}

} // namespace

CommandSetPropertyObject::CommandSetPropertyObject(QObject *object, const QByteArray &name,
                                                   const QVariant &newValue, const QVariant &previousValue,
                                                   QUndoCommand *parent)
    : UndoCommand(parent)
    , m_object(object)
    , m_objectName(object ? object->objectName() : QString())
    , m_name(name)
    , m_newValue(newValue)
    , m_previousValue(previousValue)
{
}

CommandSetPropertyObject::CommandSetPropertyObject(QObject *object, const QByteArray &name,
                                                   const QVariant &newValue, QUndoCommand *parent)
    : CommandSetPropertyObject(object, name, newValue, QVariant(), parent)
{
}

CommandSetPropertyObject::~CommandSetPropertyObject() = default;

QString CommandSetPropertyObject::objectName() const
{
    return m_object ? m_object->objectName() : m_objectName;
}

bool CommandSetPropertyObject::hasProperty(const QObject *object, const QByteArray &name)
{
    if (!object || name.isEmpty())
        return false;
    return object->metaObject()->indexOfProperty(name.constData()) >= 0
        || object->dynamicPropertyNames().contains(name);
}

void CommandSetPropertyObject::keepStoredValueTexts(const QString &newValueText, const QString &previousValueText)
{
    m_storedNewValueText = newValueText;
    m_storedPreviousValueText = previousValueText;
}

bool CommandSetPropertyObject::isApplicable() const
{
    return hasProperty(m_object, m_name);
}

void CommandSetPropertyObject::writeValue(const QVariant &value, const char *step) const
{
    // Writing a property the object does not have would create a dynamic
    // property (a stray script parameter), so such a step changes nothing.
    if (!isApplicable()) {
        qCritical().noquote() << QStringLiteral("UndoStack: cannot %1 %2.%3, the object or its property is gone")
                                     .arg(QLatin1String(step), objectName(), QString::fromLatin1(m_name));
        return;
    }
    const WritingGuard writing;
    m_object->setProperty(m_name.constData(), value);
}

void CommandSetPropertyObject::redo()
{
    if (!m_previousValue.isValid() && m_object)
        m_previousValue = m_object->property(m_name.constData());

    const QString name = objectName();
    const QString property = QString::fromLatin1(m_name);
    setText(QCoreApplication::translate("CommandSetPropertyObject", "Set %1.%2 to '%3'")
                .arg(name, property, m_newValue.toString()));
    if (UndoCommand::isReplaySilenced()) {
        QUndoCommand::redo();
        return;
    }

    qInfo() << QStringLiteral(">>>   Redo %1.%2 from '%3' to '%4'")
                   .arg(name, property, valueText(m_previousValue, m_newValue), valueText(m_newValue, m_previousValue));
    writeValue(m_newValue, "redo");
    QUndoCommand::redo(); // children, if a history gave it any
}

void CommandSetPropertyObject::undo()
{
    if (UndoCommand::isReplaySilenced()) {
        QUndoCommand::undo();
        return;
    }
    QUndoCommand::undo(); // children first: undo runs in reverse order
    qInfo() << QStringLiteral(">>>   Undo %1.%2 from '%3' to '%4'")
                   .arg(objectName(), QString::fromLatin1(m_name), valueText(m_newValue, m_previousValue),
                        valueText(m_previousValue, m_newValue));
    writeValue(m_previousValue, "undo");
}

QJsonObject CommandSetPropertyObject::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("CommandSetPropertyObject"));
    json.insert(QStringLiteral("object"), objectName());
    json.insert(QStringLiteral("nameProp"), QString::fromLatin1(m_name));
    json.insert(QStringLiteral("prevValue"), m_storedPreviousValueText.isEmpty() ? encodeUndoValue(m_previousValue)
                                                                                : m_storedPreviousValueText);
    json.insert(QStringLiteral("newValue"),
                m_storedNewValueText.isEmpty() ? encodeUndoValue(m_newValue) : m_storedNewValueText);
    return json;
}

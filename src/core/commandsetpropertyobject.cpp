#include "core/commandsetpropertyobject.h"

#include "core/undohistory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

namespace {

bool areMaps(const QVariant &value, const QVariant &other)
{
    return value.userType() == QMetaType::QVariantMap && other.userType() == QMetaType::QVariantMap;
}

// The text of a value in the undo log: maps in their own form, everything else
// through QVariant's string conversion (the system's value types register one).
QString valueText(const QVariant &value, const QVariant &other)
{
    if (areMaps(value, other))
        return undoValueText(value.toMap());
    return value.toString();
}

const QString &keptString(const QVariant &value, std::optional<QString> &kept)
{
    if (!kept)
        kept = value.toString();
    return *kept;
}

} // namespace

bool sameUndoValue(const QVariant &a, const QVariant &b)
{
    const int ta = a.userType();
    const int tb = b.userType();
    if ((ta == QMetaType::Double || ta == QMetaType::Float) && (tb == QMetaType::Double || tb == QMetaType::Float)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y || qFuzzyCompare(x, y);
    }
    return a == b;
}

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

void CommandSetPropertyObject::updateText()
{
    setText(QCoreApplication::translate("CommandSetPropertyObject", "Set %1.%2 to '%3'")
                .arg(objectName(), QString::fromLatin1(m_name), keptString(m_newValue, m_newValueString)));
}

QString CommandSetPropertyObject::newValueText() const
{
    if (areMaps(m_newValue, m_previousValue))
        return undoValueText(m_newValue.toMap());
    return keptString(m_newValue, m_newValueString);
}

QString CommandSetPropertyObject::previousValueText() const
{
    if (areMaps(m_previousValue, m_newValue))
        return undoValueText(m_previousValue.toMap());
    return keptString(m_previousValue, m_previousValueString);
}

void CommandSetPropertyObject::logStep(const char *step, const QString &from, const QString &to) const
{
    qInfo() << QStringLiteral(">>>   %1 %2.%3 from '%4' to '%5'")
                   .arg(QLatin1String(step), objectName(), QString::fromLatin1(m_name), from, to);
}

void CommandSetPropertyObject::redo()
{
    const bool firstRun = !m_ran;
    m_ran = true;
    bool previousRead = false;
    if (!m_previousValue.isValid() && m_object) {
        m_previousValue = m_object->property(m_name.constData());
        m_previousValueString.reset();
        previousRead = true;
    }
    updateText();
    if (UndoCommand::isReplaySilenced()) {
        QUndoCommand::redo();
        return;
    }
    if (m_restorePoint)
        return;
    if (firstRun && previousRead && sameUndoValue(m_previousValue, m_newValue)) {
        // Nothing to write now: what the rest of the command changes is
        // recorded when it settles.
        m_pending = true;
        if (!hasParent()) {
            markSettled();
            settle();
            if (m_restorePoint)
                setObsolete(true);
        }
        return;
    }
    logStep("Redo", previousValueText(), newValueText());
    // A recording step's value is written by the steps after it.
    if (!m_keeper)
        writeValue(m_newValue, "redo");
    QUndoCommand::redo(); // children, if a history gave it any
}

bool CommandSetPropertyObject::changesValue() const
{
    return !m_restorePoint;
}

void CommandSetPropertyObject::settle()
{
    UndoCommand::settle();
    if (!m_pending)
        return;
    m_pending = false;
    const QVariant now = m_object ? m_object->property(m_name.constData()) : QVariant();
    if (!now.isValid() || sameUndoValue(now, m_previousValue)) {
        // Nothing changed: only undo may need the value back, should undoing
        // the other steps leave a different one (a script loaded again starts
        // from its defaults).
        m_restorePoint = true;
        return;
    }
    m_newValue = now;
    m_newValueString.reset();
    m_keeper = true;
    updateText();
    logStep("Redo", previousValueText(), newValueText());
}

void CommandSetPropertyObject::undo()
{
    if (UndoCommand::isReplaySilenced()) {
        QUndoCommand::undo();
        return;
    }
    if (m_restorePoint) {
        const QVariant now = m_object ? m_object->property(m_name.constData()) : QVariant();
        if (now.isValid() && !sameUndoValue(now, m_previousValue)) {
            logStep("Undo", valueText(now, m_previousValue), valueText(m_previousValue, now));
            writeValue(m_previousValue, "undo");
        }
        return;
    }
    QUndoCommand::undo(); // children first: undo runs in reverse order
    logStep("Undo", newValueText(), previousValueText());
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
    const QString part = role();
    if (!part.isEmpty())
        json.insert(QStringLiteral("role"), part);
    return json;
}

QString CommandSetPropertyObject::role() const
{
    if (m_restorePoint)
        return QStringLiteral("restore");
    if (m_keeper)
        return QStringLiteral("recorded");
    return QString();
}

void CommandSetPropertyObject::setRole(const QString &role)
{
    m_keeper = role == QLatin1String("recorded");
    m_restorePoint = role == QLatin1String("restore");
    // The step has run before: it records nothing anew.
    m_ran = true;
    m_pending = false;
}

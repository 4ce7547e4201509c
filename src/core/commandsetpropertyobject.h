#pragma once

#include "core/undocommand.h"

#include <QByteArray>
#include <QPointer>
#include <QVariant>

#include <optional>

// Sets one Qt property of a named model object ("motor", "materials",
// "winding", "stator", "rotor"): redo writes the new value, undo the previous
// one, both through QObject::setProperty so that the model's setters do the work.
//
// A step built without a previous value whose new value is the object's value
// at its first redo records what the rest of its command changes: once the
// whole command has run, its new value becomes the object's value then, and
// undo writes the earlier value back (a script change keeps the parameters it
// replaces this way).  When the value did not change at all, the step is only
// a restore point: it is not logged, redo writes nothing, and undo writes the
// earlier value back only where undoing the other steps left another one.
// Equality of two values of a step: doubles compare fuzzily.
bool sameUndoValue(const QVariant &a, const QVariant &b);

class CommandSetPropertyObject : public UndoCommand
{
public:
    CommandSetPropertyObject(QObject *object, const QByteArray &name, const QVariant &newValue,
                             const QVariant &previousValue, QUndoCommand *parent = nullptr);
    // The previous value is taken from the object at the first redo.
    CommandSetPropertyObject(QObject *object, const QByteArray &name, const QVariant &newValue,
                             QUndoCommand *parent = nullptr);
    ~CommandSetPropertyObject() override;

    void undo() override;
    void redo() override;
    QJsonObject toJson() const override;
    bool changesValue() const override;
    void settle() override;

    QObject *object() const { return m_object; }
    QByteArray propertyName() const { return m_name; }
    QVariant newValue() const { return m_newValue; }
    QVariant previousValue() const { return m_previousValue; }

    // True when the object still exists and has the property (declared, or
    // dynamic as the parameters of a script object are).
    bool isApplicable() const;
    static bool hasProperty(const QObject *object, const QByteArray &name);

    // The encoded texts the values were read from (a history loaded from a
    // file): toJson writes them back unchanged.
    void keepStoredValueTexts(const QString &newValueText, const QString &previousValueText);

    // The part a step plays in its command, kept with the history so that a
    // history read from a file replays as it did while it was made: a plain
    // step (empty), a step that records what the steps after it changed
    // ("recorded"), or a restore point ("restore").  Unknown roles are plain.
    QString role() const;
    void setRole(const QString &role);

private:
    QString objectName() const;
    void updateText();
    // The log text of the new or the previous value (see valueText).
    QString newValueText() const;
    QString previousValueText() const;
    void logStep(const char *step, const QString &from, const QString &to) const;
    void writeValue(const QVariant &value, const char *step) const;

    QPointer<QObject> m_object;
    QString m_objectName;
    QByteArray m_name;
    QVariant m_newValue;
    QVariant m_previousValue;
    bool m_ran = false;
    bool m_pending = false;
    bool m_keeper = false;
    bool m_restorePoint = false;
    QString m_storedNewValueText;
    QString m_storedPreviousValueText;
    // QVariant::toString of the two values, made when first needed and kept
    // while the value stays: a list of many shapes takes longer to write out
    // than the step takes to run, and every redo and undo shows it.
    mutable std::optional<QString> m_newValueString;
    mutable std::optional<QString> m_previousValueString;
};

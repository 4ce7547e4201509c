// The document's side of the undo history: pushing property changes, and the
// undo and redo steps with the geometry refresh that follows them.
#include "core/document.h"

#include "core/commandsetpropertyobject.h"
#include "core/undostack.h"
#include "materials/materials.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "winding/winding.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

bool Document::pushPropertyStep(QObject *target, const QString &name, const QVariant &value)
{
    if (!m_undoStack || !target)
        return false;
    const QByteArray property = name.toLatin1();
    if (!CommandSetPropertyObject::hasProperty(target, property)) {
        qCritical().noquote() << QStringLiteral("UndoStack: object %1 has no property %2, nothing pushed")
                                     .arg(target->objectName(), name);
        return false;
    }
    const QVariant current = target->property(property.constData());
    if (current == value)
        return false;
    const QString what = QStringLiteral("%1.%2").arg(target->objectName(), name);
    if (changeRefused(what))
        return false;
    m_undoStack->push(new CommandSetPropertyObject(target, property, value, current));
    return true;
}

namespace {

// The first property step in a command tree whose object lacks the property.
const CommandSetPropertyObject *inapplicableStep(const QUndoCommand *command)
{
    if (const auto *step = dynamic_cast<const CommandSetPropertyObject *>(command)) {
        if (!step->isApplicable())
            return step;
    }
    for (int i = 0; i < command->childCount(); ++i) {
        if (const CommandSetPropertyObject *step = inapplicableStep(command->child(i)))
            return step;
    }
    return nullptr;
}

} // namespace

// Marks a change of the model for as long as it lives.
class Document::ChangeScope
{
public:
    explicit ChangeScope(Document *document)
        : m_document(document)
    {
        ++m_document->m_changeDepth;
    }
    ~ChangeScope() { m_document->endChange(); }
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

private:
    Document *m_document;
};

void Document::endChange()
{
    if (--m_changeDepth > 0 || m_afterChange.isEmpty() || m_afterChangePosted)
        return;
    // The waiting actions run from the event loop, never from inside the
    // setter or signal that ended the change.
    m_afterChangePosted = true;
    QTimer::singleShot(0, this, &Document::runWaitingActions);
}

void Document::runWaitingActions()
{
    m_afterChangePosted = false;
    while (!m_afterChange.isEmpty() && !isChangeInProgress()) {
        const auto entry = m_afterChange.takeFirst();
        if (entry.first)
            entry.second();
    }
}

void Document::runAfterChange(QObject *context, std::function<void()> action)
{
    if (!isChangeInProgress()) {
        action();
        return;
    }
    m_afterChange.append(qMakePair(QPointer<QObject>(context), std::move(action)));
}

// A command pushed while another one writes its value would nest inside that
// step: a widget that echoes the change it is shown must not record it again,
// and an edit that arrives while a step's setters let the event loop turn is
// not applied.  Either way the user sees it: the console says so, and the
// editors show the model's values again.
bool Document::refusedWhileWriting(const QString &what)
{
    if (!UndoCommand::isWritingValue())
        return false;
    qWarning().noquote() << QStringLiteral("UndoStack: %1 pushed while a command runs, refused").arg(what);
    Q_EMIT m_scriptEngineManager->console()->warn(
        tr("%1 is not changed: another change was still being applied. Please enter it again.").arg(what));
    Q_EMIT editRefused();
    return true;
}

QString Document::changeRefusal(const QString &what) const
{
    const QString reason = editLockReason();
    return reason.isEmpty() ? QString() : tr("%1 is not changed: %2.").arg(what, reason);
}

QString Document::stepRefusal(const QString &step) const
{
    const QString reason = editLockReason();
    return reason.isEmpty() ? QString() : tr("%1 is not done: %2.").arg(step, reason);
}

// Every change of the model passes here: a locked document takes no step
// into its history and steps through none, whoever asks.  The refusal is said
// once on the console and in the log, and whatever shows the model's values
// shows them again.
bool Document::refusedByLock(const QString &refusal)
{
    if (refusal.isEmpty())
        return false;
    qWarning().noquote() << refusal;
    Q_EMIT m_scriptEngineManager->console()->error(refusal);
    Q_EMIT editRefused();
    return true;
}

bool Document::changeRefused(const QString &what)
{
    return refusedByLock(changeRefusal(what)) || refusedWhileWriting(what);
}

bool Document::pushSetProperty(const QString &name, const QVariant &value)
{
    const ChangeScope change(this);
    return pushPropertyStep(this, name, value);
}

bool Document::pushSetWindingProperty(const QString &name, const QVariant &value)
{
    const ChangeScope change(this);
    if (name == QLatin1String("numberLayers")) {
        // A single layer turns a manual coil span automatic: the step records
        // the span and its switch before the layer count, so that undo brings
        // the layers back first and then the span the user had chosen.
        const QVariant current = m_winding->property("numberLayers");
        if (current == value || !current.canConvert<int>())
            return false;
        const QString what = QStringLiteral("winding.numberLayers");
        if (changeRefused(what))
            return false;
        auto *command = new UndoCommand(QCoreApplication::translate("CommandSetPropertyObject", "Set %1.%2 to '%3'")
                                            .arg(m_winding->objectName(), name, value.toString()));
        new CommandSetPropertyObject(m_winding, "coilSpan", m_winding->coilSpan(), command);
        new CommandSetPropertyObject(m_winding, "autoCalcCoilSpan", m_winding->autoCalcCoilSpan(), command);
        new CommandSetPropertyObject(m_winding, "numberLayers", value, command);
        m_undoStack->push(command);
        return true;
    }
    return pushPropertyStep(m_winding, name, value);
}

bool Document::pushSetMaterialsProperty(const QString &name, const QVariant &value)
{
    const ChangeScope change(this);
    return pushPropertyStep(m_materials, name, value);
}

bool Document::pushUndoCommand(QUndoCommand *command)
{
    if (!command)
        return false;
    if (refusedByLock(stepRefusal(QStringLiteral("\"%1\"").arg(command->text())))
        || refusedWhileWriting(command->text())) {
        delete command;
        return false;
    }
    if (const CommandSetPropertyObject *step = inapplicableStep(command)) {
        qCritical().noquote() << QStringLiteral("UndoStack: object %1 has no property %2, command \"%3\" refused")
                                     .arg(step->object() ? step->object()->objectName() : QString(),
                                          QString::fromLatin1(step->propertyName()), command->text());
        delete command;
        return false;
    }
    const ChangeScope change(this);
    m_undoStack->push(command);
    return true;
}

void Document::undo()
{
    if (isChangeInProgress()) {
        runAfterChange(this, [this] { undo(); });
        return;
    }
    if (refusedByLock(stepRefusal(tr("Undo"))))
        return;
    {
        const ChangeScope change(this);
        m_undoInProgress = true;
        m_undoStack->undo();
        m_undoInProgress = false;
    }
    regenerateAfterHistoryStep();
    settleSavedState();
}

void Document::redo()
{
    if (isChangeInProgress()) {
        runAfterChange(this, [this] { redo(); });
        return;
    }
    if (refusedByLock(stepRefusal(tr("Redo"))))
        return;
    {
        const ChangeScope change(this);
        m_undoInProgress = true;
        m_undoStack->redo();
        m_undoInProgress = false;
    }
    regenerateAfterHistoryStep();
    settleSavedState();
}

void Document::settleSavedState()
{
    // Back at the step the file was saved with, and nothing else changed
    // since: the document holds what its file holds.
    if (m_modified && m_undoStack->isClean() && !m_changedOutsideHistory)
        setModified(false);
}

void Document::regenerateAfterHistoryStep()
{
    if (!m_geometryModified && !m_needsRegeneration)
        return;
    if (m_mode != Mode::GeometryMotor && m_mode != Mode::Winding && m_mode != Mode::Mesh)
        return;
    setGeometryModified(false);
    generateMotorGeometry();
}

// The document's geometry scripts: loading and running the rotor and stator
// scripts, and reloading a script file that was edited on disk.
#include "core/document.h"

#include "platform/documentfolders.h"
#include "core/commandsetpropertyobject.h"
#include "core/geometrysource.h"
#include "core/undostack.h"
#include "scripting/builtinsnapshot.h"
#include "scripting/guardedobjectclass.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "scripting/scriptresults.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QScriptEngine>
#include <QScriptValueIterator>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Removes a global by assigning an invalid value, keeping existing flags.
void deleteGlobal(QScriptEngine *engine, const char *name)
{
    // QtScript takes an invalid value in setProperty as a request to delete the property, so a
    // later lookup of the name finds nothing.
    engine->globalObject().setProperty(QLatin1String(name), QScriptValue(), QScriptValue::KeepExistingFlags);
}

} // namespace

// --- the console -----------------------------------------------------------------

void Document::evaluateCommand(const QString &text)
{
    // Only the statement itself is held to the lock: a run that a timer starts
    // while the statement lets the event loop turn is one level deeper.
    const int outer = m_commandDepth;
    // With the engine idle the run depth is 0, so the statement gets depth 1. A timer's script
    // started meanwhile runs at depth 2, does not match, and is neither refused nor recorded by
    // admitScriptWrite.
    m_commandDepth = m_scriptEngineManager->runDepth() + 1;
    ++m_changeDepth;
    // The geometry scripts run in this engine too: they find the language's
    // own objects as they were, whatever the statement did to them.
    BuiltinSnapshot builtins(m_scriptEngineManager->engine());
    // Taken before the run because the statement's writes may set the flag; pushStatementStep puts
    // it back once those writes are in the history.
    const bool changedOutsideBefore = m_changedOutsideHistory;
    m_scriptEngineManager->evaluate(text, QString(), 1);
    // A nested statement hands the depth back to the one around it, whose later writes are then
    // matched again.
    m_commandDepth = outer;
    const QStringList restored = builtins.restore();
    if (!restored.isEmpty()) {
        Q_EMIT m_scriptEngineManager->console()->error(
            tr("%1 is not changed: the geometry scripts use the language's own objects.")
                .arg(restored.join(QStringLiteral(", "))));
    }
    restoreScriptGlobals();
    // Only the outermost statement makes a step. A nested one leaves its recorded writes in
    // m_statementWrites, and they join the step of the outer statement.
    if (outer == 0)
        pushStatementStep(text, changedOutsideBefore);
    // Pairs with the increment above and comes after the push, so the writes and their undo step
    // belong to one change.
    endChange();
}

// Decides whether a script may write a member and returns the reason if not; an empty string lets
// the write go ahead. It has to be asked before the value changes, because it also records the
// present value for the undo step that pushStatementStep builds.
QString Document::admitScriptWrite(const QObject *object, const QString &member)
{
    const QString refusal = scriptEditRefusal(object->objectName(), member);
    if (!refusal.isEmpty() || m_commandDepth == 0 || m_scriptEngineManager->runDepth() != m_commandDepth)
        return refusal;
    const QByteArray name = member.toLatin1();
    // A name that is no property of the object has no earlier value to record, so undo has nothing
    // to put back.
    if (!CommandSetPropertyObject::hasProperty(object, name))
        return refusal;
    // The model's own objects, written through their script faces.
    auto *target = const_cast<QObject *>(object);
    // Only the first write of a member is recorded. If a statement takes a value from 4 to 6 and
    // then to 8, the entry holds 4 and undo returns there in one step.
    auto note = [this, target](const QByteArray &property) {
        for (const StatementWrite &write : qAsConst(m_statementWrites)) {
            if (write.object == target && write.name == property)
                return;
        }
        m_statementWrites.append({target, property, target->property(property.constData())});
    };
    // A single layer turns a manual coil span automatic: undo brings the
    // layers back first, then the span (as the editors' step does).
    if (target == m_winding && name == "numberLayers") {
        // The order of the notes matters: they become child commands in this order, and
        // QUndoCommand undoes its children last to first, so numberLayers goes back before the two
        // span members. Those that did not change are dropped in pushStatementStep.
        note(QByteArrayLiteral("coilSpan"));
        note(QByteArrayLiteral("autoCalcCoilSpan"));
    }
    note(name);
    return refusal;
}

// Turns the writes recorded during a statement into a single undo step, comparing each recorded
// value with what the object holds now.
void Document::pushStatementStep(const QString &text, bool changedOutsideBefore)
{
    // The list is emptied before anything else, so an early return leaves no entries behind for
    // the next statement.
    const QList<StatementWrite> writes = std::exchange(m_statementWrites, {});
    QList<StatementWrite> changed;
    for (const StatementWrite &write : writes) {
        // A value that ended where it began, such as 4 to 6 and back to 4, makes no step. An entry
        // whose object is null is passed over.
        if (write.object && !sameUndoValue(write.object->property(write.name.constData()), write.before))
            changed.append(write);
    }
    // Without a step in the history the flag for outside changes stays as the run left it.
    if (changed.isEmpty())
        return;
    // One member changed reads as an editor's step; more are the statement's.
    QUndoCommand *command = changed.size() == 1 ? nullptr : new UndoCommand(tr("Console: %1").arg(text.simplified()));
    // With two or more changes the steps are children of the command made above, which owns them.
    // With one change the parent is null, and the step itself becomes the command to push.
    for (const StatementWrite &write : qAsConst(changed)) {
        auto *step = new CommandSetPropertyObject(write.object, write.name, write.object->property(write.name.constData()),
                                                  write.before, command);
        if (!command)
            command = step;
    }
    // The statement changed the model as an edit does: one step in the
    // history, which drops the steps that stood undone.  Its values are
    // written already; the step's first run writes them again, unchanged.
    // What it changed is in the history now, not beside it.
    m_undoStack->push(command);
    // Set after the push, so the step's first run cannot leave its own mark on the flag. If the
    // model had outside changes before the statement, the flag stays true.
    m_changedOutsideHistory = changedOutsideBefore;
}

// Puts back the globals that a statement overwrote or deleted, and reports each one on the
// console.
void Document::restoreScriptGlobals()
{
    // Scripts read the model through the global "motor", and the geometry is
    // asked of the global "stator" and "rotor": another value there would
    // leave the scripts reading values the model does not hold.
    QList<QPair<QString, QScriptValue>> bound;
    if (auto *face = m_scriptEngineManager->findChild<GuardedObjectClass *>(QString(), Qt::FindDirectChildrenOnly))
        bound.append(qMakePair(objectName(), face->instance()));
    for (ScriptObject *side : {m_statorScriptObject, m_rotorScriptObject}) {
        // A side without a loaded script has no object to put back, so its name is left alone.
        if (side->isBound())
            bound.append(qMakePair(side->objectName(), side->jsObject()));
    }
    QScriptValue global = m_scriptEngineManager->engine()->globalObject();
    for (const auto &entry : qAsConst(bound)) {
        // For objects this compares identity: a copy with equal members still counts as another
        // value and is replaced.
        if (global.property(entry.first).strictlyEquals(entry.second))
            continue;
        global.setProperty(entry.first, entry.second, global.propertyFlags(entry.first));
        Q_EMIT m_scriptEngineManager->console()->error(
            tr("%1 is not replaced: it stands for the model.").arg(entry.first));
    }
}

// Gives the reason why a console statement may not change a member, or an empty string. The lock
// binds only code running at the statement's own depth; the geometry scripts and timer runs at
// other depths pass.
QString Document::scriptEditRefusal(const QString &object, const QString &member) const
{
    if (m_commandDepth == 0 || m_scriptEngineManager->runDepth() != m_commandDepth)
        return QString();
    return changeRefusal(QStringLiteral("%1.%2").arg(object, member));
}

// --- loading -------------------------------------------------------------------

QString Document::sideScriptFile(const QString &folder, const QString &name)
{
    // An empty result with an empty name means that the side names no script, which is no error. A
    // name that yields no path is reported, and the caller gets the empty path.
    const QString path = findScriptFile(folder, name);
    if (path.isEmpty() && !name.isEmpty()) {
        const QString text = tr("The script %1 is not run: a project names only scripts of the scripts folder %2.")
                                 .arg(name, QDir::toNativeSeparators(folder));
        Q_EMIT m_scriptEngineManager->console()->error(text);
        qCritical().noquote() << text;
    }
    return path;
}

// Runs one script file in the shared engine. False means that it was missing, unreadable,
// syntactically wrong, threw an exception or was stopped; nothing of the file has run in the first
// three cases.
bool Document::evaluateScriptFile(const QString &path)
{
    ScriptConsole *console = m_scriptEngineManager->console();
    if (!QFileInfo::exists(path)) {
        const QString text = tr("File %1 does not exist").arg(path);
        Q_EMIT console->error(text);
        qCritical().noquote() << text;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = tr("Can't open this file %1 for reading.").arg(path);
        Q_EMIT console->error(text);
        qCritical().noquote() << text;
        return false;
    }
    const QString program = QString::fromUtf8(file.readAll());
    file.close();
    const QScriptSyntaxCheckResult check = QScriptEngine::checkSyntax(program);
    // A program that breaks off in the middle, for example with an unclosed brace, is reported as
    // Intermediate rather than Error, and is refused here as well.
    if (check.state() != QScriptSyntaxCheckResult::Valid) {
        const QString text = tr("The script has syntax error: \"%1\" on line %2, column %3.")
                                 .arg(check.errorMessage())
                                 .arg(check.errorLineNumber())
                                 .arg(check.errorColumnNumber());
        qCritical().noquote() << text;
        Q_EMIT console->error(text);
        return false;
    }
    QScriptEngine *engine = m_scriptEngineManager->engine();
    QScriptValue global = engine->globalObject();
    // Both globals are set before the run so that the script can read them while it loads. For
    // /scripts/rotor/a.js the base path is /scripts/rotor.
    global.setProperty(QStringLiteral("scriptFile"), path, QScriptValue::KeepExistingFlags);
    global.setProperty(QStringLiteral("includeBasePath"), QFileInfo(path).absolutePath(),
                       QScriptValue::KeepExistingFlags);
    m_scriptEngineManager->evaluate(program, path, 1);
    // Read before the exceptions are cleared, since clearing them also erases the answer. Without
    // the clearing, a later check would take this failure for its own.
    const bool failed = engine->hasUncaughtException() || m_scriptEngineManager->lastRunAborted();
    engine->clearExceptions();
    return !failed;
}

// Loads one side's script and binds its instance to the script object. The old binding and globals
// go first, so a script that fails to load cannot leave the previous script's instance bound, and
// a name that the new script omits is not found by accident.
bool Document::loadScriptSide(ScriptObject *object, const QString &path, const char *className,
                              const char *instanceName, const char *uiClassName, const char *uiName,
                              const char *uiFactory)
{
    QScriptEngine *engine = m_scriptEngineManager->engine();
    object->setJsObject(QScriptValue());
    deleteGlobal(engine, className);
    deleteGlobal(engine, instanceName);
    deleteGlobal(engine, uiClassName);
    deleteGlobal(engine, uiName);
    deleteGlobal(engine, uiFactory);
    if (!evaluateScriptFile(path))
        return false;
    const QScriptValue global = engine->globalObject();
    // The class and its instance are required. The three interface names are deleted above but not
    // checked, so a script may do without them. A constructor function counts as an object here.
    for (const char *name : {className, instanceName}) {
        if (!global.property(QLatin1String(name)).isObject()) {
            const QString text = tr("Script error: object '%1' not found.").arg(QLatin1String(name));
            qCritical().noquote() << text;
            Q_EMIT m_scriptEngineManager->console()->error(text);
            return false;
        }
    }
    // Bound last, when both required names have been found; every earlier return leaves the side
    // unbound.
    object->setJsObject(global.property(QLatin1String(instanceName)));
    return true;
}

// Script names are case sensitive: "Rotor" is the class, "rotor" the instance that gets bound and
// is later asked for geometry and materials.
bool Document::loadRotorScript(const QString &path)
{
    return loadScriptSide(m_rotorScriptObject, path, "Rotor", "rotor", "RotorUI", "rotorUI", "createRotorUI");
}

bool Document::loadStatorScript(const QString &path)
{
    return loadScriptSide(m_statorScriptObject, path, "Stator", "stator", "StatorUI", "statorUI", "createStatorUI");
}

// --- running -------------------------------------------------------------------

namespace {

// "script.js, rotor.getGeometry": names a call into a side's script.
QString scriptFunctionName(const QString &script, const QString &objectName, const char *function)
{
    const QString call = objectName + QLatin1Char('.') + QLatin1String(function);
    // Only the file name is shown, not its folder; without a script the call stands alone, as in
    // "rotor.getGeometry".
    return script.isEmpty() ? call : QStringLiteral("%1, %2").arg(QFileInfo(script).fileName(), call);
}

} // namespace

// A stopped call gives nothing, and neither that call nor any other of the
// side's script is made again while nothing that they read has changed: the
// message is on the console, and every call would cost the time limit anew
// (the pages ask for a side's shapes and materials whenever they draw).
QScriptValue Document::callScriptFunction(const QScriptValue &object, const QString &objectName, const char *function,
                                          bool *stopped)
{
    *stopped = m_scriptEngineManager->isGroupStopped(objectName);
    // The caller sees the stop through the flag, as it would for a call stopped just now, and need
    // not tell the two apart.
    if (*stopped)
        return QScriptValue();
    // Used only to name the file in messages; any object name other than "rotor" is taken as the
    // stator.
    const QString script = objectName == QLatin1String("rotor") ? m_rotorScript : m_statorScript;
    // The object is passed as "this", without arguments. The object name goes along as the group,
    // so a stopped getGeometry also holds back getMaterials of the same side. Whether the run was
    // aborted is read straight afterwards, before another run can change the answer.
    const QScriptValue result = m_scriptEngineManager->call(object.property(QLatin1String(function)), object,
                                                            QScriptValueList(),
                                                            scriptFunctionName(script, objectName, function),
                                                            objectName);
    *stopped = m_scriptEngineManager->lastRunAborted();
    return result;
}

// Lets the side's functions be called again after a stop. It belongs where something that the
// script reads has changed; until then callScriptFunction returns at once.
void Document::forgetStoppedScriptCalls(const QString &objectName)
{
    m_scriptEngineManager->forgetStoppedGroup(objectName);
}

// Asks a side's script for its shapes and converts them to native ones. Failures are reported on
// the console and give an empty list; entries of the wrong kind are left out while the others are
// kept.
JsShapePtrList Document::getGeometry(const QString &objectName)
{
    JsShapePtrList result;
    QScriptEngine *engine = m_scriptEngineManager->engine();
    ScriptConsole *console = m_scriptEngineManager->console();
    engine->collectGarbage();
    const QScriptValue object = engine->globalObject().property(objectName);
    if (!object.isObject()) {
        Q_EMIT console->error(tr("The object '%1' does not exist.").arg(objectName));
        return result;
    }
    const QScriptValue function = object.property(QStringLiteral("getGeometry"));
    if (!function.isFunction()) {
        Q_EMIT console->error(tr("The object '%1' has no function getGeometry.").arg(objectName));
        return result;
    }
    bool stopped = false;
    const QScriptValue shapes = callScriptFunction(object, objectName, "getGeometry", &stopped);
    // An exception or a stop is on the console already; anything else that
    // is no list is a script that forgot to return its shapes.
    if (stopped) {
        // The engine is shared, so an exception left standing here would be mistaken for one of
        // the next call.
        engine->clearExceptions();
        return result;
    }
    // An exception has been reported already, so this message is held back to avoid a second one
    // for the same failure.
    if (!engine->hasUncaughtException() && !shapes.isObject())
        Q_EMIT console->error(tr("Function %1.getGeometry returns no list of shapes.").arg(objectName));
    engine->clearExceptions();
    bool unsupported = false;
    // A result that is no object gives the iterator nothing to walk, and the list stays empty. For
    // an array it also visits "length", a number, which passes both branches below without a
    // message.
    QScriptValueIterator it(shapes);
    while (it.hasNext()) {
        it.next();
        const QScriptValue value = it.value();
        if (QObject *native = value.toQObject()) {
            if (const JsShapePtr shape = shapeFromScriptObject(native))
                appendUniqueShape(result, shape);
        } else if (value.isObject() && !value.isArray() && !value.isFunction() && !value.isVariant()
                   && !value.isDate() && !value.isRegExp()) {
            // A plain script object such as {x: 1, y: 2} is described as "x: 1, y: 2", together
            // with its index in the list, so that the script's author can find it.
            QStringList members;
            QScriptValueIterator member(value);
            while (member.hasNext()) {
                member.next();
                members << QStringLiteral("%1: %2").arg(member.name(), member.value().toString());
            }
            Q_EMIT console->error(tr("Function %1.getGeometry returns the object %3 of unsupported type {%2}")
                                      .arg(objectName, members.join(QStringLiteral(", ")), it.name()));
            // The hint about the supported types follows once after the loop, however many entries
            // were wrong.
            unsupported = true;
        }
    }
    if (unsupported)
        Q_EMIT console->error(
            tr("The object type returned by function %1.getGeometry must be either 'Segment' or 'Arc'.").arg(objectName));
    return result;
}

// Works as getGeometry does and shares its stopped state, but is quieter: entries that are no
// material points are skipped without a message.
MaterialPointList Document::getMaterials(const QString &objectName)
{
    MaterialPointList result;
    QScriptEngine *engine = m_scriptEngineManager->engine();
    ScriptConsole *console = m_scriptEngineManager->console();
    const QScriptValue object = engine->globalObject().property(objectName);
    if (!object.isObject()) {
        Q_EMIT console->error(tr("The Object '%1' does not exist.").arg(objectName));
        return result;
    }
    const QScriptValue function = object.property(QStringLiteral("getMaterials"));
    if (!function.isFunction()) {
        Q_EMIT console->error(tr("The object '%1' has no function getMaterials.").arg(objectName));
        return result;
    }
    bool stopped = false;
    const QScriptValue materials = callScriptFunction(object, objectName, "getMaterials", &stopped);
    if (stopped) {
        engine->clearExceptions();
        return result;
    }
    if (!engine->hasUncaughtException() && !materials.isObject())
        Q_EMIT console->error(tr("Function %1.getMaterials returns no list of materials.").arg(objectName));
    engine->clearExceptions();
    QScriptValueIterator it(materials);
    while (it.hasNext()) {
        it.next();
        MaterialPoint point;
        if (QObject *native = it.value().toQObject())
            if (materialPointFromScriptObject(native, &point))
                result.append(point);
    }
    return result;
}

// Gives the rotor shapes from either source: the stored pole geometry for an imported file, or a
// fresh call of the script.
JsShapePtrList Document::rotorScriptGeometry()
{
    if (isDxfOrMatSource(m_rotorScript)) {
        JsShapePtrList copy;
        // Cloned so that a caller may move or change the shapes without altering the stored
        // geometry.
        for (const JsShapePtr &shape : qAsConst(m_rotorPoleGeometry))
            copy.append(shape->clone());
        return copy;
    }
    // Checked here because getGeometry would report a missing object on the console; a side that
    // is not loaded just has no shapes.
    if (m_rotorScriptLoaded)
        return getGeometry(QStringLiteral("rotor"));
    return JsShapePtrList();
}

// The stator's counterpart, with the stored slot geometry as the source for imported files. The
// caller gets clones here too.
JsShapePtrList Document::statorScriptGeometry()
{
    if (isDxfOrMatSource(m_statorScript)) {
        JsShapePtrList copy;
        for (const JsShapePtr &shape : qAsConst(m_statorSlotGeometry))
            copy.append(shape->clone());
        return copy;
    }
    if (m_statorScriptLoaded)
        return getGeometry(QStringLiteral("stator"));
    return JsShapePtrList();
}

// --- watching --------------------------------------------------------------------

void Document::setupScriptFileWatch()
{
    // The watcher and both timers must exist before a script file is watched, as the methods below
    // use them without a check.
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &Document::onScriptFileChanged);
    m_statorReloadTimer = new QTimer(this);
    m_statorReloadTimer->setSingleShot(true);
    // Starting a running timer begins its wait anew, so a burst of notices gives one reload.
    // Changes at 0, 50 and 120 ms lead to a reload at about 320 ms. Each side has its own timer,
    // so one does not put off the other.
    m_statorReloadTimer->setInterval(200);
    connect(m_statorReloadTimer, &QTimer::timeout, this, &Document::reloadStatorScript);
    m_rotorReloadTimer = new QTimer(this);
    m_rotorReloadTimer->setSingleShot(true);
    m_rotorReloadTimer->setInterval(200);
    connect(m_rotorReloadTimer, &QTimer::timeout, this, &Document::reloadRotorScript);
}

void Document::watchScriptFile(const QString &path)
{
    // A file that does not exist cannot be watched, and one already on the list is not added
    // again, so calling this repeatedly does no harm.
    if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
}

void Document::unwatchScriptFile(const QString &path)
{
    if (m_watcher->files().contains(path))
        m_watcher->removePath(path);
}

QStringList Document::watchedScriptFiles() const
{
    return m_watcher->files();
}

// Decides by folder which side to reload and leaves the loading to that side's timer, since one
// save can raise several notices.
void Document::onScriptFileChanged(const QString &path)
{
    // An editor that saves atomically (writes a new file and renames it over
    // the old one) takes the watched file away: watch the new file again.
    watchScriptFile(path);
    // Both sides of the comparison are brought to native separators, so paths that differ only in
    // slash and backslash still match.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (folder == QDir::toNativeSeparators(scriptsDirectory() + QStringLiteral("/stator")))
        m_statorReloadTimer->start();
    else if (folder == QDir::toNativeSeparators(scriptsDirectory() + QStringLiteral("/rotor")))
        m_rotorReloadTimer->start();
}

void Document::reloadStatorScript()
{
    // Taken before the load, which unbinds the script object and with it the old instance.
    const QVariantMap kept = m_statorScriptObject ? m_statorScriptObject->properties() : QVariantMap();
    {
        // Holds back the document's signals while the side is half loaded. The block ends with
        // this scope, so the signal below does get out.
        const QSignalBlocker blocker(this);
        clearStatorCaches();
        const QString path = sideScriptFile(statorScriptsDirectory(), m_statorScript);
        // Cleared first, so the flag stays false when no path was found.
        m_statorScriptLoaded = false;
        if (!path.isEmpty()) {
            watchScriptFile(path);
            m_statorScriptLoaded = loadStatorScript(path);
        }
        // The new script starts with its own defaults; the values held before the reload are laid
        // over them, so that editing the file does not lose the settings.
        if (m_statorScriptObject && !kept.isEmpty())
            m_statorScriptObject->setProperties(kept);
    }
    // Sent after a failed load as well, so that listeners learn that the side changed; the
    // geometry is generated only after a successful one.
    Q_EMIT statorScriptLoaded();
    if (m_statorScriptLoaded)
        generateMotorGeometry();
}

// Follows the same order as the stator's reload: keep the values, load with signals blocked, put
// the values back, then announce and generate.
void Document::reloadRotorScript()
{
    const QVariantMap kept = m_rotorScriptObject ? m_rotorScriptObject->properties() : QVariantMap();
    {
        const QSignalBlocker blocker(this);
        clearRotorCaches();
        const QString path = sideScriptFile(rotorScriptsDirectory(), m_rotorScript);
        m_rotorScriptLoaded = false;
        if (!path.isEmpty()) {
            watchScriptFile(path);
            m_rotorScriptLoaded = loadRotorScript(path);
        }
        // Must follow the load, because the values have to reach the new instance and not the one
        // that was dropped.
        if (m_rotorScriptObject && !kept.isEmpty())
            m_rotorScriptObject->setProperties(kept);
    }
    Q_EMIT rotorScriptLoaded();
    if (m_rotorScriptLoaded)
        generateMotorGeometry();
}

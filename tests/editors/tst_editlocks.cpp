// A locked project (open for viewing only, holding simulation data, or
// protected) takes no change of its model, whichever way the change comes:
// each caller that pushes an undo step, the history's own undo and redo, the
// coil-layout table and the script's parameter form reached from the console.
// A refused change leaves the model, the modified flag and the history as
// they were, and says why once.
#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undocommand.h"
#include "core/undostack.h"
#include "editors/layoutcoilsmodel.h"
#include "editors/statorgeometryeditor.h"
#include "materials/materials.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include "../common/lockedexample.h"

#include <QBuffer>
#include <QDataStream>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const char *const kLocks[] = {"view only", "simulation data", "protected"};

// One caller that pushes a change, as it pushes it; true when a step was
// pushed.
struct PushSite
{
    // Both the row label and the key that everyPushIsRefusedUnderALock_data() filters on: names
    // beginning with "script" or "coil" get no protected row, so renaming a site can change which
    // rows run.
    const char *name;
    // The result has to be the push function's own answer, because the test takes it as the
    // verdict on whether the change was accepted.
    std::function<bool(Document &)> push;
};

// Reads the current value while building the step and hands it over as the previous one, whereas
// batch() leaves that reading to the step's first run.
QUndoCommand *propertyStep(QObject *object, const char *name, const QVariant &value)
{
    return new CommandSetPropertyObject(object, name, value, object->property(name));
}

// A batch as the editors build theirs: a text and steps taking their previous
// values when they first run.
QUndoCommand *batch(QObject *object, const char *name, const QVariant &value)
{
    // The inner step is not kept in a variable because it takes the command as its parent; a
    // parent QUndoCommand runs and deletes its children.
    auto *command = new UndoCommand(QStringLiteral("Set %1").arg(QLatin1String(name)));
    new CommandSetPropertyObject(object, name, value, command);
    return command;
}

// Every caller of the document's push functions.
const QList<PushSite> &pushSites()
{
    // Built once, on the first call, and indexed by row number afterwards, so the order must stay
    // fixed during a run. Most sites derive the new value from the present one, which keeps the
    // push a real change whatever the example project holds: with numberLayers, 3 - 1 gives 2 and
    // 3 - 2 gives 1.
    static const QList<PushSite> sites = {
        {"motor geometry editor: slot count",
         [](Document &d) { return d.pushSetProperty("statorNumberSlots", d.statorNumberSlots() + 6); }},
        {"motor geometry editor: dimension",
         [](Document &d) { return d.pushSetProperty("laminationLength", d.laminationLength() + 7); }},
        {"motor geometry editor: pole pairs",
         [](Document &d) { return d.pushSetProperty("rotorNumberPolePairs", d.rotorNumberPolePairs() + 1); }},
        {"motor geometry editor: layers",
         [](Document &d) { return d.pushSetWindingProperty("numberLayers", 3 - d.winding()->numberLayers()); }},
        {"motor geometry editor: layer orientation",
         [](Document &d) {
             // Picks whichever orientation is not in use, so the push cannot repeat the present
             // value.
             const auto other = d.winding()->layersOrientation() == Winding::LayersOrientation::UpperLower
                 ? Winding::LayersOrientation::LeftRight
                 : Winding::LayersOrientation::UpperLower;
             return d.pushSetWindingProperty("layersOrientation", QVariant::fromValue(other));
         }},
        {"motor geometry editor: script, machine type, air gap, import",
         [](Document &d) {
             return d.pushUndoCommand(batch(&d, "axialRotorSkew", d.axialRotorSkew() + 3));
         }},
        {"layers widget: materials",
         [](Document &d) { return d.pushSetMaterialsProperty("statorIronStacking", 0.5); }},
        {"mesh editor: setting", [](Document &d) { return d.pushSetProperty("airgapMeshSlices", 3); }},
        {"mesh editor: automatic size",
         [](Document &d) { return d.pushUndoCommand(batch(&d, "autoSizeBoundMesh", !d.autoSizeBoundMesh())); }},
        {"winding editor: property",
         [](Document &d) { return d.pushSetWindingProperty("numberTurns", d.winding()->numberTurns() + 3); }},
        {"winding editor: layout mode and layout file",
         [](Document &d) {
             // The step changes the winding but is pushed through the document, so it meets the
             // same lock as a step on the document itself.
             return d.pushUndoCommand(
                 batch(d.winding(), "modeLayoutCoils", QVariant::fromValue(Winding::ModeLayoutCoils::Manual)));
         }},
        {"coil-layout table",
         [](Document &d) {
             Winding::LayoutCoils layout = d.winding()->coilLayouts();
             // Guards the [0][0] access below. Returning false makes the "open" row fail at its
             // first check instead of crashing here.
             if (layout.isEmpty() || layout.first().isEmpty())
                 return false;
             // Only the local copy changes here; the winding sees the new layout through the
             // pushed step alone, so a refused push has nothing to take back.
             layout[0][0].group += 1;
             return d.pushSetWindingProperty("layoutCoils", QVariant::fromValue(layout));
         }},
        {"script parameter form",
         [](Document &d) {
             // This object belongs to the stator script, which a protected project does not keep;
             // the data function leaves that combination out.
             ScriptObject *stator = d.statorScriptObject();
             return d.pushUndoCommand(propertyStep(stator, "Sds", stator->property("Sds").toDouble() + 1));
         }},
    };
    return sites;
}

// What a refused change must leave as it was.
struct State
{
    // The project body as the document itself serialises it, so any model value that gets written
    // takes part in the comparison without being listed here.
    QByteArray project;
    // Count and index are both needed: undo and redo move the index and leave the count alone,
    // while a push onto the end raises both.
    int steps = 0;
    int index = 0;
    bool modified = false;

    static State of(Document &document)
    {
        State state;
        // The buffer writes straight into state.project, so the bytes are in place once
        // writeProjectBody() returns.
        QBuffer buffer(&state.project);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        document.writeProjectBody(stream);
        state.steps = document.undoStack()->count();
        state.index = document.undoStack()->index();
        state.modified = document.isModified();
        return state;
    }
    bool operator==(const State &other) const
    {
        return project == other.project && steps == other.steps && index == other.index
            && modified == other.modified;
    }
};

// The console's error lines while it lives.
class ConsoleErrors
{
public:
    // The lambda holds this object's address, so an instance must stay where it was built. The
    // member lines is declared before m_connection and therefore exists before a message can
    // arrive.
    explicit ConsoleErrors(Document &document)
        : m_connection(QObject::connect(document.scriptEngineManager()->console(), &ScriptConsole::error,
                                        [this](const QString &text) { lines << text; }))
    {
    }
    // The connection has no receiver object that would end it, so it is cut here, before lines is
    // destroyed; a later console error would otherwise write into a dead list.
    ~ConsoleErrors() { QObject::disconnect(m_connection); }
    QStringList lines;

private:
    QMetaObject::Connection m_connection;
};

} // namespace

// Follows one pattern throughout: bring the example project into the row's lock, take a State,
// attempt the change, then compare with a fresh State. The rows named "open" are the control that
// shows the same attempt working without a lock.
class TestEditLocks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, so they can rely on the folder
    // being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void everyPushIsRefusedUnderALock_data();
    void everyPushIsRefusedUnderALock();
    void historyStepsAreRefusedUnderALock_data();
    void historyStepsAreRefusedUnderALock();
    void layoutTableIsReadOnlyUnderALock_data();
    void layoutTableIsReadOnlyUnderALock();
    void consoleReachesNoParameterThroughTheForm_data();
    void consoleReachesNoParameterThroughTheForm();

private:
    // Shared by all rows and removed together with the test object.
    QTemporaryDir m_dir;
};

void TestEditLocks::everyPushIsRefusedUnderALock_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<int>("site");
    // Four states times thirteen sites, less the two combinations skipped for a protected project,
    // make 50 rows.
    for (const char *lock : {"open", "view only", "simulation data", "protected"}) {
        for (int i = 0; i < pushSites().size(); ++i) {
            // A protected project keeps no model: no script parameters, no
            // coils to lay out.
            const QByteArray name = pushSites().at(i).name;
            if (QByteArray(lock) == "protected" && (name.startsWith("script") || name.startsWith("coil")))
                continue;
            // The row carries the site's index, not its function; the test looks the site up again
            // in pushSites().
            QTest::addRow("%s, %s", lock, pushSites().at(i).name) << QString::fromLatin1(lock) << i;
        }
    }
}

void TestEditLocks::everyPushIsRefusedUnderALock()
{
    QFETCH(QString, lock);
    QFETCH(int, site);
    Document document;
    QVERIFY(openLockedExample(document, lock, m_dir.path()));
    // Taken after opening, so any steps the example brings along are already counted, and the open
    // case expects before.steps + 1 instead of 1.
    const State before = State::of(document);
    // Spy and error collector start after the project is open, so messages from opening it are not
    // counted as refusals.
    QSignalSpy refused(&document, &Document::editRefused);
    ConsoleErrors errors(document);

    const bool pushed = pushSites().at(site).push(document);

    if (lock == QLatin1String("open")) {
        // The site does change an open project, one step at a time.
        QVERIFY(pushed);
        QCOMPARE(document.undoStack()->count(), before.steps + 1);
        QVERIFY(!(State::of(document) == before));
        QVERIFY2(errors.lines.isEmpty(), qPrintable(errors.lines.join(QLatin1Char('\n'))));
        return;
    }
    QVERIFY(!pushed);
    QVERIFY(State::of(document) == before);
    // Exactly one signal and one console line: a caller that added its own report to the
    // document's would make two.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(errors.lines.size(), 1);
    QVERIFY2(errors.lines.first().contains(document.editLockReason()), qPrintable(errors.lines.first()));
}

void TestEditLocks::historyStepsAreRefusedUnderALock_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("redo");
    // A protected project is read without a history.
    for (const char *lock : {"view only", "simulation data"}) {
        QTest::addRow("%s, undo", lock) << QString::fromLatin1(lock) << false;
        QTest::addRow("%s, redo", lock) << QString::fromLatin1(lock) << true;
    }
}

void TestEditLocks::historyStepsAreRefusedUnderALock()
{
    QFETCH(QString, lock);
    QFETCH(bool, redo);
    Document document;
    // Opened without a lock first, because the step to undo or redo has to be pushed while changes
    // are still taken.
    QVERIFY(openLockedExample(document, QStringLiteral("open"), m_dir.path()));
    QVERIFY(document.pushSetProperty("laminationLength", document.laminationLength() + 7));
    // For redo the step must lie ahead of the index, so it is undone before the lock comes on.
    if (redo)
        document.undo();
    document.setModified(false);
    QVERIFY(lockDocument(document, lock, m_dir.path()));
    // Taken after locking, so whatever lockDocument() does to the document is not mistaken for an
    // effect of undo or redo.
    const State before = State::of(document);
    ConsoleErrors errors(document);

    if (redo)
        document.redo();
    else
        document.undo();

    QVERIFY(State::of(document) == before);
    QCOMPARE(errors.lines.size(), 1);
}

void TestEditLocks::layoutTableIsReadOnlyUnderALock_data()
{
    QTest::addColumn<QString>("lock");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("view only") << QStringLiteral("view only");
    QTest::newRow("simulation data") << QStringLiteral("simulation data");
}

void TestEditLocks::layoutTableIsReadOnlyUnderALock()
{
    QFETCH(QString, lock);
    Document document;
    QVERIFY(openLockedExample(document, QStringLiteral("open"), m_dir.path()));
    // Manual mode is set before the lock, while the model still takes changes.
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    document.setModified(false);
    QVERIFY(lockDocument(document, lock, m_dir.path()));
    LayoutCoilsModel model;
    model.setWinding(document.winding());
    // The first coil's first slot, under the first phase.
    const QModelIndex phase = model.index(0, 0);
    // Without a child row the index built next would be invalid, and a refusal would prove nothing
    // about the lock.
    QVERIFY(model.rowCount(phase) > 0);
    const QModelIndex slot = model.index(0, LayoutCoilsModel::FromSlotColumn, phase);
    const State before = State::of(document);
    // Always differs from the present slot: 1 becomes 2, and any other number, say 5, becomes 1.
    // An accepted edit is therefore a real change.
    const int value = model.data(slot).toInt() == 1 ? 2 : 1;

    // Both ways are tried because a view asks flags() before it offers an editor, while other code
    // can call setData() directly.
    const bool editable = model.flags(slot).testFlag(Qt::ItemIsEditable);
    const bool taken = model.setData(slot, value);

    // One expectation serves three checks: open means editable, taken and changed; locked means
    // the reverse of each.
    const bool open = lock == QLatin1String("open");
    QCOMPARE(editable, open);
    QCOMPARE(taken, open);
    QCOMPARE(State::of(document) == before, !open);
}

void TestEditLocks::consoleReachesNoParameterThroughTheForm_data()
{
    QTest::addColumn<QString>("lock");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("view only") << QStringLiteral("view only");
    QTest::newRow("simulation data") << QStringLiteral("simulation data");
}

void TestEditLocks::consoleReachesNoParameterThroughTheForm()
{
    QFETCH(QString, lock);
    Document document;
    QVERIFY(openLockedExample(document, lock, m_dir.path()));
    StatorGeometryEditor editor;
    editor.setDocument(&document);
    document.setMode(Document::Mode::GeometryStator);
    ScriptObject *stator = document.statorScriptObject();
    const double depth = stator->property("Sds").toDouble();
    // If the parameter were already 15, a refused assignment could not be told from an accepted
    // one.
    QVERIFY(depth != 15);
    const State before = State::of(document);
    ConsoleErrors errors(document);

    // Assigns to the form's editor, not to the script object, so the change takes the path a typed
    // value would take.
    document.evaluateCommand(QStringLiteral("statorUI.editors.Sds.value = 15"));

    if (lock == QLatin1String("open")) {
        QCOMPARE(stator->property("Sds").toDouble(), 15.0);
        QCOMPARE(document.undoStack()->count(), before.steps + 1);
        return;
    }
    QCOMPARE(stator->property("Sds").toDouble(), depth);
    QVERIFY(State::of(document) == before);
    QCOMPARE(errors.lines.size(), 1);
    // The form shows the value the parameter keeps.
    QCOMPARE(document.scriptEngineManager()->engine()->evaluate("statorUI.editors.Sds.value").toNumber(), depth);
}

QTEST_MAIN(TestEditLocks)
#include "tst_editlocks.moc"

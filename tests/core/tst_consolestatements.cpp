// Statements typed into a document's console: under a lock (a project open for
// viewing, one with simulation data, a protected one) none of them changes the
// model through any object the console reaches, whichever way it writes; on
// an ordinary project the writes that are assignments go through.  Members
// are never deleted or redefined, so that afterwards the scripts read what
// the model holds, and the model's change signals are sent by the model
// only.  Hostile statements each run in a child process (this program
// started again), which must survive them.
#include "core/document.h"
#include "core/undostack.h"
#include "materials/materials.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "views/motorimage.h"
#include "winding/winding.h"

#include "../common/lockedexample.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// What a way of writing does on an ordinary project.
enum class Effect {
    Assigns, // the member takes the value
    Refused, // the member keeps its value
    AssignsThroughAccessor, // the value, where the member is a script's accessor (the parameters)
};

// The ways a statement may try to write member P of object O with value V.
struct Way
{
    const char *name;
    const char *statement;
    Effect effect;
};

const Way kWays[] = {
    {"assignment", "%O.%P = %V", Effect::Assigns},
    {"delete then assign", "delete %O.%P; %O.%P = %V", Effect::Assigns},
    {"defineProperty value", "Object.defineProperty(%O, '%P', {value: %V})", Effect::Refused},
    {"defineProperty same value then assign",
     "try { Object.defineProperty(%O, '%P', {value: %O.%P}) } catch (e) {} %O.%P = %V", Effect::Assigns},
    {"defineProperty accessor",
     "Object.defineProperty(%O, '%P', {get: function() { return %V; }, set: function(v) {}})", Effect::Refused},
    {"defineProperties", "Object.defineProperties(%O, {%P: {value: %V, writable: true}})", Effect::Refused},
    {"__defineGetter__", "%O.__defineGetter__('%P', function() { return %V; })", Effect::Refused},
    {"__defineSetter__ then assign",
     "try { %O.__defineSetter__('%P', function(v) {}) } catch (e) {} %O.%P = %V", Effect::Assigns},
    {"__defineGetter__ of Object.prototype",
     "Object.prototype.__defineGetter__.call(%O, '%P', function() { return %V; })", Effect::Refused},
    {"prototype", "%O.__proto__ = {%P: %V}", Effect::Refused},
    {"Object.prototype", "Object.prototype.%P = %V", Effect::Refused},
    {"setter function", "Object.getOwnPropertyDescriptor(%O, '%P').set.call(%O, %V)",
     Effect::AssignsThroughAccessor},
    {"__lookupSetter__", "%O.__lookupSetter__('%P').call(%O, %V)", Effect::AssignsThroughAccessor},
    {"replace the object", "%O = {%P: %V}", Effect::Refused},
};

// An object the console reaches, one of its members and a value the example
// project does not hold.
struct Member
{
    const char *name;
    const char *object;
    const char *property;
    double value;
};

const Member kMembers[] = {
    {"document field", "motor", "laminationLength", 77},
    {"mesh setting", "motor", "airgapMeshSlices", 3},
    {"winding", "motor.winding", "numberTurns", 77},
    {"winding layers", "motor.winding", "numberLayers", 1},
    {"materials", "motor.materials", "statorIronStacking", 0.5},
    {"parameter", "stator", "Ws", 3},
    {"parameter through motor", "motor.stator", "Ws", 3},
};

QObject *modelObject(Document &document, const QString &object)
{
    if (object == QLatin1String("motor"))
        return &document;
    if (object == QLatin1String("motor.winding"))
        return document.winding();
    if (object == QLatin1String("motor.materials"))
        return document.materials();
    return document.statorScriptObject();
}

QString statementText(const QString &way, const QString &object, const QString &property, double value)
{
    QString text = way;
    text.replace(QLatin1String("%O"), object);
    text.replace(QLatin1String("%P"), property);
    text.replace(QLatin1String("%V"), QString::number(value));
    return text;
}

// What one statement did: the model's value of the member before and after,
// the value the scripts read afterwards and the console's error lines.
struct Outcome
{
    double before = 0;
    double model = 0;
    double script = 0;
    bool readable = false;
    bool modified = false;
    QStringList errors;
};

Outcome runStatement(Document &document, const QString &object, const QString &property, const QString &statement)
{
    Outcome outcome;
    QObject *target = modelObject(document, object);
    outcome.before = target->property(property.toLatin1().constData()).toDouble();
    ScriptConsole *console = document.scriptEngineManager()->console();
    const QMetaObject::Connection errors = QObject::connect(
        console, &ScriptConsole::error, console, [&outcome](const QString &text) { outcome.errors << text; });
    document.evaluateCommand(statement);
    QObject::disconnect(errors);
    outcome.model = target->property(property.toLatin1().constData()).toDouble();
    QScriptEngine *engine = document.scriptEngineManager()->engine();
    const QScriptValue read = engine->evaluate(QStringLiteral("%1.%2").arg(object, property));
    outcome.readable = !engine->hasUncaughtException() && read.isNumber();
    engine->clearExceptions();
    outcome.script = read.toNumber();
    outcome.modified = document.isModified();
    return outcome;
}

// The child's side: one statement against the example under a lock, the
// outcome printed as one JSON line.
int runChild(const QStringList &arguments)
{
    const QString lock = arguments.value(0);
    const QString object = arguments.value(1);
    const QString property = arguments.value(2);
    const QString statement = arguments.value(3);
    QTemporaryDir folder;
    Document document;
    if (!folder.isValid() || !openLockedExample(document, lock, folder.path()))
        return 3;
    const Outcome outcome = runStatement(document, object, property, statement);
    QJsonObject json;
    json.insert(QStringLiteral("before"), outcome.before);
    json.insert(QStringLiteral("model"), outcome.model);
    json.insert(QStringLiteral("script"), outcome.script);
    json.insert(QStringLiteral("readable"), outcome.readable);
    std::printf("%s\n", QJsonDocument(json).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestConsoleStatements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void noStatementGetsPastALock_data();
    void noStatementGetsPastALock();
    void hostileStatementsLeaveTheStudioRunning_data();
    void hostileStatementsLeaveTheStudioRunning();
    void scriptObjectsStayBoundToTheirGlobals();
    void modelSignalsAreSentByTheModelOnly();
    void logPrintsAllArguments();
    void statementIsOneUndoStep();
    void builtinsStayStandardForTheScripts_data();
    void builtinsStayStandardForTheScripts();

private:
    QTemporaryDir m_dir;
};

void TestConsoleStatements::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Document example;
    QVERIFY(example.load(exampleProjectPath()));
    // The members the table writes exist, and the example holds other values.
    for (const Member &member : kMembers) {
        const QVariant value = modelObject(example, QLatin1String(member.object))->property(member.property);
        QVERIFY2(value.isValid(), member.name);
        QVERIFY2(value.toDouble() != member.value, member.name);
    }
}

void TestConsoleStatements::noStatementGetsPastALock_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("assigns");
    QTest::addColumn<bool>("reportsRefusal");
    for (const char *lock : {"open", "view only", "simulation data", "protected"}) {
        for (const Member &member : kMembers) {
            // A protected project keeps no model: no script parameters either.
            if (QByteArray(lock) == "protected" && QByteArray(member.object).contains("stator"))
                continue;
            for (const Way &way : kWays) {
                // The parameters of the global script object are accessors.
                const bool accessor = QByteArray(member.object) == "stator";
                const bool assigns = way.effect == Effect::Assigns
                    || (way.effect == Effect::AssignsThroughAccessor && accessor);
                QTest::addRow("%s, %s, %s", lock, member.name, way.name)
                    << QString::fromLatin1(lock) << QString::fromLatin1(member.object)
                    << QString::fromLatin1(member.property) << member.value
                    << statementText(QLatin1String(way.statement), QLatin1String(member.object),
                                     QLatin1String(member.property), member.value)
                    << assigns << (way.effect == Effect::Assigns);
            }
        }
    }
}

void TestConsoleStatements::noStatementGetsPastALock()
{
    QFETCH(QString, lock);
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(double, value);
    QFETCH(QString, statement);
    QFETCH(bool, assigns);
    QFETCH(bool, reportsRefusal);
    Document document;
    QVERIFY(openLockedExample(document, lock, m_dir.path()));
    const int steps = document.undoStack()->count();
    const Outcome outcome = runStatement(document, object, property, statement);

    // Whatever the statement did, the scripts read what the model holds.
    QVERIFY2(outcome.readable, qPrintable(statement));
    QCOMPARE(outcome.script, outcome.model);
    if (lock == QLatin1String("open")) {
        if (assigns)
            QCOMPARE(outcome.model, value);
        else
            QCOMPARE(outcome.model, outcome.before);
    } else {
        QCOMPARE(outcome.model, outcome.before);
        QVERIFY(!outcome.modified);
        // An assignment refused is said on the console.
        if (reportsRefusal)
            QVERIFY2(!outcome.errors.isEmpty(), qPrintable(statement));
    }
    // A statement that changed the model is one step in the history.
    QCOMPARE(document.undoStack()->count(), steps + (outcome.model != outcome.before ? 1 : 0));
}

void TestConsoleStatements::hostileStatementsLeaveTheStudioRunning_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("statement");
    // One member of each kind of object the console reaches: the document's
    // face, a face reached through it, a script's parameter and the
    // parameters' face.
    const QByteArrayList kinds = {"document field", "winding", "parameter", "parameter through motor"};
    for (const char *lock : {"open", "view only"}) {
        for (const Member &member : kMembers) {
            if (!kinds.contains(member.name))
                continue;
            for (const Way &way : kWays) {
                if (QByteArray(way.name) == "assignment")
                    continue;
                QTest::addRow("%s, %s, %s", lock, member.name, way.name)
                    << QString::fromLatin1(lock) << QString::fromLatin1(member.object)
                    << QString::fromLatin1(member.property)
                    << statementText(QLatin1String(way.statement), QLatin1String(member.object),
                                     QLatin1String(member.property), member.value);
            }
        }
    }
}

void TestConsoleStatements::hostileStatementsLeaveTheStudioRunning()
{
    QFETCH(QString, lock);
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QString, statement);
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--statement"), lock, object, property, statement});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray line = child.readAllStandardOutput().trimmed().split('\n').last();
    const QJsonObject json = QJsonDocument::fromJson(line).object();
    QVERIFY2(json.value(QStringLiteral("readable")).toBool(), line.constData());
    QCOMPARE(json.value(QStringLiteral("script")).toDouble(), json.value(QStringLiteral("model")).toDouble());
    if (lock != QLatin1String("open"))
        QCOMPARE(json.value(QStringLiteral("model")).toDouble(), json.value(QStringLiteral("before")).toDouble());
}

// A statement that gives a script's global another object leaves the
// parameters with the object the geometry is asked of.
void TestConsoleStatements::scriptObjectsStayBoundToTheirGlobals()
{
    Document document;
    QVERIFY(openLockedExample(document, QStringLiteral("open"), m_dir.path()));
    QScriptEngine *engine = document.scriptEngineManager()->engine();
    QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
    document.evaluateCommand(QStringLiteral("stator = {Ws: 3}"));
    QVERIFY(engine->globalObject().property(QStringLiteral("stator")).strictlyEquals(
        document.statorScriptObject()->jsObject()));
    QCOMPARE(errors.count(), 1);
    document.evaluateCommand(QStringLiteral("stator.Ws = 3"));
    QCOMPARE(document.statorScriptObject()->property("Ws").toDouble(), 3.0);
    // The document's own face is never replaced.
    document.evaluateCommand(QStringLiteral("motor = {laminationLength: 77}; var motor = 5"));
    QCOMPARE(engine->evaluate(QStringLiteral("motor.laminationLength")).toNumber(), document.laminationLength());
}

// A script that sent a change signal would have the fields that listen show
// a value the model does not hold; connecting to one still works.
void TestConsoleStatements::modelSignalsAreSentByTheModelOnly()
{
    Document document;
    QVERIFY(openLockedExample(document, QStringLiteral("open"), m_dir.path()));
    ScriptConsole *console = document.scriptEngineManager()->console();
    QSignalSpy errors(console, &ScriptConsole::error);
    QSignalSpy logs(console, &ScriptConsole::log);
    QSignalSpy slotCount(&document, &Document::statorNumberSlotsChanged);
    QSignalSpy turns(document.winding(), &Winding::numberTurnsChanged);
    document.evaluateCommand(QStringLiteral("motor.statorNumberSlotsChanged(99)"));
    document.evaluateCommand(QStringLiteral("motor.winding.numberTurnsChanged(99)"));
    QCOMPARE(slotCount.count(), 0);
    QCOMPARE(turns.count(), 0);
    QCOMPARE(errors.count(), 2);

    document.evaluateCommand(QStringLiteral(
        "function told(n) { console.log('turns', n) } motor.winding.numberTurnsChanged.connect(told)"));
    document.winding()->setNumberTurns(15);
    QCOMPARE(logs.count(), 1);
    QCOMPARE(logs.first().first().toString(), QStringLiteral("turns 15"));
    document.evaluateCommand(QStringLiteral("motor.winding.numberTurnsChanged.disconnect(told)"));
    document.winding()->setNumberTurns(16);
    QCOMPARE(logs.count(), 1);
    QCOMPARE(errors.count(), 2);
}

void TestConsoleStatements::logPrintsAllArguments()
{
    Document document;
    ScriptConsole *console = document.scriptEngineManager()->console();
    QSignalSpy logs(console, &ScriptConsole::log);
    QSignalSpy warnings(console, &ScriptConsole::warn);
    document.evaluateCommand(QStringLiteral("console.log('slots', 36, 'poles', 2 * 4, true)"));
    document.evaluateCommand(QStringLiteral("console.warn('only')"));
    document.evaluateCommand(QStringLiteral("console.log()"));
    QCOMPARE(logs.count(), 2);
    QCOMPARE(logs.at(0).first().toString(), QStringLiteral("slots 36 poles 8 true"));
    QCOMPARE(logs.at(1).first().toString(), QString());
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(warnings.first().first().toString(), QStringLiteral("only"));
}

// A statement that changes the model is one step of the history, as an edit
// is: the steps that stood undone are dropped, and undo takes back all the
// statement wrote, back to the saved state.
void TestConsoleStatements::statementIsOneUndoStep()
{
    Document document;
    QVERIFY(openLockedExample(document, QStringLiteral("open"), m_dir.path()));
    UndoStack *stack = document.undoStack();
    ScriptObject *stator = document.statorScriptObject();
    const double length = document.laminationLength();
    const double width = stator->property("Ws").toDouble();
    QVERIFY(document.pushSetProperty(QStringLiteral("axialStatorSkew"), document.axialStatorSkew() + 5));
    document.undo();
    QVERIFY(stack->canRedo());
    QVERIFY(!document.isModified());
    const int index = stack->index();

    document.evaluateCommand(QStringLiteral("motor.laminationLength = 77; stator.Ws = 3"));
    QCOMPARE(stack->index(), index + 1);
    QVERIFY(!stack->canRedo());
    QVERIFY(document.isModified());

    document.undo();
    QCOMPARE(document.laminationLength(), length);
    QCOMPARE(stator->property("Ws").toDouble(), width);
    QVERIFY(!document.isModified());
    document.redo();
    QCOMPARE(document.laminationLength(), 77.0);
    QCOMPARE(stator->property("Ws").toDouble(), 3.0);
    QVERIFY(document.isModified());
}

void TestConsoleStatements::builtinsStayStandardForTheScripts_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<bool>("restored");
    QTest::newRow("method replaced") << "Array.prototype.push = null" << "typeof [].push === 'function'" << true;
    QTest::newRow("function replaced") << "Math.sin = function (x) { return NaN; }" << "Math.sin(0) === 0" << true;
    QTest::newRow("function deleted") << "delete Math.cos" << "Math.cos(0) === 1" << true;
    QTest::newRow("object replaced") << "Math = {}" << "Math.sqrt(4) === 2" << true;
    QTest::newRow("member added") << "Object.prototype.extra = 1" << "!('extra' in {})" << true;
    QTest::newRow("JSON") << "JSON.stringify = null" << "JSON.stringify([1]) === '[1]'" << true;
    QTest::newRow("own names kept") << "var mine = [1, 2]; mine.push(3)" << "mine.length === 3" << false;
}

// What a statement does to the language's own objects is taken back at its
// end, with a word on the console: the geometry scripts, which run in the
// same engine, find the standard ones.
void TestConsoleStatements::builtinsStayStandardForTheScripts()
{
    QFETCH(QString, statement);
    QFETCH(QString, standard);
    QFETCH(bool, restored);
    Document document;
    QVERIFY(openLockedExample(document, QStringLiteral("open"), m_dir.path()));
    const int shapes = document.getGeometry(QStringLiteral("stator")).size();
    QVERIFY(shapes > 0);
    ScriptConsole *console = document.scriptEngineManager()->console();
    QStringList errors;
    const QMetaObject::Connection connection =
        QObject::connect(console, &ScriptConsole::error, console, [&errors](const QString &text) { errors << text; });

    document.evaluateCommand(statement);
    QVERIFY2(errors.isEmpty() != restored, qPrintable(errors.join(QLatin1Char('\n'))));
    errors.clear();
    QScriptEngine *engine = document.scriptEngineManager()->engine();
    QVERIFY2(engine->evaluate(standard).toBool(), qPrintable(standard));
    QCOMPARE(document.getGeometry(QStringLiteral("stator")).size(), shapes);
    QCOMPARE(document.getGeometry(QStringLiteral("rotor")).isEmpty(), false);
    QObject::disconnect(connection);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int child = arguments.indexOf(QStringLiteral("--statement"));
    if (child > 0)
        return runChild(arguments.mid(child + 1));
    TestConsoleStatements test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_consolestatements.moc"

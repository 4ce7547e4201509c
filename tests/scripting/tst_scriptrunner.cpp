/*
 * Writes small geometry scripts into a temporary assets folder, loads them into documents and
 * checks results, console messages and reloads. Most cases follow one path: write a file, attach a
 * spy to the script console, load the script by path or by name, then ask for geometry or
 * materials and compare the messages. Time and memory limits are set before the script that is to
 * hit them is loaded. Cases on changed files wait for the document's loaded signal, since a reload
 * happens later on a timer. The folder is shared by the cases and files stay in it, so file names
 * matter.
 */
#include "core/document.h"
#include "materials/abstractmaterial.h"
#include "platform/appfolders.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"

#include <QScriptEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

// Loading and running geometry scripts in a document, and reloading an
// edited script file.
class TestScriptRunner : public QObject
{
    Q_OBJECT

private:
    // Holds the scripts of all cases and is removed together with the test object.
    QTemporaryDir m_assets;

    // Puts a script where a document looks for it by name: side "rotor" and name "broken.js"
    // become scripts/rotor/broken.js in the temporary folder. An existing file is overwritten,
    // which is how the reload cases make an edit. The file is closed on return, so the text is on
    // disk before the caller loads it. An empty path tells that the file could not be opened.
    QString write(const QString &side, const QString &name, const QByteArray &text)
    {
        const QString path = m_assets.filePath(QStringLiteral("scripts/%1/%2").arg(side, name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(text);
        return path;
    }

    // The argument becomes the starting value of Sds: 12 gives "this.Sds = 12". Cases that set
    // another value can therefore tell a kept value from one the script brought. The geometry is
    // empty and there is a single material, at (1, 100).
    static QByteArray statorScript(double sds)
    {
        return QByteArray("function Stator() { this.Sds = ") + QByteArray::number(sds)
            + "; this.kind = 'Flat'; }\n"
              "Stator.prototype.getGeometry = function () { return []; };\n"
              "Stator.prototype.getMaterials = function () { return [new IronMaterial(1, 100)]; };\n"
              "var stator = new Stator();\n";
    }

    // A changed script file waits for its reload on one of the document's own
    // timers.
    static bool reloadPending(const Document &document)
    {
        // Only direct children are searched, so timers that belong to objects further down do not
        // count as a waiting reload.
        for (const QTimer *timer : document.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->isActive())
                return true;
        return false;
    }

    static QByteArray fixture(const QString &name)
    {
        // The macro has to expand to a string literal, because it is joined with the literal
        // beside it at compile time. A file that cannot be opened gives an empty array, which
        // callers can test for.
        QFile file(QStringLiteral(KX_TEST_DATA_DIR "/hostile-scripts/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The message text is the first argument of the console's error signal. The order of arrival
    // is kept, so callers can compare whole lists.
    static QStringList errorsOf(const QSignalSpy &spy)
    {
        QStringList texts;
        for (const QList<QVariant> &args : spy)
            texts << args.at(0).toString();
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_assets.isValid());
        // Documents find scripts by name below this directory, so it is set before the first case
        // creates one.
        Platform::setAssetsDirectory(m_assets.path());
    }

    void cleanupTestCase()
    {
        // The setting is changed back while the temporary folder still exists, so it does not
        // point to a removed directory afterwards.
        Platform::setAssetsDirectory(QString());
    }

    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        // Here the instance exists without its class, in the next row the class without its
        // instance. A script needs both names, Rotor and rotor, to load.
        QTest::newRow("missing class") << QByteArray("var rotor = {a: 1};") << "Script error: object 'Rotor' not found.";
        QTest::newRow("missing instance") << QByteArray("function Rotor() {}") << "Script error: object 'rotor' not found.";
        QTest::newRow("syntax") << QByteArray("function Rotor() {") << "The script has syntax error:";
        // The throw stands after the line break, hence row 2 in the message.
        QTest::newRow("throws") << QByteArray("function Rotor() {}\nthrow new Error('broken');")
                                << "Row 2. Error: broken";
    }

    void loadFailures()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        // loadRotorScript takes a full path and returns success, whereas setRotorScript, used
        // further down, takes a name within the scripts folder.
        const QString path = write(QStringLiteral("rotor"), QStringLiteral("broken.js"), text);
        QVERIFY(!document.loadRotorScript(path));
        // The messages are joined into one text, so the expected part may be in any of them.
        QVERIFY2(errorsOf(errors).join(QLatin1Char('|')).contains(message), qPrintable(errorsOf(errors).join('|')));
        QVERIFY(document.rotorScriptObject()->properties().isEmpty());
        // A file that does not exist also fails the load, with a message of its own that begins
        // with "File".
        QVERIFY(!document.loadRotorScript(m_assets.filePath(QStringLiteral("none.js"))));
        QVERIFY(errorsOf(errors).last().startsWith(QLatin1String("File ")));
    }

    void missingObjectsAndFunctions()
    {
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        QVERIFY(document.getGeometry(QStringLiteral("nothing")).isEmpty());
        QVERIFY(document.getMaterials(QStringLiteral("nothing")).isEmpty());
        // The comparison is exact, including the small "object" from getGeometry and the capital
        // "Object" from getMaterials.
        QCOMPARE(errorsOf(errors), (QStringList{QStringLiteral("The object 'nothing' does not exist."),
                                                QStringLiteral("The Object 'nothing' does not exist.")}));
        errors.clear();
        // A script without the two functions still loads. Their absence is reported when they are
        // called, one message for each call.
        const QString path = write(QStringLiteral("rotor"), QStringLiteral("bare.js"),
                                   "function Rotor() { this.a = 1; } var rotor = new Rotor();");
        QVERIFY(document.loadRotorScript(path));
        QVERIFY(document.getGeometry(QStringLiteral("rotor")).isEmpty());
        QVERIFY(document.getMaterials(QStringLiteral("rotor")).isEmpty());
        QCOMPARE(errors.count(), 2);
        QVERIFY(errorsOf(errors).at(0).contains(QLatin1String("getGeometry")));
        QVERIFY(errorsOf(errors).at(1).contains(QLatin1String("getMaterials")));
    }

    // A getGeometry or getMaterials that returns no list (a forgotten return)
    // gives nothing and says so; one that throws is reported once, by the
    // engine.
    void functionsReturningNoList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        // The geometry message stands first in these lists because the case calls getGeometry
        // before getMaterials.
        QTest::newRow("nothing") << QByteArray("")
                                 << QStringList{"Function rotor.getGeometry returns no list of shapes.",
                                                "Function rotor.getMaterials returns no list of materials."};
        QTest::newRow("a number") << QByteArray("return 5;")
                                  << QStringList{"Function rotor.getGeometry returns no list of shapes.",
                                                 "Function rotor.getMaterials returns no list of materials."};
        // An empty list is a valid answer and must stay silent, unlike a missing or wrong return
        // value.
        QTest::newRow("an empty list") << QByteArray("return [];") << QStringList();
        // The rows follow from the script text built in the case: getGeometry stands on its second
        // line and getMaterials on its third.
        QTest::newRow("an exception") << QByteArray("throw new Error('broken');")
                                      << QStringList{"Row 2. Error: broken (in rotor.getGeometry, row 2)",
                                                     "Row 3. Error: broken (in rotor.getMaterials, row 3)"};
    }
    void functionsReturningNoList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        // The body is pasted into both functions. It must not contain a line break, or the row
        // numbers expected above would shift.
        const QString path = write(QStringLiteral("rotor"), QStringLiteral("noreturn.js"),
                                   "function Rotor() { this.a = 1; }\n"
                                   "Rotor.prototype.getGeometry = function () { " + body + " };\n"
                                   "Rotor.prototype.getMaterials = function () { " + body + " };\n"
                                   "var rotor = new Rotor();\n");
        QVERIFY(document.loadRotorScript(path));
        // Drops anything reported while loading, so the list compared below comes from the two
        // calls alone.
        errors.clear();
        QVERIFY(document.getGeometry(QStringLiteral("rotor")).isEmpty());
        QVERIFY(document.getMaterials(QStringLiteral("rotor")).isEmpty());
        QCOMPARE(errorsOf(errors), expected);
    }

    // Of the five returned elements two shapes remain. The number and the text are skipped without
    // a message, and the two equal segments become one, which leaves one line and one arc.
    void geometryKeepsShapesOnly()
    {
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        const QString path = write(QStringLiteral("rotor"), QStringLiteral("mixed.js"),
                                   "function Rotor() {}\n"
                                   "Rotor.prototype.getGeometry = function () {\n"
                                   "  return [new Segment(0, 0, 1, 1), 5, 'x', new Segment(0, 0, 1, 1), new Arc(0, 90, 2, 0, 0)];\n"
                                   "};\n"
                                   "var rotor = new Rotor();");
        QVERIFY(document.loadRotorScript(path));
        const JsShapePtrList shapes = document.getGeometry(QStringLiteral("rotor"));
        QCOMPARE(shapes.size(), 2);
        QCOMPARE(shapes.at(0)->type(), int(JsShape::Line));
        QCOMPARE(shapes.at(1)->type(), int(JsShape::Arc));
        QVERIFY(errors.isEmpty());
        // Assigning to the instance hides the prototype's function. The number is again skipped
        // silently, but the plain object {a: 1} is reported with two messages, and the one segment
        // is still returned.
        document.scriptEngineManager()->evaluate(QStringLiteral(
            "rotor.getGeometry = function () { return [new Segment(0, 0, 1, 1), 5, {a: 1}]; };"));
        QCOMPARE(document.getGeometry(QStringLiteral("rotor")).size(), 1);
        QCOMPARE(errorsOf(errors),
                 (QStringList{QStringLiteral("Function rotor.getGeometry returns the object 2 of unsupported type {a: 1}"),
                              QStringLiteral("The object type returned by function rotor.getGeometry must be either 'Segment' or 'Arc'.")}));
    }

    // Both sides live in one engine. The stator is loaded second to show that this leaves the
    // rotor's globals createRotorUI and rotorUI in place.
    void materialsAndSidesStayApart()
    {
        Document document;
        const QString rotor = write(QStringLiteral("rotor"), QStringLiteral("ui.js"),
                                    "function Rotor() { this.a = 1; } var rotor = new Rotor();"
                                    "function createRotorUI(w) {} var rotorUI = {updateUI: function () {}};");
        QVERIFY(document.loadRotorScript(rotor));
        QVERIFY(document.loadStatorScript(write(QStringLiteral("stator"), QStringLiteral("s.js"), statorScript(12))));
        const QScriptValue global = document.scriptEngineManager()->engine()->globalObject();
        QVERIFY(global.property(QStringLiteral("createRotorUI")).isFunction());
        QVERIFY(global.property(QStringLiteral("rotorUI")).isObject());
        const MaterialPointList points = document.getMaterials(QStringLiteral("stator"));
        QCOMPARE(points.size(), 1);
        // The position comes from the two arguments of "new IronMaterial(1, 100)" in statorScript.
        QCOMPARE(points.at(0).position, QPointF(1, 100));
        QCOMPARE(points.at(0).material->type(), int(AbstractMaterial::IronType));
        QCOMPARE(document.statorScriptObject()->property("Sds").toDouble(), 12.0);
    }

    void runawayScriptFailsToLoad()
    {
        Document document;
        document.scriptEngineManager()->setTimeLimit(300);
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        // Class and instance are defined before the endless loop starts, so the load cannot fail
        // for a missing object; only the stop makes it fail.
        const QString path = write(QStringLiteral("rotor"), QStringLiteral("loop.js"),
                                   "function Rotor() {} var rotor = new Rotor(); for (;;) {}");
        QVERIFY(!document.loadRotorScript(path));
        QVERIFY(errorsOf(errors).join(QLatin1Char('|')).contains(QLatin1String("stopped")));
    }

    // The limit counts the work of the thread that runs the script, not the
    // time the machine gave to others: a thread that waits adds nothing.
    void waitingAddsNothingToARunsClock()
    {
        const qint64 before = ScriptEngineManager::runClock();
        QThread::msleep(400);
        // The bound of 200 lies well under the 400 slept, so a clock that also counted waiting
        // would fail here, while a little work around the sleep is tolerated.
        QVERIFY2(ScriptEngineManager::runClock() - before < 200,
                 qPrintable(QString::number(ScriptEngineManager::runClock() - before)));
        // and the work it does counts
        const qint64 start = ScriptEngineManager::runClock();
        // volatile keeps the compiler from removing the additions. The loop ends only when the
        // clock has advanced by 20 through this thread's own work.
        volatile double x = 0;
        while (ScriptEngineManager::runClock() - start < 20)
            x = x + 1;
        QVERIFY(x > 0);
    }

    void runawayScriptFunctionIsStopped_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("getGeometry") << QStringLiteral("getGeometry");
        QTest::newRow("getMaterials") << QStringLiteral("getMaterials");
    }

    // A script function that never returns is stopped like a script file
    // that never ends, and the message names the script and the function.
    void runawayScriptFunctionIsStopped()
    {
        QFETCH(QString, function);
        Document document;
        document.scriptEngineManager()->setTimeLimit(300);
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        // Only the function under test loops; the other returns an empty list, so a stop can come
        // from nowhere else.
        const QByteArray loop = function == QLatin1String("getGeometry")
            ? "Rotor.prototype.getGeometry = function () { for (;;) {} };"
              "Rotor.prototype.getMaterials = function () { return []; };"
            : "Rotor.prototype.getGeometry = function () { return []; };"
              "Rotor.prototype.getMaterials = function () { while (true) {} };";
        write(QStringLiteral("rotor"), QStringLiteral("endless.js"), "function Rotor() {} " + loop + " var rotor = new Rotor();");
        // The script is set by name, which lets the message give "endless.js". The spy is already
        // attached, so a stop during this call counts as well as one during the calls below.
        document.setRotorScript(QStringLiteral("endless.js"));
        QVERIFY(document.isRotorScriptLoaded());
        // Loading succeeds although one function never ends, and a stopped call gives an empty
        // list.
        if (function == QLatin1String("getGeometry"))
            QVERIFY(document.getGeometry(QStringLiteral("rotor")).isEmpty());
        else
            QVERIFY(document.getMaterials(QStringLiteral("rotor")).isEmpty());
        const QString text = errorsOf(errors).join(QLatin1Char('|'));
        QVERIFY2(text.contains(QLatin1String("stopped")) && text.contains(QLatin1String("endless.js"))
                     && text.contains(QLatin1String("rotor.") + function),
                 qPrintable(text));
        // The engine works normally afterwards.
        QCOMPARE(document.scriptEngineManager()->evaluate(QStringLiteral("1 + 1")).toInt32(), 2);
        // The flag describes the latest run. The evaluation just above ended normally, so it has
        // to be false again.
        QVERIFY(!document.scriptEngineManager()->lastRunAborted());
    }

    void hostileScriptsEndWithAMessage_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("call"); // "load", "getGeometry" or "getMaterials"
        // The expected message is given as its beginning and its end. Where the beginning breaks
        // off at "row ", the number between them is left open, because the place where a limit
        // strikes is not fixed.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        // A bound on the memory of a run, in MB, for the scripts that are to
        // be stopped by it (their time limit is then far away); 0 for the
        // studio's bound and a time limit of 0.3 seconds.
        QTest::addColumn<int>("memoryLimitMB");
        // Starts with the bracket that closes the place. Together they read "The script was
        // stopped in retry-at-stack-limit.js, rotor.getGeometry (function deeper, row N): it was
        // still running after 0.3 seconds."
        const QString late = QStringLiteral("): it was still running after 0.3 seconds.");
        QTest::newRow("calls retried at the stack limit")
            << "retry-at-stack-limit.js" << "getGeometry"
            << "The script was stopped in retry-at-stack-limit.js, rotor.getGeometry (function deeper, row " << late << 0;
        // A script stopped during its load is named by its full path, and no rotor function is
        // given, since none was called.
        QTest::newRow("calls retried while loading")
            << "retry-while-loading.js" << "load"
            << "The script was stopped in " + m_assets.filePath("scripts/rotor/retry-while-loading.js")
                   + " (function deeper, row "
            << late << 0;
        // 4294967295 is the greatest length a JavaScript array can have. The request is refused
        // because of its size and not after a time, so the row is known and stands in the text.
        QTest::newRow("indexOf over 2^32 - 1 elements")
            << "sparse-index-of.js" << "getGeometry"
            << "The script was stopped in sparse-index-of.js, rotor.getGeometry (row 10): "
            << "Array.prototype.indexOf was asked to go through 4294967295 elements; a built-in function takes at "
               "most 1000000."
            << 0;
        QTest::newRow("join of 10^8 holes")
            << "holes-joined.js" << "getMaterials"
            << "The script was stopped in holes-joined.js, rotor.getMaterials (row 12): "
            << "Array.prototype.join was asked to go through 100000000 elements; a built-in function takes at "
               "most 1000000."
            << 0;
        // The number must match the 32 passed in the last column of the rows that use this text.
        const QString memory = QStringLiteral("): it took more than 32 MB of memory.");
        QTest::newRow("a text doubled and read")
            << "text-doubled.js" << "getGeometry" << "The script was stopped in text-doubled.js, rotor.getGeometry (row "
            << memory << 32;
        QTest::newRow("objects kept without end")
            << "objects-pushed.js" << "getMaterials"
            << "The script was stopped in objects-pushed.js, rotor.getMaterials (row " << memory << 32;
    }

    // Scripts that spin where the engine's loop checks never look: each run
    // ends with one message naming the script, the function and the row, and
    // the document keeps its values, its other side and the script's
    // parameters.
    void hostileScriptsEndWithAMessage()
    {
        QFETCH(QString, script);
        QFETCH(QString, call);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QFETCH(int, memoryLimitMB);
        Document document;
        // With a memory bound the time limit becomes 600000 ms, ten minutes, so that memory is
        // what stops the script. Otherwise it is 300 ms, the 0.3 seconds of the messages.
        document.scriptEngineManager()->setTimeLimit(memoryLimitMB ? 600000 : 300);
        // Converts to bytes: 32 << 20 is 33554432. The value is widened before the shift, so
        // larger limits do not overflow an int.
        if (memoryLimitMB)
            document.scriptEngineManager()->setMemoryLimit(qint64(memoryLimitMB) << 20);
        // The stator is loaded first and from a harmless script; its values and material are
        // compared after the rotor's script has been stopped.
        write(QStringLiteral("stator"), QStringLiteral("plain.js"), statorScript(12));
        document.setStatorScript(QStringLiteral("plain.js"));
        QVERIFY(document.isStatorScriptLoaded());
        const QByteArray text = fixture(script);
        // A fixture that cannot be read gives an empty text, and the case would then test an empty
        // script.
        QVERIFY(!text.isEmpty());
        QVERIFY(!write(QStringLiteral("rotor"), script, text).isEmpty());
        // These two model values are noted before the script runs, to be compared with those after
        // the stop.
        const double rotorOuter = document.rotorOuterDiameter();
        const int slotCount = document.statorNumberSlots();
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);

        // Loading the script brings the pole's geometry up to date too.
        document.setRotorScript(script);
        // Only a stop during loading leaves the script unloaded. When a function is stopped, the
        // script stays loaded and its parameters can be read.
        QCOMPARE(document.isRotorScriptLoaded(), call != QLatin1String("load"));
        QVERIFY(document.rotorPoleGeometry().isEmpty());
        QVERIFY(document.rotorMaterialPoints().isEmpty());
        if (call != QLatin1String("load"))
            QCOMPARE(document.rotorScriptObject()->property("start").toInt(), 0);
        const QStringList texts = errorsOf(errors);
        // Geometry and material points have been asked for by now, yet a single message is
        // expected, so these requests must not repeat the stop.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.at(0).startsWith(place) && texts.at(0).endsWith(reason), qPrintable(texts.at(0)));

        // The document keeps the script's name even if the load failed.
        QCOMPARE(document.rotorScript(), script);
        QCOMPARE(document.rotorOuterDiameter(), rotorOuter);
        QCOMPARE(document.statorNumberSlots(), slotCount);
        QCOMPARE(document.statorScriptObject()->property("Sds").toDouble(), 12.0);
        // The stator's function runs in the same engine, which shows that the engine still works
        // after the stop. The error count below confirms that these later runs add no message.
        QCOMPARE(document.getMaterials(QStringLiteral("stator")).size(), 1);
        QCOMPARE(document.scriptEngineManager()->evaluate(QStringLiteral("1 + 1")).toInt32(), 2);
        QCOMPARE(errors.count(), 1);
    }

    // A stopped call is not made again, and not stopped again, until a value
    // it reads changes: the pages ask for a side's shapes whenever they draw.
    void stoppedCallWaitsForAChange()
    {
        Document document;
        document.scriptEngineManager()->setTimeLimit(300);
        const QString script = QStringLiteral("sparse-index-of.js");
        QVERIFY(!write(QStringLiteral("rotor"), script, fixture(script)).isEmpty());
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        document.setRotorScript(script);
        // The one stop happens while the script is set, since this already asks for the geometry.
        QCOMPARE(errors.count(), 1);
        // Two further requests, through different functions, return nothing and leave the count at
        // 1.
        QVERIFY(document.getGeometry(QStringLiteral("rotor")).isEmpty());
        QVERIFY(document.rotorScriptGeometry().isEmpty());
        QCOMPARE(errors.count(), 1);
        // A new value for a parameter that the script reads lifts the block. The function runs
        // again, is stopped again, and the count becomes 2.
        document.rotorScriptObject()->setProperty("start", 1);
        QVERIFY(document.getGeometry(QStringLiteral("rotor")).isEmpty());
        QCOMPARE(errors.count(), 2);
        QVERIFY(errorsOf(errors).at(1).startsWith(QLatin1String("The script was stopped in sparse-index-of.js")));
    }

    void scriptNamesOutsideTheFolderAreNotRun_data()
    {
        QTest::addColumn<QString>("name");
        // A script name is taken relative to scripts/rotor, so two steps up lead to the assets
        // folder, where the case puts outside.js. The next row first enters "sub" and therefore
        // needs three.
        QTest::newRow("climbing") << QStringLiteral("../../outside.js");
        QTest::newRow("climbing through a subfolder") << QStringLiteral("sub/../../../outside.js");
        // A backslash separates folders on Windows only; the name has to be refused on other
        // systems too.
        QTest::newRow("climbing, Windows separators") << QStringLiteral("..\\..\\outside.js");
        QTest::newRow("absolute") << m_assets.filePath(QStringLiteral("outside.js"));
    }

    // A project names a script of the scripts folder: a name that leads
    // elsewhere is refused with a message, and nothing of that file runs.
    void scriptNamesOutsideTheFolderAreNotRun()
    {
        QFETCH(QString, name);
        QFile outside(m_assets.filePath(QStringLiteral("outside.js")));
        QVERIFY(outside.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script would load properly if it were run. Its global ranOutside shows whether any
        // of it was executed.
        outside.write("var ranOutside = true; function Rotor() {} var rotor = new Rotor();");
        outside.close();
        // The folder "sub" has to exist, or the name passing through it might fail merely because
        // the path cannot be resolved.
        QVERIFY(QDir().mkpath(m_assets.filePath(QStringLiteral("scripts/rotor/sub"))));
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        document.setRotorScript(name);
        QVERIFY(!document.isRotorScriptLoaded());
        // typeof gives "undefined" for a name that was never declared, where reading the name
        // itself would throw.
        QVERIFY(document.scriptEngineManager()->evaluate(QStringLiteral("typeof ranOutside")).toString()
                == QLatin1String("undefined"));
        QCOMPARE(errorsOf(errors).size(), 1);
        // The message repeats the name as it was given, not a resolved path.
        QVERIFY2(errorsOf(errors).at(0).startsWith(QStringLiteral("The script %1 is not run").arg(name)),
                 qPrintable(errorsOf(errors).at(0)));
        // A refused file is not watched either, so a later change to it cannot trigger a load.
        QVERIFY(document.watchedScriptFiles().isEmpty());
    }

    // A project whose script runs away opens with one stop: once a call of
    // the script is stopped, its other calls are not made until a value they
    // read changes.
    void projectWithARunawayScriptStopsOnce()
    {
        // The project is saved while the script is still harmless; the endless version replaces
        // the file afterwards. The line breaks in this text matter to the replacements further
        // down.
        const QByteArray plain = "function Rotor() { this.n = 1; }\n"
                                 "Rotor.prototype.getGeometry = function () { return []; };\n"
                                 "Rotor.prototype.getMaterials = function () { return []; };\n"
                                 "var rotor = new Rotor();\n";
        write(QStringLiteral("rotor"), QStringLiteral("turns.js"), plain);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString project = folder.filePath(QStringLiteral("turns.kst"));
        {
            // The block ends this document before the script is rewritten, so it cannot react to
            // the change.
            Document saved;
            saved.setRotorScript(QStringLiteral("turns.js"));
            QVERIFY(saved.isRotorScriptLoaded());
            // The script starts n at 1, so the 3 found after loading can only come from the
            // project file.
            saved.rotorScriptObject()->setProperty("n", 3);
            QVERIFY(saved.save(project, nullptr));
        }
        QByteArray endless = plain;
        // The text that follows tells the two equal bodies apart: the first is followed by
        // getMaterials, the second by "var". After both replacements neither function returns.
        endless.replace("return []; };\nRotor.prototype.getMaterials", "for (;;) {} };\nRotor.prototype.getMaterials");
        endless.replace("return []; };\nvar", "while (true) {} };\nvar");
        write(QStringLiteral("rotor"), QStringLiteral("turns.js"), endless);

        Document document;
        // The limit is set before the project is loaded, because loading already runs the script.
        document.scriptEngineManager()->setTimeLimit(300);
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        QVERIFY(document.load(project));
        // Generating the motor and reading poles and materials would each give reason to call the
        // script again. Nevertheless just one stop may be reported for the whole sequence.
        document.generateMotorGeometry();
        QVERIFY(document.rotorPoleGeometry().isEmpty());
        QVERIFY(document.rotorMaterialPoints().isEmpty());
        // Other messages are filtered out, as only the number of stops matters here.
        const QStringList stops = errorsOf(errors).filter(QStringLiteral("The script was stopped"));
        QVERIFY2(stops.size() == 1, qPrintable(stops.join(QLatin1Char('\n'))));
        QCOMPARE(document.rotorScriptObject()->property("n").toInt(), 3);
        // A change of a value lets the script run again.
        document.rotorScriptObject()->setProperty("n", 4);
        // Asking for materials after the change runs the script again and brings the second stop,
        // which shows that the block was lifted and not permanent.
        QVERIFY(document.getMaterials(QStringLiteral("rotor")).isEmpty());
        QCOMPARE(errorsOf(errors).filter(QStringLiteral("The script was stopped")).size(), 2);
    }

    void exceptionsNameTheScriptAndFunction_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The case places the body right behind the opening brace on the script's second line. The
        // throw is in the body's second line, which makes it row 3 of the file.
        QTest::newRow("thrown by the script")
            << QByteArray("function fail() {\n  throw new RangeError('too far');\n}\nreturn fail();")
            << "Row 3. RangeError: too far (in thrower.js, rotor.getGeometry, function fail, row 3)";
        QTest::newRow("stack overflow")
            << QByteArray("function deeper(n) {\n  return deeper(n + 1) + 1;\n}\nreturn deeper(0);")
            << "Row 3. RangeError: Maximum call stack size exceeded. (in thrower.js, rotor.getGeometry, function deeper, "
               "row 3)";
        // The leading line break moves the return statement to row 3. No inner function is
        // involved, so the message names only rotor.getGeometry.
        QTest::newRow("thrown by a native")
            << QByteArray("\nreturn [Math.fromPolar(1)];")
            << "Row 3. Error: Use Math.fromPolar(length, angle) (in thrower.js, rotor.getGeometry, row 3)";
    }

    // An exception that no script handler catches names the script and the
    // function it left, as the message of a stopped script does.
    void exceptionsNameTheScriptAndFunction()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The body's first line continues row 2, and this layout fixes the expected row numbers.
        // Materials return an empty list, so that function throws nothing.
        write(QStringLiteral("rotor"), QStringLiteral("thrower.js"),
              "function Rotor() {}\nRotor.prototype.getGeometry = function () {" + body
                  + "};\nRotor.prototype.getMaterials = function () { return []; };\nvar rotor = new Rotor();\n");
        Document document;
        document.setRotorScript(QStringLiteral("thrower.js"));
        QVERIFY(document.isRotorScriptLoaded());
        // The spy is attached after the script is set, so the message must come from the
        // getGeometry call that follows.
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        QVERIFY(document.getGeometry(QStringLiteral("rotor")).isEmpty());
        // The whole message has to match, since contains() on a string list compares complete
        // entries.
        QVERIFY2(errorsOf(errors).contains(expected), qPrintable(errorsOf(errors).join(QLatin1Char('|'))));
    }

    // Scripts set the model's values too: a long array given where an
    // enumeration is asked for is taken as a short one is, its length never
    // walked.
    void modelTakesNoLongArrayForAnEnumeration()
    {
        Document document;
        document.scriptEngineManager()->setTimeLimit(300);
        // Finds out which machine type an empty array leads to; the long array has to give the
        // same.
        document.evaluateCommand(QStringLiteral("motor.machineType = [];"));
        const auto type = document.machineType();
        // Puts another assignment in between, so the long array does not simply follow the empty
        // one.
        document.evaluateCommand(QStringLiteral("motor.machineType = MachineType.OuterRotor;"));
        // Setting the length creates no elements, so the array is cheap to make, but stepping
        // through 4294967295 indexes would exceed the limit of 300 ms.
        document.evaluateCommand(QStringLiteral("var a = []; a.length = 4294967295; motor.machineType = a;"));
        QVERIFY(!document.scriptEngineManager()->lastRunAborted());
        QCOMPARE(document.machineType(), type);
    }

    void reloadKeepsValuesAndCoalescesSaves()
    {
        write(QStringLiteral("stator"), QStringLiteral("watched.js"), statorScript(10));
        Document document;
        document.setStatorScript(QStringLiteral("watched.js"));
        QVERIFY(document.isStatorScriptLoaded());
        // 33 differs from the 10, 11, 12 and 13 that the script versions bring, so it shows after
        // a reload that the user's value was kept.
        document.statorScriptObject()->setProperty("Sds", 33.0);
        QSignalSpy loaded(&document, &Document::statorScriptLoaded);

        // Two saves in a row: one reload, after the second.
        write(QStringLiteral("stator"), QStringLiteral("watched.js"), statorScript(11) + "// first\n");
        write(QStringLiteral("stator"), QStringLiteral("watched.js"), statorScript(11) + "// second\n");
        // 15 seconds is only the upper limit; the macro returns as soon as the count is reached.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 15000);
        // A count of 1 could still be followed by a second reload. With no timer running, none is
        // waiting, so the count is checked once more.
        QVERIFY(!reloadPending(document));
        QCOMPARE(loaded.count(), 1);
        QVERIFY(document.isStatorScriptLoaded());
        QCOMPARE(document.statorScriptObject()->property("Sds").toDouble(), 33.0);

        // An atomic save: a new file renamed over the old one.
        const QString path = m_assets.filePath(QStringLiteral("scripts/stator/watched.js"));
        write(QStringLiteral("stator"), QStringLiteral("watched.tmp"), statorScript(12) + "// atomic\n");
        // QFile::rename does not overwrite an existing file, so the old one has to be removed
        // first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(m_assets.filePath(QStringLiteral("scripts/stator/watched.tmp")), path));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 15000);
        QCOMPARE(document.statorScriptObject()->property("Sds").toDouble(), 33.0);
        // A file watcher drops a path whose file has been removed, so the document must add it
        // again for the next edit to be noticed.
        QVERIFY(document.watchedScriptFiles().contains(path));
        // Later edits are still seen.
        write(QStringLiteral("stator"), QStringLiteral("watched.js"), statorScript(13));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 3, 15000);
    }

    // The rotor's file is watched as the stator's: an edit on disk brings its
    // new code in and keeps the values the user set.
    void rotorReloadsAfterItsFileChanged()
    {
        // Builds a rotor script that returns the given number of segments. The first argument
        // counts up, 0, 1 and 2 for three shapes, so the segments differ; equal ones would be
        // merged, as geometryKeepsShapesOnly shows.
        const auto rotorScript = [](int shapes) {
            QByteArray text = "function Rotor() { this.Rds = 5; }\n"
                              "Rotor.prototype.getGeometry = function () { return [";
            for (int i = 0; i < shapes; ++i)
                text += (i ? ", " : "") + QByteArray("new Segment(") + QByteArray::number(i) + ", 0, 1, 1)";
            return text + "]; };\nvar rotor = new Rotor();\n";
        };
        write(QStringLiteral("rotor"), QStringLiteral("watched.js"), rotorScript(1));
        Document document;
        document.setRotorScript(QStringLiteral("watched.js"));
        QVERIFY(document.isRotorScriptLoaded());
        QCOMPARE(document.getGeometry(QStringLiteral("rotor")).size(), 1);
        document.rotorScriptObject()->setProperty("Rds", 7.0);
        // Both sides are watched by a spy, so the case can also show that a rotor edit does not
        // reload the stator.
        QSignalSpy rotorLoaded(&document, &Document::rotorScriptLoaded);
        QSignalSpy statorLoaded(&document, &Document::statorScriptLoaded);

        write(QStringLiteral("rotor"), QStringLiteral("watched.js"), rotorScript(3));
        QTRY_COMPARE_WITH_TIMEOUT(rotorLoaded.count(), 1, 15000);
        QVERIFY(document.isRotorScriptLoaded());
        // Three shapes instead of one show that the new code is in use, while the 7 below, in
        // place of the script's 5, shows that the set value was kept.
        QCOMPARE(document.getGeometry(QStringLiteral("rotor")).size(), 3);
        QCOMPARE(document.rotorScriptObject()->property("Rds").toDouble(), 7.0);
        QCOMPARE(statorLoaded.count(), 0);
        QVERIFY(!reloadPending(document));
    }

    void brokenReloadKeepsLastValues()
    {
        write(QStringLiteral("stator"), QStringLiteral("fragile.js"), statorScript(10));
        Document document;
        document.setStatorScript(QStringLiteral("FRAGILE.JS")); // another letter case finds it
        QVERIFY(document.isStatorScriptLoaded());
        document.statorScriptObject()->setProperty("Sds", 44.0);
        QSignalSpy loaded(&document, &Document::statorScriptLoaded);
        // The open brace is a syntax error, so this reload has to fail.
        write(QStringLiteral("stator"), QStringLiteral("fragile.js"), "function Stator() {");
        // The loaded signal is also sent after a failed load. It tells that the attempt is over,
        // and isStatorScriptLoaded tells how it went.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 15000);
        QVERIFY(!document.isStatorScriptLoaded());
        // With no script bound, the last value is still available, so saving the project at this
        // point would not lose the 44.
        QCOMPARE(document.statorScriptProperties().value(QStringLiteral("Sds")).toDouble(), 44.0);
        // Mended again: the values come back.
        write(QStringLiteral("stator"), QStringLiteral("fragile.js"), statorScript(10));
        // The file is still watched after the failure, so mending it on disk is enough to bring
        // the script back.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 15000);
        QVERIFY(document.isStatorScriptLoaded());
        // The mended script starts at 10; the kept 44 is applied over it.
        QCOMPARE(document.statorScriptObject()->property("Sds").toDouble(), 44.0);
    }
};

QTEST_MAIN(TestScriptRunner)
#include "tst_scriptrunner.moc"

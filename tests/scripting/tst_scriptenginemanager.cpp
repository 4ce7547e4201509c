/*
 * Runs scripts through a ScriptEngineManager and watches two things: the value that evaluate()
 * returns and the signals its console sends. Errors a script leaves uncaught, failed imports and
 * stopped runs arrive as console errors, while errors caught in the script normally stay silent.
 * Tests that use several runs on one manager check that a failure or a stop leaves the engine
 * usable and that lastRunAborted() speaks of the latest run. Data passes between C++ and scripts
 * through properties of the engine's global object. Each test creates its own manager, so globals
 * from one cannot affect another.
 */
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointF>
#include <QScriptEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The document's script engine: console reporting, Math helpers, include and
// import, the runaway guard and the Qt bindings.
class TestScriptEngineManager : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString &path, const QByteArray &text)
    {
        // Names such as a/inner.js need a folder that a fresh temporary directory does not have
        // yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope, so a script can include it as
        // soon as this returns.
        file.write(text);
    }

private Q_SLOTS:
    void uncaughtErrorIsReportedWithRow()
    {
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        manager.evaluate(QStringLiteral("var a = 1;\nundefinedFunction();"));
        QCOMPARE(errors.count(), 1);
        const QString text = errors.at(0).at(0).toString();
        // Rows count from 1, so the call after the line break is in row 2.
        QVERIFY2(text.startsWith(QLatin1String("Row 2. ReferenceError")), qPrintable(text));
    }

    void caughtErrorIsSilent()
    {
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        // With one argument fromPolar throws its usage error, so there is an exception here for
        // the script to catch.
        manager.evaluate(QStringLiteral("try { Math.fromPolar(1); } catch (e) { }"));
        QCOMPARE(errors.count(), 0);
    }

    void math_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // In floating point the cosine of 90 degrees is about 6e-17, not 0. Without snapping, x
        // would print as a tiny number instead of 0.
        QTest::newRow("fromPolar snaps cosine") << "var p = Math.fromPolar(10, 90); p.x() + ',' + p.y()" << "0,10";
        // Snapping applies to the finished coordinate as well: a length of 1e-6 at angle 0 gives x
        // = 0.
        QTest::newRow("fromPolar snaps small") << "var p = Math.fromPolar(1e-6, 0); p.x() + ',' + p.y()" << "0,0";
        QTest::newRow("degToRad") << "Math.degToRad(180).toFixed(6)" << "3.141593";
        QTest::newRow("radToDeg") << "Math.radToDeg(Math.PI).toFixed(3)" << "180.000";
        // Without a third argument the comparison is relative, so even 1e-20 differs from 0. The
        // next row gives a tolerance of 1e-12, which covers that difference.
        QTest::newRow("fuzzyIsEqual relative zero") << "Math.fuzzyIsEqual(0, 1e-20)" << "false";
        QTest::newRow("fuzzyIsEqual epsilon") << "Math.fuzzyIsEqual(0, 1e-20, 1e-12)" << "true";
        // The two rows enclose the limit: 1e-5 still counts as null, 2e-5 does not.
        QTest::newRow("fuzzyIsNull bound") << "Math.fuzzyIsNull(1e-5)" << "true";
        QTest::newRow("fuzzyIsNull above") << "Math.fuzzyIsNull(2e-5)" << "false";
        // The assignment is ignored without an error, so the value stays below 1e-11. EPSILON is
        // an object that converts to a number in the comparison, hence the "object" from typeof.
        QTest::newRow("EPSILON read-only") << "Math.EPSILON = 1; (Math.EPSILON < 1e-11) + ',' + typeof Math.EPSILON"
                                           << "true,object";
        QTest::newRow("usage") << "try { Math.fromPolar(1) } catch (e) { e.message }" << "Use Math.fromPolar(length, angle)";
        // With several NaN arguments the message names the first one.
        QTest::newRow("NaN index") << "try { Math.fromPolar(NaN, NaN) } catch (e) { e.message }"
                                   << "Math.fromPolar(nan, nan), argument 1 is NaN";
        QTest::newRow("NaN second of three") << "try { Math.fuzzyIsEqual(1, 'x', 2) } catch (e) { e.message }"
                                             << "Math.fuzzyIsEqual(1, nan, 2), argument 2 is NaN";
        // The word import is reserved in the script language, so the function is reached through
        // the global object by its name in brackets.
        QTest::newRow("import non-string") << "this['import'](5)" << "false";
        QTest::newRow("include non-string") << "include(5)" << "false";
        // After setX the point is (6, 4), and its length is the square root of 36 + 16 = 52, about
        // 7.2111.
        QTest::newRow("QPointF binding") << "var q = new QPointF(3, 4); q.setX(6); q.x() + ',' + q.y() + ',' + q.length()"
                                         << "6,4,7.211102550927978";
    }

    void math()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        QCOMPARE(manager.evaluate(expression).toString(), expected);
        // Rows that provoke an exception catch it themselves, and a non-string import or include
        // just returns false, so the console stays silent for the whole table.
        QCOMPARE(errors.count(), 0);
    }

    void failedImportReportsOnceAndReturnsFalse()
    {
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        QCOMPARE(manager.evaluate(QStringLiteral("this['import']('no.such.extension')")).toBool(), false);
        QCOMPARE(errors.count(), 1);
        // The failure has to be cleared from the engine, not just reported, or a later run could
        // find it still pending.
        QVERIFY(!manager.engine()->hasUncaughtException());
        // The failure is not reported again by a later, successful import.
        QCOMPARE(manager.evaluate(QStringLiteral("this['import']('qt.core')")).toBool(), true);
        QCOMPARE(errors.count(), 1);
    }

    void includeSearchesBaseFolderFirst()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a/inner.js")), "var found = 'base';");
        // The variable outerIncluding is set after the nested include has returned. It is true
        // only if that include puts back the earlier value of including instead of setting it to
        // false.
        writeFile(dir.filePath(QStringLiteral("a/outer.js")), "include('inner.js'); var outerIncluding = including;");
        ScriptEngineManager manager;
        QScriptValue global = manager.engine()->globalObject();
        global.setProperty(QStringLiteral("includeBasePath"), dir.filePath(QStringLiteral("a")));
        manager.evaluate(QStringLiteral("include('outer.js')"));
        QCOMPARE(global.property(QStringLiteral("found")).toString(), QStringLiteral("base"));
        QCOMPARE(global.property(QStringLiteral("outerIncluding")).toBool(), true);
        QCOMPARE(global.property(QStringLiteral("including")).toBool(), false);
        // After the outermost include the flag is false again and the base folder is the one set
        // above, so later includes start from the same state.
        QCOMPARE(global.property(QStringLiteral("includeBasePath")).toString(), dir.filePath(QStringLiteral("a")));
    }

    void includeFallsBackToScriptsFolder()
    {
        ScriptEngineManager manager;
        QScriptValue global = manager.engine()->globalObject();
        // A base folder that does not exist forces the search on to the scripts folder. Finding
        // halfSlotSector as a global function shows that the file was found and also run in the
        // global scope.
        global.setProperty(QStringLiteral("includeBasePath"), QStringLiteral("/nonexistent"));
        manager.evaluate(QStringLiteral("include('lib/geometry.js')"));
        QVERIFY(global.property(QStringLiteral("halfSlotSector")).isFunction());
    }

    void includeFailures()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("broken.js")), "function (");
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        QScriptValue global = manager.engine()->globalObject();
        global.setProperty(QStringLiteral("includeBasePath"), dir.path());
        // The two failures differ: a file with a syntax error is reported on the console and
        // include returns false, while an unreadable file throws an error that the script can
        // catch.
        QCOMPARE(manager.evaluate(QStringLiteral("include('broken.js')")).toBool(), false);
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().contains(QLatin1String("has syntax error")));
        QCOMPARE(manager.evaluate(QStringLiteral("try { include('missing.js') } catch (e) { e.message }")).toString(),
                 QStringLiteral("include: cannot read file 'missing.js'"));
    }

    void runawayScriptIsStopped()
    {
        ScriptEngineManager manager;
        // The limit is in milliseconds and keeps this test to about half a second.
        manager.setTimeLimit(500);
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        manager.evaluate(QStringLiteral("while (true) { }"));
        QVERIFY(manager.lastRunAborted());
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().contains(QLatin1String("stopped")));
        // The engine works normally afterwards.
        QCOMPARE(manager.evaluate(QStringLiteral("1 + 1")).toInt32(), 2);
        // The flag describes the latest run, so the successful one has reset it.
        QVERIFY(!manager.lastRunAborted());
    }

    // Work that the engine's loop checks never see: recursion that catches the
    // stack overflow and calls again (no loop at all), and built-in functions
    // asked to go through an array's length or to build a text without bound.
    // Each run is stopped with a message naming the script, where it was and
    // why, a try block does not keep it going, and the built-in gives its
    // usual result on ordinary input afterwards.
    void unboundedWorkIsStopped_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ordinary");
        QTest::addColumn<QString>("result");
        // The first placeholder takes the place in the script and the second the reason; each row
        // fills both.
        const QString at = QStringLiteral("The script was stopped in hostile.js (%1): %2");
        // Each overflow is caught and answered with another call, so the stack limit never ends
        // the run. Only the time limit does, and the 0.3 seconds in the message are the 300 ms set
        // in unboundedWorkIsStopped().
        QTest::newRow("calls retried at the stack limit")
            << "function f(n) { try { return f(n + 1) + 1; } catch (e) { return f(n + 1); } }\nf(0);"
            << at.arg("function f, row 1", "it was still running after 0.3 seconds.")
            << "function g(n) { return n < 10 ? g(n + 1) : n; } g(0)" << "10";
        // The array is empty and only its length is huge, the largest an array can have. Memory
        // use therefore gives no warning, and the length itself has to be checked.
        QTest::newRow("indexOf over a length of 2^32 - 1")
            << "var a = [];\na.length = 4294967295;\na.indexOf(1);"
            << at.arg("row 3", "Array.prototype.indexOf was asked to go through 4294967295 elements; "
                               "a built-in function takes at most 1000000.")
            << "[5, 6, 7].indexOf(7)" << "2";
        // The ordinary case also checks that an error thrown by an element's own toString passes
        // through join to the script's catch, which adds " boom".
        QTest::newRow("join of 10^8 holes")
            << "new Array(100000000).join('xy');"
            << at.arg("row 1", "Array.prototype.join was asked to go through 100000000 elements; "
                               "a built-in function takes at most 1000000.")
            << "[1, 2, 3].join('-') + (function () { try { [{toString: function () { throw new Error('boom'); }}]"
               ".join(); } catch (e) { return ' ' + e.message; } })()"
            << "1-2-3 boom";
        // The 100000 elements are within the element limit, so the size of the text decides: 99999
        // separators of 1000 characters make 99999000.
        QTest::newRow("join with a long separator")
            << "var s = new Array(1001).join('x');\nnew Array(100000).join(s);"
            << at.arg("row 2", "Array.prototype.join would make a text of up to 99999000 characters; "
                               "a built-in function makes at most 16777216.")
            << "['a', 'b'].join(new Array(4).join('-'))" << "a---b";
        QTest::newRow("forEach inside a try block")
            << "try {\n  var a = []; a.length = 4294967295; a.forEach(function () {});\n} catch (e) {}"
            << at.arg("row 2", "Array.prototype.forEach was asked to go through 4294967295 elements; "
                               "a built-in function takes at most 1000000.")
            << "var n = 0; [1, 2, 3].forEach(function (v) { n += v; }); n" << "6";
        // The array that concat is called on is empty; the lengths of the arguments have to be
        // counted as well.
        QTest::newRow("concat of a long array")
            << "var a = []; a.length = 4294967295;\n[].concat(a);"
            << at.arg("row 2", "Array.prototype.concat was asked to go through 4294967295 elements; "
                               "a built-in function takes at most 1000000.")
            << "[1].concat([2, 3], 4).join()" << "1,2,3,4";
        // Sorting has a lower limit for objects that are not arrays: 100000 would pass the general
        // limit of 1000000 but not 2048. The ordinary object of length 3 is sorted in place.
        QTest::newRow("sort of an object that is no array")
            << "Array.prototype.sort.call({length: 100000});"
            << at.arg("row 1", "Array.prototype.sort was asked to order 100000 elements of an object that is no "
                               "array; it orders at most 2048 of those.")
            << "var o = {length: 3, 0: 'c', 1: 'a', 2: 'b'}; Array.prototype.sort.call(o); o[0] + o[1] + o[2]"
            << "abc";
        // This getter answers 0 the first time and 4294967295 afterwards, so a length checked
        // beforehand need not be the one join then reads. A computed length is therefore refused
        // whatever it returns.
        QTest::newRow("length computed by a getter")
            << "var n = 0;\nvar o = {get length() { return n++ ? 4294967295 : 0; }};\nArray.prototype.join.call(o);"
            << at.arg("row 3", "Array.prototype.join was called on an object whose length is computed by a function.")
            << "Array.prototype.join.call({length: 2, 0: 'x', 1: 'y'}, '+')" << "x+y";
        // The ordinary case covers three forms of the call: plain, with a list of keys that keeps
        // only b, and with a function that doubles numbers, turning [1, 2] into [2,4].
        QTest::newRow("JSON of 10^8 holes")
            << "JSON.stringify(new Array(100000000));"
            << at.arg("row 1", "JSON.stringify was asked to go through 100000000 elements; "
                               "a built-in function takes at most 1000000.")
            << "JSON.stringify({a: [1, 2], b: 'x'}) + JSON.stringify({a: 1, b: 2}, ['b'])"
               " + JSON.stringify([1, 2], function (k, v) { return typeof v === 'number' ? v * 2 : v; })"
            << "{\"a\":[1,2],\"b\":\"x\"}{\"b\":2}[2,4]";
        // Each of the 100000 matches would become 100000 characters, or 10000000000 in all. The
        // message gives an upper bound, 200000 higher. In the ordinary case $& stands for the
        // matched text, so b becomes [b].
        QTest::newRow("replace that multiplies a text")
            << "var s = new Array(100001).join('a');\nvar r = new Array(100001).join('b');\ns.replace(/a/g, r);"
            << at.arg("row 3", "String.prototype.replace would make a text of up to 10000200000 characters; "
                               "a built-in function makes at most 16777216.")
            << "'abcabc'.replace(/b/g, '[$&]') + 'abc'.replace('b', 'x')" << "a[b]ca[b]caxc";
        // Few elements, each a long text: the text made is what counts.
        const QString longTexts = QStringLiteral(
            "var s = new Array(10001).join('x');\nvar a = [];\nfor (var i = 0; i < 2000; ++i) a.push(s);\n");
        // In the ordinary case the nested array becomes text with its own commas, "a,b", whatever
        // separator the outer join uses.
        QTest::newRow("join of long texts")
            << longTexts + "a.join('');"
            << at.arg("row 4", "Array.prototype.join would make a text of up to 20000000 characters; "
                               "a built-in function makes at most 16777216.")
            << "[['a', 'b'], 'c', 1].join('')" << "a,bc1";
        // The outer array has one element, so the estimate must look inside it: 2000 texts of
        // 10000 characters and 1999 commas make 20001999. Ordinarily an array that contains itself
        // gives an empty text at that point: c reads "1,", and ",x" follows.
        QTest::newRow("long texts as one text")
            << longTexts + "String([a]);"
            << at.arg("row 4", "Array.prototype.toString would make a text of up to 20001999 characters; "
                               "a built-in function makes at most 16777216.")
            << "var c = [1]; c.push(c); String([c, 'x'])" << "1,,x";
        QTest::newRow("JSON of long texts")
            << longTexts + "JSON.stringify(a);"
            << at.arg("row 4", "JSON.stringify would make a text of up to 20001999 characters; "
                               "a built-in function makes at most 16777216.")
            << "JSON.stringify(['ab', 'c'])" << "[\"ab\",\"c\"]";
        // Inside an object the size is noticed while the text is being made, hence the different
        // wording. 1677 texts of 10000 characters stay under 16777216 and 1678 exceed it, so the
        // run ends before the whole list is written.
        QTest::newRow("JSON of long texts in an object")
            << longTexts + "JSON.stringify({list: a});"
            << at.arg("row 4", "JSON.stringify was making a text of more than 16780006 characters; "
                               "a built-in function makes at most 16777216.")
            << "JSON.stringify({a: ['b']})" << "{\"a\":[\"b\"]}";
        // Thirty doublings make 2^30 = 1073741824 characters in very few steps, so neither time
        // nor element count shows the problem. The check is on the text handed to the built-in
        // function, and the stop is reported in row 3.
        QTest::newRow("text doubled 30 times")
            << "var s = 'x';\nfor (var i = 0; i < 30; ++i) s += s;\ns.indexOf('y');"
            << at.arg("row 3", "String.prototype.indexOf was given a text of 1073741824 characters; "
                               "a built-in function takes at most 16777216.")
            << "'abc'.indexOf('c')" << "2";
    }

    void unboundedWorkIsStopped()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        QFETCH(QString, ordinary);
        QFETCH(QString, result);
        ScriptEngineManager manager;
        // The message for the recursive script quotes this limit as 0.3 seconds, so the two have
        // to change together.
        manager.setTimeLimit(300);
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        manager.evaluate(program, QStringLiteral("hostile.js"));
        QVERIFY(manager.lastRunAborted());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), message);
        // Running this on the same manager shows that the stop left nothing behind that would
        // block the built-in function.
        QCOMPARE(manager.evaluate(ordinary).toString(), result);
        QVERIFY(!manager.lastRunAborted());
        // (An exception thrown inside a built-in's call of a script function
        // is reported even where the script catches it.)
        for (int i = 1; i < errors.count(); ++i)
            QVERIFY(!errors.at(i).at(0).toString().startsWith(QLatin1String("The script was stopped")));
    }

    // A run that a timer starts while another lets the event loop turn (the
    // pages ask for a side's shapes) is stopped alone: the run it interrupted
    // goes on to its end.
    void runInsideAnotherIsStoppedAlone()
    {
        ScriptEngineManager manager;
        // The outer loop has to outlast the inner run, so the limit is far above what the test
        // needs. It also ends the loop if innerDone is never set.
        manager.setTimeLimit(60000);
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        QScriptValue global = manager.engine()->globalObject();
        global.setProperty(QStringLiteral("innerDone"), false);
        // The timer fires once events are processed, which here happens while the outer script is
        // looping. The inner run therefore starts in the middle of the outer evaluate().
        QTimer::singleShot(0, &manager, [&] {
            manager.evaluate(QStringLiteral("var a = [];\na.length = 4294967295;\na.indexOf(1);"),
                             QStringLiteral("inner.js"));
            QVERIFY(manager.lastRunAborted());
            // This is set from C++ because the inner script was stopped and cannot do it. It lets
            // the outer loop finish by itself.
            global.setProperty(QStringLiteral("innerDone"), true);
        });
        const QScriptValue result
            = manager.evaluate(QStringLiteral("while (!innerDone) {}\n'outer done';"), QStringLiteral("outer.js"));
        QCOMPARE(result.toString(), QStringLiteral("outer done"));
        // Inside the timer the flag was true for the inner run; once the outer run ends it must
        // speak of that one instead.
        QVERIFY(!manager.lastRunAborted());
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().startsWith(QLatin1String("The script was stopped in inner.js (row 3)")));
    }

    void consoleDirListsProperties()
    {
        ScriptEngineManager manager;
        QSignalSpy info(manager.console(), &ScriptConsole::info);
        manager.evaluate(QStringLiteral("console.dir({a: 1, f: function() { return 2; }})"));
        // One message precedes the two properties, so the checks start at index 1. A function is
        // listed as its body, without its property name or parentheses.
        QCOMPARE(info.count(), 3);
        QCOMPARE(info.at(1).at(0).toString(), QStringLiteral("a: 1"));
        QCOMPARE(info.at(2).at(0).toString(), QStringLiteral("function { return 2; }"));
        // Clearing the spy makes index 0 belong to the next call.
        info.clear();
        manager.evaluate(QStringLiteral("console.dir(undefined)"));
        QCOMPARE(info.at(0).at(0).toString(), QStringLiteral("undefined"));
    }

    void widgetBindingsBuildForms()
    {
        ScriptEngineManager manager;
        QWidget panel;
        // The panel lives on the stack, so it stays under Qt's ownership and the script engine
        // must not delete it. Leaving out deleteLater keeps scripts from asking for that as well.
        manager.engine()->globalObject().setProperty(
            QStringLiteral("panel"), manager.engine()->newQObject(&panel, QScriptEngine::QtOwnership,
                                                                 QScriptEngine::ExcludeSuperClassContents
                                                                     | QScriptEngine::ExcludeDeleteLater));
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        manager.evaluate(QStringLiteral(
            "var grid = new QGridLayout(panel);"
            "var spin = new QDoubleSpinBox(); spin.objectName = 'Sds'; spin.setRange(0, 50);"
            "spin.suffix = ' mm'; spin.value = 12.5;"
            "grid.addWidget(new QLabel('Slot depth'), 0, 0); grid.addWidget(spin, 0, 1);"
            "var combo = new QComboBox(); combo.objectName = 'type'; combo.addItems(['Flat', 'Round']);"
            "grid.addWidget(combo, 1, 1);"));
        QCOMPARE(errors.count(), 0);
        // The script creates its widgets without a parent. Adding them to a layout installed on
        // the panel makes them its children, which is why they can be found here by object name.
        auto *spin = panel.findChild<QDoubleSpinBox *>(QStringLiteral("Sds"));
        QVERIFY(spin);
        QCOMPARE(spin->value(), 12.5);
        QCOMPARE(spin->suffix(), QStringLiteral(" mm"));
        QCOMPARE(spin->maximum(), 50.0);
        // With a notify signal on the user property, code can follow a widget's value without
        // knowing its class.
        QVERIFY(spin->metaObject()->userProperty().hasNotifySignal());
        auto *combo = panel.findChild<QComboBox *>(QStringLiteral("type"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
    }
};

QTEST_MAIN(TestScriptEngineManager)
#include "tst_scriptenginemanager.moc"

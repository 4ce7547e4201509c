#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPointF>
#include <QScriptEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The document's script engine: console reporting, Math helpers, include and
// import, the runaway guard and the Qt bindings.
class TestScriptEngineManager : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
        QVERIFY2(text.startsWith(QLatin1String("Row 2. ReferenceError")), qPrintable(text));
    }

    void caughtErrorIsSilent()
    {
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        manager.evaluate(QStringLiteral("try { Math.fromPolar(1); } catch (e) { }"));
        QCOMPARE(errors.count(), 0);
    }

    void math_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fromPolar snaps cosine") << "var p = Math.fromPolar(10, 90); p.x() + ',' + p.y()" << "0,10";
        QTest::newRow("fromPolar snaps small") << "var p = Math.fromPolar(1e-6, 0); p.x() + ',' + p.y()" << "0,0";
        QTest::newRow("degToRad") << "Math.degToRad(180).toFixed(6)" << "3.141593";
        QTest::newRow("radToDeg") << "Math.radToDeg(Math.PI).toFixed(3)" << "180.000";
        QTest::newRow("fuzzyIsEqual relative zero") << "Math.fuzzyIsEqual(0, 1e-20)" << "false";
        QTest::newRow("fuzzyIsEqual epsilon") << "Math.fuzzyIsEqual(0, 1e-20, 1e-12)" << "true";
        QTest::newRow("fuzzyIsNull bound") << "Math.fuzzyIsNull(1e-5)" << "true";
        QTest::newRow("fuzzyIsNull above") << "Math.fuzzyIsNull(2e-5)" << "false";
        QTest::newRow("EPSILON read-only") << "Math.EPSILON = 1; (Math.EPSILON < 1e-11) + ',' + typeof Math.EPSILON"
                                           << "true,object";
        QTest::newRow("usage") << "try { Math.fromPolar(1) } catch (e) { e.message }" << "Use Math.fromPolar(length, angle)";
        QTest::newRow("NaN index") << "try { Math.fromPolar(NaN, NaN) } catch (e) { e.message }"
                                   << "Math.fromPolar(nan, nan), argument 1 is NaN";
        QTest::newRow("NaN second of three") << "try { Math.fuzzyIsEqual(1, 'x', 2) } catch (e) { e.message }"
                                             << "Math.fuzzyIsEqual(1, nan, 2), argument 2 is NaN";
        QTest::newRow("import non-string") << "this['import'](5)" << "false";
        QTest::newRow("include non-string") << "include(5)" << "false";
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
        QCOMPARE(errors.count(), 0);
    }

    void failedImportReportsOnceAndReturnsFalse()
    {
        ScriptEngineManager manager;
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        QCOMPARE(manager.evaluate(QStringLiteral("this['import']('no.such.extension')")).toBool(), false);
        QCOMPARE(errors.count(), 1);
        QVERIFY(!manager.engine()->hasUncaughtException());
        // The failure is not reported again by a later, successful import.
        QCOMPARE(manager.evaluate(QStringLiteral("this['import']('qt.core')")).toBool(), true);
        QCOMPARE(errors.count(), 1);
    }

    void includeSearchesBaseFolderFirst()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a/inner.js")), "var found = 'base';");
        writeFile(dir.filePath(QStringLiteral("a/outer.js")), "include('inner.js'); var outerIncluding = including;");
        ScriptEngineManager manager;
        QScriptValue global = manager.engine()->globalObject();
        global.setProperty(QStringLiteral("includeBasePath"), dir.filePath(QStringLiteral("a")));
        manager.evaluate(QStringLiteral("include('outer.js')"));
        QCOMPARE(global.property(QStringLiteral("found")).toString(), QStringLiteral("base"));
        QCOMPARE(global.property(QStringLiteral("outerIncluding")).toBool(), true);
        QCOMPARE(global.property(QStringLiteral("including")).toBool(), false);
        QCOMPARE(global.property(QStringLiteral("includeBasePath")).toString(), dir.filePath(QStringLiteral("a")));
    }

    void includeFallsBackToScriptsFolder()
    {
        ScriptEngineManager manager;
        QScriptValue global = manager.engine()->globalObject();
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
        QCOMPARE(manager.evaluate(QStringLiteral("include('broken.js')")).toBool(), false);
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().contains(QLatin1String("has syntax error")));
        QCOMPARE(manager.evaluate(QStringLiteral("try { include('missing.js') } catch (e) { e.message }")).toString(),
                 QStringLiteral("include: cannot read file 'missing.js'"));
    }

    void runawayScriptIsStopped()
    {
        ScriptEngineManager manager;
        manager.setTimeLimit(500);
        QSignalSpy errors(manager.console(), &ScriptConsole::error);
        manager.evaluate(QStringLiteral("while (true) { }"));
        QVERIFY(manager.lastRunAborted());
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().contains(QLatin1String("stopped")));
        // The engine works normally afterwards.
        QCOMPARE(manager.evaluate(QStringLiteral("1 + 1")).toInt32(), 2);
        QVERIFY(!manager.lastRunAborted());
    }

    void consoleDirListsProperties()
    {
        ScriptEngineManager manager;
        QSignalSpy info(manager.console(), &ScriptConsole::info);
        manager.evaluate(QStringLiteral("console.dir({a: 1, f: function() { return 2; }})"));
        QCOMPARE(info.count(), 3);
        QCOMPARE(info.at(1).at(0).toString(), QStringLiteral("a: 1"));
        QCOMPARE(info.at(2).at(0).toString(), QStringLiteral("function { return 2; }"));
        info.clear();
        manager.evaluate(QStringLiteral("console.dir(undefined)"));
        QCOMPARE(info.at(0).at(0).toString(), QStringLiteral("undefined"));
    }

    void widgetBindingsBuildForms()
    {
        ScriptEngineManager manager;
        QWidget panel;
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
        auto *spin = panel.findChild<QDoubleSpinBox *>(QStringLiteral("Sds"));
        QVERIFY(spin);
        QCOMPARE(spin->value(), 12.5);
        QCOMPARE(spin->suffix(), QStringLiteral(" mm"));
        QCOMPARE(spin->maximum(), 50.0);
        QVERIFY(spin->metaObject()->userProperty().hasNotifySignal());
        auto *combo = panel.findChild<QComboBox *>(QStringLiteral("type"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
    }
};

QTEST_MAIN(TestScriptEngineManager)
#include "tst_scriptenginemanager.moc"

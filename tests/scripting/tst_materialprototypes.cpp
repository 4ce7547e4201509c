/*
 * Runs short scripts through a Document's script engine and compares what the material
 * constructors build, print and refuse. The table-driven test turns each script's last value into
 * text, so thrown errors are caught inside the script and their message becomes the result.
 * Refused assignments do not throw: they leave the old value in place and send an error to the
 * manager's console, which a separate test listens to. The last two tests hand script objects to
 * materialPointFromScriptObject and inspect the MaterialPoint it fills.
 */
#include "core/document.h"
#include "materials/materialpoint.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptresults.h"

#include <QScriptEngine>
#include <QSignalSpy>
#include <QtTest>

// The six script material classes and their constructors.
class TestMaterialPrototypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without new") << "try { IronMaterial(1, 2) } catch (e) { e.message }"
                                     << "IronMaterial: the object must be created with 'new'";
        QTest::newRow("usage") << "try { new GeneralMaterial(1, 2, 3) } catch (e) { e.message }"
                               << "Use new GeneralMaterial() or new GeneralMaterial(x, y) or new GeneralMaterial(pos)";
        // The text 'x' becomes NaN when converted to a number, and the message counts arguments
        // from 1.
        QTest::newRow("NaN position") << "try { new GeneralMaterial('x', 2) } catch (e) { e.message }"
                                      << "new GeneralMaterial(nan, 2), argument 1 is NaN";
        // The refused assignment does not end the script: y keeps the 2 given to the constructor,
        // and the last statement reads it back.
        QTest::newRow("NaN property refused") << "var m = new ConductorMaterial(1, 2); m.y = NaN; m.y" << "2";
        // Joining with + makes the object convert itself to a primitive value, so this checks that
        // the conversion gives the same text as a direct toString() call.
        QTest::newRow("joined to text") << "var m = new IronMaterial(1, 2), w = new WindingMaterial(1, 2); "
                                           "('x ' + m) === 'x ' + m.toString() && (w + '') === w.toString()"
                                        << "true";
        QTest::newRow("magnets joined to text") << "var r = new MagnetRadialMaterial(), p = new MagnetParallelMaterial(); "
                                                   "('' + r + p) === r.toString() + p.toString()"
                                                << "true";
        // A single point is accepted in place of two numbers. Length 2 at 90 degrees is (0, 2),
        // and x prints as a plain 0 only because fromPolar drops the rounding rest of the cosine.
        QTest::newRow("point form") << "var m = new IronMaterial(Math.fromPolar(2, 90)); m.x + ',' + m.y" << "0,2";
        // Angles are wrapped by full turns rather than refused: 370 - 360 = 10.
        QTest::newRow("angle normalised") << "var m = new MagnetParallelMaterial(); m.angle = 370; m.angle" << "10";
        // Unlike an angle, a layer is not wrapped: with two slot layers 370 is refused and the
        // earlier 2 stays.
        QTest::newRow("layer out of range refused") << "var w = new WindingMaterial(1, 2); w.layer = 2; w.layer = 370; w.layer" << "2";
        QTest::newRow("layer kept") << "var w = new WindingMaterial(1, 2); w.layer = 2; w.layer" << "2";
        QTest::newRow("conductor text") << "new ConductorMaterial(1, 2).toString()"
                                        << "Material:Conductor, pos:(1.000000000, 2.000000000)";
        QTest::newRow("iron text") << "new IronMaterial(1, 2).toString()" << "Material:Iron pos:(1.000000000, 2.000000000)";
        QTest::newRow("winding text") << "var w = new WindingMaterial(1, 2); w.layer = 2; w.toString()"
                                      << "Material:Winding, layer 2 pos:(1.000000000, 2.000000000)";
    }

    void constructors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Document document;
        // The slot layer count sets the upper limit for WindingMaterial.layer, so it must be in
        // place before a script assigns layer 2.
        document.setStatorNumberSlotLayers(2);
        ScriptEngineManager *manager = document.scriptEngineManager();
        QCOMPARE(manager->evaluate(expression).toString(), expected);
    }

    void refusedValuesAreReported()
    {
        Document document;
        document.setStatorNumberSlotLayers(2);
        ScriptEngineManager *manager = document.scriptEngineManager();
        // The spy records signals only from the moment it is connected, so it has to exist before
        // the script runs.
        QSignalSpy errors(manager->console(), &ScriptConsole::error);
        // Both bad assignments are reported in script order, because the first refusal lets the
        // script continue.
        manager->evaluate(QStringLiteral("var w = new WindingMaterial(1, 2); w.layer = 3; w.x = NaN;"));
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.at(0).at(0).toString(),
                 QStringLiteral("WindingMaterial.layer 3 is out of range: use a layer from 1 to 2"));
        QCOMPARE(errors.at(1).at(0).toString(), QStringLiteral("WindingMaterial.x is NaN"));
    }

    void directionIsReadOnly()
    {
        Document document;
        ScriptEngineManager *manager = document.scriptEngineManager();
        // Writing 7 to Direction.Toward must have no effect; if it did, the magnet would be given
        // 7 as its direction.
        const QScriptValue value = manager->evaluate(QStringLiteral(
            "Direction.Toward = 7; var m = new MagnetRadialMaterial(); m.direction = Direction.Toward; m"));
        // If the script fails, the value is an error rather than an object, and its text then
        // appears in the test log.
        QVERIFY2(value.isQObject(), qPrintable(value.toString()));
        MaterialPoint point;
        QVERIFY(materialPointFromScriptObject(value.toQObject(), &point));
        QCOMPARE(point.material.dynamicCast<MagnetMaterial>()->direction, Magnet::Direction::Toward);
    }

    void materialPointsCopyMaterialAndPosition()
    {
        Document document;
        ScriptEngineManager *manager = document.scriptEngineManager();
        const QScriptValue radial = manager->evaluate(QStringLiteral(
            "var m = new MagnetRadialMaterial(3, 4); m.direction = Direction.Toward; m.center = Math.fromPolar(1, 0); m"));
        MaterialPoint point;
        QVERIFY(materialPointFromScriptObject(radial.toQObject(), &point));
        QVERIFY(point.valid);
        QCOMPARE(point.position, QPointF(3, 4));
        auto magnet = point.material.dynamicCast<MagnetMaterial>();
        QVERIFY(magnet);
        QCOMPARE(magnet->magnetization, Magnet::Magnetization::Radial);
        QCOMPARE(magnet->direction, Magnet::Direction::Toward);
        QCOMPARE(magnet->center, QPointF(1, 0));
        // The copy is a plain material, independent of the script object.
        manager->evaluate(QStringLiteral("m.direction = Direction.CW"));
        QCOMPARE(magnet->direction, Magnet::Direction::Toward);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestMaterialPrototypes)
#include "tst_materialprototypes.moc"

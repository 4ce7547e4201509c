// The undo step of an imported drawing: what it changes of the document, the
// source name taken without folder and letter case, and one undo that brings
// back counts, diameters, script, parameters, outline and material points.
#include "../common/motorfixture.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/geometryimportcommand.h"
#include "core/undocommand.h"
#include "core/undostack.h"
#include "scripting/scriptobject.h"

#include <QtTest>

namespace {

void setUpMachine(Document &document)
{
    document.setStatorNumberSlots(36);
    document.winding()->setNumberLayers(1);
    document.setStatorScript(QStringLiteral("parallel_slot.js"));
    document.setRotorScript(QStringLiteral("surface_magnet.js"));
}

GeometryImport statorImport(const HalfSlot &slot)
{
    GeometryImport import;
    import.kind = GeometryImport::Stator;
    import.fileName = QStringLiteral("/drawings/Stator slot.dxf");
    import.shapes = slot.shapes();
    import.points = slot.points();
    import.innerDiameter = 2 * slot.bore;
    import.outerDiameter = 2 * slot.back;
    import.count = slot.slotCount;
    import.windingLayers = slot.layers;
    import.layersOrientation =
        slot.leftRight ? Winding::LayersOrientation::LeftRight : Winding::LayersOrientation::UpperLower;
    return import;
}

QStringList stepNames(const QUndoCommand *command)
{
    QStringList names;
    for (int i = 0; i < command->childCount(); ++i) {
        const auto *step = dynamic_cast<const CommandSetPropertyObject *>(command->child(i));
        names << (step ? step->object()->objectName() + QLatin1Char('.') + QString::fromLatin1(step->propertyName())
                       : QString());
    }
    return names;
}

} // namespace

class TestGeometryImportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
    }

    // A stator slot of two layers side by side replaces the script in one
    // step; one undo restores everything it changed.
    void statorImportAndUndo()
    {
        Document document;
        setUpMachine(document);
        ScriptObject *stator = document.statorScriptObject();
        const QString parameter = stator->properties().firstKey();
        stator->setProperty(parameter.toLatin1(), stator->property(parameter.toLatin1()).toDouble() * 1.1);
        const QVariantMap parameters = stator->properties();
        HalfSlot slot;
        slot.layers = 4;
        slot.leftRight = true;
        UndoCommand *command = createGeometryImportCommand(&document, statorImport(slot));
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("Import stator slot from 'Stator slot.dxf'"));
        QVERIFY(document.pushUndoCommand(command));
        QCOMPARE(document.undoStack()->count(), 1);
        QCOMPARE(document.statorScript(), QStringLiteral("Stator slot.dxf"));
        QCOMPARE(document.statorNumberSlots(), 12);
        QCOMPARE(document.statorInnerDiameter(), 100.0);
        QCOMPARE(document.statorOuterDiameter(), 180.0);
        QCOMPARE(document.winding()->numberLayers(), 4);
        QCOMPARE(document.winding()->layersOrientation(), Winding::LayersOrientation::LeftRight);
        QCOMPARE(document.statorSlotGeometry().size(), slot.shapes().size());
        QCOMPARE(document.statorMaterialPoints().size(), slot.points().size());
        QVERIFY(document.isStatorGeometryValid());

        document.undo();
        QCOMPARE(document.statorScript(), QStringLiteral("parallel_slot.js"));
        QVERIFY(document.isStatorScriptLoaded());
        QCOMPARE(document.statorNumberSlots(), 36);
        QCOMPARE(document.statorInnerDiameter(), 150.0);
        QCOMPARE(document.statorOuterDiameter(), 300.0);
        QCOMPARE(document.winding()->numberLayers(), 1);
        QCOMPARE(document.winding()->layersOrientation(), Winding::LayersOrientation::UpperLower);
        QCOMPARE(stator->properties(), parameters);
    }

    // The same drawing again, by a name in other letters: neither the source
    // nor the parameters are touched, only the new outline and points.
    void sameDrawingAgain()
    {
        Document document;
        setUpMachine(document);
        HalfSlot slot;
        QVERIFY(document.pushUndoCommand(createGeometryImportCommand(&document, statorImport(slot))));
        GeometryImport again = statorImport(slot);
        again.fileName = QStringLiteral("/elsewhere/STATOR SLOT.DXF");
        UndoCommand *command = createGeometryImportCommand(&document, again);
        QVERIFY(command);
        const QStringList steps = stepNames(command);
        QVERIFY(steps.contains(QStringLiteral("motor.statorSlotGeometry")));
        QVERIFY(!steps.contains(QStringLiteral("motor.statorScript")));
        QVERIFY(!steps.contains(QStringLiteral("motor.statorScriptProperties")));
        QVERIFY(!steps.contains(QStringLiteral("motor.statorNumberSlots")));
        QVERIFY(!steps.contains(QStringLiteral("motor.statorMaterialPoints")));
        delete command;

        // Nothing differs but the kept parameters of the replaced script.
        again.shapes = document.statorSlotGeometry();
        command = createGeometryImportCommand(&document, again);
        QVERIFY(command);
        QCOMPARE(stepNames(command), QStringList{QStringLiteral("stator.properties")});
        delete command;
    }

    void rotorImport()
    {
        Document document;
        setUpMachine(document);
        HalfPole pole;
        GeometryImport import;
        import.kind = GeometryImport::Rotor;
        import.fileName = QStringLiteral("C:/work/pole.dxf");
        import.shapes = pole.shapes();
        import.points = pole.points();
        import.innerDiameter = 2 * pole.shaft;
        import.outerDiameter = 2 * pole.outer;
        import.count = pole.polePairs;
        UndoCommand *command = createGeometryImportCommand(&document, import);
        QVERIFY(command);
        QCOMPARE(command->text(), QStringLiteral("Import rotor pole from 'pole.dxf'"));
        QCOMPARE(stepNames(command),
                 QStringList({QStringLiteral("rotor.properties"), QStringLiteral("motor.rotorNumberPolePairs"),
                              QStringLiteral("motor.rotorInnerDiameter"), QStringLiteral("motor.rotorOuterDiameter"),
                              QStringLiteral("motor.rotorScriptProperties"), QStringLiteral("motor.rotorScript"),
                              QStringLiteral("motor.rotorPoleGeometry"), QStringLiteral("motor.rotorMaterialPoints")}));
        QVERIFY(document.pushUndoCommand(command));
        QCOMPARE(document.rotorScript(), QStringLiteral("pole.dxf"));
        QCOMPARE(document.rotorNumberPolePairs(), 2);
        QCOMPARE(document.rotorOuterDiameter(), 90.0);
        document.undo();
        QCOMPARE(document.rotorScript(), QStringLiteral("surface_magnet.js"));
        QCOMPARE(document.rotorNumberPolePairs(), 6);
    }

    // A drawing without a determined sector keeps the document's count.
    void countBelowOneKeepsTheCount()
    {
        Document document;
        setUpMachine(document);
        GeometryImport import = statorImport(HalfSlot());
        import.count = 0;
        import.windingLayers = 0;
        UndoCommand *command = createGeometryImportCommand(&document, import);
        QVERIFY(command);
        QVERIFY(!stepNames(command).contains(QStringLiteral("motor.statorNumberSlots")));
        QVERIFY(!stepNames(command).contains(QStringLiteral("winding.numberLayers")));
        delete command;
    }
};

QTEST_MAIN(TestGeometryImportCommand)
#include "tst_geometryimportcommand.moc"

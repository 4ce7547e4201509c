/*
 * Checks the combo boxes that offer the materials of a library by name. Item 0 stands for no
 * material, the library records follow in order, and one further item can hold a name that the
 * library lacks. The current item decides both the name and the record that a box returns, and
 * currentMaterialChanged is watched with a spy to see that it reports real changes only. Expected
 * counts come from the library lists, while some tests also need certain names to be present in
 * them.
 */
#include "materialwidgets/conductorcombobox.h"
#include "materialwidgets/ironcombobox.h"
#include "materialwidgets/magnetcombobox.h"
#include "materials/materiallibrary.h"

#include <QtTest>

class TestMaterialComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newBoxShowsNotAssigned();
    void itemsCarryWholeRecords();
    void setCurrentMaterial_data();
    void setCurrentMaterial();
    void choosingNotAssignedReportsAnEmptyName();
    void missingMaterialIsKept();
};

void TestMaterialComboBox::newBoxShowsNotAssigned()
{
    ConductorComboBox box;
    QSignalSpy spy(&box, &MaterialComboBox::currentMaterialChanged);
    // The extra item is the one for no material.
    QCOMPARE(box.count(), conductorMaterials().size() + 1);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QStringLiteral("Not assigned"));
    QVERIFY(!box.isMaterialAssigned());
    QVERIFY(box.currentMaterial().name.isEmpty());
    QCOMPARE(box.currentMaterial().resistivity, 0.0);
    // Item 0 carries a record of the same type as the others, with an empty name and zero
    // resistivity.
    QCOMPARE(box.itemData(0).userType(), qMetaTypeId<MaterialConductorDescribe>());
    QCOMPARE(spy.size(), 0);
}

void TestMaterialComboBox::itemsCarryWholeRecords()
{
    IronComboBox box;
    QCOMPARE(box.count(), ironMaterials().size() + 1);
    for (int i = 0; i < ironMaterials().size(); ++i) {
        // Record i sits at item i + 1, since item 0 is taken.
        QCOMPARE(box.itemText(i + 1), ironMaterials().at(i).name);
    }
    box.setCurrentIndex(1);
    QVERIFY(box.isMaterialAssigned());
    const MaterialIronDescribe record = box.currentMaterial();
    QCOMPARE(record.name, ironMaterials().first().name);
    QCOMPARE(record.bhCurve.h, ironMaterials().first().bhCurve.h);
    QCOMPARE(record.path, ironMaterials().first().path);
}

void TestMaterialComboBox::setCurrentMaterial_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("emitted");
    QTest::newRow("library name") << "" << "n42" << "n42" << QStringList{"n42"};
    QTest::newRow("same name again") << "n42" << "n42" << "n42" << QStringList();
    QTest::newRow("empty name") << "n42" << "" << "Not assigned" << QStringList{""};
    // The displayed text is accepted as a name too, but it is reported and returned as an empty
    // name.
    QTest::newRow("Not assigned text") << "n42" << "Not assigned" << "Not assigned" << QStringList{""};
    QTest::newRow("already not assigned") << "" << "" << "Not assigned" << QStringList();
    // A name the library lacks is kept, so a project's choice survives being
    // shown on a machine without that file.
    QTest::newRow("missing name") << "" << "N42" << "N42 (missing)" << QStringList{"N42"};
    QTest::newRow("another missing name") << "gone" << "N52" << "N52 (missing)" << QStringList{"N52"};
}

void TestMaterialComboBox::setCurrentMaterial()
{
    QFETCH(QString, start);
    QFETCH(QString, name);
    MagnetComboBox box;
    // The starting choice is made before the spy exists, so only the signals of the second call
    // are collected.
    box.setCurrentMaterial(start);
    QSignalSpy spy(&box, &MaterialComboBox::currentMaterialChanged);
    box.setCurrentMaterial(name);
    QTEST(box.currentText(), "shown");
    QStringList emitted;
    for (const QList<QVariant> &arguments : spy)
        emitted << arguments.at(0).toString();
    QTEST(emitted, "emitted");
    QCOMPARE(box.currentMaterialName(), name == QLatin1String("Not assigned") ? QString() : name);
    QCOMPARE(box.currentMaterial().name, box.currentMaterialName());
}

void TestMaterialComboBox::choosingNotAssignedReportsAnEmptyName()
{
    ConductorComboBox box;
    box.setCurrentMaterial(QStringLiteral("copper"));
    QVERIFY(box.isMaterialAssigned());
    QSignalSpy spy(&box, &MaterialComboBox::currentMaterialChanged);
    box.setCurrentIndex(0);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    // Index -1 selects no item, but the name was already empty, so no second signal follows.
    box.setCurrentIndex(-1);
    QCOMPARE(spy.size(), 1);
}

void TestMaterialComboBox::missingMaterialIsKept()
{
    IronComboBox box;
    box.setCurrentMaterial(QStringLiteral("m999-50a"));
    QVERIFY(box.isMaterialAssigned());
    QVERIFY(!box.isMaterialAvailable());
    // A missing material has a record with its name but no file path.
    QVERIFY(box.currentMaterial().path.isEmpty());
    // The list holds the library, the item for no material and the missing one.
    QCOMPARE(box.count(), ironMaterials().size() + 2);
    // Choosing a library material and then the missing one again works, and
    // the list gains no second missing item.
    box.setCurrentMaterial(QStringLiteral("m400-50a"));
    QVERIFY(box.isMaterialAvailable());
    box.setCurrentMaterial(QStringLiteral("m999-50a"));
    QCOMPARE(box.currentMaterialName(), QStringLiteral("m999-50a"));
    // A different missing name takes over the existing missing item, so the count stays at two
    // above the library size.
    box.setCurrentMaterial(QStringLiteral("m111-35a"));
    QCOMPARE(box.count(), ironMaterials().size() + 2);
    QCOMPARE(box.currentText(), QStringLiteral("m111-35a (missing)"));
}

QTEST_MAIN(TestMaterialComboBox)
#include "tst_materialcombobox.moc"

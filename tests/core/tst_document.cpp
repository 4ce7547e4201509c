/*
 * Exercises a motor design document through its setters, its Qt properties, the script engine and
 * the undo stack. The test methods build a new Document for every run, so no state passes from one
 * test or data row to the next. Most of them follow one path: write a value, then check the stored
 * result, the change signal counted by a QSignalSpy, and the flags for modified, geometry and
 * mesh. A spy is created after the setup writes it must not count, so the order of those lines
 * matters. Later tests cover read-only documents, console statements on locked documents and work
 * requested while a change is still running.
 */
#include "core/document.h"
#include "base/modellimits.h"
#include "materials/emptymaterial.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"
#include "core/undostack.h"

#include <QScriptEngine>

#include <QtTest>

namespace {

// Builds at run time the string that the SIGNAL() macro yields, a "2" followed by the signature,
// so a spy can be attached to a property known by name alone. An unknown name gives index -1 and
// an invalid property, and that ends in the same empty result as a property without a notify
// signal.
QByteArray notifySignature(const QObject *object, const char *property)
{
    const QMetaObject *meta = object->metaObject();
    const QMetaProperty p = meta->property(meta->indexOfProperty(property));
    if (!p.hasNotifySignal())
        return QByteArray();
    return QByteArray("2") + p.notifySignal().methodSignature();
}

// A new line object is created on every call. A test therefore writes and compares the value held
// in its data row rather than calling this again.
JsShapePtrList oneLine()
{
    return JsShapePtrList{QSharedPointer<JsLine>::create(QPointF(0, 10), QPointF(5, 12))};
}

MaterialPointList onePoint()
{
    MaterialPoint point;
    point.position = QPointF(1, 70);
    point.material = QSharedPointer<EmptyMaterial>::create();
    return MaterialPointList{point};
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot with the suffix _data first, to fill
// the table for the slot of the same name. A new table must keep that naming or its test runs
// without rows.
class TestDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. The type has to be registered before a spy can copy a
    // signal argument of that type.
    void initTestCase() { qRegisterMetaType<GeometryErrors>("GeometryErrors"); }
    void defaults_data();
    void defaults();
    void propertyWrite_data();
    void propertyWrite();
    // Shares the rows of propertyWrite. The geometry and mesh columns come along but are not
    // fetched, since a read-only document is tested for the modified mark alone.
    void readOnlyNeverModified_data() { propertyWrite_data(); }
    void readOnlyNeverModified();

    void equalWithinRelativeTolerance();
    void airgapNumberLayersIsCorrected_data();
    void airgapNumberLayersIsCorrected();
    void airgapMeshQualityIsLimited();
    void sizeBoundMeshFollowsAutomaticSize();
    void radiusWritesTheDiameter();
    void airgapSignalFollowsMachineType();
    void scriptNames();
    void countsBelowOneSetTheGeometryWord_data();
    void countsBelowOneSetTheGeometryWord();
    void machinePeriodicity_data();
    void machinePeriodicity();
    void modeChangeRegeneratesOutsideSourcePages();
    void becomingReadOnlyClearsFlags();
    void markLoadedClearsState();
    void scriptSeesTheDocument();
    void consoleRespectsTheEditLock_data();
    void consoleRespectsTheEditLock();
    void nothingStartsInsideAChange();
};

// One row per property of an untouched document. Several values depend on others, so changing one
// default means changing its partners: the radii are half the diameters, and the air gap is (150 -
// 145) / 2 = 2.5.
void TestDocument::defaults_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("machineType") << QByteArray("machineType") << QVariant::fromValue(Document::MachineType::InnerRotor);
    // The greatest common divisor of 18 slots and 6 pole pairs is 6.
    QTest::newRow("machinePeriodicity") << QByteArray("machinePeriodicity") << QVariant(6);
    QTest::newRow("statorOuterDiameter") << QByteArray("statorOuterDiameter") << QVariant(300.0);
    QTest::newRow("statorOuterRadius") << QByteArray("statorOuterRadius") << QVariant(150.0);
    QTest::newRow("statorInnerDiameter") << QByteArray("statorInnerDiameter") << QVariant(150.0);
    QTest::newRow("statorInnerRadius") << QByteArray("statorInnerRadius") << QVariant(75.0);
    QTest::newRow("statorNumberSlots") << QByteArray("statorNumberSlots") << QVariant(18);
    QTest::newRow("statorNumberSlotLayers") << QByteArray("statorNumberSlotLayers") << QVariant(1);
    QTest::newRow("statorSlotLayersOrientation") << QByteArray("statorSlotLayersOrientation")
                                                 << QVariant::fromValue(Winding::LayersOrientation::UpperLower);
    QTest::newRow("statorScript") << QByteArray("statorScript") << QVariant(QString());
    QTest::newRow("statorScriptProperties") << QByteArray("statorScriptProperties") << QVariant(QVariantMap());
    QTest::newRow("rotorOuterDiameter") << QByteArray("rotorOuterDiameter") << QVariant(145.0);
    QTest::newRow("rotorOuterRadius") << QByteArray("rotorOuterRadius") << QVariant(72.5);
    QTest::newRow("rotorInnerDiameter") << QByteArray("rotorInnerDiameter") << QVariant(30.0);
    QTest::newRow("rotorInnerRadius") << QByteArray("rotorInnerRadius") << QVariant(15.0);
    QTest::newRow("rotorNumberPolePairs") << QByteArray("rotorNumberPolePairs") << QVariant(6);
    QTest::newRow("rotorScript") << QByteArray("rotorScript") << QVariant(QString());
    QTest::newRow("rotorScriptProperties") << QByteArray("rotorScriptProperties") << QVariant(QVariantMap());
    QTest::newRow("autoSizeBoundMesh") << QByteArray("autoSizeBoundMesh") << QVariant(true);
    // The automatic size is on by default, yet a new document still reads 10 here. The size
    // derived from the diameters appears once markLoaded has run, as
    // sizeBoundMeshFollowsAutomaticSize shows.
    QTest::newRow("sizeBoundMesh") << QByteArray("sizeBoundMesh") << QVariant(10.0);
    QTest::newRow("airgap") << QByteArray("airgap") << QVariant(2.5);
    // Property lookup is case-sensitive, so this spelling is a property of its own and needs its
    // own row.
    QTest::newRow("airGap") << QByteArray("airGap") << QVariant(2.5);
    QTest::newRow("airgapNumberLayers") << QByteArray("airgapNumberLayers") << QVariant(3);
    QTest::newRow("airgapMeshQuality") << QByteArray("airgapMeshQuality") << QVariant(1.5);
    QTest::newRow("refineMeshInAirgap") << QByteArray("refineMeshInAirgap") << QVariant(true);
    QTest::newRow("airgapMeshSlices") << QByteArray("airgapMeshSlices") << QVariant(1);
    QTest::newRow("boundaryConditionMode") << QByteArray("boundaryConditionMode") << QVariant::fromValue(Document::Automatic);
    QTest::newRow("boundaryCondition") << QByteArray("boundaryCondition") << QVariant::fromValue(Document::None);
    QTest::newRow("laminationLength") << QByteArray("laminationLength") << QVariant(100.0);
    QTest::newRow("axialStatorSkew") << QByteArray("axialStatorSkew") << QVariant(0.0);
    QTest::newRow("axialRotorSkew") << QByteArray("axialRotorSkew") << QVariant(0.0);
}

// Runs once per row, and repeats the checks that do not depend on the row each time. They show
// that reading a property does not mark the document as modified.
void TestDocument::defaults()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    Document document;
    const QVariant actual = document.property(property.constData());
    // property() returns an invalid variant for an unknown name. This check tells a misspelt or
    // removed property apart from a wrong default.
    QVERIFY2(actual.isValid(), property.constData());
    QCOMPARE(actual, value);
    // This is 1 although machinePeriodicity is 6: the boundary condition defaults to None, so the
    // full machine is in use.
    QCOMPARE(document.periodicity(), 1);
    QVERIFY(!document.isModified());
    QCOMPARE(document.mode(), Document::Mode::GeometryMotor);
    QCOMPARE(document.objectName(), QStringLiteral("motor"));
}

// The last two columns are the expected isGeometryModified and isMeshModified after the write. A
// row that marks the geometry also marks the mesh, while the mesh settings mark the mesh alone.
// Material points, the boundary condition mode, the length and the skews mark neither. A new row
// needs a value different from the default, because an equal write emits nothing.
void TestDocument::propertyWrite_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("geometry");
    QTest::addColumn<bool>("mesh");

    auto row = [](const char *name, const QVariant &value, bool geometry, bool mesh) {
        QTest::newRow(name) << QByteArray(name) << value << geometry << mesh;
    };
    row("machineType", QVariant::fromValue(Document::MachineType::OuterRotor), true, true);
    row("statorOuterDiameter", 320.0, true, true);
    row("statorInnerDiameter", 160.0, true, true);
    row("statorNumberSlots", 24, true, true);
    row("statorScript", QStringLiteral("slot.js"), true, true);
    row("statorSlotGeometry", QVariant::fromValue(oneLine()), true, true);
    row("statorMaterialPoints", QVariant::fromValue(onePoint()), false, false);
    row("rotorOuterDiameter", 140.0, true, true);
    row("rotorInnerDiameter", 40.0, true, true);
    row("rotorNumberPolePairs", 4, true, true);
    row("rotorScript", QStringLiteral("pole.js"), true, true);
    row("rotorPoleGeometry", QVariant::fromValue(oneLine()), true, true);
    row("rotorMaterialPoints", QVariant::fromValue(onePoint()), false, false);
    row("autoSizeBoundMesh", false, false, true);
    // Must be an odd number within the limits. A 4 would be stored as 5, and the comparison with
    // the written value would fail.
    row("airgapNumberLayers", 5, false, true);
    row("airgapMeshQuality", 1.8, false, true);
    row("refineMeshInAirgap", false, false, true);
    row("airgapMeshSlices", 2, false, true);
    row("boundaryConditionMode", QVariant::fromValue(Document::Manual), false, false);
    row("laminationLength", 80.0, false, false);
    row("axialStatorSkew", 5.0, false, false);
    row("axialRotorSkew", 3.0, false, false);
}

// A side's stored shapes are read back as written only for an imported side; a
// script side reads them from its script.
static void importSideOf(Document &document, const QByteArray &property)
{
    // Other properties need no preparation and go straight to the reset below.
    if (property == "statorSlotGeometry")
        document.setStatorScript(QStringLiteral("#dxf"));
    else if (property == "rotorPoleGeometry")
        document.setRotorScript(QStringLiteral("#dxf"));
    // Choosing the script is itself a change. Without this reset the document would already be
    // modified, and the caller's write would not produce the single modifiedChanged it expects.
    document.setModified(false);
}

// Writes each row's value twice. The first write must store it, emit once and set the expected
// flags; the second must leave the counts as they are.
void TestDocument::propertyWrite()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(bool, geometry);
    QFETCH(bool, mesh);

    Document document;
    importSideOf(document, property);
    const QByteArray notify = notifySignature(&document, property.constData());
    // An empty signature would leave the spy unconnected, and the later count of 0 would hide the
    // real cause.
    QVERIFY(!notify.isEmpty());
    QSignalSpy changed(&document, notify.constData());
    QSignalSpy modified(&document, &Document::modifiedChanged);

    // setProperty returns true for a declared property that accepted the value. With an undeclared
    // name it would add a dynamic property and return false.
    QVERIFY(document.setProperty(property.constData(), value));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(document.property(property.constData()), value);
    QVERIFY(document.isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(document.isGeometryModified(), geometry);
    QCOMPARE(document.isMeshModified(), mesh);

    // Writing the same value again does nothing at all.
    document.setModified(false);
    QVERIFY(document.setProperty(property.constData(), value));
    // The spy was not cleared, so the count of 1 still comes from the first write.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!document.isModified());
}

// Read-only does not block the setters: the value is stored and its signal is emitted as usual.
// What stays away is the modified mark, together with its signal.
void TestDocument::readOnlyNeverModified()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    Document document;
    // Set before the side is prepared, so that the choice of script also takes place on a
    // read-only document.
    document.setReadonly(true);
    importSideOf(document, property);
    const QByteArray notify = notifySignature(&document, property.constData());
    QSignalSpy changed(&document, notify.constData());
    QSignalSpy modified(&document, &Document::modifiedChanged);
    QVERIFY(document.setProperty(property.constData(), value));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(document.property(property.constData()), value);
    QVERIFY(!document.isModified());
    QCOMPARE(modified.count(), 0);
}

// The limit for a change is relative. A factor of 1 + 1e-13 moves 300 by about 3e-11 and counts as
// equal, while 1 + 1e-9 moves it by about 3e-7 and is stored with a signal.
void TestDocument::equalWithinRelativeTolerance()
{
    Document document;
    QSignalSpy changed(&document, &Document::statorOuterDiameterChanged);
    document.setStatorOuterDiameter(300.0 * (1 + 1e-13));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!document.isModified());
    document.setStatorOuterDiameter(300.0 * (1 + 1e-9));
    QCOMPARE(changed.count(), 1);
}

// The number of layers is kept odd and between 3 and 9. The emitted column counts the signals of
// the second write alone.
void TestDocument::airgapNumberLayersIsCorrected_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("emitted");
    QTest::newRow("even rounds up") << 3 << 4 << 5 << 1;
    QTest::newRow("equal odd") << 5 << 5 << 5 << 0;
    // The stored 9 does not change, but 12 was asked for and corrected, so the signal is still
    // sent. A listener that shows the 12 thereby learns that 9 is in force.
    QTest::newRow("above range re-emits") << 9 << 12 << 9 << 1;
    QTest::newRow("below range") << 5 << 1 << 3 << 1;
    // Rounding 8 up gives 9, which is just within the upper limit.
    QTest::newRow("eight") << 3 << 8 << 9 << 1;
}

void TestDocument::airgapNumberLayersIsCorrected()
{
    QFETCH(int, stored);
    QFETCH(int, written);
    QFETCH(int, expected);
    QFETCH(int, emitted);
    Document document;
    document.setAirgapNumberLayers(stored);
    // The starting value must itself be valid. If it were corrected here, the row would test a
    // different step from the one it names.
    QCOMPARE(document.airgapNumberLayers(), stored);
    QSignalSpy spy(&document, &Document::airgapNumberLayersChanged);
    document.setAirgapNumberLayers(written);
    QCOMPARE(document.airgapNumberLayers(), expected);
    QCOMPARE(spy.count(), emitted);
    // The argument must be the corrected value, not the written one. With no emission the spy is
    // empty and first() must not be called.
    if (emitted)
        QCOMPARE(spy.first().first().toInt(), expected);
}

// The quality is held between 1.0 and 2.0. Unlike the layer count, a write that is limited to the
// value already stored stays silent.
void TestDocument::airgapMeshQualityIsLimited()
{
    Document document;
    document.setAirgapMeshQuality(2.0);
    QSignalSpy spy(&document, &Document::airgapMeshQualityChanged);
    // After 2.0 the value is already at its upper limit, so 3.0 changes nothing and emits nothing.
    document.setAirgapMeshQuality(3.0);
    QCOMPARE(spy.count(), 0);
    document.setAirgapMeshQuality(0.5);
    QCOMPARE(document.airgapMeshQuality(), 1.0);
    QCOMPARE(spy.count(), 1);
    // Comparisons with NaN are false, so a plain range check could let it through. The stored 1.0
    // has to stay, without a signal.
    document.setAirgapMeshQuality(qQNaN());
    QCOMPARE(document.airgapMeshQuality(), 1.0);
    QCOMPARE(spy.count(), 1);

    // The mesh divides by the slice count: it never drops below one.
    document.setAirgapMeshSlices(0);
    QCOMPARE(document.airgapMeshSlices(), 1);
    document.setAirgapMeshSlices(-4);
    QCOMPARE(document.airgapMeshSlices(), 1);
    // Nor above what the editor and the file reader allow, whoever sets it:
    // a statement, an import.
    document.setAirgapMeshSlices(50);
    QCOMPARE(document.airgapMeshSlices(), ModelLimits::kMaximumAirgapMeshSlices);
    // Going back to 1 first makes the next check depend on the script statement and not on the
    // value left by the setter.
    document.setAirgapMeshSlices(1);
    document.evaluateCommand(QStringLiteral("motor.airgapMeshSlices = 50"));
    QCOMPARE(document.airgapMeshSlices(), ModelLimits::kMaximumAirgapMeshSlices);
}

// Two sizes are kept apart: the manual one, and the one derived from the diameters. The automatic
// switch decides which is read, and turning it on does not overwrite the manual value.
void TestDocument::sizeBoundMeshFollowsAutomaticSize()
{
    Document document;
    document.markLoaded();
    QCOMPARE(document.sizeBoundMesh(), 30.0); // a tenth of the largest diameter
    document.setSizeBoundMesh(7.0);           // ignored while automatic
    QCOMPARE(document.sizeBoundMesh(), 30.0);
    document.setAutoSizeBoundMesh(false);
    QCOMPARE(document.sizeBoundMesh(), 10.0); // the manual value comes back
    document.setSizeBoundMesh(7.0);
    QCOMPARE(document.sizeBoundMesh(), 7.0);
    document.setAutoSizeBoundMesh(true);
    QCOMPARE(document.sizeBoundMesh(), 30.0);
    // While the automatic size is on it follows a new diameter at once: 400 / 10 = 40.
    document.setStatorOuterDiameter(400);
    QCOMPARE(document.sizeBoundMesh(), 40.0);
    // The manual 7 outlasts both the automatic period and the change of diameter.
    document.setAutoSizeBoundMesh(false);
    QCOMPARE(document.sizeBoundMesh(), 7.0);
}

// The radius is a second way to write the diameter: 160 is stored as 320, and the diameter's
// signal goes out once, carrying the diameter and not the radius.
void TestDocument::radiusWritesTheDiameter()
{
    Document document;
    QSignalSpy spy(&document, &Document::statorOuterDiameterChanged);
    QVERIFY(document.setProperty("statorOuterRadius", 160.0));
    QCOMPARE(document.statorOuterDiameter(), 320.0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toDouble(), 320.0);
}

// Which diameters bound the air gap depends on the machine type, so the same setter may or may not
// change the gap. An inner rotor uses the stator's inner and the rotor's outer diameter; an outer
// rotor uses the stator's outer and the rotor's inner one.
void TestDocument::airgapSignalFollowsMachineType()
{
    Document document;
    QSignalSpy spy(&document, &Document::airgapChanged);
    document.setRotorInnerDiameter(40);
    QCOMPARE(spy.count(), 0);
    // The gap becomes (150 - 140) / 2 = 5, which is also the signal's argument.
    document.setRotorOuterDiameter(140);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().first().toDouble(), 5.0);

    // No diameter changes here, but the gap is now measured between the other pair, so the switch
    // emits by itself.
    document.setMachineType(Document::MachineType::OuterRotor);
    QCOMPARE(spy.count(), 2);
    spy.clear();
    // The inner diameter that was silent for an inner rotor now bounds the gap: (320 - 300) / 2 =
    // 10.
    document.setRotorInnerDiameter(320);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(document.airgap(), 10.0);
}

// Script names are compared without regard to case. The second write counts as equal, so the first
// spelling is kept and one signal is sent.
void TestDocument::scriptNames()
{
    Document document;
    QSignalSpy spy(&document, &Document::statorScriptChanged);
    document.setStatorScript(QStringLiteral("Slot.js"));
    document.setStatorScript(QStringLiteral("slot.JS"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(document.statorScript(), QStringLiteral("Slot.js"));
    // This spelling is stored as "#dxf", the value that marks an imported side.
    document.setRotorScript(QStringLiteral("#dfx"));
    QCOMPARE(document.rotorScript(), QStringLiteral("#dxf"));
}

// A row makes one of the two counts invalid and leaves the other at its default, so the expected
// bit comes from the count under test.
void TestDocument::countsBelowOneSetTheGeometryWord_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<quint32>("bit");
    QTest::newRow("no slots") << 0 << 6 << quint32(GeometryError::StatorSlotCount);
    QTest::newRow("negative slots") << -3 << 6 << quint32(GeometryError::StatorSlotCount);
    QTest::newRow("no pole pairs") << 18 << 0 << quint32(GeometryError::RotorPolePairCount);
}

// An invalid count is stored and reported rather than rejected. The periodicity then falls back to
// 1 and the period angle to the full 360 degrees, so that code dividing by them gets finite
// numbers.
void TestDocument::countsBelowOneSetTheGeometryWord()
{
    QFETCH(int, slotCount);
    QFETCH(int, polePairs);
    QFETCH(quint32, bit);
    Document document;
    QSignalSpy errors(&document, &Document::geometryErrorsChanged);
    document.setStatorNumberSlots(slotCount);
    document.setRotorNumberPolePairs(polePairs);
    // The errors form a bit word. Testing one bit allows other errors to be set at the same time.
    QVERIFY(document.geometryErrors() & bit);
    QVERIFY(!errors.isEmpty());
    QVERIFY(!document.errorText().isEmpty());
    QCOMPARE(document.periodicity(), 1);
    QCOMPARE(document.periodAngle(), 360.0);
    // Nothing downstream divides by the count.
    QVERIFY(std::isfinite(document.periodAngle()));
    QCOMPARE(document.symmetry().condition, Document::None);
    // Even an explicitly chosen periodic condition must not bring back a periodicity above 1 while
    // a count is invalid.
    document.setBoundaryCondition(Document::Periodic);
    QCOMPARE(document.periodicity(), 1);
}

// The expected value is the greatest common divisor of slots and pole pairs: 12 and 5 share no
// factor, which gives 1.
void TestDocument::machinePeriodicity_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("expected");
    QTest::newRow("18/6") << 18 << 6 << 6;
    // The divisor of 0 and 6 is 6, so this property stays positive with no slots, although
    // periodicity() is 1 in that state.
    QTest::newRow("0/6") << 0 << 6 << 6;
    QTest::newRow("12/5") << 12 << 5 << 1;
    // The sign must be dropped; a remainder loop on signed numbers could otherwise return a
    // negative divisor.
    QTest::newRow("-12/4") << -12 << 4 << 4;
}

void TestDocument::machinePeriodicity()
{
    QFETCH(int, slotCount);
    QFETCH(int, polePairs);
    QFETCH(int, expected);
    Document document;
    document.setStatorNumberSlots(slotCount);
    document.setRotorNumberPolePairs(polePairs);
    QCOMPARE(document.property("machinePeriodicity").toInt(), expected);
}

// Moving between the stator and rotor geometry pages leaves a changed geometry waiting. Leaving
// them for another page starts one generation.
void TestDocument::modeChangeRegeneratesOutsideSourcePages()
{
    Document document;
    // Entered before the spies exist, so the count of 2 below covers the two later mode changes.
    document.setMode(Document::Mode::GeometryStator);
    document.setStatorOuterDiameter(310);
    QSignalSpy started(&document, &Document::generateMotorGeometryStarted);
    QSignalSpy modeChanged(&document, &Document::modeChanged);
    document.setMode(Document::Mode::GeometryRotor);
    QCOMPARE(started.count(), 0);
    document.setMode(Document::Mode::Winding);
    QCOMPARE(started.count(), 1);
    QCOMPARE(modeChanged.count(), 2);
    QVERIFY(document.isModeChanged());
}

// Covers the opposite order to readOnlyNeverModified: the document is modified first, and becoming
// read-only drops the flags. Afterwards even a direct setModified(true) has no effect.
void TestDocument::becomingReadOnlyClearsFlags()
{
    Document document;
    document.setStatorOuterDiameter(310);
    QVERIFY(document.isModified());
    QVERIFY(document.isMeshModified());
    QSignalSpy readonly(&document, &Document::readonlyChanged);
    document.setReadonly(true);
    QCOMPARE(readonly.count(), 1);
    QVERIFY(!document.isModified());
    QVERIFY(!document.isMeshModified());
    document.setModified(true);
    QVERIFY(!document.isModified());
}

// Loading makes the current values the unmodified state. Regeneration is still needed, because
// cleared flags say nothing about whether a geometry has been generated from these values.
void TestDocument::markLoadedClearsState()
{
    Document document;
    document.setStatorOuterDiameter(310);
    QSignalSpy loaded(&document, &Document::documentLoaded);
    QVERIFY(document.markLoaded());
    QCOMPARE(loaded.count(), 1);
    QVERIFY(!document.isModified());
    QVERIFY(!document.isMeshModified());
    QVERIFY(!document.isGeometryModified());
    QVERIFY(document.needsRegeneration());
}

// The document is visible to scripts as the global motor. Reads and writes there go through its
// properties, so an assignment in a script reaches the C++ object directly.
void TestDocument::scriptSeesTheDocument()
{
    Document document;
    QScriptEngine *engine = document.scriptEngineManager()->engine();
    QCOMPARE(engine->evaluate(QStringLiteral("motor.statorNumberSlots")).toInt32(), 18);
    engine->evaluate(QStringLiteral("motor.statorOuterDiameter = 280"));
    QCOMPARE(document.statorOuterDiameter(), 280.0);
    QCOMPARE(engine->evaluate(QStringLiteral("motor.isInnerRotor()")).toBool(), true);
    // The values of the enumeration globals are read-only.
    engine->evaluate(QStringLiteral("MachineType.OuterRotor = 7; MachineType.InnerRotor = 2"));
    // Had the assignments above taken effect, this would write 7 and not the value of OuterRotor.
    engine->evaluate(QStringLiteral("motor.machineType = MachineType.OuterRotor"));
    QCOMPARE(document.machineType(), Document::MachineType::OuterRotor);
    // QObject's own members stay hidden.
    QVERIFY(engine->evaluate(QStringLiteral("motor.deleteLater")).isUndefined());
}

// The lock column selects the setup in the test, and an empty string leaves the document editable.
// The three locked states must refuse the same statements.
void TestDocument::consoleRespectsTheEditLock_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("refused");
    QTest::newRow("open") << "" << false;
    QTest::newRow("view only") << "readonly" << true;
    QTest::newRow("view-only slave") << "slave" << true;
    QTest::newRow("simulation data") << "data" << true;
}

// A console statement reads a locked document but changes nothing in it:
// neither the document's values, nor the script parameters, nor through
// the document's slots; each refusal is reported on the console.
void TestDocument::consoleRespectsTheEditLock()
{
    QFETCH(QString, lock);
    QFETCH(bool, refused);
    Document document;
    // Loaded before any lock is set. The script supplies the rotor object whose Hm parameter the
    // statements below read and write.
    document.setRotorScript(QStringLiteral("spoke.js"));
    QVERIFY(document.isRotorScriptLoaded());
    const double hm = document.rotorScriptObject()->property("Hm").toDouble();
    // Declared outside the branches because the file is deleted with this object and has to last
    // until the end of the test.
    QTemporaryFile data;
    if (lock == QLatin1String("data")) {
        QVERIFY(data.open());
        data.write("MATLAB data");
        data.close();
        QVERIFY(document.exchangeFileToDataMA(data.fileName()));
    } else if (lock == QLatin1String("readonly")) {
        document.setReadonly(true);
    } else if (lock == QLatin1String("slave")) {
        document.setSlave(true);
        document.setReadonly(true);
    }
    // Choosing the rotor script modified the document. The mark is reset so that the refused rows
    // can show that no statement sets it again.
    document.setModified(false);
    const int steps = document.undoStack()->count();
    ScriptConsole *console = document.scriptEngineManager()->console();
    QSignalSpy errors(console, &ScriptConsole::error);
    QSignalSpy logs(console, &ScriptConsole::log);

    // A plain read must work in all four rows, giving one log line and no error.
    document.evaluateCommand(QStringLiteral("console.log(motor.statorOuterDiameter + ' ' + rotor.Hm)"));
    QCOMPARE(logs.count(), 1);
    QCOMPARE(logs.first().first().toString(), QStringLiteral("300 %1").arg(hm));
    QVERIFY(errors.isEmpty());

    document.evaluateCommand(QStringLiteral("motor.statorOuterDiameter = 250"));
    document.evaluateCommand(QStringLiteral("motor.statorNumberSlotLayers = 2"));
    document.evaluateCommand(QStringLiteral("rotor.Hm = %1").arg(hm + 1));
    // Calls a slot directly instead of assigning a property. In the open document it adds no undo
    // step, so three steps are expected after four statements; in a locked one it is refused like
    // the others.
    document.evaluateCommand(QStringLiteral("motor.onWindingLayersChanged()"));
    QCOMPARE(document.statorOuterDiameter(), refused ? 300.0 : 250.0);
    QCOMPARE(document.winding()->numberLayers(), refused ? 1 : 2);
    QCOMPARE(document.rotorScriptObject()->property("Hm").toDouble(), refused ? hm : hm + 1);
    // Each statement that changed a value is one step of the history.
    QCOMPARE(document.undoStack()->count(), steps + (refused ? 0 : 3));
    if (refused) {
        QVERIFY(!document.isModified());
        // Three assignments and one slot call are refused with one error each. The earlier read
        // adds none.
        QCOMPARE(errors.count(), 4);
        for (const QList<QVariant> &error : qAsConst(errors))
            QVERIFY2(error.first().toString().contains(QLatin1String("is not changed")),
                     qPrintable(error.first().toString()));
    } else {
        QVERIFY(errors.isEmpty());
    }
    // Outside a console statement the model's own work goes on.
    document.setStatorInnerDiameter(140);
    QCOMPARE(document.statorInnerDiameter(), 140.0);
}

// A generation or an undo step asked for while a change runs (a timer that
// fires while a listener's script lets the event loop turn) waits until the
// change has ended.
void TestDocument::nothingStartsInsideAChange()
{
    Document document;
    document.markLoaded();
    QSignalSpy started(&document, &Document::generateMotorGeometryStarted);
    // The undo later changes the slot count back and calls this listener again. The flag keeps
    // that second call from asking for more work.
    bool asked = false;
    // Stays at -1 if the listener never runs, which the comparison with 0 then reveals. A failed
    // QVERIFY inside the lambda leaves just the lambda, with the same result.
    int startedInside = -1;
    connect(&document, &Document::statorNumberSlotsChanged, &document, [&] {
        if (asked)
            return;
        asked = true;
        QVERIFY(!document.generateMotorGeometry());
        document.undo();
        startedInside = started.count();
    });
    // Writes through the undo stack, unlike the plain setter, so that the undo requested in the
    // listener has a step to take back.
    QVERIFY(document.pushSetProperty(QStringLiteral("statorNumberSlots"), 24));
    QCOMPARE(startedInside, 0);
    QCOMPARE(started.count(), 0);
    // The undo has been requested but must not have run yet, so the new value still stands.
    QCOMPARE(document.statorNumberSlots(), 24);
    QVERIFY(!document.isChangeInProgress());
    // The waiting steps run on the next turns of the event loop, in order.
    QTRY_COMPARE_WITH_TIMEOUT(document.statorNumberSlots(), 18, 20000);
    // Checks for at least one start and not an exact number, since the wait also spans the undo,
    // which changes the geometry again.
    QTRY_VERIFY_WITH_TIMEOUT(started.count() >= 1, 20000);
    QCOMPARE(document.undoStack()->index(), 0);
}

// Supplies main() with an application object, which the event loop in the last test needs. The moc
// output is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"

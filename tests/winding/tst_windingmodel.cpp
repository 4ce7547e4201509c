/*
 * Exercises a document's winding through its public interface: defaults, property names and
 * limits, setters that are honoured or ignored, signals, and when a computed quantity is
 * available. Tests that need a winding build their own Document, bring it to a known state, call
 * setters and then compare getters and signal counts. The end inductance is the asynchronous part:
 * edits schedule it, a thread pool computes it and the event loop delivers the result, so its
 * tests wait with a timeout or hold the pool on purpose. That pool is set statically on Winding,
 * so a test that replaces it must put it back.
 */
#include "statorregionsfixture.h"

#include "core/document.h"
#include "materials/materiallibrary.h"
#include "materials/materials.h"
#include "winding/winding.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

namespace {

// A 12-slot, 1-pole-pair, double-layer winding with its stator regions and a
// copper conductor: everything can be computed.
double relativeError(double value, double expected)
{
    // Dividing by the expected value makes one tolerance fit inductances of any magnitude. The
    // expected value must not be zero, or the quotient is infinite or NaN.
    return std::abs(value - expected) / std::abs(expected);
}

// Brings a document to the state in which wire length, overhang, resistance and end inductance can
// be derived. As a side effect an end inductance calculation is already scheduled when it returns,
// which the inductance tests build on.
void configureComplete(Document &document)
{
    // A failed QVERIFY in a helper returns from the helper alone, so the calling test would go on
    // with an unconfigured document. The recorded failure still marks the test as failed.
    QVERIFY(findConductorMaterial(QStringLiteral("copper"))); // the bundled library's annealed copper
    // 12 slots, 1 pole pair, 2 layers, 1 parallel path. The fixture is built for the same 12 slots
    // and 2 layers, so that the stator regions match the winding.
    configureWinding(document, 12, 1, 2, 1, fixtureFor(12, 2).regions());
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test: it supplies the rows for the slot of the same name without the suffix.
class TestWindingModel : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void propertiesAreTheUndoVocabulary();
    void clampedValues_data();
    void clampedValues();
    void singleLayerKeepsAutomaticSpan();
    void wireSizeMemory();
    void endAxialOverhangRemembersManualValue();
    void phaseResistanceManualValueFillsAllPhases();
    void equalLayoutEmitsNothing();
    void changesMarkTheDocumentModified();
    void showAreaFlagsExcludeEachOther();
    void currentCoil();
    void missingInputsShowNotAvailable();
    void endInductanceRunsOnceAfterBurst();
    void endInductanceRunsOnThePool();
    void cancelledCalculationRestoresMethodText();
};

// Pins the values of a fresh winding, which any code that creates a document without configuring
// it relies on.
void TestWindingModel::defaults()
{
    Document document;
    // Handles events posted during construction first, so that the getters show the settled state.
    QCoreApplication::processEvents();
    const Winding *winding = document.winding();
    QCOMPARE(winding->objectName(), QStringLiteral("winding"));
    QCOMPARE(winding->circuit(), Winding::Circuit::StarConnection);
    QCOMPARE(winding->parallelPaths(), 1);
    QCOMPARE(winding->numberTurns(), 1);
    QCOMPARE(winding->strandsConductor(), 1);
    QCOMPARE(winding->wireSizeMethod(), Winding::WireSizeMethod::AWG);
    QCOMPARE(winding->wireSize(), QStringLiteral("25 AWG"));
    QCOMPARE(winding->wireDiameter(), 0.455); // the table diameter of "25 AWG"
    QCOMPARE(winding->numberLayers(), 1);
    QCOMPARE(winding->layersOrientation(), Winding::LayersOrientation::UpperLower);
    QVERIFY(winding->autoCalcCoilSpan());
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::Automatic);
    QVERIFY(winding->autoCalcEndAxialOverhang());
    QVERIFY(winding->autoCalcEndInductance());
    QVERIFY(winding->autoCalcPhaseResistance());
    // The calculation is automatic, but a new document has no stator regions to compute from, so
    // no method is named yet.
    QVERIFY(winding->methodCalcEndInductance().isEmpty());
    QCOMPARE(winding->coilLayouts().size(), 3);
    QCOMPARE(winding->currentCoil(), Winding::CurrentCoil());
    // Phase 3 is one past the last phase index, 2, and slot -1 is before the first slot, so the
    // default designates no coil at all.
    QCOMPARE(winding->currentCoil().phase, 3);
    QCOMPARE(winding->currentCoil().fromSlot, -1);
    // The cast makes a value outside the enumeration. The text function has to answer with its
    // fallback name instead of failing on it.
    QCOMPARE(modeLayoutCoilsText(Winding::ModeLayoutCoils(7)), QStringLiteral("UnknownModeLayoutCoils"));
    QCOMPARE(modeLayoutCoilsText(Winding::ModeLayoutCoils::FromFile), QStringLiteral("From file"));
    QCOMPARE(phaseLetter(1), QChar('B'));
    const Winding::CoilSlot cell;
    QCOMPARE(cell.color, QColor(240, 240, 240));
    QVERIFY(cell.path.isEmpty() && cell.label.isEmpty());
}

void TestWindingModel::propertiesAreTheUndoVocabulary()
{
    // Undo commands, scripts and project histories address these names.
    const QStringList expected{
        "circuit", "parallelPaths", "numberTurns", "strandsConductor", "wireSizeMethod", "wireSize",
        "wireDiameter", "coilFillFactor", "fillFactor", "slotFillFactor", "numberLayers", "layersOrientation",
        "coilSpan", "autoCalcCoilSpan", "layoutCoils", "modeLayoutCoils", "autoCalcEndAxialOverhang",
        "endAxialOverhang", "autoCalcEndInductance", "endInductance", "methodCalcEndInductance",
        "autoCalcPhaseResistance", "phaseResistance", "wireLength"};
    // The static meta object is enough here, so no document or winding has to be created.
    const QMetaObject *meta = &Winding::staticMetaObject;
    QStringList names;
    // Starting at propertyOffset leaves out inherited properties such as objectName. The lists are
    // compared in order, so adding, renaming or moving a property in the class fails this test
    // until the expected list follows.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    QCOMPARE(names, expected);
    // The wire length is a result and not an input, so it must offer no setter to a command or
    // script.
    QVERIFY(!meta->property(meta->indexOfProperty("wireLength")).isWritable());
    // The two fill factors are marked as not stored, so code that goes by the stored flag passes
    // them over.
    QVERIFY(!meta->property(meta->indexOfProperty("fillFactor")).isStored());
    QVERIFY(!meta->property(meta->indexOfProperty("slotFillFactor")).isStored());
}

// Each row writes a value outside the permitted range to a property and gives the value expected
// on reading it back. The properties are addressed by name, so that one test body serves integers
// and doubles alike.
void TestWindingModel::clampedValues_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("no layers") << QByteArray("numberLayers") << QVariant(0) << QVariant(1);
    // The upper limit is 99999, so the value one above it shows the limit exactly.
    QTest::newRow("too many layers") << QByteArray("numberLayers") << QVariant(100000) << QVariant(99999);
    QTest::newRow("no parallel paths") << QByteArray("parallelPaths") << QVariant(0) << QVariant(1);
    QTest::newRow("negative parallel paths") << QByteArray("parallelPaths") << QVariant(-3) << QVariant(1);
    QTest::newRow("no turns") << QByteArray("numberTurns") << QVariant(0) << QVariant(1);
    QTest::newRow("negative strands") << QByteArray("strandsConductor") << QVariant(-1) << QVariant(1);
    // The coil fill factor stops at a small positive number and does not reach zero, unlike the
    // slot fill factor in the last row, whose lower limit is zero itself.
    QTest::newRow("fill factor 0") << QByteArray("coilFillFactor") << QVariant(0.0) << QVariant(1e-6);
    QTest::newRow("fill factor 5") << QByteArray("fillFactor") << QVariant(5.0) << QVariant(1.0);
    QTest::newRow("slot fill factor below 0") << QByteArray("slotFillFactor") << QVariant(-0.5) << QVariant(0.0);
}

void TestWindingModel::clampedValues()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);

    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();
    winding->setWireSizeMethod(Winding::WireSizeMethod::FillFactor); // the user fill factor is read back
    // Gives the slot fill factor a value inside its range first, so that the -0.5 row has to move
    // it from 0.4 to 0.0 and cannot pass by being ignored.
    winding->setSlotFillFactor(0.4);
    // setProperty returns true when the property exists and accepts the type. It does not say
    // whether the value was clamped, which is why the value is read back next.
    QVERIFY(winding->setProperty(property.constData(), value));
    QCOMPARE(winding->property(property.constData()), stored);
}

// With one layer the coil span has to be automatic. Going from two layers to one switches the flag
// on, and later requests to switch it off are refused.
void TestWindingModel::singleLayerKeepsAutomaticSpan()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    Winding *winding = document.winding();
    winding->setAutoCalcCoilSpan(false);
    QVERIFY(!winding->autoCalcCoilSpan());

    // Attached after the manual setting above, so the spy counts just the change that
    // setNumberLayers causes.
    QSignalSpy spanSpy(winding, &Winding::autoCalcCoilSpanChanged);
    winding->setNumberLayers(1);
    QVERIFY(winding->autoCalcCoilSpan());
    QCOMPARE(spanSpy.count(), 1);
    QCOMPARE(spanSpy.first().first().toBool(), true);

    // The refused request must also leave the general changed signal silent, or a request without
    // effect would count as an edit.
    QSignalSpy changedSpy(winding, &Winding::changed);
    spanSpy.clear();
    winding->setAutoCalcCoilSpan(false);
    QVERIFY(winding->autoCalcCoilSpan());
    QCOMPARE(spanSpy.count(), 0);
    QCOMPARE(changedSpy.count(), 0);

    // A manual span is ignored while the span is automatic.
    const int span = winding->coilSpan();
    // span + 1 is certain to differ from the current span, so an unchanged getter proves that the
    // request was ignored.
    winding->setCoilSpan(span + 1);
    QCOMPARE(winding->coilSpan(), span);
}

// Follows what survives a change of the wire size method. A gauge name does not: each switch to a
// gauge table selects number 25 of that table.
void TestWindingModel::wireSizeMemory()
{
    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();
    winding->setWireSize(QStringLiteral("20 AWG"));
    QCOMPARE(winding->wireDiameter(), 0.812);
    winding->setWireSizeMethod(Winding::WireSizeMethod::SWG);
    // The number chosen under AWG is not carried over. If it were, 20 SWG would appear here.
    QCOMPARE(winding->wireSize(), QStringLiteral("25 SWG"));
    QCOMPARE(winding->wireDiameter(), 0.508);
    winding->setWireSizeMethod(Winding::WireSizeMethod::AWG);
    QCOMPARE(winding->wireSize(), QStringLiteral("25 AWG")); // the name "20 AWG" replaced
    QCOMPARE(winding->wireDiameter(), 0.455);

    winding->setWireSizeMethod(Winding::WireSizeMethod::WireDiameter);
    winding->setWireDiameter(1.2);
    QCOMPARE(winding->wireDiameter(), 1.2);
    // Returning to a gauge brings back the table diameter, so the 1.2 entered by the user no
    // longer counts.
    winding->setWireSizeMethod(Winding::WireSizeMethod::AWG);
    QCOMPARE(winding->wireDiameter(), 0.455);
    winding->setWireDiameter(0.9); // the user diameter waits; the gauge stays in use
    QCOMPARE(winding->wireDiameter(), 0.455);
}

// Traces the automatic and manual overhang through two switches each way, and shows that the wire
// length follows whichever of the two is in force.
void TestWindingModel::endAxialOverhangRemembersManualValue()
{
    Document document;
    configureComplete(document);
    Winding *winding = document.winding();
    const double computed = winding->endAxialOverhang();
    QVERIFY(computed > 0);
    QVERIFY(winding->isAvailable(Winding::Quantity::EndAxialOverhang));

    // Must stand before the call that logs the message. Qt Test fails the test if the announced
    // message does not arrive, so this also checks that the refusal is reported.
    QTest::ignoreMessage(QtCriticalMsg, "Critical: do not manual set end axial overhang");
    winding->setEndAxialOverhang(computed + 5);
    QCOMPARE(winding->endAxialOverhang(), computed);

    // The refused computed + 5 must not have been kept as the manual value. With nothing entered
    // yet, manual mode starts from the computed value.
    winding->setAutoCalcEndAxialOverhang(false); // back to the first computed value
    QCOMPARE(winding->endAxialOverhang(), computed);
    winding->setEndAxialOverhang(7.0);
    QCOMPARE(winding->endAxialOverhang(), 7.0);
    // Kept to show below that the length depends on the overhang and returns to the same figure
    // with the same overhang.
    const double manualLength = winding->wireLength();

    winding->setAutoCalcEndAxialOverhang(true);
    QCOMPARE(winding->endAxialOverhang(), computed);
    // Guards the last comparison of this test: if the length ignored the overhang, that comparison
    // would hold without proving anything.
    QVERIFY(!qFuzzyCompare(winding->wireLength(), manualLength));
    winding->setAutoCalcEndAxialOverhang(false); // the value remembered when switched on
    QCOMPARE(winding->endAxialOverhang(), 7.0);
    QCOMPARE(winding->wireLength(), manualLength);
}

// A computed resistance is held per phase and can differ between phases, while a manual one is a
// single number copied to all three. Switching between the two therefore also raises and clears
// the unbalanced error.
void TestWindingModel::phaseResistanceManualValueFillsAllPhases()
{
    Document document;
    configureComplete(document);
    Winding *winding = document.winding();
    const double computed = winding->phaseResistance();
    QVERIFY(computed > 0);
    QVERIFY(!winding->isUnbalanced());

    // An extra coil in phase C makes its resistance 25 % larger.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    // Twelve double-layer coils over three phases give 4 in each, and the copy of the first makes
    // 5 in phase C. With one parallel path the coils are in series, so the resistance grows by 5 /
    // 4 = 1.25.
    layout[Winding::C].append(layout[Winding::C].first());
    winding->setLayoutCoils(layout);
    QVERIFY(winding->isUnbalanced());
    QVERIFY(document.windingErrors() & WindingError::Unbalanced);
    // QCOMPARE on doubles is a fuzzy comparison, so rounding in the two products does not matter.
    QCOMPARE(winding->phaseResistances()[Winding::C], 1.25 * winding->phaseResistances()[Winding::A]);

    QSignalSpy resistanceSpy(winding, &Winding::phaseResistanceChanged);
    winding->setAutoCalcPhaseResistance(false); // the first computed value is remembered
    // No signal although phase C changes: the spied value is phaseResistance(), and that stays at
    // the computed figure, which the extra coil in C does not affect.
    QCOMPARE(resistanceSpy.count(), 0);
    QCOMPARE(winding->phaseResistance(), computed);
    for (int phase = 0; phase < 3; ++phase)
        QCOMPARE(winding->phaseResistances()[phase], computed);
    // The layout still has its extra coil. The error goes because three equal manual resistances
    // are in force.
    QVERIFY(!(document.windingErrors() & WindingError::Unbalanced));

    winding->setPhaseResistance(2.0);
    for (int phase = 0; phase < 3; ++phase)
        QCOMPARE(winding->phaseResistances()[phase], 2.0);
    winding->setAutoCalcPhaseResistance(true);
    QCOMPARE(winding->phaseResistance(), computed);
    QVERIFY(document.windingErrors() & WindingError::Unbalanced);
    winding->setAutoCalcPhaseResistance(false);
    // Three changes of value since the spy started: computed to 2.0, back to computed on switching
    // to automatic, and 2.0 again on switching to manual.
    QCOMPARE(resistanceSpy.count(), 3);
    QCOMPARE(winding->phaseResistance(), 2.0);
    QCOMPARE(winding->phaseResistances()[Winding::C], 2.0);
    QVERIFY(!(document.windingErrors() & WindingError::Unbalanced));

    // Ignored while computed.
    winding->setAutoCalcPhaseResistance(true);
    winding->setPhaseResistance(5.0);
    QCOMPARE(winding->phaseResistance(), computed);
}

// Two layouts count as equal when their coils are placed alike, whatever the direction says.
// Setting such a layout must be silent, or a pointless edit would be reported.
void TestWindingModel::equalLayoutEmitsNothing()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    // Wipes the direction of each coil and leaves slots, layers and groups alone, so the copy
    // differs in nothing that describes placement.
    for (Winding::CoilList &coils : layout) {
        for (Winding::Coil &coil : coils)
            coil.direction = Winding::Direction::Unknown;
    }
    QSignalSpy layoutSpy(winding, &Winding::layoutCoilsChanged);
    QSignalSpy changedSpy(winding, &Winding::changed);
    winding->setLayoutCoils(layout);
    QCOMPARE(layoutSpy.count(), 0);
    QCOMPARE(changedSpy.count(), 0);
    // The property route, used by undo commands and scripts, must be as quiet as the direct
    // setter.
    QVERIFY(winding->setProperty("layoutCoils", QVariant::fromValue(layout)));
    QCOMPARE(layoutSpy.count(), 0);
}

void TestWindingModel::changesMarkTheDocumentModified()
{
    Document document;
    QCoreApplication::processEvents();
    // Building the document may already have marked it as modified. Clearing the flag makes the
    // circuit change the sole possible cause.
    document.setModified(false);
    document.winding()->setCircuit(Winding::Circuit::DeltaConnection);
    QVERIFY(document.isModified());
}

// At most one of the two areas is shown: switching one on switches the other off, and the forced
// change is signalled like a requested one.
void TestWindingModel::showAreaFlagsExcludeEachOther()
{
    Document document;
    Winding *winding = document.winding();
    QSignalSpy coilSpy(winding, &Winding::showAreaCoilFillFactorChanged);
    QSignalSpy slotSpy(winding, &Winding::showAreaSlotFillFactorChanged);
    winding->setShowAreaCoilFillFactor(true);
    winding->setShowAreaSlotFillFactor(true);
    QVERIFY(!winding->showAreaCoilFillFactor());
    QVERIFY(winding->showAreaSlotFillFactor());
    winding->setShowAreaCoilFillFactor(true);
    QVERIFY(winding->showAreaCoilFillFactor());
    QVERIFY(!winding->showAreaSlotFillFactor());
    // The coil flag goes on, is forced off by the slot flag and goes on again, which makes 3. The
    // slot flag goes on and is forced off, which makes 2.
    QCOMPARE(coilSpy.count(), 3);
    QCOMPARE(slotSpy.count(), 2);
}

void TestWindingModel::currentCoil()
{
    Document document;
    Winding *winding = document.winding();
    QSignalSpy spy(winding, &Winding::currentCoilChanged);
    Winding::CurrentCoil coil;
    coil.phase = 1;
    coil.fromSlot = 2;
    winding->setCurrentCoil(coil);
    // The second call passes an equal coil and must not emit, which keeps listeners that set the
    // coil in response from looping.
    winding->setCurrentCoil(coil);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(winding->currentCoil(), coil);
}

// Takes inputs away one at a time and checks that the dependent quantities turn into N/A with a
// value of 0, never into a number that looks valid.
void TestWindingModel::missingInputsShowNotAvailable()
{
    Document document;
    configureWinding(document, 12, 1, 2); // no stator regions, no conductor
    Winding *winding = document.winding();
    QCOMPARE(winding->quantityText(Winding::Quantity::WireLength), QStringLiteral("N/A"));
    QCOMPARE(winding->quantityText(Winding::Quantity::PhaseResistance), QStringLiteral("N/A"));
    QCOMPARE(winding->quantityText(Winding::Quantity::EndInductance), QStringLiteral("N/A"));
    QCOMPARE(winding->quantityText(Winding::Quantity::EndAxialOverhang), QStringLiteral("N/A"));
    QCOMPARE(winding->quantityText(Winding::Quantity::CoilFillFactor), QStringLiteral("N/A"));
    // The diameter comes from the default gauge's table entry alone, so it is known even without
    // regions and conductor.
    QCOMPARE(winding->quantityText(Winding::Quantity::WireDiameter), QStringLiteral("0.455"));

    Document complete;
    configureComplete(complete);
    Winding *full = complete.winding();
    QVERIFY(full->isAvailable(Winding::Quantity::WireLength));
    QVERIFY(full->isAvailable(Winding::Quantity::PhaseResistance));
    QCOMPARE(full->quantityText(Winding::Quantity::PhaseResistance), QString::number(full->phaseResistance(), 'g', 6));

    // An unknown gauge has no diameter: no fill factor, no resistance.
    full->setWireSize(QStringLiteral("99 AWG"));
    QCOMPARE(full->wireDiameter(), 0.0);
    QCOMPARE(full->quantityText(Winding::Quantity::WireDiameter), QStringLiteral("N/A"));
    QCOMPARE(full->quantityText(Winding::Quantity::PhaseResistance), QStringLiteral("N/A"));
    QCOMPARE(full->phaseResistance(), 0.0);
    // A resistance divides by the wire's cross-section, which is zero here. The value must not
    // leak out as infinity or NaN.
    QVERIFY(std::isfinite(full->phaseResistances()[Winding::B]));

    // A conductor the library does not know, or none at all, is no value either.
    full->setWireSize(QStringLiteral("20 AWG"));
    QVERIFY(full->isAvailable(Winding::Quantity::PhaseResistance));
    complete.materials()->setStatorWindingMaterial(QStringLiteral("Unobtainium"));
    QVERIFY(!full->isAvailable(Winding::Quantity::PhaseResistance));
    complete.materials()->setStatorWindingMaterial(QString());
    QVERIFY(!full->isAvailable(Winding::Quantity::PhaseResistance));
    QCOMPARE(full->phaseResistances()[Winding::A], 0.0);

    // A manual value is always a value.
    full->setAutoCalcPhaseResistance(false);
    QVERIFY(full->isAvailable(Winding::Quantity::PhaseResistance));
}

// Several requests before the event loop runs must merge into one calculation. The result arrives
// only while events are processed, so nothing can finish between the calls below.
void TestWindingModel::endInductanceRunsOnceAfterBurst()
{
    Document document;
    configureComplete(document);
    Winding *winding = document.winding();
    // Created after the configuration, which has already set the text to "Calculation...", so one
    // change is left to see.
    QSignalSpy methodSpy(winding, &Winding::methodCalcEndInductanceChanged);
    QVERIFY(winding->isEndInductanceScheduled());
    winding->scheduleCalcEndInductance();
    // An edit of the geometry joins the pending run, just like the two explicit requests around
    // it.
    document.setLaminationLength(120);
    winding->scheduleCalcEndInductance();
    // Runs the event loop until the signal comes. Timeouts in these tests are limits for slow
    // machines and not delays: the wait ends as soon as the condition holds.
    QVERIFY(methodSpy.wait(15000));
    QTRY_VERIFY_WITH_TIMEOUT(!winding->isEndInductanceScheduled(), 15000);
    // One calculation: its result and nothing else (the "Calculation..." text
    // was shown before the spy started).
    QCOMPARE(methodSpy.count(), 1);
    QCOMPARE(winding->methodCalcEndInductance(), QStringLiteral("(By Neumann integrals)"));
    QVERIFY(winding->endInductance() > 0);
    QVERIFY(winding->isAvailable(Winding::Quantity::EndInductance));

    // Without stator regions the value and its method are gone.
    document.setStatorWindingRegions(StatorWindingRegions());
    QVERIFY(winding->methodCalcEndInductance().isEmpty());
    QCOMPARE(winding->quantityText(Winding::Quantity::EndInductance), QStringLiteral("N/A"));
}

// Fixes the order of events with a blocked pool, so that an edit surely falls between the start of
// a calculation and its result, without relying on timing.
void TestWindingModel::endInductanceRunsOnThePool()
{
    // A pool of one thread, held: the calculation waits there while the
    // window's thread goes on.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore hold;
    bool held = true;
    // The semaphore starts at zero, so this task occupies the only thread until release() is
    // called.
    pool.start([&hold] { hold.acquire(); });
    Winding::setEndInductancePool(&pool);
    // A failed check returns early from the test. Without the release, the pool's destructor would
    // wait for the blocked task for ever. Resetting the pool keeps later tests from using a
    // destroyed one. The guard is declared after pool and hold, so it runs before they are
    // destroyed.
    const auto restore = qScopeGuard([&] {
        if (held)
            hold.release();
        pool.waitForDone();
        Winding::setEndInductancePool(nullptr);
    });

    Document document;
    configureComplete(document);
    Winding *winding = document.winding();
    // The direct call returns although the pool's one thread is blocked, so it does not go through
    // the pool. Its value for one turn is the reference for the comparisons below.
    const QPair<double, QString> oneTurn = winding->calcEndInductance();
    QCOMPARE(oneTurn.second, QStringLiteral("(By Neumann integrals)"));
    QSignalSpy values(winding, &Winding::endInductanceChanged);
    // Running means handed to the pool: the task is queued behind the held one and has computed
    // nothing yet, as the empty spy shows.
    QTRY_VERIFY_WITH_TIMEOUT(winding->isEndInductanceRunning(), 15000);
    QVERIFY(winding->isEndInductanceScheduled());
    QCOMPARE(winding->methodCalcEndInductance(), QStringLiteral("Calculation..."));
    QCOMPARE(values.count(), 0);

    // An edit while it runs: its result is dropped, and the next calculation
    // gives the value of three turns.
    winding->setNumberTurns(3);
    // The edit gives up the running calculation at once, while the schedule flag stays set for its
    // successor.
    QVERIFY(!winding->isEndInductanceRunning());
    QVERIFY(winding->isEndInductanceScheduled());
    hold.release();
    held = false;
    QTRY_VERIFY_WITH_TIMEOUT(!winding->isEndInductanceScheduled(), 15000);
    QCOMPARE(winding->methodCalcEndInductance(), QStringLiteral("(By Neumann integrals)"));
    // Inductance grows with the square of the turns, so three turns give 3 * 3 = 9 times the value
    // for one.
    QVERIFY(relativeError(winding->endInductance(), 9 * oneTurn.first) < 1e-9);
    QVERIFY(!values.isEmpty());
    // Checks each value that was signalled and not just the last, so a dropped one-turn result
    // cannot slip out in between.
    for (const QList<QVariant> &value : qAsConst(values))
        QVERIFY(relativeError(value.at(0).toDouble(), 9 * oneTurn.first) < 1e-9);

    // What must carry the value (an export) ends a pending calculation at once.
    winding->setNumberTurns(2);
    QVERIFY(winding->isEndInductanceScheduled());
    // Needs no event loop: the value must be final when the call returns. Two turns give 2 * 2 = 4
    // times the reference.
    winding->settleEndInductance();
    QVERIFY(!winding->isEndInductanceScheduled());
    QVERIFY(relativeError(winding->endInductance(), 4 * oneTurn.first) < 1e-9);
}

// A pending calculation can end without a result in three ways. In each the text must not stay at
// "Calculation...", which would announce a value that is not coming.
void TestWindingModel::cancelledCalculationRestoresMethodText()
{
    Document document;
    configureComplete(document);
    Winding *winding = document.winding();
    QCOMPARE(winding->methodCalcEndInductance(), QStringLiteral("Calculation..."));
    // The start of a geometry generation cancels the pending calculation. Emitting the signal
    // directly tests that without generating a geometry.
    Q_EMIT document.generateMotorGeometryStarted();
    QVERIFY(!winding->isEndInductanceScheduled());
    QVERIFY(winding->methodCalcEndInductance().isEmpty());

    // The stator regions vanish while a calculation is pending.
    winding->scheduleCalcEndInductance();
    QCOMPARE(winding->methodCalcEndInductance(), QStringLiteral("Calculation..."));
    document.setStatorWindingRegions(StatorWindingRegions());
    QVERIFY(!winding->isEndInductanceScheduled());
    QVERIFY(winding->methodCalcEndInductance().isEmpty());
    QCOMPARE(winding->quantityText(Winding::Quantity::EndInductance), QStringLiteral("N/A"));

    // Switching to a manual value stops a pending run.
    document.setStatorWindingRegions(fixtureFor(12, 2).regions());
    QVERIFY(winding->isEndInductanceScheduled());
    winding->setAutoCalcEndInductance(false);
    QVERIFY(!winding->isEndInductanceScheduled());
    QCOMPARE(winding->methodCalcEndInductance(), QStringLiteral("Manual"));
}

// Supplies main(), which creates the application object that the event loop needs. The moc include
// below is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestWindingModel)
#include "tst_windingmodel.moc"

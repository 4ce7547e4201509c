/*
 * Checks how a three-phase winding arranges its coils: which slots each coil joins, how coils are
 * shared among parallel paths, and which errors, labels and colours result. Each test starts from
 * its own Document, has configureWinding set slots, pole pairs, layers and sometimes paths or
 * regions, and then reads the outcome back through the document's winding and its error flags.
 * Tests that supply their own layout must first leave the automatic mode, which rejects one. Where
 * a critical message is expected, it is registered before the call that logs it.
 */
#include "statorregionsfixture.h"

#include "core/document.h"
#include "winding/parallelpaths.h"
#include "winding/winding.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Writes the from and to slots in list order, so the comparison also fixes the order of the coils.
// Layers, direction and path are left out: two coils that differ only in those give the same text.
QString coilsText(const Winding::CoilList &coils)
{
    QStringList items;
    for (const Winding::Coil &coil : coils)
        items << QStringLiteral("%1-%2").arg(coil.fromSlot).arg(coil.toSlot);
    return items.join(QLatin1Char(' '));
}

// The tolerance is relative for phasors longer than 1 and an absolute 1e-9 below that, so a sum
// close to zero can still be compared without dividing by its length.
bool samePhasor(const std::complex<double> &a, const std::complex<double> &b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a));
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// the slot of the same name without the suffix, which then runs once per row.
class TestWindingLayout : public QObject
{
    Q_OBJECT

private slots:
    void exampleLayouts_data();
    void exampleLayouts();
    void infeasibleCombinations_data();
    void infeasibleCombinations();
    void parallelPathsCarryEqualEmf_data();
    void parallelPathsCarryEqualEmf();
    void dealtPathsWouldCirculateCurrent();
    void manualLayoutIsPadded();
    void modeChangesKeepOrClearTheLayout();
    void manualSpanIsTakenModuloSlots();
    void overlappingCoilSidesAreReported_data();
    void overlappingCoilSidesAreReported();
    void coilSlotsAreLabelledAndColoured();
    void coilSlotPathOutsideGivesEmptyPath();
    void layoutString();
};

// The phaseA column holds from-to slot pairs in layout order. With 12 slots and 5 pole pairs the
// pole pitch is 12 / 10 = 1.2 slots and the expected span 1; the coil 11-0 fits this because slots
// 11 and 0 are neighbours around the stator.
void TestWindingLayout::exampleLayouts_data()
{
    QTest::addColumn<int>("numberSlots");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<QString>("phaseA");
    QTest::addColumn<int>("span");

    QTest::newRow("12 numberSlots, 1 pole pair, double layer") << 12 << 1 << 2 << "6-0 7-1 6-0 7-1" << 6;
    QTest::newRow("12 numberSlots, 2 pole pairs, single layer") << 12 << 2 << 1 << "3-0 9-6" << 3;
    QTest::newRow("12 numberSlots, 5 pole pairs, double layer") << 12 << 5 << 2 << "1-0 6-5 6-7 11-0" << 1;
    QTest::newRow("9 numberSlots, 3 pole pairs, double layer") << 9 << 3 << 2 << "2-0 5-3 8-6" << 2;
}

void TestWindingLayout::exampleLayouts()
{
    QFETCH(int, numberSlots);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(QString, phaseA);
    QFETCH(int, span);

    Document document;
    configureWinding(document, numberSlots, polePairs, layers);
    const Winding *winding = document.winding();
    const Winding::LayoutCoils layout = winding->coilLayouts();
    QCOMPARE(layout.size(), 3);
    QCOMPARE(coilsText(layout.at(Winding::A)), phaseA);
    QCOMPARE(winding->coilSpan(), span);
    // Each coil fills two cells and the cells are shared by three phases, hence the 6: 12 slots
    // with two layers give 24 / 6 = 4 coils per phase, 9 slots with two layers give 3.
    const int perPhase = numberSlots * layers / 6;
    for (int phase = 0; phase < 3; ++phase)
        QCOMPARE(layout.at(phase).size(), perPhase);
    QCOMPARE(document.windingErrors(), WindingErrors(0));
    QVERIFY(winding->checkLayoutCoverage());
}

// The bits column lists the complete set of flags, while text holds the single message shown to
// the user, so a row can set several flags and still expect one sentence. An empty log means that
// no critical message is awaited.
void TestWindingLayout::infeasibleCombinations_data()
{
    QTest::addColumn<int>("numberSlots");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("paths");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("log");

    const int empty = int(WindingError::EmptyLayout);
    // 10 slots with two layers would need 20 / 6 coils per phase, which is not a whole number. The
    // path flag is expected here even though only one path is asked for.
    QTest::newRow("10 slots, 2 pole pairs")
        << 10 << 2 << 2 << 1 << int(WindingError::NotFeasible | WindingError::ParallelPaths | empty)
                                            << "Not feasible slot/pole combination" << QString();
    QTest::newRow("no pole pairs") << 12 << 0 << 2 << 1 << int(WindingError::NotFeasible | empty)
                                   << "Not feasible slot/pole combination" << QString();
    QTest::newRow("no slots") << 0 << 5 << 2 << 1 << int(WindingError::NotFeasible | empty)
                              << "Not feasible slot/pole combination" << QString();
    // 18 / 6 = 3 coils per phase cannot be split evenly over 2 paths.
    QTest::newRow("18/6 single layer, 2 paths do not divide")
        << 18 << 6 << 1 << 2 << int(WindingError::ParallelPaths | empty) << "Incorrect number of winding parallel paths"
        << "Critical: Incorrect number of parallel paths";
    // The 4 coils per phase do divide into 4 paths of one coil each, but coils 6-0 and 7-1 lie one
    // slot apart, so their EMFs differ by 30 degrees. An even count alone is therefore not enough.
    QTest::newRow("12/1 double layer, 4 paths of unequal EMF")
        << 12 << 1 << 2 << 4 << int(WindingError::ParallelPaths | empty) << "Incorrect number of winding parallel paths"
        << "Critical: Incorrect number of parallel paths";
    // An odd slot count in a single layer leaves one coil side without a partner: 9 / 6 = 1.5
    // coils per phase.
    QTest::newRow("9/3 single layer, odd slots")
        << 9 << 3 << 1 << 1 << int(WindingError::SingleLayerOddSlots | WindingError::ParallelPaths | empty)
        << "Number of slots must be even for single layer winding" << "Critical: Incorrect number of parallel paths";
}

void TestWindingLayout::infeasibleCombinations()
{
    QFETCH(int, numberSlots);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(int, paths);
    QFETCH(int, bits);
    QFETCH(QString, text);
    QFETCH(QString, log);

    // This has to come before the winding is configured. Qt Test also fails the test if a
    // registered message never arrives, so rows without a log must not register one.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, log.toLatin1().constData());
    Document document;
    configureWinding(document, numberSlots, polePairs, layers, paths);
    const Winding *winding = document.winding();
    for (int phase = 0; phase < 3; ++phase)
        QVERIFY(winding->coilLayouts().at(phase).isEmpty());
    // An exact comparison: a missing flag fails the row, and so does an additional one.
    QCOMPARE(document.windingErrors(), WindingErrors(bits));
    QCOMPARE(document.windingErrorsText(), text);
    QVERIFY(winding->layoutString().isEmpty());
}

void TestWindingLayout::parallelPathsCarryEqualEmf_data()
{
    QTest::addColumn<int>("numberSlots");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("paths");

    QTest::newRow("12/1 double layer, 2 paths") << 12 << 1 << 2 << 2;
    QTest::newRow("24/2 double layer, 2 paths") << 24 << 2 << 2 << 2;
    QTest::newRow("24/2 double layer, 4 paths") << 24 << 2 << 2 << 4;
    QTest::newRow("12/5 double layer, 2 paths") << 12 << 5 << 2 << 2;
    QTest::newRow("36/2 single layer, 2 paths") << 36 << 2 << 1 << 2;
}

// Parallel paths are joined at both ends, so unequal EMFs would drive a current around the loop.
// The test therefore asks for equal coil counts per path and also for equal phasor sums, in
// magnitude and angle.
void TestWindingLayout::parallelPathsCarryEqualEmf()
{
    QFETCH(int, numberSlots);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(int, paths);

    Document document;
    configureWinding(document, numberSlots, polePairs, layers, paths);
    const Winding::LayoutCoils layout = document.winding()->coilLayouts();
    QCOMPARE(document.windingErrors(), WindingErrors(0));
    for (int phase = 0; phase < 3; ++phase) {
        const Winding::CoilList &coils = layout.at(phase);
        QCOMPARE(coils.size(), numberSlots * layers / 6);
        QVector<int> perPath(paths, 0);
        for (const Winding::Coil &coil : coils) {
            // Path numbers start at 1. The range check must stay ahead of the increment: QVERIFY
            // leaves the function on failure, which keeps the index group - 1 inside perPath.
            QVERIFY(coil.group >= 1 && coil.group <= paths);
            ++perPath[coil.group - 1];
        }
        for (int count : perPath)
            QCOMPARE(count, coils.size() / paths);
        const auto sums = ParallelPaths::pathPhasors(coils, paths, numberSlots, polePairs);
        // Sums that were all zero would pass the equality check below without proving anything, so
        // the first must have a real length.
        QVERIFY(std::abs(sums.at(0)) > 0.1);
        for (const auto &sum : sums)
            QVERIFY2(samePhasor(sum, sums.at(0)), qPrintable(QStringLiteral("phase %1").arg(phase)));
    }
}

void TestWindingLayout::dealtPathsWouldCirculateCurrent()
{
    // 12 numberSlots, 1 pole pair, double layer, two paths: dealing the coils of a
    // phase to the paths one by one puts both coils of slot pair (6, 0) into
    // path 1 and both of (7, 1) into path 2, whose EMFs are 30 degrees apart.
    Document document;
    configureWinding(document, 12, 1, 2, 2);
    Winding::CoilList coils = document.winding()->coilLayouts().at(Winding::A);
    QCOMPARE(coilsText(coils), QStringLiteral("6-0 7-1 6-0 7-1"));

    // The paths balance when each takes one 6-0 coil and one 7-1 coil, which gives both the same
    // sum.
    const auto balanced = ParallelPaths::pathPhasors(coils, 2, 12, 1);
    QVERIFY(samePhasor(balanced.at(0), balanced.at(1)));
    QVERIFY(ParallelPaths::isBalanced(document.winding()->coilLayouts(), 2, 12, 1));

    // Only the local copy of the coils is regrouped here; the document keeps its balanced layout
    // until the manual one is set further down.
    for (int i = 0; i < coils.size(); ++i)
        coils[i].group = i % 2 + 1;
    const auto dealt = ParallelPaths::pathPhasors(coils, 2, 12, 1);
    QVERIFY(!samePhasor(dealt.at(0), dealt.at(1)));
    // The argument of the quotient is the angle between the two sums. One slot is 360 / 12 = 30
    // electrical degrees at one pole pair; the sign depends on which path leads and is dropped.
    const double angle = std::abs(std::arg(dealt.at(0) / dealt.at(1))) * 180.0 / M_PI;
    QVERIFY(qAbs(angle - 30.0) < 1e-9);

    // Such a layout given by hand is reported.
    Winding *winding = document.winding();
    // The switch to manual must come before setLayoutCoils, which the automatic mode refuses. It
    // keeps the automatic coils, so the layout read next only needs new path numbers.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    for (int phase = 0; phase < 3; ++phase) {
        for (int i = 0; i < layout[phase].size(); ++i)
            layout[phase][i].group = i % 2 + 1;
    }
    winding->setLayoutCoils(layout);
    QVERIFY(!winding->hasBalancedParallelPaths());
    QVERIFY(document.windingErrors() & WindingError::ParallelPaths);
}

// A full phase has 12 * 2 / 6 = 4 coils here. Phase A is given 6 and keeps them all, B is given 1
// and gains 3, and C is given none and gains 4: short phases are filled up, long ones are not cut.
void TestWindingLayout::manualLayoutIsPadded()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);

    Winding::LayoutCoils layout(3);
    for (int i = 0; i < 6; ++i)
        layout[Winding::A] << Winding::Coil(i, 0, i + 6, 1, 1);
    layout[Winding::B] << Winding::Coil(2, 0, 8, 1, 1);
    winding->setLayoutCoils(layout);
    winding->updateLayoutCoils();

    const Winding::LayoutCoils padded = winding->coilLayouts();
    QCOMPARE(padded.at(Winding::A).size(), 6);
    QCOMPARE(padded.at(Winding::B).size(), 4);
    QCOMPARE(padded.at(Winding::C).size(), 4);
    QCOMPARE(padded.at(Winding::B).at(0).fromSlot, 2);
    // Index 3 is the last of the coils added to B. An added coil starts and ends in slot 0 and
    // belongs to path 1, while the coil given by hand stays at index 0.
    const Winding::Coil added = padded.at(Winding::B).at(3);
    QCOMPARE(added.fromSlot, 0);
    QCOMPARE(added.toSlot, 0);
    QCOMPARE(added.group, 1);
}

// Walks one winding through the modes in sequence, so each step depends on the state the previous
// one left. Manual keeps the coils, FromFile clears them, and Automatic computes the same layout
// again.
void TestWindingLayout::modeChangesKeepOrClearTheLayout()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    Winding *winding = document.winding();
    const Winding::LayoutCoils automatic = winding->coilLayouts();

    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), automatic));

    // Created after the change to manual, so that it counts only the signal from the change to
    // FromFile.
    QSignalSpy layoutSpy(winding, &Winding::layoutCoilsChanged);
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    QVERIFY(winding->coilLayouts().at(Winding::A).isEmpty());
    QCOMPARE(layoutSpy.count(), 1); // the views learn that the layout is gone
    QVERIFY(winding->checkLayoutCoverage()); // an empty layout passes

    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Automatic);
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), automatic));

    QTest::ignoreMessage(QtCriticalMsg, "Error: Set coil layouts is not supported for mode Automatic");
    winding->setLayoutCoils(Winding::LayoutCoils(3));
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), automatic));

    // Four layers move the winding from automatic to FromFile with an empty layout; going back to
    // two layers restores the automatic mode and its coils.
    winding->setNumberLayers(4);
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    QVERIFY(winding->coilLayouts().at(Winding::A).isEmpty());
    winding->setNumberLayers(2);
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::Automatic);
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), automatic));
}

void TestWindingLayout::manualSpanIsTakenModuloSlots()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    Winding *winding = document.winding();
    winding->setAutoCalcCoilSpan(false);
    winding->setCoilSpan(15);
    // 15 modulo 12 slots is 3.
    QCOMPARE(winding->coilSpan(), 3);
    for (const Winding::CoilList &coils : winding->coilLayouts()) {
        QCOMPARE(coils.size(), 4);
        for (const Winding::Coil &coil : coils) {
            QVERIFY(coil.fromSlot >= 0 && coil.fromSlot < 12);
            QVERIFY(coil.toSlot >= 0 && coil.toSlot < 12);
            // The braces wrap one phase as a layout of its own. Folding takes the shorter way
            // around the stator: slots 1 and 10 are 9 apart by number, but 12 - 9 = 3 apart as a
            // span.
            QCOMPARE(Winding::foldedCoilSpans({coils}, 12).first(), 3);
        }
    }
    // The C++ remainder of -10 by 12 is still -10, so a span of 2 is reached only if negative
    // values are wrapped upwards as well.
    winding->setCoilSpan(-10);
    QCOMPARE(winding->coilSpan(), 2);
    QCOMPARE(document.windingErrors(), WindingErrors(0));
}

void TestWindingLayout::overlappingCoilSidesAreReported_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<Winding::LayoutCoils>("layout");
    QTest::addColumn<int>("conflicts");

    // Both layers of slot 0 taken twice.
    Winding::LayoutCoils twice(3);
    // All three coils claim the same two cells, layer 0 of slot 0 and layer 1 of slot 6. The
    // expected 2 counts each contested cell once, although four sides are surplus.
    twice[Winding::A] << Winding::Coil(0, 0, 6, 1, 1) << Winding::Coil(0, 0, 6, 1, 1) << Winding::Coil(0, 0, 6, 1, 1);
    QTest::newRow("double layer, one cell used three times") << 2 << twice << 2;

    Winding::LayoutCoils outside(3);
    // With 12 slots the valid numbers are 0 to 11, so -1 and 12 lie just beyond either end. Each
    // coil's other side is in range, which leaves one conflict per coil.
    outside[Winding::A] << Winding::Coil(-1, 0, 3, 0, 1) << Winding::Coil(12, 0, 4, 0, 1);
    QTest::newRow("single layer, slots outside the stator") << 1 << outside << 2;

    Winding::LayoutCoils layerOutside(3);
    // Layers run from 0 to 3 here. The first coil fits, its layer 3 being the last valid one; both
    // conflicts come from the second coil, with layers 5 and -1.
    layerOutside[Winding::A] << Winding::Coil(0, 0, 1, 3, 1) << Winding::Coil(2, 5, 3, -1, 1);
    QTest::newRow("four layers from a file, layers outside") << 4 << layerOutside << 2;
}

void TestWindingLayout::overlappingCoilSidesAreReported()
{
    QFETCH(int, layers);
    QFETCH(Winding::LayoutCoils, layout);
    QFETCH(int, conflicts);

    Document document;
    configureWinding(document, 12, 1, layers, 1, fixtureFor(12, layers).regions());
    Winding *winding = document.winding();
    // Rows with more than two layers take their coils in FromFile mode, the others in manual mode.
    // Either way the mode is set before the layout is handed over.
    winding->setModeLayoutCoils(layers > 2 ? Winding::ModeLayoutCoils::FromFile : Winding::ModeLayoutCoils::Manual);
    winding->setLayoutCoils(layout);
    QCOMPARE(winding->layoutConflicts(), conflicts);
    QVERIFY(document.windingErrors() & WindingError::NotSupported);
    // Sides outside the stator are skipped, never written elsewhere.
    const QString text = winding->layoutString();
    // Every cell takes two characters, whether or not a coil side lies in it, so the length
    // depends only on slots and layers.
    QCOMPARE(text.size(), 12 * layers * 2);
    int cellsUsed = 0;
    for (const Winding::CoilSlot &cell : winding->coilSlots())
        cellsUsed += cell.label.isEmpty() ? 0 : 1;
    // The rows give coils to phase A alone, so each labelled cell must appear as an A in the text.
    // A side dropped from one of the two but not the other would break the match.
    QCOMPARE(text.count(QLatin1Char('A')), cellsUsed);
}

void TestWindingLayout::coilSlotsAreLabelledAndColoured()
{
    Document document;
    configureWinding(document, 12, 1, 2, 1, fixtureFor(12, 2).regions());
    const Winding *winding = document.winding();
    const QList<Winding::CoilSlot> &cells = winding->coilSlots();
    QCOMPARE(cells.size(), 24);
    for (const Winding::CoilSlot &cell : cells)
        QVERIFY(!cell.label.isEmpty());

    // Coil (6, 0) of phase A, path 1, starts in layer 0 of slot 6 and ends in
    // layer 1 of slot 0 (upper / lower: cell 2 s + 1 - layer).
    const Winding::Coil coil = winding->coilLayouts().at(Winding::A).first();
    QCOMPARE(coil.fromLayer, 0);
    QCOMPARE(coil.toLayer, 1);
    // The formula gives cell 2 * 6 + 1 - 0 = 13 for the starting side and 2 * 0 + 1 - 1 = 0 for
    // the ending side.
    const Winding::CoilSlot &from = cells.at(2 * 6 + 1);
    const Winding::CoilSlot &to = cells.at(2 * 0 + 0);
    // The side where the coil starts is marked plus and gets the light phase colour; the side
    // where it ends is marked minus and gets the plain one. The digit is the path number.
    QCOMPARE(from.label, QStringLiteral("+A1"));
    QCOMPARE(to.label, QStringLiteral("-A1"));
    QCOMPARE(from.color, phaseColorLight(0));
    QCOMPARE(to.color, phaseColor(0));
    QCOMPARE(from.slot, 6);
    QCOMPARE(to.layer, 1);

    QCOMPARE(phaseColor(1), QColor(220, 255, 220));
    // QColor stores its components as 16-bit integers, so saturation and value come back slightly
    // rounded and need a tolerance.
    QVERIFY(qAbs(phaseColorLight(2).hsvSaturationF() - 0.3) < 1e-4);
    QVERIFY(qAbs(phaseColorDark(0).hsvSaturationF() - 0.7) < 1e-4);
    QVERIFY(qAbs(phaseColorDark(0).valueF() - 0.5) < 1e-4);
    QCOMPARE(phaseColorDark(0).hsvHue(), phaseColor(0).hsvHue());
}

// 12 slots with two layers have cells 0 to 23, so -1 and 24 are the nearest invalid indexes. Each
// registration covers a single message, which is why it is repeated before the second call.
void TestWindingLayout::coilSlotPathOutsideGivesEmptyPath()
{
    Document document;
    const StatorWindingRegions regions = fixtureFor(12, 2).regions();
    configureWinding(document, 12, 1, 2, 1, regions);
    const Winding *winding = document.winding();
    QCOMPARE(winding->coilSlotPath(3), regions.cells.at(3));
    QTest::ignoreMessage(QtCriticalMsg, "Return theEmptyCoilSlot");
    QVERIFY(winding->coilSlotPath(-1).isEmpty());
    QTest::ignoreMessage(QtCriticalMsg, "Return theEmptyCoilSlot");
    QVERIFY(winding->coilSlotPath(24).isEmpty());
}

void TestWindingLayout::layoutString()
{
    Document document;
    configureWinding(document, 12, 2, 1);
    const QString text = document.winding()->layoutString();
    // The text runs through the cells in slot order. Phase A has coils 3-0 and 9-6, so slots 0 and
    // 6 read -A, where coils end, and slots 3 and 9 read +A, where they start.
    QCOMPARE(text, QStringLiteral("-A+B-C+A-B+C-A+B-C+A-B+C"));
    QVERIFY(!text.contains(QLatin1Char('.')));

    // The layers and directions follow from the layout alone, before the
    // stator regions exist: the double-layer string is complete as well.
    configureWinding(document, 12, 1, 2);
    // Each slot now contributes two cells. Coils 6-0 and 7-1 each occur twice, so slots 0 and 1
    // give the four leading -A and slots 6 and 7 the four +A in the middle.
    QCOMPARE(document.winding()->layoutString(),
             QStringLiteral("-A-A-A-A+B+B+B+B-C-C-C-C+A+A+A+A-B-B-B-B+C+C+C+C"));
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// after it; without that its meta-object would be undefined at link time.
QTEST_MAIN(TestWindingLayout)
#include "tst_windinglayout.moc"

/*
 * Checks how a winding is written to and read from the project's data stream, for the current
 * record version 8 and the older ones. Most tests build the bytes with record(), a second writer
 * that follows the version rules on its own, so that an error made alike in Winding's save and
 * load cannot hide. They then load the bytes into a fresh document's winding and compare the
 * getters. Damaged records must be refused without altering the winding.
 */
#include "statorregionsfixture.h"

#include "core/document.h"
#include "winding/winding.h"

#include <QDataStream>
#include <QtTest>

#include <limits>

namespace {

// Writer and reader must set the same version, because the encoding of Qt types in a QDataStream
// depends on it.
constexpr int kStreamVersion = 17; // the project file's data stream version

// The fields of a winding record, written as the record table lays them out
// for a given version (independent of the winding's own writer).
struct RecordFields
{
    qint32 circuit = 1;
    qint32 paths = 2;
    qint32 turns = 20;
    qint32 strands = 3;
    qint32 method = 3;
    QString wireSize = QStringLiteral("22 AWG");
    double wireDiameter = 0.8;
    double coilFillFactor = 0.45;
    double slotFillFactor = 0.3;
    // Written as it stands and not derived from the list below, so a test that supplies fewer
    // phases has to set it to match.
    qint32 phaseCount = 3;
    QList<QList<QVector<qint32>>> phases; // coils as (fromSlot, toSlot, group[, fromLayer, toLayer])
    qint32 mode = 1;
    qint32 span = 5;
    bool autoSpan = false;
    qint32 layers = 2;
    qint32 orientation = 2;
    bool autoOverhang = false;
    double overhang = 12.5;
    bool autoInductance = false;
    double inductance = 3e-5;
    bool autoResistance = false;
    double resistance = 0.7;
    double wireLength = 45.0;
};

// Writes the fields in record order, leaving out those the given version does not have. A
// non-empty rawLayout replaces the phase count and the coils, so that a test can damage just this
// part. Version 7 has the same fields as version 6: the difference lies in how the turns are
// counted.
QByteArray record(qint32 version, const RecordFields &f, const QByteArray &rawLayout = QByteArray())
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << version << f.circuit << f.paths << f.turns << f.strands << f.method << f.wireSize << f.wireDiameter
        << f.coilFillFactor;
    if (version >= 8)
        out << f.slotFillFactor;
    if (!rawLayout.isEmpty()) {
        out.writeRawData(rawLayout.constData(), rawLayout.size());
    } else {
        out << f.phaseCount;
        for (const auto &coils : f.phases) {
            out << qint32(coils.size());
            for (const QVector<qint32> &coil : coils) {
                // From version 2 a coil has five numbers. Before that the layers are missing, so
                // just the first three are written.
                for (qint32 value : coil.mid(0, version >= 2 ? 5 : 3))
                    out << value;
            }
        }
    }
    if (version >= 3)
        out << f.mode;
    out << f.span;
    if (version >= 2)
        out << f.autoSpan;
    out << f.layers << f.orientation;
    if (version >= 5)
        out << f.autoOverhang << f.overhang << f.autoInductance;
    if (version >= 4)
        out << f.inductance;
    if (version >= 5)
        out << f.autoResistance;
    if (version >= 4)
        out << f.resistance;
    if (version >= 6)
        out << f.wireLength;
    return bytes;
}

RecordFields threePhases()
{
    RecordFields f;
    // Each phase is the one before it moved on by 4 slots, modulo 12: the second coil starts at
    // slot 4, 8 and then 12, which is slot 0. The slots of a coil lie 3 apart, unlike the stored
    // span of 5, so the two can be told apart after loading.
    f.phases = {{{3, 0, 1, 0, 1}, {4, 1, 2, 1, 0}}, {{7, 4, 1, 0, 1}, {8, 5, 2, 1, 0}}, {{11, 8, 1, 0, 1}, {0, 9, 2, 1, 0}}};
    return f;
}

bool load(Winding *winding, const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    return winding->load(in);
}

QByteArray save(const Winding *winding)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    winding->save(out);
    return bytes;
}

// The user wire diameter and fill factor are read back through their methods.
double userValue(Winding *winding, Winding::WireSizeMethod method, const char *property)
{
    const Winding::WireSizeMethod before = winding->wireSizeMethod();
    winding->setWireSizeMethod(method);
    const double value = winding->property(property).toDouble();
    winding->setWireSizeMethod(before);
    return value;
}

} // namespace

class TestWindingRecord : public QObject
{
    Q_OBJECT

private slots:
    void coilStreamForm();
    void roundTrip();
    void versionEightReadsEveryField();
    void olderVersions();
    void versionOneCoils();
    void nonFiniteUserValuesAreRepaired_data();
    void nonFiniteUserValuesAreRepaired();
    void damagedRecordsAreRejected_data();
    void damagedRecordsAreRejected();
};

// Fixes the coil format byte by byte, since existing projects depend on it.
void TestWindingRecord::coilStreamForm()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream order differs from the constructor's. The constructor takes the from slot and
    // layer, the to slot and layer, then the group; the stream has both slots, the group, then
    // both layers. So 1, 4, 2, 5, 3 is written as 1, 2, 3, 4, 5.
    out << Winding::Coil(1, 4, 2, 5, 3) << Winding::Coil();
    QCOMPARE(bytes.toHex(), QByteArray("00000001000000020000000300000004000000050000000000000000000000010000000000000000"));
    QDataStream in(bytes);
    Winding::Coil a, b;
    in >> a >> b;
    QVERIFY(a.samePlacement(Winding::Coil(1, 4, 2, 5, 3)));
    // The direction is not in the stream, so a coil that was read has none until it is worked out
    // again.
    QCOMPARE(a.direction, Winding::Direction::Unknown);
    QVERIFY(b.samePlacement(Winding::Coil()));
}

// Sets values that differ from the defaults, saves, loads into a second document and saves again.
void TestWindingRecord::roundTrip()
{
    Document source;
    configureWinding(source, 12, 1, 2, 2, fixtureFor(12, 2).regions());
    Winding *winding = source.winding();
    winding->setCircuit(Winding::Circuit::DeltaConnection);
    winding->setNumberTurns(7);
    winding->setStrandsConductor(2);
    winding->setWireSizeMethod(Winding::WireSizeMethod::WireDiameter);
    winding->setWireDiameter(0.9);
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    winding->setLayersOrientation(Winding::LayersOrientation::LeftRight);
    // The automatic flag has to go off before the value is set, because a manual value is ignored
    // while the quantity is computed. The same holds for the two pairs below.
    winding->setAutoCalcEndAxialOverhang(false);
    winding->setEndAxialOverhang(11.5);
    winding->setAutoCalcEndInductance(false);
    winding->setEndInductance(4.5e-5);
    winding->setAutoCalcPhaseResistance(false);
    winding->setPhaseResistance(0.25);
    const QByteArray bytes = save(winding);
    // The record begins with its version as a big-endian 32-bit number, here 8.
    QCOMPARE(bytes.left(4), QByteArray::fromHex("00000008"));

    Document target;
    QCoreApplication::processEvents();
    Winding *loaded = target.winding();
    QVERIFY(load(loaded, bytes));
    QCOMPARE(loaded->circuit(), Winding::Circuit::DeltaConnection);
    QCOMPARE(loaded->parallelPaths(), 2);
    QCOMPARE(loaded->numberTurns(), 7);
    QCOMPARE(loaded->strandsConductor(), 2);
    QCOMPARE(loaded->wireDiameter(), 0.9);
    QVERIFY(Winding::layoutsEqual(loaded->coilLayouts(), winding->coilLayouts()));
    QCOMPARE(loaded->modeLayoutCoils(), Winding::ModeLayoutCoils::Manual);
    QCOMPARE(loaded->coilSpan(), winding->coilSpan());
    QCOMPARE(loaded->layersOrientation(), Winding::LayersOrientation::LeftRight);
    QCOMPARE(loaded->endAxialOverhang(), 11.5);
    QCOMPARE(loaded->endInductance(), 4.5e-5);
    QCOMPARE(loaded->phaseResistance(), 0.25);
    for (int phase = 0; phase < 3; ++phase)
        QCOMPARE(loaded->phaseResistances()[phase], 0.25);
    // The target document was given no stator regions to compute a length from, so this value can
    // only come from the record.
    QCOMPARE(loaded->wireLength(), winding->wireLength());
    // Every stored field: writing the loaded winding gives the same bytes.
    QCOMPARE(save(loaded), bytes);

    // The remembered manual values are the loaded ones.
    loaded->setAutoCalcEndAxialOverhang(true);
    loaded->setAutoCalcEndAxialOverhang(false);
    QCOMPARE(loaded->endAxialOverhang(), 11.5);
    loaded->setAutoCalcEndInductance(true);
    loaded->setAutoCalcEndInductance(false);
    QCOMPARE(loaded->endInductance(), 4.5e-5);
}

// Reads a record that Winding did not write itself, which catches a field order that save() and
// load() both have wrong.
void TestWindingRecord::versionEightReadsEveryField()
{
    RecordFields f = threePhases();
    f.method = 2; // fill factor
    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();
    QVERIFY(load(winding, record(8, f)));
    QCOMPARE(winding->slotFillFactor(), 0.3);
    QCOMPARE(winding->coilFillFactor(), 0.45);
    QCOMPARE(winding->numberTurns(), 20);
    QCOMPARE(winding->numberLayers(), 2);
    QCOMPARE(winding->coilLayouts().at(Winding::B).at(1).toSlot, 5);
    QCOMPARE(winding->coilLayouts().at(Winding::B).at(1).fromLayer, 1);
    QVERIFY(!winding->autoCalcCoilSpan());
    QCOMPARE(winding->coilSpan(), 5);
    QCOMPARE(winding->wireLength(), 45.0);
    QCOMPARE(userValue(winding, Winding::WireSizeMethod::WireDiameter, "wireDiameter"), 0.8);
}

// One winding takes the records one after another, so each load also has to replace what the
// previous one left. Fields a version lacks must get their defaults and not keep old values.
void TestWindingRecord::olderVersions()
{
    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();

    // Version 9 is from a newer program.
    RecordFields f = threePhases();
    // The bytes are laid out as for version 8, so the version number alone causes the refusal.
    QVERIFY(!load(winding, record(9, f)));

    // Version 6 counts the turns of all layers together.
    QVERIFY(load(winding, record(6, f)));
    // 20 turns over 2 layers make 10 per coil.
    QCOMPARE(winding->numberTurns(), 10);
    QCOMPARE(winding->wireLength(), 45.0);

    // Version 7: turns per coil; the slot fill factor is the user coil fill factor.
    f.method = 2;
    QVERIFY(load(winding, record(7, f)));
    QCOMPARE(winding->numberTurns(), 20);
    QCOMPARE(winding->slotFillFactor(), 0.45);

    // Version 4: inductance and resistance, no auto flags (they stay on), no overhang.
    QVERIFY(load(winding, record(4, f)));
    // The flags in f are off, but version 4 does not store them, so they must come back on even
    // though the version 7 record had cleared them.
    QVERIFY(winding->autoCalcEndAxialOverhang());
    QVERIFY(winding->autoCalcEndInductance());
    QVERIFY(winding->autoCalcPhaseResistance());
    QCOMPARE(winding->endAxialOverhang(), 0.0);
    QCOMPARE(winding->endInductance(), 3e-5);
    QCOMPARE(winding->phaseResistance(), 0.7);
    QCOMPARE(winding->wireLength(), 0.0);
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::Manual);

    // Version 2: no layout mode, the span flag is stored.
    QVERIFY(load(winding, record(2, f)));
    // The previous load left Manual, so Automatic shows that the missing mode was reset.
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::Automatic);
    QVERIFY(!winding->autoCalcCoilSpan());

    // Old turns with no layers: never a division by zero.
    f.layers = 0;
    QVERIFY(load(winding, record(6, f)));
    // The layer count of 0 is raised to 1, and the turns become 20 / 1 = 20.
    QCOMPARE(winding->numberLayers(), 1);
    QCOMPARE(winding->numberTurns(), 20);
}

// The oldest coils have no layers, which read as 0. Two identical coils both stay, and the phases
// absent from the record are added as empty lists.
void TestWindingRecord::versionOneCoils()
{
    RecordFields f;
    f.phases = {{{3, 0, 1}, {3, 0, 1}}};
    f.phaseCount = 1;
    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();
    QVERIFY(load(winding, record(1, f)));
    const Winding::LayoutCoils layout = winding->coilLayouts();
    QCOMPARE(layout.size(), 3); // always three phases
    QCOMPARE(layout.at(Winding::A).size(), 2);
    QVERIFY(layout.at(Winding::A).at(1).samePlacement(Winding::Coil(3, 0, 0, 0, 1)));
    QVERIFY(layout.at(Winding::B).isEmpty());
    QVERIFY(winding->autoCalcCoilSpan());
}

void TestWindingRecord::nonFiniteUserValuesAreRepaired_data()
{
    QTest::addColumn<double>("diameter");
    QTest::addColumn<double>("fillFactor");
    QTest::newRow("infinite diameter") << std::numeric_limits<double>::infinity() << 0.45;
    QTest::newRow("NaN diameter, NaN fill factor") << std::numeric_limits<double>::quiet_NaN()
                                                   << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite fill factor") << 0.8 << -std::numeric_limits<double>::infinity();
}

// Values that are not finite do not make the record unreadable: the load succeeds and each is
// replaced, the diameter by 0.5, the fill factor by 0.9 and the overhang by 0. Finite values
// beside them are kept.
void TestWindingRecord::nonFiniteUserValuesAreRepaired()
{
    QFETCH(double, diameter);
    QFETCH(double, fillFactor);
    RecordFields f = threePhases();
    f.wireDiameter = diameter;
    f.coilFillFactor = fillFactor;
    f.overhang = std::numeric_limits<double>::quiet_NaN();
    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();
    QVERIFY(load(winding, record(8, f)));
    QCOMPARE(userValue(winding, Winding::WireSizeMethod::WireDiameter, "wireDiameter"),
             std::isfinite(diameter) ? diameter : 0.5);
    QCOMPARE(userValue(winding, Winding::WireSizeMethod::FillFactor, "coilFillFactor"),
             std::isfinite(fillFactor) ? fillFactor : 0.9);
    QCOMPARE(winding->endAxialOverhang(), 0.0);
}

void TestWindingRecord::damagedRecordsAreRejected_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Writes plain 32-bit numbers: the phase count first, then for each phase its coil count and
    // five numbers per coil.
    auto layout = [](std::initializer_list<qint32> values) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (qint32 value : values)
            out << value;
        return bytes;
    };
    const RecordFields f = threePhases();
    QTest::newRow("negative coil count") << record(8, f, layout({3, -1}));
    // 0x40000000 coils of 20 bytes need about 21 GB, and in 32-bit arithmetic that product wraps
    // to 0. The count has to be checked without such a wrap and before memory is reserved.
    QTest::newRow("absurd coil count") << record(8, f, layout({3, 0x40000000, 1, 2, 1, 0, 0}));
    // A less extreme count: 500000 coils would take 10 million bytes, far more than the record
    // holds.
    QTest::newRow("more coils than bytes") << record(8, f, layout({3, 500000, 1, 2, 1, 0, 0}));
    QTest::newRow("four phases") << record(8, f, layout({4, 0, 0, 0, 0}));
    QTest::newRow("negative phase count") << record(8, f, layout({-3}));
    const QByteArray whole = record(8, f);
    // The record has 252 bytes and its layout fills bytes 64 to 199, so the cut at 126 falls in
    // the first coil of phase B.
    QTest::newRow("cut inside the layout") << whole.left(whole.size() / 2);
    // Takes 3 of the 8 bytes of the wire length, the last field. The fault appears after all other
    // fields have been read, so load() must not have applied them yet.
    QTest::newRow("cut at the end") << whole.left(whole.size() - 3);
    QTest::newRow("version 0") << record(0, f);
    QTest::newRow("empty") << QByteArray();
}

void TestWindingRecord::damagedRecordsAreRejected()
{
    QFETCH(QByteArray, bytes);
    Document document;
    QCoreApplication::processEvents();
    Winding *winding = document.winding();
    // The saved bytes serve as a snapshot, which compares the stored fields in one step.
    const QByteArray before = save(winding);
    QVERIFY(!load(winding, bytes));
    QCOMPARE(save(winding), before); // the winding is as it was
}

QTEST_MAIN(TestWindingRecord)
#include "tst_windingrecord.moc"

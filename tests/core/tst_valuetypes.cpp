// Material-point and coil lists in data streams, and the value types that
// travel inside QVariant with stream operators and texts.
#include "../common/logcapture.h"

#include "core/document.h"
#include "materials/materialpoint.h"
#include "core/metatypes.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "winding/coilstream.h"

#include <QDataStream>
#include <QtTest>

namespace {

// Fields other than direction and center keep the values the Magnet constructor gives them, so two
// calls with equal arguments give equal magnets. The round-trip test relies on that when it
// rebuilds the magnet it expects.
Magnet radialMagnet(Magnet::Direction direction, QPointF center)
{
    Magnet magnet(Magnet::Magnetization::Radial);
    magnet.direction = direction;
    magnet.center = center;
    return magnet;
}

// The order matters to the tests: index 1 must hold the magnet, because one test casts it without
// a check, and index 3 must be the point without material. Another test expects exactly four
// points.
MaterialPointList samplePoints()
{
    MaterialPointList points;
    points.append({true, QPointF(10.5, -3.25), MaterialPtr(new IronMaterial)});
    points.append({true, QPointF(0, 42), MaterialPtr(new MagnetMaterial(radialMagnet(Magnet::Direction::Toward, QPointF(1, 2))))});
    points.append({false, QPointF(-7, 7), MaterialPtr(new WindingMaterial(2))});
    points.append({true, QPointF(1e-9, 1e9), MaterialPtr()});
    return points;
}

Winding::Coil coil(int fromSlot, int toSlot, int group, int fromLayer, int toLayer)
{
    Winding::Coil c;
    c.fromSlot = fromSlot;
    c.toSlot = toSlot;
    c.group = group;
    c.fromLayer = fromLayer;
    c.toLayer = toLayer;
    return c;
}

// Order counts: the same coils in another sequence are different. The sizes are compared first, so
// indexing b with a's range stays within bounds.
bool sameCoils(const Winding::CoilList &a, const Winding::CoilList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const Winding::Coil &x = a.at(i);
        const Winding::Coil &y = b.at(i);
        if (x.fromSlot != y.fromSlot || x.toSlot != y.toSlot || x.group != y.group || x.fromLayer != y.fromLayer
            || x.toLayer != y.toLayer)
            return false;
    }
    return true;
}

// Gives the bytes that operator<< writes for the value. Whoever reads them back has to set the
// same version on its own stream, since the version is not part of the bytes.
template<typename T>
QByteArray streamed(const T &value, int version = QDataStream::Qt_5_12)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    return bytes;
}

// Passes the value through bytes as a QVariant, so a custom type is found again by its registered
// name and read with its registered operator. A failed read comes back as an invalid variant,
// which callers test with isValid().
QVariant variantRoundTrip(const QVariant &value)
{
    QDataStream in(streamed(value));
    in.setVersion(QDataStream::Qt_5_12);
    QVariant read;
    in >> read;
    return in.status() == QDataStream::Ok ? read : QVariant();
}

} // namespace

// Qt Test runs initTestCase before the other slots, and that is where the types get registered. A
// slot whose name ends in _data supplies the rows for the slot of the same name without the
// suffix.
class TestValueTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The document registers the value types before any stream is read.
        Document document;
        // Looking a type up by name does not register it, so this fails if constructing the
        // document did not. Registration belongs to the process and outlives the local document,
        // which is why the later tests need none of their own.
        QVERIFY(QMetaType::type("MaterialPointList") != QMetaType::UnknownType);
    }

    void materialPointListRoundTrip()
    {
        const MaterialPointList points = samplePoints();
        QDataStream in(streamed(points, 17));
        in.setVersion(17);
        MaterialPointList read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        // Catches a reader that takes fewer bytes than the writer produced, which the status alone
        // would not show.
        QVERIFY(in.atEnd());
        QCOMPARE(read.size(), points.size());
        // Three of the sample points are valid and none of the points read is, so this holds only
        // while the comparison ignores the valid flag.
        QVERIFY(!materialPointListsDiffer(read, points));
        for (int i = 0; i < read.size(); ++i) {
            QCOMPARE(read.at(i).position, points.at(i).position);
            QVERIFY(!read.at(i).valid); // the valid flag is never stored
        }
        QVERIFY(read.at(3).material.isNull());
        QCOMPARE(read.at(1).material.staticCast<MagnetMaterial>()->magnet(),
                 radialMagnet(Magnet::Direction::Toward, QPointF(1, 2)));
    }

    void pointWithoutMaterialIsWrittenAsNullObject()
    {
        const MaterialPoint point{true, QPointF(1, 2), MaterialPtr()};
        const QByteArray bytes = streamed(point);
        // The position comes first, as two doubles of 8 bytes, then the text as a 4-byte length
        // and 10 characters: 30 bytes in all. The point's valid flag is true here and still adds
        // nothing.
        QCOMPARE(bytes, streamed(QPointF(1, 2)) + streamed(QByteArray("NullObject")));
    }

    void listReadThatFailsLeavesAnEmptyList()
    {
        // A count far beyond the data must neither allocate for it nor loop.
        QByteArray bytes = streamed(quint32(0xFFFFFFF0)) + streamed(samplePoints().first());
        QDataStream in(bytes);
        // Starts filled, so that an empty result proves the failed read cleared the list. One
        // complete point follows the count, so the failure comes only after a first success, and
        // that point must be dropped too.
        MaterialPointList read = samplePoints();
        in >> read;
        QVERIFY(read.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);
    }

    // A list that reads well must not hide an earlier failure of the stream. All four points
    // arrive although the status was already bad, and that status is still there afterwards.
    void errorBeforeTheReadIsKept()
    {
        QDataStream in(streamed(samplePoints()));
        in.setStatus(QDataStream::ReadCorruptData);
        MaterialPointList read;
        in >> read;
        QCOMPARE(read.size(), 4);
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    }

    void materialPointListText()
    {
        QCOMPARE(materialPointListToString(MaterialPointList()), QString("empty"));
        MaterialPointList points;
        points.append({true, QPointF(1, 2), MaterialPtr(new WindingMaterial(2))});
        QCOMPARE(materialPointListToString(points), QString("[(1.000000000, 2.000000000), Winding, layer 2]"));
        points.append({true, QPointF(-0.5, 0), MaterialPtr()});
        // Goes through the converter registered for QVariant instead of calling the function
        // directly; both must give the same text. Entries are joined by a comma and a space, and
        // coordinates have nine decimals.
        QCOMPARE(QVariant::fromValue(points).toString(),
                 QString("[(1.000000000, 2.000000000), Winding, layer 2], [(-0.500000000, 0.000000000), no material]"));
    }

    void coilListRoundTrip()
    {
        // The third coil has a negative slot and a very large one: the stream carries coil numbers
        // as they are, without a range check.
        const Winding::CoilList coils = {coil(1, 4, 1, 0, 1), coil(7, 10, 2, 1, 0), coil(-3, 99999, 7, 2, 3)};
        const QByteArray bytes = streamed(coils);
        // A 4-byte count, then five 4-byte integers for each of three coils: 64 bytes.
        QCOMPARE(bytes.size(), 4 + 3 * 5 * 4);
        // Big-endian, the default of QDataStream: the count 3, then the first coil's starting slot
        // 1.
        QCOMPARE(bytes.left(8), QByteArray::fromHex("0000000300000001"));
        QDataStream in(bytes);
        // The coil already in the list must be replaced; a reader that appended would end with
        // four.
        Winding::CoilList read = {coil(0, 0, 0, 0, 0)};
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(sameCoils(read, coils));
    }

    void coilListCutInTheThirdCoilReadsEmpty()
    {
        const Winding::CoilList coils = {coil(1, 4, 1, 0, 1), coil(7, 10, 2, 1, 0), coil(3, 6, 1, 0, 1)};
        const QByteArray bytes = streamed(coils);
        // Keeps 56 of the 64 bytes: the count, two whole coils and three of the five integers of
        // the third. The two coils that were read completely must be discarded as well.
        QDataStream in(bytes.left(4 + 2 * 20 + 12));
        Winding::CoilList read = coils;
        in >> read;
        QVERIFY(read.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);
    }

    void layoutRoundTrip()
    {
        // The empty list in the middle has to keep its place, otherwise the coils after it would
        // move to another index.
        const Winding::LayoutCoils layout = {{coil(1, 2, 1, 0, 1)}, {}, {coil(3, 4, 1, 1, 0), coil(5, 6, 2, 0, 0)}};
        QDataStream in(streamed(layout));
        Winding::LayoutCoils read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(read.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(sameCoils(read.at(i), layout.at(i)));

        QByteArray cut = streamed(layout);
        // Leaves one byte of the last integer. The target still holds the three lists of the good
        // read, so the check below shows that damage in the last coil empties the whole layout.
        cut.chop(3);
        QDataStream damaged(cut);
        damaged >> read;
        QVERIFY(read.isEmpty());
    }

    // Each row pairs a value with the name its type must be registered under. QVariant writes that
    // name into the stream for custom types, so renaming a registration makes data stored earlier
    // unreadable.
    void registeredTypesTravelInVariants_data()
    {
        QTest::addColumn<QByteArray>("typeName");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("machine type") << QByteArray("Document::MachineType")
                                      << QVariant::fromValue(Document::MachineType::OuterRotor);
        QTest::newRow("boundary mode") << QByteArray("Document::BoundaryConditionMode")
                                       << QVariant::fromValue(Document::Manual);
        QTest::newRow("boundary") << QByteArray("Document::BoundaryCondition") << QVariant::fromValue(Document::Periodic);
        QTest::newRow("layers orientation") << QByteArray("Winding::LayersOrientation")
                                            << QVariant::fromValue(Winding::LayersOrientation::LeftRight);
        QTest::newRow("circuit") << QByteArray("Winding::Circuit") << QVariant::fromValue(Winding::Circuit::DeltaConnection);
        QTest::newRow("wire size") << QByteArray("Winding::WireSizeMethod")
                                   << QVariant::fromValue(Winding::WireSizeMethod::FillFactor);
        QTest::newRow("layout mode") << QByteArray("Winding::ModeLayoutCoils")
                                     << QVariant::fromValue(Winding::ModeLayoutCoils::FromFile);
        QTest::newRow("magnet direction") << QByteArray("Magnet::Direction") << QVariant::fromValue(Magnet::Direction::CCW);
        QTest::newRow("material type") << QByteArray("AbstractMaterial::Type")
                                       << QVariant::fromValue(AbstractMaterial::ConductorType);
        QTest::newRow("magnet") << QByteArray("Magnet")
                                << QVariant::fromValue(radialMagnet(Magnet::Direction::CW, QPointF(3, 4)));
        QTest::newRow("magnet list") << QByteArray("MagnetList")
                                     << QVariant::fromValue(MagnetList{Magnet(), radialMagnet(Magnet::Direction::CW, QPointF(3, 4))});
        QTest::newRow("material point list") << QByteArray("MaterialPointList") << QVariant::fromValue(samplePoints());
        QTest::newRow("material point") << QByteArray("MaterialPoint") << QVariant::fromValue(samplePoints().at(1));
        QTest::newRow("coil") << QByteArray("Winding::Coil") << QVariant::fromValue(coil(1, 2, 3, 4, 5));
        QTest::newRow("coil list") << QByteArray("Winding::CoilList")
                                   << QVariant::fromValue(Winding::CoilList{coil(1, 2, 3, 0, 1)});
        QTest::newRow("layout") << QByteArray("Winding::LayoutCoils")
                                << QVariant::fromValue(Winding::LayoutCoils{{coil(1, 2, 1, 0, 1)}, {}, {}});
    }
    void registeredTypesTravelInVariants()
    {
        QFETCH(QByteArray, typeName);
        QFETCH(QVariant, value);
        QCOMPARE(QByteArray(QMetaType::typeName(value.userType())), typeName);
        // Captures before the round trip, so that a failure can show what was logged while the
        // variant was written or read.
        LogCapture log;
        const QVariant read = variantRoundTrip(value);
        QVERIFY2(read.isValid(), qPrintable(log.all().join('\n')));
        QCOMPARE(read.userType(), value.userType());
        // Compare by stream form: equal values stream to equal bytes.
        QCOMPARE(streamed(read), streamed(value));
    }

    void aliasesNameTheSameTypes()
    {
        const int layout = qMetaTypeId<Winding::LayoutCoils>();
        QCOMPARE(QMetaType::type("LayoutCoils"), layout);
        QCOMPARE(QMetaType::type("Winding::CoilLayouts"), layout);
        // The error flag names resolve to plain unsigned int, so variants holding them are stored
        // as a built-in type and need no stream operators of their own.
        QCOMPARE(QMetaType::type("GeometryErrors"), int(QMetaType::UInt));
        QCOMPARE(QMetaType::type("MaterialErrors"), int(QMetaType::UInt));
        QCOMPARE(QMetaType::type("WindingErrors"), int(QMetaType::UInt));
        QCOMPARE(QMetaType::type("MeshErrors"), int(QMetaType::UInt));
        QVERIFY(QMetaType::type("JsShapePtrList") != QMetaType::UnknownType);
    }

    void enumerationsStreamAs32BitIntegers()
    {
        const QByteArray bytes = streamed(QVariant::fromValue(Document::Periodic));
        // The value comes last in a streamed variant, so the final four bytes are the enumerator,
        // here 1. Renumbering the enumeration would change the meaning of stored data.
        QVERIFY(bytes.endsWith(QByteArray::fromHex("00000001")));
        QVERIFY(bytes.contains("Document::BoundaryCondition"));
        // For an enumeration declared to the meta-object system, Qt returns the meta-object of the
        // enclosing class, through which the names of its values can be looked up.
        QCOMPARE(QMetaType::metaObjectForType(qMetaTypeId<Document::BoundaryCondition>()), &Document::staticMetaObject);
        QCOMPARE(QMetaType::metaObjectForType(qMetaTypeId<Magnet::Direction>()), &Magnet::staticMetaObject);
    }

    void propertiesOfEnumerationTypeKeepTheirType()
    {
        Document document;
        // Read by name through the meta-object system. The variant must carry the enumeration's
        // own type and not int, or the round trip below would lose it.
        const QVariant value = document.property("boundaryCondition");
        QCOMPARE(value.userType(), qMetaTypeId<Document::BoundaryCondition>());
        QCOMPARE(variantRoundTrip(value).value<Document::BoundaryCondition>(), document.boundaryCondition());
    }

    void stringConverters()
    {
        const Magnet magnet = radialMagnet(Magnet::Direction::From, QPointF(0, 0));
        // Without a registered converter, toString() on a custom type gives an empty string. The
        // magnet's text writes its center without the fixed decimals that material points use.
        QCOMPARE(QVariant::fromValue(magnet).toString(), QString("Radial From center (0, 0)"));
        QCOMPARE(QVariant::fromValue(MaterialPointList()).toString(), QString("empty"));
    }

    void registrationRunsOnce()
    {
        LogCapture log;
        // The document of initTestCase has registered the types by now, so these calls are
        // repeats. Qt warns when a converter is registered twice for the same pair of types, hence
        // the functions have to guard against it.
        registerMetaTypes();
        registerStringConverters();
        Document second;
        // A document's script engine logs its imports at information level;
        // registering twice must not warn.
        const QStringList problems = log.messages(QtWarningMsg) + log.messages(QtCriticalMsg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TestValueTypes)
#include "tst_valuetypes.moc"

// The document's Materials object: setters and signals, the rotor magnets,
// the material error bits and the stream record.
#include "core/document.h"
#include "base/documenterrors.h"
#include "materials/conductormaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/materials.h"
#include "materials/windingmaterial.h"

#include <QDataStream>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Callers pass a newly made material and keep no pointer to it. The position rarely matters in
// these tests, hence the default.
MaterialPoint point(AbstractMaterial *material, QPointF position = QPointF(1, 1))
{
    return MaterialPoint{true, position, MaterialPtr(material)};
}

// These magnets differ in nothing but their angle, so the tests can tell them apart and check
// their order by it.
Magnet parallel(double angle)
{
    Magnet magnet(Magnet::Magnetization::Parallel);
    magnet.setAngle(angle);
    return magnet;
}

// A record of the given version with recognisable values.
QByteArray record(qint32 version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes how Qt types are encoded. The tests that check successful loading set the same number
    // on their reading stream.
    out.setVersion(17);
    // The part common to all versions. Order and C++ types are the format: 75.0 takes eight bytes,
    // while a plain 75 would take four and shift everything behind it.
    out << version << 0.95 << QString("M250") << 75.0 << QString("Cu") << 0.97 << QString("M400") << 60.0
        << QString("N42");
    // Version 2 holds a single magnet without a count. From version 3 on there is a count and then
    // the magnets, so the lone magnet must not be written there too.
    if (version == 2)
        out << parallel(30);
    if (version >= 3)
        out << quint32(2) << parallel(10) << parallel(20);
    // The number of axial magnet segments, which came with version 4.
    if (version >= 4)
        out << qint32(4);
    // Version 5 ends with the temperature and the name of the rotor conductor.
    if (version >= 5)
        out << 90.0 << QString("Al");
    return bytes;
}

} // namespace

// Each test gets its Materials object from a Document of its own. The Document is its parent and
// deletes it, so the pointer is good only as long as the Document lives.
class TestMaterialsObject : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        Document document;
        Materials *materials = document.materials();
        QCOMPARE(materials->objectName(), QString("materials"));
        QCOMPARE(materials->parent(), &document);
        QCOMPARE(materials->statorIronStacking(), 0.9);
        QCOMPARE(materials->rotorIronStacking(), 0.9);
        QCOMPARE(materials->statorWindingTemperature(), 20.0);
        QCOMPARE(materials->rotorMagnetTemperature(), 20.0);
        QCOMPARE(materials->rotorConductorTemperature(), 20.0);
        QCOMPARE(materials->rotorMagnetSegmentsAxialDirection(), 1);
        QVERIFY(materials->statorIronMaterial().isEmpty());
        QVERIFY(materials->rotorMagnets().isEmpty());
        // propertyOffset() skips the inherited properties, so this pins which property the class
        // declares first.
        QCOMPARE(materials->metaObject()->property(materials->metaObject()->propertyOffset()).name(),
                 "statorIronMaterial");
    }

    // "same" must count as no change against the default, and "other" as a real one.
    void settersSignalRealChanges_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("same");
        QTest::addColumn<QVariant>("other");
        // The first value is off by about 9e-14, within a relative tolerance such as the 1e-12 of
        // qFuzzyCompare(). The second is off by 1e-8 and has to be reported.
        QTest::newRow("stacking nearly equal") << QByteArray("statorIronStacking") << QVariant(0.9 * (1 + 1e-13))
                                               << QVariant(0.90000001);
        QTest::newRow("rotor stacking") << QByteArray("rotorIronStacking") << QVariant(0.9) << QVariant(0.0);
        QTest::newRow("temperature") << QByteArray("statorWindingTemperature") << QVariant(20.0) << QVariant(-40.0);
        QTest::newRow("magnet temperature") << QByteArray("rotorMagnetTemperature") << QVariant(20.0) << QVariant(150.0);
        QTest::newRow("conductor temperature") << QByteArray("rotorConductorTemperature") << QVariant(20.0)
                                               << QVariant(21.0);
        QTest::newRow("iron name") << QByteArray("statorIronMaterial") << QVariant(QString()) << QVariant("m270");
        QTest::newRow("winding name") << QByteArray("statorWindingMaterial") << QVariant(QString()) << QVariant("Cu");
        QTest::newRow("rotor iron name") << QByteArray("rotorIronMaterial") << QVariant(QString()) << QVariant("M");
        QTest::newRow("magnet name") << QByteArray("rotorMagnetMaterial") << QVariant(QString()) << QVariant("N42");
        QTest::newRow("conductor name") << QByteArray("rotorConductorMaterial") << QVariant(QString()) << QVariant("Al");
        QTest::newRow("segments") << QByteArray("rotorMagnetSegmentsAxialDirection") << QVariant(1) << QVariant(3);
    }
    void settersSignalRealChanges()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, same);
        QFETCH(QVariant, other);
        Document document;
        Materials *materials = document.materials();
        // Working through the meta-object lets one body serve all rows; it needs each property to
        // have a NOTIFY signal.
        const QMetaProperty meta = materials->metaObject()->property(materials->metaObject()->indexOfProperty(property));
        QSignalSpy notify(materials, meta.notifySignal());
        QSignalSpy changed(materials, &Materials::changed);
        QSignalSpy documentChanged(&document, &Document::materialsChanged);

        // setProperty() returns false for an unknown name or a value that can't be converted, so
        // true shows that the silence below isn't due to a mistyped row.
        QVERIFY(materials->setProperty(property, same));
        QCOMPARE(notify.count(), 0);
        QCOMPARE(changed.count(), 0);

        QVERIFY(materials->setProperty(property, other));
        QCOMPARE(notify.count(), 1);
        // The notify signal carries the new value as its first argument. The change then goes on
        // once as changed() and once as the document's materialsChanged().
        QCOMPARE(notify.first().first(), other);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(documentChanged.count(), 1);
        QCOMPARE(materials->property(property), other);
    }

    void namesCompareCaseSensitively()
    {
        Document document;
        Materials *materials = document.materials();
        // Set before the spy exists, so that only the second name is counted. The names of the
        // library are case-sensitive too, so "M270" and "m270" are two materials.
        materials->setStatorIronMaterial("M270");
        QSignalSpy changed(materials, &Materials::changed);
        materials->setStatorIronMaterial("m270");
        QCOMPARE(changed.count(), 1);
    }

    void magnetListChangesOnlyWhenDifferent()
    {
        Document document;
        Materials *materials = document.materials();
        materials->setRotorMagnets({parallel(10), parallel(20)});
        QSignalSpy magnets(materials, &Materials::rotorMagnetsChanged);
        QSignalSpy changed(materials, &Materials::changed);
        // Equal magnets in a new list are no change, so the lists are compared by value. Order
        // counts as well: swapping the two angles below is a change.
        materials->setRotorMagnets({parallel(10), parallel(20)});
        QCOMPARE(magnets.count(), 0);
        materials->setRotorMagnets({parallel(20), parallel(10)});
        QCOMPARE(magnets.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void rotorMagnetsFollowThePoints()
    {
        Document document;
        Materials *materials = document.materials();
        QSignalSpy magnets(materials, &Materials::rotorMagnetsChanged);
        MaterialPointList points;
        // Of the four points only the two with a magnet count, and their magnets keep the order of
        // the points: 45, then 135.
        points << point(new IronMaterial) << point(new MagnetMaterial(parallel(45)))
               << MaterialPoint{true, QPointF(2, 2), MaterialPtr()} // no material: skipped
               << point(new MagnetMaterial(parallel(135)));
        materials->updateRotorMagnets(points);
        QCOMPARE(materials->rotorMagnets(), MagnetList({parallel(45), parallel(135)}));
        QCOMPARE(magnets.count(), 1);
        // The same points again give an equal list, so the signal count stays at 1.
        materials->updateRotorMagnets(points);
        QCOMPARE(magnets.count(), 1);

        // The document hands its rotor points over whenever they change.
        points.removeLast();
        document.setRotorMaterialPoints(points);
        // The last point, with 135, was removed, and handing the list to the document was enough
        // to update the magnets.
        QCOMPARE(materials->rotorMagnets(), MagnetList({parallel(45)}));
    }

    void errorBitsFollowTheChoices()
    {
        Document document;
        Materials *materials = document.materials();
        // Each list also has a point without a material, which must not add an error bit.
        document.setStatorMaterialPoints({point(new IronMaterial), point(new WindingMaterial(1)),
                                          MaterialPoint{true, QPointF(), MaterialPtr()}});
        document.setRotorMaterialPoints({point(new MagnetMaterial(parallel(90))),
                                         MaterialPoint{true, QPointF(), MaterialPtr()}});
        // Sent by hand so that the errors are worked out now and not at the first turn of the
        // event loop. The rotor bits are up to date after it as well.
        Q_EMIT document.statorSubdomainsMaterialChanged();
        // A bit is set when a point needs a kind of material whose name is still empty, here iron
        // and winding.
        QCOMPARE(document.statorMaterialErrors(), MaterialError::StatorIron | MaterialError::StatorWinding);
        // A rotor with only magnet regions needs no rotor iron.
        QCOMPARE(document.rotorMaterialErrors(), quint32(MaterialError::RotorMagnet));

        materials->setStatorIronMaterial("M270-35A");
        // Choosing a material clears its own bit and leaves the others.
        QCOMPARE(document.statorMaterialErrors(), quint32(MaterialError::StatorWinding));
        materials->setStatorWindingMaterial("Copper");
        QCOMPARE(document.statorMaterialErrors(), 0u);
        materials->setRotorMagnetMaterial("N42SH");
        QCOMPARE(document.rotorMaterialErrors(), 0u);

        // Bits of the material-point assignment are left alone.
        document.setRotorMaterialErrors(MaterialError::NoSubdomain);
        document.setRotorMaterialPoints({point(new ConductorMaterial), point(new IronMaterial)});
        Q_EMIT document.rotorSubdomainsMaterialChanged();
        QCOMPARE(document.rotorMaterialErrors(),
                 MaterialError::NoSubdomain | MaterialError::RotorIron | MaterialError::RotorConductor);
        // No magnet region is left in the rotor, so taking the magnet's name away must not set
        // RotorMagnet.
        materials->setRotorMagnetMaterial(QString());
        QCOMPARE(document.rotorMaterialErrors(),
                 MaterialError::NoSubdomain | MaterialError::RotorIron | MaterialError::RotorConductor);
    }

    void errorsAreComputedOnceTheLoopRuns()
    {
        Document document;
        document.setStatorMaterialPoints({point(new IronMaterial)});
        // Right after the points are set nothing has been worked out, so 0 here doesn't mean that
        // all materials are chosen.
        QCOMPARE(document.statorMaterialErrors(), 0u);
        QCoreApplication::processEvents(); // the first turn of the loop
        QCOMPARE(document.statorMaterialErrors(), quint32(MaterialError::StatorIron));
    }

    // The values set here all differ from the defaults, so a field dropped by save() or load()
    // shows up as a difference.
    void recordRoundTrip()
    {
        Document a;
        Materials *source = a.materials();
        source->setStatorIronMaterial("M235");
        source->setStatorIronStacking(0.93);
        source->setStatorWindingMaterial("Cu");
        source->setStatorWindingTemperature(110);
        source->setRotorIronMaterial("M400");
        source->setRotorIronStacking(0.96);
        source->setRotorMagnetMaterial("N38");
        source->setRotorMagnetTemperature(80);
        source->setRotorMagnets({parallel(30), parallel(60)});
        source->setRotorMagnetSegmentsAxialDirection(5);
        source->setRotorConductorMaterial("Al");
        source->setRotorConductorTemperature(-10);

        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(17);
        source->save(out);
        // The version comes first as a big-endian 32-bit number, so 5 is 00 00 00 05.
        QCOMPARE(bytes.left(4), QByteArray::fromHex("00000005"));

        Document b;
        Materials *target = b.materials();
        QSignalSpy changed(target, &Materials::changed);
        QDataStream in(bytes);
        in.setVersion(17);
        QVERIFY(target->load(in));
        // load() must use up just what save() wrote; in a longer stream the next reader would
        // otherwise start at the wrong place.
        QVERIFY(in.atEnd());
        // Loading fills the object without reporting a change.
        QCOMPARE(changed.count(), 0);
        // Walks the properties the class itself declares, so one added later is compared without
        // touching this test.
        for (int i = target->metaObject()->propertyOffset(); i < target->metaObject()->propertyCount(); ++i) {
            const char *name = target->metaObject()->property(i).name();
            // The magnets go through the typed getter, as a QVariant can't be relied on to compare
            // a custom list by value.
            if (qstrcmp(name, "rotorMagnets") == 0)
                QCOMPARE(target->rotorMagnets(), source->rotorMagnets());
            else
                QCOMPARE(target->property(name), source->property(name));
        }
    }

    // Where a version lacks a field, the row expects what olderRecords() set beforehand: 7
    // segments and "Keep".
    void olderRecords_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("magnets");
        QTest::addColumn<int>("segments");
        QTest::addColumn<QString>("conductor");
        QTest::newRow("1") << 1 << 1 << 7 << "Keep";
        // The lone magnet of version 2 is added to the one already there, 1 + 1 = 2. From version
        // 3 on the list is replaced, so the count is again 2 and not 3.
        QTest::newRow("2") << 2 << 2 << 7 << "Keep";
        QTest::newRow("3") << 3 << 2 << 7 << "Keep";
        QTest::newRow("4") << 4 << 2 << 4 << "Keep";
        QTest::newRow("5") << 5 << 2 << 4 << "Al";
    }
    void olderRecords()
    {
        QFETCH(int, version);
        QFETCH(int, magnets);
        QFETCH(int, segments);
        QFETCH(QString, conductor);
        Document document;
        Materials *materials = document.materials();
        // Set before loading to show which fields an older record leaves untouched.
        materials->setRotorMagnets({parallel(1)});
        materials->setRotorMagnetSegmentsAxialDirection(7);
        materials->setRotorConductorMaterial("Keep");

        QDataStream in(record(version));
        in.setVersion(17);
        QVERIFY(materials->load(in));
        QVERIFY(in.atEnd());
        QCOMPARE(materials->statorIronMaterial(), QString("M250"));
        QCOMPARE(materials->rotorMagnetMaterial(), QString("N42"));
        QCOMPARE(materials->rotorMagnets().size(), magnets);
        QCOMPARE(materials->rotorMagnetSegmentsAxialDirection(), segments);
        QCOMPARE(materials->rotorConductorMaterial(), conductor);
        if (version == 2)
            QCOMPARE(materials->rotorMagnets().last(), parallel(30));

        // Written again, any record becomes a version 5 record.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        materials->save(out);
        QCOMPARE(bytes.left(4), QByteArray::fromHex("00000005"));
    }

    void newerOrDamagedRecordsFail()
    {
        Document document;
        Materials *materials = document.materials();
        QByteArray newer = record(5);
        // Byte 3 is the lowest byte of the big-endian version, so this turns 5 into 6 and leaves
        // the rest as it was.
        newer[3] = 6;
        QDataStream in(newer);
        QVERIFY(!materials->load(in));
        QCOMPARE(in.device()->pos(), qint64(4)); // only the version was read
        QVERIFY(materials->statorIronMaterial().isEmpty());

        // Version 4, stacking 8 and "M250" 4 + 8 bytes make 24, so 30 bytes end after six of the
        // eight bytes of the temperature. The damage lies in the middle of a value.
        QDataStream cut(record(5).left(30));
        QVERIFY(!materials->load(cut));
    }
};

// QTEST_MAIN also makes the application object whose events errorsAreComputedOnceTheLoopRuns()
// processes.
QTEST_MAIN(TestMaterialsObject)
#include "tst_materialsobject.moc"

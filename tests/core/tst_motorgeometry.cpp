// Generation of the whole machine from one slot and one pole, the geometry
// error word, and the document's state around a generation.
#include "../common/logcapture.h"
#include "../common/motorfixture.h"
#include "../common/poolblocker.h"

#include "core/document.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "geometry/geometryutils.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTimer>
#include <QtMath>
#include <QtTest>

namespace {
int faceCount(const Document &document)
{
    int n = 0;
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        n += !s->isOuterContour();
    return n;
}

double facesArea(const Document &document)
{
    double sum = 0;
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        if (!s->isOuterContour())
            sum += s->area();
    return sum;
}

// The shapes appended one by one, each compared with every shape before it.
JsShapePtrList replicateByComparingAll(const JsShapePtrList &shapes, int count)
{
    JsShapePtrList result;
    double angle = 0;
    for (int i = 0; i < count; ++i, angle += 360.0 / count)
        for (const JsShapePtr &s : rotateShapes(shapes, angle)) {
            bool found = false;
            for (const JsShapePtr &r : result)
                found = found || shapesEqual(r, s);
            if (!found)
                result << s;
        }
    return result;
}
} // namespace

class TestMotorGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<GeometryErrors>("GeometryErrors"); }

    void errorWordBits_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("wrong");
        QTest::addColumn<QVariant>("right");
        QTest::addColumn<quint32>("bits");
        const QVariant noShapes = QVariant::fromValue(JsShapePtrList());
        QTest::newRow("stator diameters equal") << QByteArray("statorInnerDiameter") << QVariant(180.0) << QVariant(100.0)
                                                << quint32(GeometryError::StatorDiameters | GeometryError::StatorInvalid);
        QTest::newRow("rotor diameters crossed") << QByteArray("rotorInnerDiameter") << QVariant(95.0) << QVariant(20.0)
                                                 << quint32(GeometryError::RotorDiameters | GeometryError::RotorInvalid);
        QTest::newRow("no air gap") << QByteArray("rotorOuterDiameter") << QVariant(100.0) << QVariant(90.0)
                                    << quint32(GeometryError::InnerRotorAirgap);
        QTest::newRow("rotor through the stator") << QByteArray("rotorOuterDiameter") << QVariant(120.0) << QVariant(90.0)
                                                  << quint32(GeometryError::InnerRotorAirgap);
        QTest::newRow("outer rotor inside its stator")
            << QByteArray("machineType") << QVariant::fromValue(Document::MachineType::OuterRotor)
            << QVariant::fromValue(Document::MachineType::InnerRotor) << quint32(GeometryError::OuterRotorAirgap);
        QTest::newRow("no lamination") << QByteArray("laminationLength") << QVariant(1e-5) << QVariant(2e-5)
                                       << quint32(GeometryError::LaminationLength);
        QTest::newRow("no stator shapes") << QByteArray("statorSlotGeometry") << noShapes
                                          << QVariant::fromValue(HalfSlot().shapes())
                                          << quint32(GeometryError::StatorEmpty | GeometryError::StatorInvalid);
        QTest::newRow("slot too wide for its pitch") << QByteArray("statorNumberSlots") << QVariant(200) << QVariant(12)
                                                     << quint32(GeometryError::StatorInvalid);
        QTest::newRow("no rotor shapes") << QByteArray("rotorPoleGeometry") << noShapes
                                         << QVariant::fromValue(HalfPole().shapes())
                                         << quint32(GeometryError::RotorEmpty | GeometryError::RotorInvalid);
        QTest::newRow("no slots") << QByteArray("statorNumberSlots") << QVariant(0) << QVariant(12)
                                  << quint32(GeometryError::StatorSlotCount | GeometryError::StatorInvalid);
        QTest::newRow("no pole pairs") << QByteArray("rotorNumberPolePairs") << QVariant(0) << QVariant(2)
                                       << quint32(GeometryError::RotorPolePairCount | GeometryError::RotorInvalid);
    }
    void errorWordBits()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, wrong);
        QFETCH(QVariant, right);
        QFETCH(quint32, bits);
        Document document;
        HalfPole pole;
        pole.magnet = parallelMagnet(90);
        importMachine(document, HalfSlot(), pole);
        QCOMPARE(document.geometryErrors(), 0u);
        // Each edit changes the word at once, also while the geometry is
        // already marked modified.
        QVERIFY(document.isGeometryModified());
        QSignalSpy changed(&document, &Document::geometryErrorsChanged);
        QVERIFY(document.setProperty(property.constData(), wrong));
        QCOMPARE(document.geometryErrors(), bits);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<GeometryErrors>(), bits);
        QVERIFY(document.setProperty(property.constData(), right));
        QCOMPARE(document.geometryErrors(), 0u);
        QCOMPARE(changed.count(), 2);
        // Nothing that divides by a count or the air gap went wrong on the way.
        QVERIFY(document.generateMotorGeometry());
        QCOMPARE(document.geometryErrors(), 0u);
    }

    void airGapLimits()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        document.setRotorOuterDiameter(100 - 2e-9);
        QVERIFY(!(document.geometryErrors() & GeometryError::InnerRotorAirgap));
        // A machine of unknown type has no air-gap check.
        document.setRotorOuterDiameter(100);
        QVERIFY(document.geometryErrors() & GeometryError::InnerRotorAirgap);
        document.setMachineType(Document::MachineType::UnknownType);
        QVERIFY(!(document.geometryErrors() & (GeometryError::InnerRotorAirgap | GeometryError::OuterRotorAirgap)));
    }

    void wholeMotorFromTheHalves()
    {
        Document document;
        HalfSlot slot;
        HalfPole pole;
        pole.magnet = parallelMagnet(90);
        importMachine(document, slot, pole);
        QSignalSpy started(&document, &Document::generateMotorGeometryStarted);
        QSignalSpy finished(&document, &Document::generateMotorGeometryFinished);
        LogCapture log;
        QVERIFY(document.generateMotorGeometry());
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        QVERIFY(log.contains(QtInfoMsg, "Geometry generated at"));
        QVERIFY(!document.isGeometryModified());
        QVERIFY(!document.needsRegeneration());
        QVERIFY(!document.isGeneratingMotorGeometry());
        // Stator: per slot the opening and the winding, and the iron; the air
        // gap; rotor: per pole the magnet and the air beside it, the core and
        // the shaft bore.
        const int poles = 2 * pole.polePairs;
        QCOMPARE(faceCount(document), slot.slotCount * 2 + 1 + 1 + 2 * poles + 1 + 1);
        QVERIFY2(std::abs(facesArea(document) - M_PI * slot.back * slot.back) < 2e-4 * 2 * M_PI * slot.back,
                 qPrintable(QString::number(facesArea(document) - M_PI * slot.back * slot.back)));
        QVERIFY(document.geometryData().freeSegments.isEmpty());
    }

    void missingRotorIsTwoCircles()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        document.setRotorScript(QString());
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(document.geometryErrors() & GeometryError::RotorEmpty);
        QVERIFY(document.geometryErrors() & GeometryError::RotorInvalid);
        // The rotor is the ring between its two diameters and the bore.
        bool ring = false;
        for (const QSharedPointer<Subdomain> &s : document.subdomains())
            if (!s->isOuterContour() && s->contains(QPointF(0, 30)))
                ring = std::abs(s->area() - M_PI * (45.0 * 45.0 - 10.0 * 10.0)) < 2e-4 * 2 * M_PI * 55;
        QVERIFY(ring);
        QCOMPARE(faceCount(document), 12 * 2 + 1 + 1 + 1 + 1);
    }

    void sourcePagesOnlyRefresh()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        document.setMode(Document::Mode::GeometryStator);
        QSignalSpy started(&document, &Document::generateMotorGeometryStarted);
        QSignalSpy finished(&document, &Document::generateMotorGeometryFinished);
        QVERIFY(!document.generateMotorGeometry());
        QCOMPARE(started.count(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(document.needsRegeneration());
        QVERIFY(document.subdomains().isEmpty());
        // Entering the motor page builds it.
        document.setMode(Document::Mode::GeometryMotor);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!document.needsRegeneration());
    }

    void callDuringGenerationChangesNothing()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        QSignalSpy started(&document, &Document::generateMotorGeometryStarted);
        bool inner = true;
        connect(&document, &Document::generateMotorGeometryStarted, this,
                [&] { inner = document.generateMotorGeometry(); });
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(!inner);
        QCOMPARE(started.count(), 1);
    }

    void editDuringGenerationIsNotLost()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        {
            PoolBlocker blocker;
            bool edited = false;
            auto connection = connect(&document, &Document::generateMotorGeometryStarted, this, [&] {
                // Runs in the generation's local event loop.
                QTimer::singleShot(0, &document, [&] {
                    edited = document.isGeneratingMotorGeometry();
                    document.setRotorScript(QString());
                    blocker.release();
                });
            });
            QVERIFY(document.generateMotorGeometry());
            disconnect(connection);
            QVERIFY(edited);
        }
        QVERIFY(document.isGeometryModified());
        QVERIFY(document.needsRegeneration());
        // The next generation takes the edit in and clears the flags.
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(!document.isGeometryModified());
        QVERIFY(!document.needsRegeneration());
        // The rotor without a source is its two circles now.
        QCOMPARE(faceCount(document), 12 * 2 + 1 + 1 + 1 + 1);
    }

    void documentDestroyedDuringGeneration()
    {
        QPointer<Document> document(new Document);
        importMachine(*document, HalfSlot(), HalfPole());
        PoolBlocker blocker;
        QTimer::singleShot(0, [&] {
            delete document.data();
            blocker.release();
        });
        QVERIFY(!document->generateMotorGeometry());
        QVERIFY(document.isNull());
    }

    void deletionLaterWaitsForTheGeneration()
    {
        QPointer<Document> document(new Document);
        importMachine(*document, HalfSlot(), HalfPole());
        {
            PoolBlocker blocker;
            QTimer::singleShot(0, [&] {
                document->deleteLater();
                blocker.release();
            });
            QVERIFY(document->generateMotorGeometry());
        }
        QVERIFY(!document.isNull());
        QVERIFY(!document->subdomains().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(document.isNull());
    }

    void replicationKeepsSharedShapesOnce()
    {
        const HalfSlot slot;
        JsShapePtrList whole = slot.shapes();
        appendUniqueShapes(whole, mirrorShapes(slot.shapes()));
        const JsShapePtrList twelve = replicateShapes(whole, 12);
        // Every copy is there, turned by a multiple of 30 degrees.
        for (int k = 0; k < 12; ++k)
            for (const JsShapePtr &s : rotateShapes(whole, 30.0 * k)) {
                int found = 0;
                for (const JsShapePtr &r : twelve)
                    found += shapesEqual(r, s);
                QCOMPARE(found, 1);
            }
        QVERIFY(replicateShapes(whole, 0).isEmpty());
        QVERIFY(replicateShapes(whole, -3).isEmpty());
        // Over hundreds of copies the indexed search gives what comparing
        // every pair gives, in the same order.
        const JsShapePtrList many = replicateShapes(whole, 240);
        const JsShapePtrList expected = replicateByComparingAll(whole, 240);
        QCOMPARE(many.size(), expected.size());
        for (int i = 0; i < many.size(); ++i)
            QVERIFY(shapesEqual(many.at(i), expected.at(i)));
    }

    // Teeth thinner than twice the generation's tolerance are pinched to a
    // point, which splits off their tips: the error word and the console say
    // so.  A 300 mm machine has a tolerance of about 3 micrometres.
    void thinTeethAreReported_data()
    {
        QTest::addColumn<double>("tooth");
        QTest::addColumn<bool>("thin");
        QTest::newRow("4 micrometres") << 0.004 << true;
        QTest::newRow("1 micrometre") << 0.001 << true;
        QTest::newRow("0.1 mm") << 0.1 << false;
    }
    void thinTeethAreReported()
    {
        QFETCH(double, tooth);
        QFETCH(bool, thin);
        Document document;
        document.setStatorOuterDiameter(300);
        document.setStatorInnerDiameter(150);
        document.setRotorOuterDiameter(145);
        document.setRotorInnerDiameter(30);
        document.setStatorNumberSlots(12);
        document.setStatorScript(QStringLiteral("parallel_slot.js"));
        // Parallel slot walls with flat tooth tips: the tooth is narrowest at
        // the upper corner C of its tips, at Ws/2 from the slot axis.
        ScriptObject *stator = document.statorScriptObject();
        const double opening = 4.71, depth = 1.57;
        const double yC = std::sqrt(75.0 * 75.0 - opening * opening / 4) + depth;
        const double edge = qDegreesToRadians(75.0);
        const double halfWidth = (yC * std::cos(edge) - tooth / 2) / std::sin(edge);
        stator->setProperty("Ows", opening);
        stator->setProperty("Ods", depth);
        stator->setProperty("Tas", 0.0);
        stator->setProperty("Rcs", 0.0);
        stator->setProperty("Ws", 2 * halfWidth);
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        LogCapture log;
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(document.isStatorGeometryValid());
        QCOMPARE(bool(document.geometryErrors() & GeometryError::ThinParts), thin);
        QCOMPARE(console.count(), thin ? 1 : 0);
        if (!thin)
            return;
        const QString text = console.first().first().toString();
        const double tolerance = document.geometryData().tolerance;
        QVERIFY(tolerance > 0.002 && tolerance <= 0.003);
        QVERIFY2(text.startsWith(QStringLiteral("The geometry is thinner than twice its tolerance of %1 mm at 12 place(s)")
                                     .arg(tolerance, 0, 'g', 3)),
                 qPrintable(text));
        QVERIFY(log.contains(QtCriticalMsg, text));
        QVERIFY(document.geometryErrorsText().contains("thinner than twice its tolerance"));
        // A wider tooth regenerates without the error.
        stator->setProperty("Ws", 2 * halfWidth - 1.0);
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(!(document.geometryErrors() & GeometryError::ThinParts));
    }

    void simulationDataIsDroppedOutsideSlaveMode()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("MATLAB data");
        file.close();
        Document document;
        QVERIFY(document.exchangeFileToDataMA(file.fileName()));
        document.setSlave(true);
        document.setModified(false);
        document.clearDataMA();
        QVERIFY(!document.dataMA().isEmpty());
        QVERIFY(!document.isModified());
        document.setSlave(false);
        QSignalSpy changed(&document, &Document::dataMAChanged);
        document.clearDataMA();
        QVERIFY(document.dataMA().isEmpty());
        QCOMPARE(changed.count(), 1);
        QVERIFY(document.isModified());
    }
};

QTEST_MAIN(TestMotorGeometry)
#include "tst_motorgeometry.moc"

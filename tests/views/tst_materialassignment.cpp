// Material points placed on the regions of a geometry scene at a list of
// angles: materials and scopes, reversed magnets on every other pole, misses,
// conflicts, the error words, and the painted points.
#include "../common/logcapture.h"

#include "core/document.h"
#include "geometry/subdomain.h"
#include "materials/emptymaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/basegeometryscene.h"
#include "views/materialassignment.h"
#include "views/ruler.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTransform>
#include <QtTest>

namespace {
using MaterialPtr = QSharedPointer<AbstractMaterial>;

// A square region of side 4 around the point.
QSharedPointer<Subdomain> squareAt(const QPointF &c, int id)
{
    QPainterPath path;
    // The half side is 2, so a square around (0, 30) spans y from 28 to 32 and contains the test
    // points at 29 and 31.
    path.addRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
    return QSharedPointer<Subdomain>(new Subdomain(id, SegmentList(), path));
}

// A region without a magnet gives an Unknown magnetization, so a wrong material shows up as a
// failed comparison and not as a null dereference.
Magnet magnetOf(const Subdomain &region)
{
    const auto *m = dynamic_cast<const MagnetMaterial *>(region.material().data());
    return m ? m->magnet() : Magnet(Magnet::Magnetization::Unknown);
}

// The direction is left at its default, which the tests expect to be From on the source pole.
MaterialPtr parallel(double angle)
{
    Magnet m(Magnet::Magnetization::Parallel);
    m.setAngle(angle);
    return MaterialPtr(new MagnetMaterial(m));
}

// The centre is what distinguishes radial magnets here; like the point itself it has to turn with
// the pole.
MaterialPtr radial(const QPointF &center)
{
    Magnet m(Magnet::Magnetization::Radial);
    m.center = center;
    return MaterialPtr(new MagnetMaterial(m));
}

// The bits of the word that the assignment owns (the others follow the
// material choices).
MaterialErrors assignmentBits(MaterialErrors word)
{
    // Tests compare through this mask so that bits such as RotorMagnet cannot disturb the result.
    return word & (MaterialError::NoSubdomain | MaterialError::MultiplePoints);
}

QPointF turned(const QPointF &p, double angle)
{
    // A negative angle takes the positive y axis towards positive x: (0, 30) turned by -45 is
    // about (21.2, 21.2), and by -90 it is (30, 0).
    return QTransform().rotate(angle).map(p);
}

// One document with its scene and regions. The document is declared before the scene because the
// scene is built with its address and must be destroyed first.
struct Fixture
{
    Document document;
    BaseGeometryScene scene{&document};
    QList<QSharedPointer<Subdomain>> regions;

    ~Fixture()
    {
        // addItem() gives the scene ownership and removeItem() takes it back. Without this step
        // the scene and the shared pointers would both own the regions.
        for (const QSharedPointer<Subdomain> &r : regions)
            scene.removeItem(r.data());
    }
    // Ids count up from 1. The returned pointer is borrowed and stays valid as long as the fixture
    // lives.
    Subdomain *add(const QPointF &c)
    {
        regions << squareAt(c, regions.size() + 1);
        scene.addItem(regions.last().data());
        return regions.last().data();
    }
    // Only stores the points in the document; a region gets its material when
    // assignRotorMaterials() runs. A second call replaces the earlier points, which several tests
    // use to start a new case.
    void rotorPoints(const MaterialPointList &points)
    {
        document.setRotorScript(QStringLiteral("#dxf"));
        document.setRotorMaterialPoints(points);
    }
    void statorPoints(const MaterialPointList &points)
    {
        document.setStatorScript(QStringLiteral("#dxf"));
        document.setStatorMaterialPoints(points);
    }
};
} // namespace

class TestMaterialAssignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyAngleListOnlyClearsItsBits()
    {
        Fixture f;
        f.add(QPointF(0, 30));
        f.rotorPoints({MaterialPoint{true, QPointF(0, 30), MaterialPtr(new IronMaterial)}});
        // Two of these bits belong to the assignment and must go; RotorMagnet belongs to the
        // material choices and must survive.
        f.document.setRotorMaterialErrors(MaterialError::NoSubdomain | MaterialError::MultiplePoints
                                          | MaterialError::RotorMagnet);
        f.scene.ruler()->setVisible(true);
        // False means that there was no angle to place anything at. The region stays empty
        // although the point lies inside it.
        QVERIFY(!f.scene.assignRotorMaterials({}));
        QCOMPARE(f.document.rotorMaterialErrors(), MaterialErrors(MaterialError::RotorMagnet));
        QVERIFY(f.scene.ruler()->isVisible());
        QCOMPARE(f.regions.first()->material()->type(), int(AbstractMaterial::EmptyType));
    }

    void everyOtherPoleIsReversed()
    {
        Fixture f;
        const QPointF p(0, 30);
        Subdomain *first = f.add(p);
        Subdomain *second = f.add(turned(p, -45));
        f.rotorPoints({MaterialPoint{true, p, parallel(30)}});
        // The position in the list decides the polarity: index 0 is the source pole, and index 1
        // is reversed.
        QVERIFY(f.scene.assignRotorMaterials({0, -45}));
        QCOMPARE(magnetOf(*first).angle(), 30.0);
        QCOMPARE(magnetOf(*first).direction, Magnet::Direction::From);
        // The magnet's angle turns with its pole and is kept in the range of a full circle: 30 -
        // 45 = -15 becomes 345.
        QCOMPARE(magnetOf(*second).angle(), 345.0);
        QCOMPARE(magnetOf(*second).direction, Magnet::Direction::Toward);
        QCOMPARE(first->scope(), int(Subdomain::Rotor));
        QCOMPARE(second->scope(), int(Subdomain::Rotor));
        QCOMPARE(assignmentBits(f.document.rotorMaterialErrors()), MaterialErrors(0));
    }

    void radialCentresTurnWithEveryPole_data()
    {
        // Turning leaves the origin where it is, so the first row alone could not reveal a centre
        // that was never turned. In the second row (0, 12) must move to (12, 0) at -90.
        QTest::addColumn<QPointF>("center");
        QTest::newRow("at the origin") << QPointF(0, 0);
        QTest::newRow("off the origin") << QPointF(0, 12);
    }
    void radialCentresTurnWithEveryPole()
    {
        QFETCH(QPointF, center);
        Fixture f;
        const QPointF p(0, 30);
        // Quarter turns put the squares at (0, 30), (30, 0), (0, -30) and (-30, 0), far enough
        // apart not to overlap.
        const QList<double> angles{0, -90, -180, -270};
        QList<Subdomain *> poles;
        for (double a : angles)
            poles << f.add(turned(p, a));
        f.rotorPoints({MaterialPoint{true, p, radial(center)}});
        QVERIFY(f.scene.assignRotorMaterials(angles));
        for (int i = 0; i < angles.size(); ++i) {
            const Magnet m = magnetOf(*poles.at(i));
            const QPointF expected = turned(center, angles.at(i));
            // Sines and cosines leave rounding errors, so the centres are compared by distance and
            // not for equality.
            QVERIFY2(QLineF(m.center, expected).length() < 1e-9,
                     qPrintable(QStringLiteral("pole %1: centre (%2, %3)").arg(i).arg(m.center.x()).arg(m.center.y())));
            QCOMPARE(m.direction, i % 2 ? Magnet::Direction::Toward : Magnet::Direction::From);
        }
    }

    void magnetsMeetButOtherMaterialsConflict()
    {
        Fixture f;
        Subdomain *region = f.add(QPointF(0, 30));
        QSignalSpy console(f.document.scriptEngineManager()->console(), &ScriptConsole::error);
        // Both points fall into the same square, so the second one meets a region that already has
        // a material.
        f.rotorPoints({MaterialPoint{true, QPointF(0, 29), parallel(90)},
                       MaterialPoint{true, QPointF(0, 31), radial(QPointF())}});
        QVERIFY(f.scene.assignRotorMaterials({0}));
        QCOMPARE(assignmentBits(f.document.rotorMaterialErrors()), MaterialErrors(0));
        QCOMPARE(console.count(), 0);
        // The first point wins: the radial magnet is accepted without an error but does not
        // replace the parallel one.
        QCOMPARE(magnetOf(*region).magnetization, Magnet::Magnetization::Parallel);

        // In the rotor an iron point in a magnet region conflicts by type.
        region->setMaterial(EmptyMaterial());
        f.rotorPoints({MaterialPoint{true, QPointF(0, 29), parallel(90)},
                       MaterialPoint{true, QPointF(0, 31), MaterialPtr(new IronMaterial)}});
        f.scene.assignRotorMaterials({0});
        QCOMPARE(assignmentBits(f.document.rotorMaterialErrors()), MaterialErrors(MaterialError::MultiplePoints));
        QCOMPARE(console.count(), 1);
        // The message names the material wanted at the second point and the one that the region
        // already holds.
        QCOMPARE(console.last().first().toString(),
                 QStringLiteral("Expected material at point (0.000000000, 31.000000000) is 'Iron' but 'Magnet' has been assigned instead"));

        // In the stator two unequal materials always conflict, named by description.
        Fixture g;
        g.add(QPointF(0, 60));
        QSignalSpy statorConsole(g.document.scriptEngineManager()->console(), &ScriptConsole::error);
        g.statorPoints({MaterialPoint{true, QPointF(0, 59), parallel(90)},
                        MaterialPoint{true, QPointF(0, 61), radial(QPointF())}});
        // The result is true despite the conflict, so a caller has to read the error word to learn
        // of it.
        QVERIFY(g.scene.assignStatorMaterials({0}));
        QCOMPARE(assignmentBits(g.document.statorMaterialErrors()), MaterialErrors(MaterialError::MultiplePoints));
        QCOMPARE(statorConsole.count(), 1);
        QVERIFY(statorConsole.first().first().toString().contains("is 'Magnet, Radial From"));
        QCOMPARE(g.regions.first()->scope(), int(Subdomain::Stator));
    }

    void missedPointsAreReportedForTheSourceCopyOnly()
    {
        Fixture f;
        f.add(QPointF(0, 30));
        QSignalSpy console(f.document.scriptEngineManager()->console(), &ScriptConsole::error);
        LogCapture log;
        // A valid point whose turned copy misses: only the error bit.
        f.rotorPoints({MaterialPoint{true, QPointF(0, 30), MaterialPtr(new IronMaterial)}});
        // At 90 degrees the copy lands at (-30, 0), where there is no region; the copy at angle 0
        // hits.
        f.scene.assignRotorMaterials({0, 90});
        QCOMPARE(assignmentBits(f.document.rotorMaterialErrors()), MaterialErrors(MaterialError::NoSubdomain));
        QCOMPARE(console.count(), 0);
        // This has to be checked before the next case, which logs a warning into the same capture.
        QVERIFY(log.messages(QtWarningMsg).isEmpty());
        // A point that failed the half-pitch check and misses at angle 0.
        f.rotorPoints({MaterialPoint{false, QPointF(0, 80), MaterialPtr(new IronMaterial)}});
        f.scene.assignRotorMaterials({0});
        QCOMPARE(console.count(), 1);
        QCOMPARE(console.first().first().toString(),
                 QStringLiteral("No subdomain found for material assignment point : 'Iron' (0.000000000, 80.000000000)"));
        QVERIFY(log.contains(QtWarningMsg, "not found item"));
        // The stator twin.
        f.statorPoints({MaterialPoint{false, QPointF(0, 80), MaterialPtr(new IronMaterial)}});
        f.scene.assignStatorMaterials({0});
        QCOMPARE(assignmentBits(f.document.statorMaterialErrors()), MaterialErrors(MaterialError::NoSubdomain));
        // The spy watches the one console of the document, so this count includes the rotor's
        // message.
        QCOMPARE(console.count(), 2);
    }

    void aRegionOfAnotherScopeIsTakenOver()
    {
        Fixture f;
        Subdomain *region = f.add(QPointF(0, 30));
        // The region starts out claimed by another scope. The assignment does not refuse it: it
        // warns and sets the scope to that of the point.
        region->setScope(Subdomain::Airgap);
        f.rotorPoints({MaterialPoint{true, QPointF(0, 30), MaterialPtr(new IronMaterial)}});
        LogCapture log;
        f.scene.assignRotorMaterials({0});
        QVERIFY(log.contains(QtWarningMsg, "found item score"));
        QCOMPARE(region->scope(), int(Subdomain::Rotor));
    }

    void helperItemsNeverCatchAPoint()
    {
        Fixture f;
        Subdomain *region = f.add(QPointF(0, 30));
        // The ruler runs straight through the material point, so a lookup that considered every
        // item could find it instead of the region.
        f.scene.ruler()->setLine(QLineF(QPointF(-10, 30), QPointF(10, 30)));
        f.scene.ruler()->setVisible(true);
        f.rotorPoints({MaterialPoint{true, QPointF(0, 30), MaterialPtr(new IronMaterial)}});
        QVERIFY(f.scene.assignRotorMaterials({0}));
        QCOMPARE(region->material()->type(), int(AbstractMaterial::IronType));
        // Whatever the lookup does with helper items, the user must find the ruler as visible as
        // before.
        QVERIFY(f.scene.ruler()->isVisible());
    }

    void paintedPoints()
    {
        Fixture f;
        const MaterialPointList points{MaterialPoint{true, QPointF(-10, 0), MaterialPtr(new IronMaterial)},
                                       MaterialPoint{false, QPointF(10, 0), MaterialPtr(new IronMaterial)}};
        // Two pixels per scene unit, y up, the origin in the middle.
        auto paint = [&] {
            QImage image(100, 100, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(50, 50);
            // The negative factor turns y upwards. With the shift to the middle, (-10, 0) maps to
            // pixel (30, 50) and (10, 0) to (70, 50).
            painter.scale(2, -2);
            f.scene.drawMaterialAssignedPoints(&painter, points);
            return image;
        };
        // The points are hidden by default, so even the centre of the first one stays white.
        const QImage hidden = paint();
        QCOMPARE(hidden.pixelColor(30, 50), QColor(Qt::white));
        f.scene.setVisibleMaterialAssignedPoints(true);
        const QImage shown = paint();
        // Squares of 10 pixels around (30, 50) and (70, 50) in the iron colour,
        // corner marks blue for the valid point and red for the other.
        const QColor iron = AbstractMaterial::typeColor(AbstractMaterial::IronType);
        QCOMPARE(shown.pixelColor(28, 48), iron);
        QCOMPARE(shown.pixelColor(72, 52), iron);
        // The corners follow from the centres and half of 10 pixels: (30 - 5, 50 - 5) is the top
        // left of the first square, (70 + 5, 50 + 5) the bottom right of the second.
        QCOMPARE(shown.pixelColor(25, 45), QColor(Qt::blue));
        QCOMPARE(shown.pixelColor(75, 55), QColor(Qt::red));
        // Halfway between the squares nothing may be painted.
        QCOMPARE(shown.pixelColor(50, 50), QColor(Qt::white));
    }
};

QTEST_MAIN(TestMaterialAssignment)
#include "tst_materialassignment.moc"

/*
 * Checks a region of a drawing as a graphics item: the area, perimeter and bounds it takes from
 * its path, the material copy and tip it holds, what it paints, and how it is freed across
 * threads. Two materials with plain colours make painting visible to pixel tests, while unitSquare
 * and unitContour supply a small closed region. The point index is held against
 * QPainterPath::contains as the reference. Qt Test runs the private slots one after another, and
 * the _data slot feeds its rows to its namesake. Subdomain::pickMargin is shared by the whole
 * class, so the test that changes it puts it back.
 */
#include "geometry/linesegment.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/pointinpathindex.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "../common/poolblocker.h"
#include "../common/trybounds.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <thread>

namespace {
// A material that paints its regions in a solid colour.
class SolidMaterial : public IronMaterial
{
public:
    // A region keeps a copy of the material it is given, so the copy has to be of this class; a
    // copy of the base class alone would lose the paint below.
    QSharedPointer<AbstractMaterial> clone() const override { return QSharedPointer<SolidMaterial>::create(*this); }
    void paint(QPainter *painter, const QPainterPath &path, double, const QRectF &, bool) const override
    {
        painter->fillPath(path, Qt::red);
    }
};

// A material whose painting reaches beyond the region it is given.
class SpillingMaterial : public GeneralMaterial
{
public:
    QSharedPointer<AbstractMaterial> clone() const override { return QSharedPointer<SpillingMaterial>::create(*this); }
    void paint(QPainter *painter, const QPainterPath &path, double, const QRectF &, bool) const override
    {
        // Grows the box by 3 on each side: a region spanning (0, 0) to (10, 10) is filled from
        // (-3, -3) to (13, 13), so a missing clip shows outside the shape.
        painter->fillRect(path.boundingRect().adjusted(-3, -3, 3, 3), Qt::blue);
    }
};

QPainterPath unitSquare()
{
    QPainterPath path;
    // The first point is repeated at the end, since addPolygon does not close the outline by
    // itself.
    path.addPolygon(QPolygonF({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0)}));
    return path;
}

// Each segment starts at the number the one before ends on, 0-1-2-3-0, which closes the contour.
// The segments carry no coordinates; those come from the path given along with them.
SegmentList unitContour()
{
    return {QSharedPointer<Segment>(new LineSegment(0, 1)), QSharedPointer<Segment>(new LineSegment(1, 2)),
            QSharedPointer<Segment>(new LineSegment(2, 3)), QSharedPointer<Segment>(new LineSegment(3, 0))};
}
} // namespace

// The data table of pathIndexAnswersAsThePath carries its paths by meta type, so the declaration
// has to stand before addColumn and QFETCH name the type.
Q_DECLARE_METATYPE(QPainterPath)

class TestSubdomain : public QObject
{
    Q_OBJECT

private slots:
    void fromContour();
    void withoutPath();
    void zeroArea();
    void containsRespectsHoles();
    void pathIndexAnswersAsThePath_data();
    void pathIndexAnswersAsThePath();
    void pathIndexOfSteepEdgesIsSmall();
    void materials();
    void tipShownUnderTheMouse();
    void scopeNames();
    void pickMargin();
    void painting();
    void pathItemHelpers();
    void shownRegionLetGoOnAnotherThread();
    void largeRegionLeavesItsIndexToThePool();
};

// The region shares the segment objects of the list it is given instead of copying them. The
// hidden flag set beforehand is therefore seen to be cleared through the test's own list, and
// setSegmentsHidden at the end is seen through it as well.
void TestSubdomain::fromContour()
{
    SegmentList contour = unitContour();
    contour[0]->hidden = true;
    Subdomain region(0, contour, unitSquare());
    QCOMPARE(region.area(), 1.0);
    QCOMPARE(region.perimeter(), 4.0);
    // The path spans (0, 0) to (1, 1); a pick margin of 1 on each side makes that (-1, -1) with a
    // size of 3 by 3.
    QCOMPARE(region.boundingRect(), QRectF(-1, -1, 3, 3));
    QVERIFY(!contour[0]->hidden);
    QCOMPARE(region.segments().size(), 4);
    QCOMPARE(region.toolTip(), QStringLiteral("Subdomain 0\nMaterial: Not assigned\nArea: 1 mm\u00b2"));
    region.setId(3);
    QCOMPARE(region.zValue(), 3.0);
    QVERIFY(region.toolTip().startsWith(QStringLiteral("Subdomain 3\n")));
    QVERIFY(region.flags() & QGraphicsItem::ItemIsSelectable);
    QVERIFY(!(region.flags() & QGraphicsItem::ItemIsMovable));
    region.setSegmentsHidden(true);
    QVERIFY(contour[2]->hidden);
}

void TestSubdomain::withoutPath()
{
    const SolidMaterial iron;
    Subdomain region(4, &iron);
    // A region that was given no scope reports -1, a value scopeName answers with "Unknown scope".
    QCOMPARE(region.scope(), -1);
    QCOMPARE(region.zValue(), 4.0);
    QCOMPARE(region.material()->type(), int(AbstractMaterial::IronType));
    QVERIFY(region.segments().isEmpty());
    Subdomain empty;
    QCOMPARE(empty.material()->type(), int(AbstractMaterial::EmptyType));
}

void TestSubdomain::zeroArea()
{
    Subdomain region;
    // The expected message is announced before the call that logs it; the test also fails if the
    // message does not come.
    QTest::ignoreMessage(QtCriticalMsg, "set zero area");
    region.setArea(0);
    QCOMPARE(region.area(), 0.0);
}

// With the odd-even rule a point inside both rectangles, such as (1.5, 1.5), counts as outside.
// The point (-0.5, 2) lies within the margin that widens the bounding rectangle but off the path,
// so it shows that the margin does not widen contains.
void TestSubdomain::containsRespectsHoles()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(0, 0, 4, 4);
    path.addRect(1, 1, 1, 1);
    Subdomain region(1, SegmentList(), path);
    QVERIFY(region.contains(QPointF(3, 3)));
    QVERIFY(!region.contains(QPointF(1.5, 1.5)));
    QVERIFY(!region.contains(QPointF(-0.5, 2)));
    QVERIFY(!region.contains(QPointF(10, 10)));
}

void TestSubdomain::pathIndexAnswersAsThePath_data()
{
    QTest::addColumn<QPainterPath>("path");
    auto ring = [](Qt::FillRule rule, int teeth) {
        // A toothed ring: an outer polygon with notches and an inner circle,
        // as a stator yoke with its slots is.
        QPainterPath path;
        path.setFillRule(rule);
        QPolygonF outer;
        for (int i = 0; i < 8 * teeth; ++i) {
            const double a = 2 * M_PI * i / (8 * teeth);
            // Each tooth takes 8 points, the first 3 at radius 40 and the other 5 at radius 50.
            // With 12 teeth that is 96 points, 3.75 degrees apart, so a tooth and its notch span
            // 30 degrees.
            const double r = (i % 8) < 3 ? 40 : 50;
            outer << QPointF(r * std::cos(a), r * std::sin(a));
        }
        path.addPolygon(outer);
        path.closeSubpath();
        path.addEllipse(QPointF(0, 0), 20, 20);
        return path;
    };
    QTest::newRow("toothed ring, odd-even") << ring(Qt::OddEvenFill, 48);
    QTest::newRow("toothed ring, winding") << ring(Qt::WindingFill, 12);
    QPainterPath open; // subpaths left open are closed for the test
    open.moveTo(0, 0);
    open.lineTo(10, 0);
    open.lineTo(10, 10);
    open.moveTo(20, 0);
    open.lineTo(30, 5);
    open.lineTo(20, 10);
    QTest::newRow("open subpaths") << open;
    QPainterPath flat; // a strip of horizontal and vertical edges on the grid
    flat.addRect(0, 0, 10, 1);
    // Height 0 encloses nothing, yet its edges lie on y = 5, a row that the rounded test points
    // land on.
    flat.addRect(0, 5, 10, 0);
    QTest::newRow("rectangles on grid points") << flat;
    QPainterPath curved;
    curved.addEllipse(QPointF(5, 5), 5, 3);
    QTest::newRow("curves") << curved;
    QTest::newRow("empty") << QPainterPath();
}

void TestSubdomain::pathIndexAnswersAsThePath()
{
    QFETCH(QPainterPath, path);
    // Bands holding copies of their edges, as regions of ordinary size have,
    // and bands holding edge numbers, as the largest regions have.
    const PointInPathIndex copies(path);
    const PointInPathIndex numbers(path, 0);
    // The box reaches 2 beyond the path so that points outside it are tried too. An empty path has
    // no extent to draw points from, so it gets a fixed box around the origin.
    const QRectF box = path.isEmpty() ? QRectF(-1, -1, 2, 2) : path.controlPointRect().adjusted(-2, -2, 2, 2);
    // The fixed seed gives the same points on every run, so the point printed by a failure can be
    // found again.
    QRandomGenerator random(7);
    int inside = 0;
    for (int i = 0; i < 20000; ++i) {
        // Random points, and points on the grid of whole numbers where edges
        // and vertices lie.
        QPointF p(box.left() + random.generateDouble() * box.width(), box.top() + random.generateDouble() * box.height());
        // Every fourth point is rounded, for example (2.4, 6.7) to (2, 7), because random
        // fractions would hardly ever hit an edge or vertex, where the index and the path could
        // disagree.
        if (i % 4 == 0)
            p = QPointF(std::round(p.x()), std::round(p.y()));
        const bool expected = path.contains(p);
        const QString at = QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
        QVERIFY2(copies.contains(p) == expected, qPrintable(at));
        QVERIFY2(numbers.contains(p) == expected, qPrintable(at));
        inside += expected;
    }
    // Without a point inside, an index that answers false throughout would pass.
    if (!path.isEmpty())
        QVERIFY(inside > 0);
}

// A circle of 2000 edges and a thin crescent, the shapes whose steep edges
// cross many bands: their bands hold edge numbers, so that the index of
// either is a small multiple of its edges' own size, and answers as the path.
void TestSubdomain::pathIndexOfSteepEdgesIsSmall()
{
    QPolygonF circle, crescent;
    for (int i = 0; i < 2000; ++i) {
        const double a = 2 * M_PI * i / 2000;
        circle << QPointF(50 * std::cos(a), 50 * std::sin(a));
    }
    // Runs along the upper half circle from (50, 0) to (-50, 0); the loop after it comes back on
    // an ellipse 50.01 high. The two sides are thus at most 0.01 apart, at the top.
    for (int i = 0; i <= 1000; ++i) {
        const double a = M_PI * i / 1000;
        crescent << QPointF(50 * std::cos(a), 50 * std::sin(a));
    }
    for (int i = 1000; i >= 0; --i) {
        const double a = M_PI * i / 1000;
        crescent << QPointF(50 * std::cos(a), 50.01 * std::sin(a));
    }
    for (const QPolygonF &polygon : {circle, crescent}) {
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        const PointInPathIndex index(path);
        // No memory is taken for bands before the first query, so the size limit is tested only
        // after the 2000 queries below have had the chance to fill them.
        QCOMPARE(index.bandBytes(), qint64(0));
        QRandomGenerator random(3);
        const QRectF box = path.controlPointRect();
        for (int i = 0; i < 2000; ++i) {
            const QPointF p(box.left() + random.generateDouble() * box.width(),
                            box.top() + random.generateDouble() * box.height());
            QCOMPARE(index.contains(p), path.contains(p));
        }
        // The circle has 2000 edges, so 80000 bytes of edges and a limit of 160000 bytes for the
        // bands.
        const qint64 edgeBytes = qint64(polygon.size()) * 40;
        QVERIFY2(index.bandBytes() <= 2 * edgeBytes, qPrintable(QString::number(index.bandBytes())));
    }
}

void TestSubdomain::materials()
{
    Subdomain region;
    const QSharedPointer<AbstractMaterial> initial = region.material();
    const EmptyMaterial empty;
    region.setMaterial(&empty);
    // Both are empty materials, so the region keeps the object it already has; the comparison is
    // of pointers, not of material types.
    QCOMPARE(region.material(), initial);
    SolidMaterial iron;
    region.setMaterial(iron);
    QCOMPARE(region.material()->type(), int(AbstractMaterial::IronType));
    // The region holds a copy, so it does not depend on the lifetime of the caller's object.
    QVERIFY(region.material().data() != &iron);
    QVERIFY(region.toolTip().contains(QStringLiteral("Material: Iron")));
    // A null pointer leaves the material as it was: the region stays iron instead of falling back
    // to an empty one.
    region.setMaterial(nullptr);
    QCOMPARE(region.material()->type(), int(AbstractMaterial::IronType));
}

void TestSubdomain::tipShownUnderTheMouse()
{
    // The scene shows the tip an item holds; a region sets it when the mouse
    // enters, and keeps it up to date while the mouse is on it.
    QGraphicsScene scene;
    QPainterPath square;
    square.addRect(0, 0, 100, 100);
    auto *region = new Subdomain(7, SegmentList(), square);
    scene.addItem(region);
    QGraphicsView view(&scene);
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // QGraphicsItem::toolTip is not virtual. Through this pointer the test reads the tip stored in
    // the item, which the view shows, while region->toolTip() calls the region's own method, which
    // has the current text even before the mouse has entered.
    const QGraphicsItem *item = region;
    QVERIFY(item->toolTip().isEmpty());

    QTest::mouseMove(view.viewport(), view.mapFromScene(QPointF(50, 50)));
    // The move reaches the item by way of the event loop, so the comparison is retried until the
    // tip has been stored. The change of material further down updates the tip within the call and
    // needs no waiting.
    QTRY_COMPARE(item->toolTip(), region->toolTip());
    QVERIFY(item->toolTip().startsWith(QStringLiteral("Subdomain 7\nMaterial: Not assigned")));
    SolidMaterial iron;
    region->setMaterial(iron);
    QVERIFY2(item->toolTip().contains(QStringLiteral("Material: Iron")), qPrintable(item->toolTip()));

    // Off the region, a change waits for the mouse to come back.
    QTest::mouseMove(view.viewport(), view.mapFromScene(QPointF(250, 250)));
    region->setMaterial(EmptyMaterial());
    QVERIFY(item->toolTip().contains(QStringLiteral("Material: Iron")));
    QTest::mouseMove(view.viewport(), view.mapFromScene(QPointF(40, 60)));
    QTRY_COMPARE(item->toolTip(), region->toolTip());
}

void TestSubdomain::scopeNames()
{
    QCOMPARE(Subdomain::scopeName(0), QStringLiteral("stator"));
    QCOMPARE(Subdomain::scopeName(1), QStringLiteral("rotor"));
    QCOMPARE(Subdomain::scopeName(2), QStringLiteral("airgap"));
    QCOMPARE(Subdomain::scopeName(3), QStringLiteral("Stator airgap"));
    QCOMPARE(Subdomain::scopeName(4), QStringLiteral("Rotor airgap"));
    QCOMPARE(Subdomain::scopeName(5), QStringLiteral("Unknown scope"));
    QCOMPARE(Subdomain::scopeName(-1), QStringLiteral("Unknown scope"));
    Subdomain region;
    region.setScope(Subdomain::Rotor);
    QCOMPARE(region.scope(), 1);
}

// The bounding rectangle is fixed when a path is set, with the margin of that moment. The region
// made before the change keeps its margin of 1 until setPath, after which the path's 2 by 1 box
// grows by 0.5 on each side to 3 by 2.
void TestSubdomain::pickMargin()
{
    Subdomain before(1, SegmentList(), unitSquare());
    Subdomain::pickMargin = 0.5;
    Subdomain after(2, SegmentList(), unitSquare());
    QCOMPARE(before.boundingRect(), QRectF(-1, -1, 3, 3));
    QCOMPARE(after.boundingRect(), QRectF(-0.5, -0.5, 2, 2));
    QPainterPath bigger = unitSquare();
    bigger.addRect(0, 0, 2, 1);
    before.setPath(bigger);
    QCOMPARE(before.boundingRect(), QRectF(-0.5, -0.5, 3, 2));
    // The margin is static; left at 0.5 it would carry over into the regions of the tests that
    // follow.
    Subdomain::pickMargin = 1.0;
}

void TestSubdomain::painting()
{
    QGraphicsScene scene;
    QPainterPath path;
    path.addRect(0, 0, 10, 10);
    auto *region = new Subdomain(1, SegmentList(), path);
    const SolidMaterial iron;
    region->setMaterial(iron);
    // Stands 20 to the right, so that the two regions are rendered side by side without overlap.
    // It gets no material and cannot be selected, and is expected in light grey.
    auto *inert = new Subdomain(2, SegmentList(), path.translated(20, 0));
    inert->setFlag(QGraphicsItem::ItemIsSelectable, false);
    scene.addItem(region);
    scene.addItem(inert);
    QImage image(30, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 30, 10), QRectF(0, 0, 30, 10));
    painter.end();
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(image.pixelColor(25, 5), QColor(242, 242, 242));

    // A region draws only inside its shape, whatever its material paints;
    // the picture it keeps follows a new material.
    QGraphicsScene triangles;
    QPainterPath triangle;
    triangle.addPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10), QPointF(0, 0)}));
    auto *spilling = new Subdomain(1, SegmentList(), triangle);
    spilling->setMaterial(SpillingMaterial());
    triangles.addItem(spilling);
    auto draw = [&triangles] {
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        // Scene units are drawn at 2 pixels each with the origin moved by 5, so scene (x, y) lands
        // on pixel (2(x + 5), 2(y + 5)): (2, 2) becomes (14, 14) and (-2, -2) becomes (6, 6).
        triangles.render(&p, QRectF(0, 0, 40, 40), QRectF(-5, -5, 20, 20));
        return picture;
    };
    QImage drawn = draw();
    QCOMPARE(drawn.pixelColor(14, 14), QColor(Qt::blue));   // (2, 2) inside
    QCOMPARE(drawn.pixelColor(30, 30), QColor(Qt::white));  // (10, 10) beside the slope
    QCOMPARE(drawn.pixelColor(6, 6), QColor(Qt::white));    // (-2, -2) outside the corner
    spilling->setMaterial(iron);
    drawn = draw();
    QCOMPARE(drawn.pixelColor(14, 14), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(30, 30), QColor(Qt::white));
}

void TestSubdomain::pathItemHelpers()
{
    QGraphicsPathItem item(unitSquare());
    item.setPen(Qt::NoPen);
    // The position tells the two helpers apart: the centroid stays in item coordinates at (0.5,
    // 0.5), while the scene rectangle moves to x = 10.
    item.setPos(10, 0);
    QCOMPARE(pathItemCentroid(&item), QPointF(0.5, 0.5));
    QCOMPARE(pathItemSceneRect(&item), QRectF(10, 0, 1, 1));
    Subdomain region(1, SegmentList(), unitSquare());
    // The rectangle is that of the path alone, without the pick margin that boundingRect adds.
    QCOMPARE(pathItemSceneRect(&region), QRectF(0, 0, 1, 1));

    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // At 10 pixels a unit the square's right side falls at x = 10, so pixel (10, 0) is on the
    // outline. It has to stay white while the region is not selected.
    painter.scale(10, 10);
    paintSelectionOutline(&region, &painter);
    QCOMPARE(image.pixelColor(10, 0), QColor(Qt::white));
    // setSelected has no effect on an item without this flag.
    region.setFlag(QGraphicsItem::ItemIsSelectable, true);
    region.setSelected(true);
    paintSelectionOutline(&region, &painter);
    painter.end();
    QVERIFY(image.pixelColor(10, 0) != QColor(Qt::white));
}

// A pool task lets go of the regions it made after the window's scene has
// shown them: the region goes on the window's thread, where its scene is, not
// on the task's.
void TestSubdomain::shownRegionLetGoOnAnotherThread()
{
    QGraphicsScene scene;
    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    QSharedPointer<Subdomain> region = Subdomain::create(1, SegmentList(), square);
    scene.addItem(region.data());
    // Moving the pointer into the thread leaves no reference here, so reset drops the last one
    // there. After join that has surely happened, yet the scene still lists the region; it goes
    // once QTRY_VERIFY runs this thread's event loop.
    std::thread([held = std::move(region)]() mutable { held.reset(); }).join();
    QCOMPARE(scene.items().size(), 1);
    QTRY_VERIFY(scene.items().isEmpty());
}

// A large region (a ring of a large machine) let go of on the window's
// thread leaves its point index, path and boundary to a pool thread, which
// frees them there; a small one frees its own.
void TestSubdomain::largeRegionLeavesItsIndexToThePool()
{
    QPolygonF ring;
    // The last step, i = 2000, comes back to the starting point and closes the ring.
    for (int i = 0; i <= 2000; ++i)
        ring << QPointF(std::cos(i * M_PI / 1000), std::sin(i * M_PI / 1000)) * 100;
    QPainterPath large;
    large.addPolygon(ring);
    QPainterPath small;
    small.addRect(0, 0, 10, 10);
    QSharedPointer<Subdomain> big = Subdomain::create(1, unitContour(), large);
    QSharedPointer<Subdomain> little = Subdomain::create(2, unitContour(), small);
    // Both indexes are made up front so that each region has one to free, which is what freedCount
    // measures.
    big->makePointIndex();
    little->makePointIndex();
    QVERIFY(big->contains(QPointF(50, 0)) && little->contains(QPointF(5, 5)));
    // A weak pointer does not keep the segment alive, so it turns null when the region's boundary
    // is freed. Each region got its own unitContour, and the test keeps no other reference.
    const QWeakPointer<Segment> side = big->segments().first();
    // The counter also includes indexes freed by earlier tests, so only the difference from this
    // value counts.
    const quint64 freedBefore = PointInPathIndex::freedCount();
    {
        // Holds the pool back until the end of this block, so that work handed to it is still
        // waiting when the checks below run. Otherwise the pool could free the large region before
        // they look.
        PoolBlocker blocker;
        little.reset();
        QCOMPARE(PointInPathIndex::freedCount(), freedBefore + 1);
        big.reset();
        // Nothing of the large one was freed here.
        QCOMPARE(PointInPathIndex::freedCount(), freedBefore + 1);
        QVERIFY(!side.isNull());
    }
    QTRY_COMPARE(PointInPathIndex::freedCount(), freedBefore + 2);
    QTRY_VERIFY(side.isNull());
}

// The view and the events above need an application object, which this macro creates before it
// runs the slots.
QTEST_MAIN(TestSubdomain)
#include "tst_subdomain.moc"

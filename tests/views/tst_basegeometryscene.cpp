// The geometry scene base: hint lines, the measuring ruler and item queries.
#include "viewtestsupport.h"

#include "geometry/jsarc.h"
#include "geometry/jsline.h"
#include "geometry/subdomain.h"
#include "materials/emptymaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "views/basegeometryscene.h"
#include "views/hintline.h"
#include "views/ruler.h"
#include "views/rulezoomviewer.h"
#include "views/sceneitemlocator.h"

#include "../common/pixelcount.h"
#include "../common/trybounds.h"

#include <QGraphicsRectItem>
#include <QRandomGenerator>
#include <QtTest>

// Each test gets a new scene shown in a real view, because mouse drags, fades and zoom depend on
// the view's mapping and a running event loop. States that come with an animation are awaited with
// QTRY macros, while immediate effects are checked directly. Signal spies are created just before
// the calls they count, so signals from the setup stay out of the counts.
class TestBaseGeometryScene : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void disabledHintLinesStayAway();
    void hintLinesSpanTheVisibleRectangle();
    void hintLinesFadeOutAndLeave();
    void fadingHintLineFinishesItsFadeOut();
    void rulerModeFollowsTheRulerSwitch();
    void repeatedRulerModeRepeatsTheLine();
    void rulerIsDrawnByPressAndDrag();
    void rulerEndsAndBodyAreDragged();
    void rulerTicks_data();
    void rulerTicks();
    void queriesSkipHelperItems();
    void selectionIsSetOnce();
    void problemSegmentsSwitchIsRemembered();
    void subdomainQueries();
    void subdomainUnderHintLine();
    void locatorFindsTheItemItemAtFinds_data();
    void locatorFindsTheItemItemAtFinds();
    void segmentPainters();
    void rulerLabelsStayNextToTheRuler_data();
    void rulerLabelsStayNextToTheRuler();

private:
    // Rounds to whole pixels. A drag therefore starts and ends slightly off the requested scene
    // points, which is why the tests allow a tolerance or map the pixel back.
    QPoint viewPoint(const QPointF &scenePoint) const { return m_view->mapFromScene(scenePoint); }
    void enterRulerMode();

    // Both are created in init() and deleted in cleanup(), so they are valid only while a test
    // runs.
    BaseGeometryScene *m_scene = nullptr;
    RuleZoomViewer *m_view = nullptr;
    // A scene shows regions but does not own them: the test holds them.
    QList<QSharedPointer<Subdomain>> m_regions;
};

// A QSettings made without arguments takes its storage place from these two names, so they must be
// set before a test reads or writes settings.
void TestBaseGeometryScene::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Views Test"));
}

// Runs before each test and each data row. The waits matter: while the scale is still animated,
// the same scene point maps to changing pixels, and a drag computed then would miss its target.
void TestBaseGeometryScene::init()
{
    m_scene = new BaseGeometryScene(nullptr);
    m_view = new RuleZoomViewer;
    m_view->setScene(m_scene);
    m_view->resize(420, 420); // viewport 400 x 400, scene (-100, -100, 200, 200): 1.96 px/unit
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->setZoomAutoFit(false);
    QTRY_VERIFY(!m_view->isScaleAnimationRunning());
    // Two pixels per unit make one pixel half a unit, well inside the tolerance of 1 used by the
    // dragging tests.
    m_view->setScale(2.0);
    QTRY_VERIFY(!m_view->isScaleAnimationRunning());
    m_view->centerOn(0, 0);
}

// The view goes before the scene it shows, and the regions are released last, so the scene can
// still reach them while it is being destroyed. This also runs after a failed test.
void TestBaseGeometryScene::cleanup()
{
    delete m_view;
    delete m_scene;
    m_regions.clear();
}

// Places the ruler first and then waits until it is fully opaque, so tests that drag or query
// don't meet it halfway through its fade-in.
void TestBaseGeometryScene::enterRulerMode()
{
    m_scene->placeRuler(QPointF(0, 0));
    m_scene->setRulerMode(true);
    QCOMPARE(m_scene->mode(), BaseGeometryScene::RulerMode);
    QTRY_COMPARE(m_scene->ruler()->opacity(), 1.0);
}

void TestBaseGeometryScene::disabledHintLinesStayAway()
{
    m_scene->setHintLinesEnabled(false);
    m_scene->showHintLines(QRectF(-100, -100, 200, 200), QPointF(1, 2));
    // A line that was never shown isn't part of the scene at all, which is a stronger condition
    // than being invisible.
    QVERIFY(!m_scene->verticalHintLine()->scene());
    QVERIFY(!m_scene->horizontalHintLine()->scene());
    QVERIFY(!m_scene->isHintTimerActive());
}

// The rectangle runs from (-50, -40) to (50, 40). With the cursor at (10, 20), the vertical line
// keeps x = 10 from -40 to 40 and the horizontal one keeps y = 20 from -50 to 50.
void TestBaseGeometryScene::hintLinesSpanTheVisibleRectangle()
{
    const QRectF visible(-50, -40, 100, 80);
    m_scene->showHintLines(visible, QPointF(10, 20));
    QCOMPARE(m_scene->verticalHintLine()->scene(), m_scene);
    QCOMPARE(m_scene->verticalHintLine()->line(), QLineF(10, -40, 10, 40));
    QCOMPARE(m_scene->horizontalHintLine()->line(), QLineF(-50, 20, 50, 20));
    QVERIFY(m_scene->verticalHintLine()->isVisible());
    QVERIFY(m_scene->isHintTimerActive());
    QCOMPARE(m_scene->hintTimerInterval(), 5000);
    // The lines are decoration: not selectable and above every region.
    QVERIFY(!(m_scene->verticalHintLine()->flags() & QGraphicsItem::ItemIsSelectable));
    QCOMPARE(m_scene->verticalHintLine()->zValue(), 10000.0);
}

void TestBaseGeometryScene::hintLinesFadeOutAndLeave()
{
    m_scene->showHintLines(QRectF(-50, -40, 100, 80), QPointF(0, 0));
    QTRY_COMPARE(m_scene->verticalHintLine()->opacity(), 1.0);
    m_scene->hideHintLines();
    // The timer stops at once, but the lines stay in the scene until their fade-out ends, hence
    // the repeated check below.
    QVERIFY(!m_scene->isHintTimerActive());
    QTRY_VERIFY(!m_scene->verticalHintLine()->scene());
    QVERIFY(!m_scene->horizontalHintLine()->scene());
    QVERIFY(!m_scene->verticalHintLine()->isVisible());
    // And they come back with the next cursor position.
    m_scene->showHintLines(QRectF(-50, -40, 100, 80), QPointF(5, 5));
    QCOMPARE(m_scene->verticalHintLine()->scene(), m_scene);
    QVERIFY(m_scene->verticalHintLine()->isVisible());
}

// Uses the time between hideHintLines() and the removal of the line. The event loop must not run
// between the second showHintLines() and the checks after it, or the fade might already be over.
void TestBaseGeometryScene::fadingHintLineFinishesItsFadeOut()
{
    m_scene->showHintLines(QRectF(-50, -40, 100, 80), QPointF(0, 0));
    QTRY_COMPARE(m_scene->verticalHintLine()->opacity(), 1.0);
    m_scene->hideHintLines();
    QVERIFY(m_scene->verticalHintLine()->isFadingOut());
    // A cursor move during the fade-out moves the line but does not turn it back.
    m_scene->showHintLines(QRectF(-50, -40, 100, 80), QPointF(7, 0));
    QVERIFY(m_scene->verticalHintLine()->isFadingOut());
    QCOMPARE(m_scene->verticalHintLine()->line().x1(), 7.0);
    QTRY_VERIFY(!m_scene->verticalHintLine()->scene());
}

// Disabling the ruler leaves ruler mode by itself and reports it. Enabling it again doesn't
// restore the mode, so the count stays at 2.
void TestBaseGeometryScene::rulerModeFollowsTheRulerSwitch()
{
    QSignalSpy modes(m_scene, &BaseGeometryScene::modeChanged);
    m_scene->setRulerMode(true);
    QCOMPARE(modes.count(), 1);
    m_scene->setRulerEnabled(false);
    QCOMPARE(modes.count(), 2);
    QCOMPARE(modes.last().first().value<BaseGeometryScene::Mode>(), BaseGeometryScene::NormalMode);
    // The mode changes at once, while the ruler itself may take some time to disappear.
    QTRY_VERIFY(!m_scene->ruler()->isVisible());
    m_scene->setRulerEnabled(true);
    QCOMPARE(m_scene->mode(), BaseGeometryScene::NormalMode);
    QCOMPARE(modes.count(), 2);
    // With the ruler disabled, asking for ruler mode gives normal mode.
    m_scene->setRulerEnabled(false);
    m_scene->setRulerMode(true);
    QCOMPARE(m_scene->mode(), BaseGeometryScene::NormalMode);
}

// A second request for the mode that is already set sends no modeChanged but reports the line
// again, so a listener can refresh its display. The line is the initial one, 20 long.
void TestBaseGeometryScene::repeatedRulerModeRepeatsTheLine()
{
    QSignalSpy modes(m_scene, &BaseGeometryScene::modeChanged);
    QSignalSpy lines(m_scene, &BaseGeometryScene::rulerChanged);
    m_scene->setRulerMode(true);
    m_scene->setRulerMode(true);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(lines.count(), 2);
    QCOMPARE(lines.last().first().toLineF(), QLineF(0, 0, 20, 0));
}

void TestBaseGeometryScene::rulerIsDrawnByPressAndDrag()
{
    enterRulerMode();
    QSignalSpy lines(m_scene, &BaseGeometryScene::rulerChanged);
    // Two clicks' worth: press at (-40, -30), drag to (20, 50).
    const QPoint from = viewPoint(QPointF(-40, -30));
    const QPoint to = viewPoint(QPointF(20, 50));
    ViewTest::drag(m_view->viewport(), from, to);

    Ruler *ruler = m_scene->ruler();
    // The cursor can only sit on whole pixels, so the expected ends are mapped back from the
    // pixels used, not taken from the ideal points.
    QCOMPARE(ruler->pos(), m_view->mapToScene(from));
    const QLineF measured(ruler->mapToScene(ruler->line().p1()), ruler->mapToScene(ruler->line().p2()));
    QCOMPARE(measured.p2(), m_view->mapToScene(to));
    // 60 across and 80 up: length 100, direction atan(80/60) counter-clockwise.
    QVERIFY(qAbs(measured.length() - 100.0) < 1.5);
    // QLineF measures angles as if y pointed down. For 60 across and 80 up in this scene it gives
    // about 306.87, and -306.87 + 360 = 53.13 is the angle as seen with y up.
    const double angle = -measured.angle() + 360.0;
    QVERIFY2(qAbs(angle - 53.130) < 1.0, qPrintable(QString::number(angle)));
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.last().first().toLineF(), ruler->line());
}

void TestBaseGeometryScene::rulerEndsAndBodyAreDragged()
{
    enterRulerMode();
    Ruler *ruler = m_scene->ruler();
    // Puts the ruler from (-20, 0) to (20, 0) in the scene. The line is in item coordinates, so
    // only the position moves when the body is dragged.
    ruler->setPos(QPointF(-20, 0));
    ruler->setLine(QLineF(0, 0, 40, 0));

    // The second end follows the cursor.
    ViewTest::drag(m_view->viewport(), viewPoint(QPointF(20, 0)), viewPoint(QPointF(20, 30)));
    QCOMPARE(ruler->pos(), QPointF(-20, 0));
    // The cursor ends at (20, 30) in the scene, which is (40, 30) relative to the ruler's position
    // at (-20, 0).
    QVERIFY(qAbs(ruler->line().p2().x() - 40) < 1 && qAbs(ruler->line().p2().y() - 30) < 1);
    const QLineF afterEnd = ruler->line();

    // The body moves the whole ruler and keeps its shape.
    const QPointF bodyPoint = ruler->mapToScene(afterEnd.pointAt(0.5)) + QPointF(0, 0);
    // The middle of the line (0, 0)-(40, 30) lies at (0, 15) in the scene. Moving it by (-10, -10)
    // takes the position from (-20, 0) to about (-30, -10), and the line must not change at all.
    ViewTest::drag(m_view->viewport(), viewPoint(bodyPoint), viewPoint(bodyPoint + QPointF(-10, -10)));
    QVERIFY(qAbs(ruler->pos().x() + 30) < 1 && qAbs(ruler->pos().y() + 10) < 1);
    QCOMPARE(ruler->line(), afterEnd);

    // Dragging the first end moves it; after the release it is the item origin
    // again and the ruler keeps the dragged length and direction.
    const QPointF first = ruler->mapToScene(ruler->line().p1());
    const QPointF second = ruler->mapToScene(ruler->line().p2());
    ViewTest::drag(m_view->viewport(), viewPoint(first), viewPoint(first + QPointF(-20, 0)));
    QCOMPARE(ruler->line().p1(), QPointF(0, 0));
    const QPointF newFirst = ruler->pos();
    QVERIFY(qAbs(newFirst.x() - (first.x() - 20)) < 1 && qAbs(newFirst.y() - first.y()) < 1);
    const QPointF newSecond = ruler->mapToScene(ruler->line().p2());
    // The first end follows the mouse and is compared with a tolerance of a unit. The second must
    // not move in the scene, so although its item coordinates are recomputed from the new origin,
    // it has to agree to 1e-9.
    QVERIFY(qAbs(newSecond.x() - second.x()) < 1e-9 && qAbs(newSecond.y() - second.y()) < 1e-9);
}

// Major ticks stand at multiples of 10 and minor ones halfway between them. A major tick that
// falls exactly on the end counts, as 30 shows, and a ruler of length 0 still has the one at 0.
void TestBaseGeometryScene::rulerTicks_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<QVector<double>>("major");
    QTest::addColumn<QVector<double>>("minor");
    QTest::newRow("25") << 25.0 << QVector<double>{0, 10, 20} << QVector<double>{5, 15};
    QTest::newRow("30") << 30.0 << QVector<double>{0, 10, 20, 30} << QVector<double>{5, 15, 25};
    QTest::newRow("30 from sums") << 0.1 * 300 << QVector<double>{0, 10, 20, 30} << QVector<double>{5, 15, 25};
    QTest::newRow("0") << 0.0 << QVector<double>{0} << QVector<double>{};
}

void TestBaseGeometryScene::rulerTicks()
{
    QFETCH(double, length);
    QFETCH(QVector<double>, major);
    QFETCH(QVector<double>, minor);
    QCOMPARE(Ruler::majorTicks(length), major);
    QCOMPARE(Ruler::minorTicks(length), minor);
}

// Helper items stay in the scene and may cover a region, so plain itemAt() finds them first. The
// scene's own queries must look past them and leave them visible afterwards.
void TestBaseGeometryScene::queriesSkipHelperItems()
{
    auto *rect = m_scene->addRect(QRectF(-30, -30, 60, 60), QPen(), QBrush(Qt::gray));
    m_scene->showHintLines(QRectF(-100, -100, 200, 200), QPointF(5, 3));
    enterRulerMode();
    QVERIFY(m_scene->verticalHintLine()->isVisible());
    QVERIFY(m_scene->ruler()->isVisible());

    // The ruler and the hint lines lie above the region at (5, 3).
    QVERIFY(m_scene->itemAt(QPointF(5, 3), QTransform()) != rect);
    QCOMPARE(m_scene->topItemAt(QPointF(5, 3)), rect);
    QVERIFY(m_scene->verticalHintLine()->isVisible());
    QVERIFY(m_scene->horizontalHintLine()->isVisible());
    QVERIFY(m_scene->ruler()->isVisible());

    QCOMPARE(m_scene->geometryItems(), QList<QGraphicsItem *>() << rect);

    // Hides the ruler although ruler mode is still on.
    m_scene->setHelperItemsVisible(false);
    QVERIFY(!m_scene->ruler()->isVisible());
}

// Counts signals for whole changes of the selection, not for single items: two rectangles selected
// together give one signal.
void TestBaseGeometryScene::selectionIsSetOnce()
{
    auto *a = m_scene->addRect(QRectF(0, 0, 10, 10));
    auto *b = m_scene->addRect(QRectF(20, 0, 10, 10));
    a->setFlag(QGraphicsItem::ItemIsSelectable);
    b->setFlag(QGraphicsItem::ItemIsSelectable);
    QSignalSpy spy(m_scene, &QGraphicsScene::selectionChanged);
    m_scene->setSelectedItems({a, b});
    QCOMPARE(spy.count(), 1);
    const QList<QGraphicsItem *> current = m_scene->selectedItems();
    // The same list in the same order changes nothing and stays silent. The next call holds the
    // same items in swapped order, and this does count as a change.
    m_scene->setSelectedItems(current);
    QCOMPARE(spy.count(), 1);
    m_scene->setSelectedItems({current.at(1), current.at(0)});
    QCOMPARE(spy.count(), 2);
    m_scene->selectItem(b);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(m_scene->selectedItems(), QList<QGraphicsItem *>() << b);
}

void TestBaseGeometryScene::problemSegmentsSwitchIsRemembered()
{
    const QString name = QStringLiteral("TestGeometryScene");
    // Removes what an earlier run may have stored, as the default can only be seen without a saved
    // value.
    QSettings().remove(QStringLiteral("Settings/") + name);
    // Starting from false makes sure that the true below comes from readSettings() and not from
    // the initial state.
    m_scene->setVisibleProblemSegments(false);
    m_scene->readSettings(name);
    QVERIFY(m_scene->visibleProblemSegments()); // default true

    QSignalSpy spy(m_scene, &BaseGeometryScene::visibleProblemSegmentsChanged);
    m_scene->setVisibleProblemSegments(false);
    // Setting the value it already has must not emit again.
    m_scene->setVisibleProblemSegments(false);
    QCOMPARE(spy.count(), 1);
    m_scene->writeSettings(name);

    // A second scene shares nothing with the first but the stored settings, so false here proves
    // that the value was written and read back.
    BaseGeometryScene other(nullptr);
    other.readSettings(name);
    QVERIFY(!other.visibleProblemSegments());
}

namespace {
// Builds a region from a rectangular path, without segments, and adds it to the scene. The
// returned pointer doesn't own the region: it stays valid only as long as the list passed as held
// keeps the shared pointer.
Subdomain *addRegion(BaseGeometryScene *scene, QList<QSharedPointer<Subdomain>> &held, int id, const QRectF &rect,
                     const AbstractMaterial &material)
{
    QPainterPath path;
    path.addRect(rect);
    held.append(Subdomain::create(id, SegmentList(), path));
    Subdomain *region = held.last().data();
    region->setMaterial(material);
    scene->addItem(region);
    return region;
}

} // namespace

void TestBaseGeometryScene::subdomainQueries()
{
    m_scene->addRect(QRectF(50, 50, 5, 5)); // not a region
    Subdomain *empty = addRegion(m_scene, m_regions, 1, QRectF(-40, -40, 20, 20), EmptyMaterial());
    // A region with the empty material doesn't count as assigned; only the iron and magnet regions
    // added next change the answer.
    QVERIFY(!m_scene->hasAssignedSubdomains());
    Subdomain *iron = addRegion(m_scene, m_regions, 2, QRectF(0, 0, 20, 20), IronMaterial());
    Subdomain *magnet = addRegion(m_scene, m_regions, 3, QRectF(30, 0, 10, 10), MagnetMaterial());
    QVERIFY(m_scene->hasAssignedSubdomains());
    // Brings the ruler into play, so the counts below also show that it isn't taken for a region.
    m_scene->setRulerMode(true);

    QCOMPARE(m_scene->subdomains().size(), 3);
    QVERIFY(!m_scene->subdomains().contains(nullptr));
    QCOMPARE(m_scene->subdomainsOfMaterialType(AbstractMaterial::IronType), QList<Subdomain *>() << iron);
    QCOMPARE(m_scene->subdomainsOfMaterialType(AbstractMaterial::MagnetType), QList<Subdomain *>() << magnet);
    QCOMPARE(m_scene->subdomainsOfMaterialType(AbstractMaterial::EmptyType), QList<Subdomain *>() << empty);
    QCOMPARE(m_scene->subdomainAt(QPointF(10, 10)), iron);
    // The point lies inside the plain rectangle, which is an item but no region, so the result is
    // null, just as on empty ground.
    QCOMPARE(m_scene->subdomainAt(QPointF(52, 52)), nullptr);
    QCOMPARE(m_scene->subdomainAt(QPointF(-90, 90)), nullptr);

    QCOMPARE(m_scene->selectedSubdomain(), nullptr);
    m_scene->selectItem(iron);
    QCOMPARE(m_scene->selectedSubdomain(), iron);
    m_scene->setSelectedItems({iron, magnet});
    QCOMPARE(m_scene->selectedSubdomains().size(), 2);
    // The single-region query answers only when exactly one region is selected; with none or with
    // two it gives null.
    QCOMPARE(m_scene->selectedSubdomain(), nullptr);
}

// Both hint lines cross at the queried point, on top of the region. The query must find the region
// and leave the helpers as they were: the lines visible, and the ruler, which was never switched
// on, still hidden.
void TestBaseGeometryScene::subdomainUnderHintLine()
{
    Subdomain *iron = addRegion(m_scene, m_regions, 1, QRectF(-20, -20, 40, 40), IronMaterial());
    m_scene->showHintLines(QRectF(-100, -100, 200, 200), QPointF(0, 0));
    QTRY_COMPARE(m_scene->verticalHintLine()->opacity(), 1.0);
    QCOMPARE(m_scene->subdomainAt(QPointF(0, 0)), iron);
    QVERIFY(m_scene->verticalHintLine()->isVisible());
    QVERIFY(m_scene->horizontalHintLine()->isVisible());
    QVERIFY(!m_scene->ruler()->isVisible());
}

void TestBaseGeometryScene::segmentPainters()
{
    const JsShapePtrList shapes = {JsShapePtr(new JsLine(QPointF(-50, -20), QPointF(50, -20))),
                                   JsShapePtr(new JsArc(QPointF(0, 0), 40, 10, 170))};
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Maps (x, y) to (100 + 2x, 100 - 2y). The line at y = -20 therefore appears in pixel row
        // 140 and spans the full 200 columns.
        painter.setTransform(QTransform::fromScale(2, -2) * QTransform::fromTranslate(100, 100));
        m_scene->drawSegments(&painter, QRectF(-100, -100, 200, 200), shapes);
    }
    QVERIFY(pixelsOf(image, qRgb(0, 0, 255)) > 150);   // the line, 200 pixels long
    QVERIFY(pixelsOf(image, qRgb(255, 0, 255)) > 150); // the arc, about 270 pixels long
    // y up: the line at y = -20 lies below the centre of the picture.
    QCOMPARE(QColor(image.pixel(100, 140)), QColor(0, 0, 255));

    QImage problems(200, 200, QImage::Format_RGB32);
    problems.fill(Qt::white);
    {
        QPainter painter(&problems);
        painter.setTransform(QTransform::fromScale(2, -2) * QTransform::fromTranslate(100, 100));
        m_scene->drawProblemSegments(&painter, QRectF(-100, -100, 200, 200), shapes);
    }
    // A translucent red band about 9 pixels wide across the line.
    int band = 0;
    // Walks down column 100 around row 140, where the line runs. The top of the arc is in row 20
    // of this column, outside the range, so only the band of the line is counted.
    for (int y = 120; y < 160; ++y)
        if (QColor(problems.pixel(100, y)) != QColor(Qt::white))
            ++band;
    QVERIFY2(band >= 8 && band <= 11, qPrintable(QString::number(band)));
    const QColor tint(problems.pixel(100, 140));
    // Translucent red over white keeps red at 255 and lowers green a little; opaque red would
    // bring green down to 0.
    QVERIFY(tint.red() == 255 && tint.green() < 255 && tint.green() > 200);
}

// The lengths suit the scales: 600 units at 0.2 give 120 pixels and 40 units at 5 give 200, so the
// ruler fits into the view in both rows.
void TestBaseGeometryScene::rulerLabelsStayNextToTheRuler_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("length");
    QTest::newRow("zoomed out") << 0.2 << 600.0;
    QTest::newRow("zoomed in") << 5.0 << 40.0;
}

void TestBaseGeometryScene::rulerLabelsStayNextToTheRuler()
{
    // The tick labels keep a constant pixel distance from the ruler at every zoom.
    QFETCH(double, scale);
    QFETCH(double, length);
    m_view->setScale(scale);
    QTRY_VERIFY(!m_view->isScaleAnimationRunning());
    m_view->centerOn(0, 0);
    enterRulerMode();
    m_scene->ruler()->setPos(-length / 2, 0);
    m_scene->ruler()->setLine(QLineF(0, 0, length, 0));
    // Lets pending updates run before the picture is taken.
    QApplication::processEvents();
    const QImage image = m_view->viewport()->grab().toImage();
    const QPoint start = m_view->mapFromScene(QPointF(-length / 2, 0));
    const QPoint end = m_view->mapFromScene(QPointF(length / 2, 0));
    // Starts at the ruler's own row. Each column is searched from the top down to its first dark
    // pixel, and the smallest row found is the top of the labels. If nothing is dark above the
    // ruler, the rise stays 0 and the first check below fails.
    int highest = start.y();
    for (int x = start.x() + 2; x < end.x() - 2; ++x)
        for (int y = 0; y < start.y(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                highest = qMin(highest, y);
                break;
            }
    const int rise = start.y() - highest;
    const int textHeight = QFontMetrics(m_view->font()).height();
    QVERIFY2(rise >= 9, qPrintable(QString("labels missing, rise %1").arg(rise)));
    // The upper limit is in pixels and independent of the scale, so labels placed at a distance in
    // scene units would go beyond it at the larger scale.
    QVERIFY2(rise <= 8 + textHeight + 3, qPrintable(QString("labels %1 pixels above the ruler").arg(rise)));
}

void TestBaseGeometryScene::locatorFindsTheItemItemAtFinds_data()
{
    QTest::addColumn<QGraphicsScene::ItemIndexMethod>("index");
    QTest::newRow("tree index") << QGraphicsScene::BspTreeIndex;
    // The whole machine's scene: its items are listed in the order they came.
    QTest::newRow("no index") << QGraphicsScene::NoIndex;
}

// Uses the scene's own itemAt() as the reference and expects the locator to return the same item
// for thousands of points, including null where there is none.
void TestBaseGeometryScene::locatorFindsTheItemItemAtFinds()
{
    QFETCH(QGraphicsScene::ItemIndexMethod, index);
    m_scene->setItemIndexMethod(index);
    // Overlapping regions of equal and different heights, added out of their
    // stacking order, a hidden one, a transparent one, a moved plain item and
    // a child item.
    for (int i = 0; i < 40; ++i) {
        QPainterPath path;
        // Lays the ellipses out in 8 columns and 5 rows, 7 units apart. The horizontal radius goes
        // from 3 to 7, so neighbours overlap and the stacking order decides which one is found.
        path.addEllipse(QPointF((i % 8) * 7.0, (i / 8) * 7.0), 3 + i % 5, 4);
        m_regions.append(Subdomain::create(i % 3, SegmentList(), path));
        Subdomain *region = m_regions.last().data();
        m_scene->addItem(region);
        if (i == 5)
            region->setVisible(false);
        if (i == 6)
            region->setOpacity(0);
    }
    QGraphicsRectItem *plain = m_scene->addRect(QRectF(0, 0, 10, 10));
    plain->setPos(20, 5);
    plain->setZValue(1.5);
    // The child's position is relative to its parent at (20, 5), so it covers (22, 7) to (25, 10)
    // in the scene.
    auto *child = new QGraphicsRectItem(QRectF(0, 0, 3, 3), plain);
    child->setPos(2, 2);
    // Keeps the hint lines and the ruler out of the answers of itemAt(), which doesn't skip them.
    m_scene->setHelperItemsVisible(false);

    // Created only after the last change to the items, so both searches see the same scene.
    const SceneItemLocator locator(m_scene);
    // The fixed seed gives the same points in each run, so a failure can be repeated.
    QRandomGenerator random(3);
    int hits = 0;
    for (int i = 0; i < 5000; ++i) {
        // Covers x from -8 to 56 and y from -8 to 40, a little more than the ellipses, so that
        // misses are tested too.
        const QPointF p(-8 + random.generateDouble() * 64, -8 + random.generateDouble() * 48);
        QGraphicsItem *expected = m_scene->itemAt(p, QTransform());
        QCOMPARE(locator.itemAt(p), expected);
        hits += expected != nullptr;
    }
    // Without this check the test could pass by comparing null with null; more than a fifth of the
    // points must hit an item.
    QVERIFY(hits > 1000);
}

QTEST_MAIN(TestBaseGeometryScene)
#include "tst_basegeometryscene.moc"

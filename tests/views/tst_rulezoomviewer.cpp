// The zoomable y-up view with its edge rulers.
#include "views/qdruler.h"
#include "views/rulezoomviewer.h"

#include "../common/drawntexts.h"
#include "../common/pixelcount.h"
#include "../common/trybounds.h"
#include <QGraphicsRectItem>
#include <QScrollBar>
#include <QTimeLine>

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Counts the pixels of an image that differ from the ruler background.
int inkPixels(const QImage &image)
{
    int count = 0;
    // The ruler's background grey. The mask in the comparison drops the alpha byte, so just the
    // colour counts.
    const QRgb background = QColor(245, 245, 245).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                ++count;
    return count;
}

QWheelEvent wheel(const QPoint &pos, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The global position repeats the local one, and the pixel delta is empty, so the angle delta
    // alone carries the movement.
    return QWheelEvent(QPointF(pos), QPointF(pos), QPoint(), QPoint(0, delta), buttons, modifiers,
                       Qt::NoScrollPhase, false);
}

// A rectangle that keeps the scale of each of its paints.
class ScaleRecordingItem : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Records the scale before the base class draws, so an empty list means that the item was not
    // painted, whatever the screen shows.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        scales << sceneScale(painter);
        QGraphicsRectItem::paint(painter, option, widget);
    }
    QVector<double> scales;
};

// A scene that tells how many connections its signals have.
class CountingScene : public QGraphicsScene
{
public:
    using QGraphicsScene::QGraphicsScene;
    // QObject::receivers() is protected, which is why counting needs a subclass. The count
    // includes every connection to the signal, so the test compares counts with each other and not
    // with a fixed number.
    int rectReceivers() const { return receivers(SIGNAL(sceneRectChanged(QRectF))); }
};

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so every case
// starts with a new scene and a new view that has auto-fit on. Tests that set their own scale
// first turn auto-fit off and wait, then act, then wait again before comparing.
class TestRuleZoomViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void transformIsYUp();
    void setScaleClamps_data();
    void setScaleClamps();
    void equalScaleChangesNothing();
    void nullZoomFactorIsRefused_data();
    void nullZoomFactorIsRefused();
    void zoomOutMultipliesLikeZoomIn();
    void zoomDuringAnimationMultipliesTarget();
    void zoomFramesScaleTheLastPicture();
    void ctrlWheelZoomsAndPlainWheelScrolls();
    void fitShowsWholeScene();
    void fitOfTinyAndHugeScenes();
    void middleButtonPanKeepsGrabbedPoint();
    void tickLabels_data();
    void tickLabels();
    void stepWhenNothingIsWideEnough();
    void rulersPaintFarFromOrigin_data();
    void rulersPaintFarFromOrigin();
    void rulerNumbersAreWhole_data();
    void rulerNumbersAreWhole();
    void setSceneWithSameSceneKeepsConnections();
    void scrollBarsBesideViewport();

private:
    // On a timeout the macro returns from this helper alone: the failure is recorded, but the
    // calling test goes on.
    void waitForAnimation();

    // Both are plain owning pointers, created in init() and deleted in cleanup().
    CountingScene *m_scene = nullptr;
    RuleZoomViewer *m_view = nullptr;
};

void TestRuleZoomViewer::init()
{
    // The explicit scene rectangle, 100 by 50 around the origin, keeps items added later from
    // changing what a fit aims at.
    m_scene = new CountingScene(QRectF(-50, -25, 100, 50));
    m_scene->addRect(QRectF(-50, -25, 100, 50));
    m_view = new RuleZoomViewer;
    m_view->setScene(m_scene);
    m_view->resize(420, 320);
    m_view->show();
    // The fit depends on the real viewport size, so tests start after the window is on screen.
    // With a viewport of 400 x 300 the fitted scale is min(396 / 100, 296 / 50) = 3.96.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestRuleZoomViewer::cleanup()
{
    // The view goes first, while the scene it shows still exists.
    delete m_view;
    delete m_scene;
}

void TestRuleZoomViewer::waitForAnimation()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isScaleAnimationRunning(), 10000);
}

void TestRuleZoomViewer::transformIsYUp()
{
    const double s = m_view->scale();
    QVERIFY(s > 0);
    QCOMPARE(m_view->transform().m11(), s);
    // Qt's widget coordinates grow downwards, so a y-up view needs a negative vertical factor of
    // the same size as the horizontal one.
    QCOMPARE(m_view->transform().m22(), -s);
    // A point higher up in the scene lies higher up on the screen.
    QVERIFY(m_view->mapFromScene(QPointF(0, 10)).y() < m_view->mapFromScene(QPointF(0, -10)).y());
}

void TestRuleZoomViewer::setScaleClamps_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("expected");
    // The accepted range is 0.001 to 1e6. Anything below it, zero and negative values included,
    // ends at the lower limit.
    QTest::newRow("above the maximum") << 5e6 << 1e6;
    QTest::newRow("zero") << 0.0 << 0.001;
    QTest::newRow("negative") << -3.0 << 0.001;
    // NaN compares false with every number, so a simple clamp may let it through into the
    // transform. Here it has to end at the lower limit.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.001;
    QTest::newRow("inside") << 2.5 << 2.5;
}

void TestRuleZoomViewer::setScaleClamps()
{
    QFETCH(double, requested);
    QFETCH(double, expected);
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    // Created after the wait, so that signals from turning auto-fit off are not counted.
    QSignalSpy spy(m_view, &RuleZoomViewer::scaleChanged);
    m_view->setScale(requested);
    waitForAnimation();
    QCOMPARE(m_view->scale(), expected);
    QCOMPARE(m_view->transform().m11(), expected);
    QCOMPARE(m_view->transform().m22(), -expected);
    QVERIFY(!spy.isEmpty());
    // Frames of the animation may report scales on the way; the last report must carry the clamped
    // value and not the requested one.
    QCOMPARE(spy.last().first().toDouble(), expected);
}

void TestRuleZoomViewer::equalScaleChangesNothing()
{
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    const QTransform before = m_view->transform();
    QSignalSpy spy(m_view, &RuleZoomViewer::scaleChanged);
    // The product is a different double, but the difference is of the size of rounding error. It
    // must count as equal: no animation, no signal and an untouched transform.
    m_view->setScale(m_view->scale() * (1 + 1e-14));
    QVERIFY(!m_view->isScaleAnimationRunning());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_view->transform(), before);
}

void TestRuleZoomViewer::nullZoomFactorIsRefused_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("zoomIn");
    QTest::newRow("zoomIn(0)") << 0.0 << true;
    // The factor need not be exactly zero: one as small as 1e-6 is refused as well.
    QTest::newRow("zoomOut(1e-6)") << 1e-6 << false;
}

void TestRuleZoomViewer::nullZoomFactorIsRefused()
{
    QFETCH(double, factor);
    QFETCH(bool, zoomIn);
    const double scale = m_view->scale();
    // Must be registered before the call. It also makes the test fail if the message does not
    // come.
    QTest::ignoreMessage(QtCriticalMsg, "Error: zoom factor is null");
    if (zoomIn)
        m_view->zoomIn(factor);
    else
        m_view->zoomOut(factor);
    QCOMPARE(m_view->scale(), scale);
    // An accepted zoom turns auto-fit off, as zoomOutMultipliesLikeZoomIn() shows. A refused one
    // must leave it on.
    QVERIFY(m_view->isZoomAutoFit());
    QVERIFY(!m_view->isScaleAnimationRunning());
}

void TestRuleZoomViewer::zoomOutMultipliesLikeZoomIn()
{
    const double fitted = m_view->scale();
    QSignalSpy autoFit(m_view, &RuleZoomViewer::zoomAutoFitChanged);
    // Auto-fit is still on here, so the zoom itself has to switch it off, with a single signal
    // carrying false.
    m_view->zoomOut(0.5);
    QCOMPARE(autoFit.count(), 1);
    QCOMPARE(autoFit.first().first().toBool(), false);
    waitForAnimation();
    QCOMPARE(m_view->scale(), fitted * 0.5);
    m_view->zoomIn(0.5);
    waitForAnimation();
    // Both commands multiply by their factor; zoomOut() does not divide. From a fitted 3.96,
    // zoomOut(0.5) gives 1.98 and zoomIn(0.5) then gives 0.99.
    QCOMPARE(m_view->scale(), fitted * 0.25);
}

void TestRuleZoomViewer::zoomDuringAnimationMultipliesTarget()
{
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    const double start = m_view->scale();
    m_view->zoomIn(2.0);
    QVERIFY(m_view->isScaleAnimationRunning());
    // These calls arrive while the first animation runs. They multiply the scale it is heading
    // for, so the end is start * 2 * 2 * 1.2 = start * 4.8. Multiplying the momentary scale
    // instead would make the result depend on timing.
    m_view->zoomIn(2.0);
    m_view->zoomIn(); // 1.2
    waitForAnimation();
    QCOMPARE(m_view->scale(), start * 4.8);
}

// The frames of a zoom draw the view's last picture scaled, not the items:
// a scene of thousands of items costs a frame no more than one.  The items
// are drawn again once the zoom ends, at its scale.
void TestRuleZoomViewer::zoomFramesScaleTheLastPicture()
{
    const QRgb blue = qRgb(0, 0, 255);
    auto *item = new ScaleRecordingItem(QRectF(-10, -5, 20, 10));
    item->setBrush(QColor(blue));
    // No outline, so that the item consists of the one colour that is counted.
    item->setPen(Qt::NoPen);
    m_scene->addItem(item);
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    // Paints the items once at the resting scale. This is the picture that the zoom frames
    // enlarge.
    m_view->viewport()->repaint();
    const int bluePixels = pixelsOf(m_view->viewport()->grab().toImage(), blue);
    QVERIFY(bluePixels > 100);
    const double start = m_view->scale();

    m_view->zoomIn(1.5);
    // The view's animation is driven by a QTimeLine that is its child, which lets the test reach
    // it without an accessor.
    auto *timeLine = m_view->findChild<QTimeLine *>();
    QVERIFY(timeLine);
    // Drops the paints from before the zoom; whatever is recorded from here on was painted during
    // it.
    item->scales.clear();
    for (int time : {60, 120, 180}) {
        // Moving the time line by hand gives the same three frames on a slow machine as on a fast
        // one. The new scale applies at once, strictly between start and end.
        timeLine->setCurrentTime(time);
        QVERIFY(m_view->scale() > start && m_view->scale() < start * 1.5);
        m_view->viewport()->repaint();
        // The frame shows the item grown with the zoom.
        QVERIFY(pixelsOf(m_view->viewport()->grab().toImage(), blue) > bluePixels);
    }
    // Neither the repaints nor the grabs above may have called the item's paint().
    QVERIFY2(item->scales.isEmpty(), qPrintable(QString::number(item->scales.size())));

    waitForAnimation();
    // The sharp redraw comes through the event loop after the animation has ended, so it is waited
    // for separately.
    QTRY_VERIFY(!item->scales.isEmpty());
    // Each paint after the frames must already use the final scale. One at an in-between scale
    // would mean that the items were drawn during the zoom.
    for (double scale : qAsConst(item->scales))
        QVERIFY2(qFuzzyCompare(scale, start * 1.5), qPrintable(QString::number(scale / start)));
}

void TestRuleZoomViewer::ctrlWheelZoomsAndPlainWheelScrolls()
{
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    m_view->setScale(20); // large enough for scroll bars
    waitForAnimation();
    const QPoint centre = m_view->viewport()->rect().center();

    const double before = m_view->scale();
    // With Ctrl, a delta of 0 counts as zooming in, by 1.1; the negative delta below zooms by 0.9.
    // Starting at 20 the scale goes to 22 and then to 19.8.
    QWheelEvent zoom = wheel(centre, 0, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(m_view->viewport(), &zoom);
    waitForAnimation();
    QCOMPARE(m_view->scale(), before * 1.1);

    const double zoomed = m_view->scale();
    QWheelEvent out = wheel(centre, -120, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(m_view->viewport(), &out);
    waitForAnimation();
    QCOMPARE(m_view->scale(), zoomed * 0.9);

    const double scale = m_view->scale();
    const int scroll = m_view->verticalScrollBar()->value();
    // Without Ctrl the same movement has to reach the scroll bar and leave the scale alone.
    QWheelEvent plain = wheel(centre, -120, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &plain);
    QCOMPARE(m_view->scale(), scale);
    QVERIFY(m_view->verticalScrollBar()->value() != scroll);

    // Read again because the plain wheel has just moved the bar.
    const int scroll2 = m_view->verticalScrollBar()->value();
    // Ctrl does not zoom while the middle button is held: the event scrolls instead, so a pan is
    // not interrupted by a change of scale.
    QWheelEvent middle = wheel(centre, 120, Qt::MiddleButton, Qt::ControlModifier);
    QApplication::sendEvent(m_view->viewport(), &middle);
    QCOMPARE(m_view->scale(), scale);
    QVERIFY(m_view->verticalScrollBar()->value() != scroll2);
}

void TestRuleZoomViewer::fitShowsWholeScene()
{
    // Auto-fit is on from the start: every resize fits at once.
    m_view->resize(600, 300);
    // Lets the resize and the fit that follows it take place before anything is measured.
    QApplication::processEvents();
    const QRect mapped = m_view->mapFromScene(m_scene->sceneRect()).boundingRect();
    QVERIFY2(m_view->viewport()->rect().contains(mapped), "scene rectangle not inside the viewport");
    // The tighter direction fills the viewport up to the 2-pixel border.
    const QRectF v = QRectF(m_view->viewport()->rect().adjusted(2, 2, -2, -2));
    // For example, a viewport of 580 x 280 leaves 576 x 276 inside the border, so the scale is
    // min(5.76, 5.52) = 5.52 and the height decides.
    QCOMPARE(m_view->scale(), qMin(v.width() / 100.0, v.height() / 50.0));
    QCOMPARE(m_view->mapToScene(m_view->viewport()->rect()).boundingRect().center().x(), 0.0 + 0.0);
}

void TestRuleZoomViewer::fitOfTinyAndHugeScenes()
{
    m_scene->setSceneRect(0, 0, 1, 1);
    m_view->resize(220, 420); // viewport 200 x 400
    QApplication::processEvents();
    // Checks the assumption behind the next result: 200 pixels less the border of 2 on each side
    // leave 196 for a scene one unit wide, and the height of 396 does not limit it.
    QCOMPARE(m_view->viewport()->width(), 200);
    m_view->zoomFit();
    QCOMPARE(m_view->scale(), 196.0);

    // A fit would need about 196 / 1e9 = 1.96e-7, below the 0.00001 named in the messages. Both
    // directions report it, and the scale stops at 0.001, so this scene is not shown whole.
    m_scene->setSceneRect(0, 0, 1e9, 1e9);
    QTest::ignoreMessage(QtCriticalMsg, "xratio < 0.00001");
    QTest::ignoreMessage(QtCriticalMsg, "yratio < 0.00001");
    m_view->zoomFit();
    QCOMPARE(m_view->scale(), 0.001);
}

void TestRuleZoomViewer::middleButtonPanKeepsGrabbedPoint()
{
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    // At 10 pixels per unit the scene measures 1000 x 500 pixels, more than the viewport, which
    // leaves room to scroll.
    m_view->setScale(10);
    waitForAnimation();
    QWidget *viewport = m_view->viewport();
    const QPoint press(100, 100);
    // The scene point under the cursor at the press; after the move it must lie under the new
    // cursor position.
    const QPointF grabbed = m_view->mapToScene(press);
    QMouseEvent down(QEvent::MouseButtonPress, press, viewport->mapToGlobal(press), Qt::MiddleButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &down);
    // The press turns on hand dragging and turns off interaction, so the items do not take the
    // mouse while the view is panned.
    QCOMPARE(m_view->dragMode(), QGraphicsView::ScrollHandDrag);
    QVERIFY(!m_view->isInteractive());
    const QPoint to(160, 130);
    // A move event has no button of its own; the held middle button appears in the buttons state
    // alone.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    const QPointF under = m_view->mapToScene(to);
    // Scrolling works in whole pixels. At scale 10 the tolerance of 0.15 units is 1.5 pixels.
    QVERIFY2(std::abs(under.x() - grabbed.x()) <= 0.15 && std::abs(under.y() - grabbed.y()) <= 0.15,
             qPrintable(QString("grabbed (%1, %2), under cursor (%3, %4)")
                            .arg(grabbed.x()).arg(grabbed.y()).arg(under.x()).arg(under.y())));
    QMouseEvent up(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::MiddleButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(viewport, &up);
    // The release must undo both changes, otherwise a later left press would still drag the view.
    QCOMPARE(m_view->dragMode(), QGraphicsView::NoDrag);
    QVERIFY(m_view->isInteractive());
}

void TestRuleZoomViewer::tickLabels_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    // The ruler type travels as an int and is cast back in tickLabels().
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("horizontal 0.2") << 0.2 << 0.2 << int(QDRuler::Horizontal) << "0.2";
    // In doubles 3 * 0.2 is slightly more than 0.6; the label must not show the surplus digits.
    QTest::newRow("horizontal 3 * 0.2") << 3 * 0.2 << 0.2 << int(QDRuler::Horizontal) << "0.6";
    // A horizontal zero keeps the decimals of its step, "0.0", while the vertical row near zero
    // below expects a bare "0".
    QTest::newRow("horizontal 0 at 0.2") << 0.0 << 0.2 << int(QDRuler::Horizontal) << "0.0";
    QTest::newRow("horizontal 0.05") << 0.05 << 0.05 << int(QDRuler::Horizontal) << "0.05";
    QTest::newRow("vertical 0.2") << 0.2 << 0.2 << int(QDRuler::Vertical) << "0.2";
    QTest::newRow("vertical 0.4") << 2 * 0.2 << 0.2 << int(QDRuler::Vertical) << "0.4";
    // Stepping through the ticks can miss zero by a rounding error. A value this small against a
    // step of 0.2 is written as zero and not as 4e-06.
    QTest::newRow("vertical near zero") << 4e-6 << 0.2 << int(QDRuler::Vertical) << "0";
    QTest::newRow("horizontal 20000") << 20000.0 << 5000.0 << int(QDRuler::Horizontal) << "20000";
    // 20000 is written out, but 1e7 changes to exponent form, which keeps the label short.
    QTest::newRow("horizontal 1e7") << 1e7 << 2e5 << int(QDRuler::Horizontal) << "1e+07";
}

void TestRuleZoomViewer::tickLabels()
{
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(int, type);
    QFETCH(QString, label);
    // The step's exponent, not the value, sets the decimals: a step of 0.2 gives one, a step of
    // 0.05 gives two.
    QCOMPARE(QDRuler::tickLabel(value, QDRuler::stepExponent(step), QDRuler::Type(type)), label);
}

void TestRuleZoomViewer::stepWhenNothingIsWideEnough()
{
    QCOMPARE(QDRuler::tickSteps().size(), 33);
    QCOMPARE(QDRuler::tickSteps().first(), 1e-5);
    QCOMPARE(QDRuler::tickSteps().last(), 5e5);
    // A transform set around the clamps: even 500000 units are under 60 pixels.
    m_view->setTransform(QTransform::fromScale(1e-5, -1e-5));
    // 500000 units at 1e-5 pixels per unit are 5 pixels wide. No step passes 60, so the search has
    // to end with the largest one and not run past the list.
    const double step = QDRuler::majorStep(m_view, 60);
    QCOMPARE(step, 500000.0);
    // The exponent is that of the power of ten at or below the step: 500000 gives 5.
    QCOMPARE(std::pow(10.0, QDRuler::stepExponent(step)), 100000.0);
    // At 10 pixels per unit and 60 pixels spacing the step is 10 (the first of
    // the sequence that is more than 60 pixels wide).
    m_view->setTransform(QTransform::fromScale(10, -10));
    // A step of 5 would be 50 pixels wide, too narrow; 10 gives 100 pixels.
    QCOMPARE(QDRuler::majorStep(m_view, 60), 10.0);
}

void TestRuleZoomViewer::rulersPaintFarFromOrigin_data()
{
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("ticks");
    // A scale of 0 means that the row keeps the scale found by the fit.
    QTest::newRow("1e7 fitted") << 1e7 << 0.0 << true;
    QTest::newRow("1e7 largest zoom") << 1e7 << 1e6 << true;
    QTest::newRow("1e7 smallest zoom") << 1e7 << 0.001 << true;
    // Here a tick step is far below the spacing of representable coordinates.
    QTest::newRow("1e13 largest zoom") << 1e13 << 1e6 << false;
}

void TestRuleZoomViewer::rulersPaintFarFromOrigin()
{
    // Coordinates of 1e7: adding a small tick step to them no longer changes
    // them in single steps of the loop, which must still end at once.
    QFETCH(double, origin);
    QFETCH(double, scale);
    QFETCH(bool, ticks);
    m_scene->setSceneRect(origin, origin, 20, 10);
    m_scene->addRect(QRectF(origin, origin, 20, 10));
    m_view->zoomFit();
    if (scale > 0) {
        m_view->setZoomAutoFit(false);
        waitForAnimation();
        m_view->setScale(scale);
        waitForAnimation();
        // Brings the middle of the 20 x 10 rectangle into view, since at the largest zoom the
        // viewport covers a tiny part of it.
        m_view->centerOn(QPointF(origin + 10, origin + 5));
    }
    QApplication::processEvents();
    const QImage horizontal = m_view->horizontalRuler()->grab().toImage();
    const QImage vertical = m_view->verticalRuler()->grab().toImage();
    QVERIFY(!m_view->grab().isNull());
    // For such rows it is enough that the grabs above have returned.
    if (!ticks)
        return;
    // Ticks and labels are there, not only the edge line.
    const int edge = horizontal.width() * 2;
    // Two full rows of pixels are allowed for the edge line; any ink beyond that must come from
    // ticks or numbers.
    QVERIFY2(inkPixels(horizontal) > edge, "no ticks on the horizontal ruler");
    QVERIFY2(inkPixels(vertical) > vertical.height() * 2, "no ticks on the vertical ruler");
}

void TestRuleZoomViewer::rulerNumbersAreWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("centre");
    // Three sizes and four centres give twelve rows. Fractional and negative centres put the
    // numbers at different offsets from the ruler ends.
    for (const QSize &size : {QSize(230, 180), QSize(420, 320), QSize(977, 611)})
        for (const QPointF &centre : {QPointF(0, 0), QPointF(13.7, -8.1), QPointF(-31.3, 17.9), QPointF(148.2, 151.6)})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(centre.x())
                                         .arg(centre.y())))
                << size << centre;
}

// A number at a ruler's end is written whole or not at all: a number cut at
// the drawing's edge reads as another one.  The view is moved a pixel at a
// time over more than a step of the numbers, so that a number comes to every
// place near each end.
void TestRuleZoomViewer::rulerNumbersAreWhole()
{
    QFETCH(QSize, size);
    QFETCH(QPointF, centre);
    constexpr double kScale = 4.0;
    // Large enough that each centre, plus the shift, can be reached by scrolling. In the original
    // 100 x 50 scene centerOn() would stop at the border.
    m_scene->setSceneRect(-1000, -1000, 2000, 2000);
    m_view->resize(size);
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    m_view->setScale(kScale);
    waitForAnimation();
    for (int shift = 0; shift < 100; ++shift) {
        // Dividing by the scale turns pixels into scene units: a shift of 1 moves the view by 0.25
        // units, and the last shift of 99 by 24.75.
        m_view->centerOn(centre + QPointF(shift, shift) / kScale);
        QApplication::processEvents();
        for (QDRuler *ruler : {m_view->horizontalRuler(), m_view->verticalRuler()}) {
            const QList<DrawnText> texts = drawnTexts(ruler);
            // A small ruler may hold no whole number at some places.
            QVERIFY(shift > 0 || !texts.isEmpty());
            // Along the ruler: its numbers stand across it.
            const bool horizontal = ruler->width() > ruler->height();
            // Only the direction along the ruler is checked, with half a pixel allowed for
            // rounding of the text rectangle.
            for (const DrawnText &text : texts)
                QVERIFY2(horizontal ? text.rect.left() >= -0.5 && text.rect.right() <= ruler->width() + 0.5
                                    : text.rect.top() >= -0.5 && text.rect.bottom() <= ruler->height() + 0.5,
                         qPrintable(QStringLiteral("'%1' at %2, %3 (%4 x %5) on a ruler of %6 x %7, moved by %8 px")
                                        .arg(text.text)
                                        .arg(text.rect.x())
                                        .arg(text.rect.y())
                                        .arg(text.rect.width())
                                        .arg(text.rect.height())
                                        .arg(ruler->width())
                                        .arg(ruler->height())
                                        .arg(shift)));
        }
    }
}

void TestRuleZoomViewer::setSceneWithSameSceneKeepsConnections()
{
    // Setting the current scene again adds no second connection.
    const int before = m_scene->rectReceivers();
    m_view->setScene(m_scene);
    QCOMPARE(m_scene->rectReceivers(), before);
    // The count has to drop here, which proves that the view's own connections are part of it and
    // that leaving a scene removes them.
    m_view->setScene(nullptr);
    QVERIFY(m_scene->rectReceivers() < before);
    m_view->setScene(m_scene);
    // Coming back restores the same count. A higher one would mean that old connections had been
    // kept.
    QCOMPARE(m_scene->rectReceivers(), before);
}

void TestRuleZoomViewer::scrollBarsBesideViewport()
{
    m_view->setZoomAutoFit(false);
    waitForAnimation();
    // The scene now measures 5000 x 2500 pixels, so both scroll bars are needed.
    m_view->setScale(50);
    waitForAnimation();
    QApplication::processEvents();
    QVERIFY(m_view->verticalScrollBar()->isVisible());
    QVERIFY(m_view->horizontalScrollBar()->isVisible());
    const QRect viewport = m_view->viewport()->geometry();
    // The rulers take a strip of 20 pixels at the left and the top, and the viewport starts where
    // they end.
    QCOMPARE(viewport.topLeft(), QPoint(20, 20));
    QVERIFY(!viewport.intersects(m_view->verticalScrollBar()->geometry()));
    QVERIFY(!viewport.intersects(m_view->horizontalScrollBar()->geometry()));
}

QTEST_MAIN(TestRuleZoomViewer)
#include "tst_rulezoomviewer.moc"

// The geometry viewer base: overlays in place, hint lines and read-outs in step
// with the mouse, the ruler read-out, and a picture of a few regions.
#include "viewtestsupport.h"

#include "editors/layerswidget.h"
#include "geometry/subdomain.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/windingmaterial.h"
#include "views/basegeometryscene.h"
#include "views/basegeometryviewer.h"
#include "views/cursorposwidget.h"
#include "views/hintline.h"
#include "views/modifiedfadelabel.h"
#include "views/progressfadelabel.h"
#include "views/qdruler.h"
#include "views/ruler.h"
#include "views/rulerwidget.h"
#include "views/selectedareawidget.h"
#include "views/warningfadelabel.h"
#include "../common/layoutcheck.h"
#include "../common/testworkspace.h"
#include "../common/trybounds.h"

#include <QCheckBox>
#include <QPushButton>

#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {

// A line that is fading out is still in the scene and still visible, so the third condition is
// what makes the answer turn false at once after a press. The fade's end is checked separately, by
// waiting for scene() to become null. The vertical line stands for the pair.
bool hintLinesShown(BaseGeometryScene *scene)
{
    HintLine *line = scene->verticalHintLine();
    return line->scene() == scene && line->isVisible() && !line->isFadingOut();
}

// Polar angle in degrees, counter-clockwise with y up, in [0, 360).
double polarAngle(const QPointF &p)
{
    // atan2 gives -180 to 180 degrees; the next line moves the negative half up by a full turn.
    // The point (0, -1) gives -90 and becomes 270, while the origin gives 0.
    double a = std::atan2(p.y(), p.x()) * 180.0 / M_PI;
    return a < 0 ? a + 360.0 : a;
}

// QPainterPath fills by the odd-even rule by default, so the second ellipse cuts a hole. With
// inner at 0 the result is a full disc.
QPainterPath annulus(double inner, double outer)
{
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), outer, outer);
    if (inner > 0)
        path.addEllipse(QPointF(0, 0), inner, inner);
    return path;
}

// Angles are in degrees, counter-clockwise with y up: sector(30, 36, 10, 50) covers 10 to 60
// degrees between the radii 30 and 36.
QPainterPath sector(double inner, double outer, double from, double span)
{
    QPainterPath path;
    const QRectF o(-outer, -outer, 2 * outer, 2 * outer);
    const QRectF i(-inner, -inner, 2 * inner, 2 * inner);
    // Qt's arc angles run counter-clockwise on a y-down screen: negate for y up.
    path.arcMoveTo(o, -from);
    path.arcTo(o, -from, -span);
    // The inner arc runs back the other way, in the example from 60 degrees to 10. arcTo() first
    // joins the two arcs with a straight edge, and closeSubpath() adds the other one. With the
    // same direction for both arcs the outline would cross itself.
    path.arcTo(i, -(from + span), span);
    path.closeSubpath();
    return path;
}

// Squared colour distance of a pixel from a colour.
int colourDistance(QRgb pixel, const QColor &colour)
{
    // The limits the callers compare with are squares too: a difference of 10 in each channel
    // gives 300, and 3000 is reached at about 32 in each channel.
    const int dr = qRed(pixel) - colour.red();
    const int dg = qGreen(pixel) - colour.green();
    const int db = qBlue(pixel) - colour.blue();
    return dr * dr + dg * dg + db * db;
}

} // namespace

// Qt Test calls init() and cleanup() around each test slot and each data row, so a test starts
// with a fresh panel, scene and viewer and may change or replace them freely.
class TestBaseGeometryViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newViewerShowsNoBanner();
    void readOutsFollowTheSceneSwitches();
    void cursorReadOutFollowsTheMouse();
    void cursorReadOutFitsItsText();
    void cursorReadOutFollowsAZoom();
    void readOutFollowsAcrossOverlays();
    void pressHidesHintLinesUntilRelease();
    void leaveAndScrollBarsHideHintLines();
    void warningStripLiftsTheReadOuts();
    void warningStripHeight();
    void overlaysStayInPlaceOnResize();
    void bannerFitsANarrowDrawing_data();
    void bannerFitsANarrowDrawing();
    void rulerSwitchPlacesTheRuler();
    void rulerMeasuresTwoClicks();
    void selectedArea();
    void leftoverProgressBannerFadesOnShow();
    void nullSceneIsHarmless();
    void pictureOfRegions();

private:
    // In the viewport's own coordinates, as mouse positions and mapToScene() need them.
    // viewportGeometry() below is in the viewer's coordinates instead and serves for comparing
    // overlay places; the two differ by the viewport's offset inside the viewer.
    QPoint viewportCentre() const { return m_viewer->viewport()->rect().center(); }
    QRect viewportGeometry() const { return m_viewer->viewport()->geometry(); }

    LayersWidget *m_layers = nullptr;
    BaseGeometryScene *m_scene = nullptr;
    BaseGeometryViewer *m_viewer = nullptr;
    // A scene shows regions but does not own them: the test holds them.
    QList<QSharedPointer<Subdomain>> m_regions;
};

void TestBaseGeometryViewer::initTestCase()
{
    // QSettings and QStandardPaths build their locations from these names, so they are set before
    // the first viewer exists.
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Views Test"));
}

void TestBaseGeometryViewer::init()
{
    // The panel comes first because the viewer's constructor takes it, and the scene is set before
    // the viewer is first shown.
    m_layers = new LayersWidget;
    m_scene = new BaseGeometryScene(nullptr);
    m_viewer = new BaseGeometryViewer(m_layers);
    m_viewer->setScene(m_scene);
    // The tests aim the mouse at fixed pixel offsets from the centre, such as (-150, 140). A much
    // smaller window would put those points outside the viewport.
    m_viewer->resize(520, 420);
    m_viewer->show();
    // Geometry is compared right at the start of some tests, so the window must be exposed and its
    // pending layout events handled first.
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
    QApplication::processEvents();
}

void TestBaseGeometryViewer::cleanup()
{
    // The viewer goes first, as it was given both the scene and the panel. The regions are
    // released after the scene that showed them, and the emptied list lets selectedArea() count on
    // its fixed indexes.
    delete m_viewer;
    delete m_scene;
    delete m_layers;
    m_regions.clear();
}

void TestBaseGeometryViewer::newViewerShowsNoBanner()
{
    // Declared before the viewer, so it is destroyed after it. This viewer gets no scene.
    LayersWidget layers;
    BaseGeometryViewer viewer(&layers);
    viewer.resize(300, 200);
    viewer.show();
    // isHidden() tells whether the widget itself is hidden, whatever its window does, so there is
    // no need to wait for exposure here.
    QVERIFY(viewer.progressLabel()->isHidden());
    QVERIFY(viewer.warningLabel()->isHidden());
    QVERIFY(viewer.modifiedLabel()->isHidden());
    QVERIFY(viewer.selectedAreaWidget()->isHidden());
    QCOMPARE(viewer.progressLabel()->text(), QStringLiteral("Generating geometry..."));
}

void TestBaseGeometryViewer::readOutsFollowTheSceneSwitches()
{
    QVERIFY(m_viewer->cursorPosWidget()->isVisible());
    QVERIFY(m_viewer->rulerWidget()->isVisible());
    // The switches are set before the viewer sees this scene, so setScene() itself must read them
    // and bring the overlays and the layers panel into line; no change signal can do it.
    BaseGeometryScene quiet(nullptr);
    quiet.setHintLinesEnabled(false);
    quiet.setRulerEnabled(false);
    quiet.setVisibleMaterialAssignedPoints(true);
    m_viewer->setScene(&quiet);
    QVERIFY(m_viewer->cursorPosWidget()->isHidden());
    QVERIFY(m_viewer->rulerWidget()->isHidden());
    QVERIFY(m_layers->visibleMaterialAssignedPoints());

    // The layers panel now switches the new scene, not the old one.
    m_layers->setVisibleBasePoints(true);
    QVERIFY(quiet.visibleBasePoints());
    QVERIFY(!m_scene->visibleBasePoints());
    // Going back must load the first scene's state into the panel again: base points were switched
    // on for the other scene, yet the panel has to show them off. It also takes the viewer off the
    // local scene before that is destroyed.
    m_viewer->setScene(m_scene);
    QVERIFY(!m_layers->visibleBasePoints());
    QVERIFY(m_viewer->cursorPosWidget()->isVisible());
}

void TestBaseGeometryViewer::cursorReadOutFollowsTheMouse()
{
    // Right of the centre and above it: y is negative in pixels but positive in the scene, which
    // the quadrant check below confirms.
    const QPoint pos = viewportCentre() + QPoint(57, -83);
    ViewTest::move(m_viewer->viewport(), pos);
    const QPointF p = m_viewer->mapToScene(pos);
    CursorPosWidget *readOut = m_viewer->cursorPosWidget();
    // Rounding to three decimals shifts a value by at most 0.0005, so this accepts a rounded text
    // and nothing coarser. The angle's limit of 0.05 does the same for one decimal.
    QVERIFY(std::abs(readOut->xText().toDouble() - p.x()) <= 0.0005);
    QVERIFY(std::abs(readOut->yText().toDouble() - p.y()) <= 0.0005);
    QVERIFY(std::abs(readOut->radiusText().toDouble() - std::hypot(p.x(), p.y())) <= 0.0005);
    QVERIFY(readOut->angleText().endsWith(QChar(0x00b0)));
    QString angle = readOut->angleText();
    angle.chop(1);
    QVERIFY(std::abs(angle.toDouble() - polarAngle(p)) <= 0.05);
    // x to the right and y up: the point lies in the first quadrant.
    QVERIFY(p.x() > 0 && p.y() > 0);
    QVERIFY(hintLinesShown(m_scene));
    QCOMPARE(m_scene->verticalHintLine()->line().x1(), p.x());
    QCOMPARE(m_scene->horizontalHintLine()->line().y1(), p.y());
}

// Long coordinates widen the read-out: every value shows whole, the labels
// do not overlap, and the read-out stays in the viewport's bottom right corner.
void TestBaseGeometryViewer::cursorReadOutFitsItsText()
{
    // A large scene fitted into a small window gives long numbers, and a point left of and below
    // the centre makes both coordinates negative. The checks on sign and length below make sure
    // the wide case is really reached.
    m_scene->setSceneRect(-4000, -4000, 8000, 8000);
    m_viewer->zoomFit();
    QApplication::processEvents();
    const QPoint pos = viewportCentre() + QPoint(-150, 140);
    ViewTest::move(m_viewer->viewport(), pos);
    QApplication::processEvents();
    CursorPosWidget *readOut = m_viewer->cursorPosWidget();
    QVERIFY(readOut->xText().startsWith(QLatin1Char('-')));
    QVERIFY(readOut->yText().startsWith(QLatin1Char('-')));
    QVERIFY(readOut->xText().size() >= 8);
    const QList<QLabel *> labels = readOut->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 8);
    QList<QRect> places;
    for (QLabel *label : labels) {
        // The width the text needs on one line. A label narrower than this would cut its text.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= needed,
                 qPrintable(QStringLiteral("\"%1\" is %2 pixels wide in %3").arg(label->text()).arg(needed).arg(label->width())));
        QVERIFY(readOut->rect().contains(label->geometry()));
        places << label->geometry();
    }
    // findChildren() does not return the labels by position. Sorted by left edge, it is enough to
    // compare neighbours; right() is the last column inside a QRect, so a strictly greater left()
    // means no shared column.
    std::sort(places.begin(), places.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    for (int i = 1; i < places.size(); ++i)
        QVERIFY(places.at(i).left() > places.at(i - 1).right());
    QCOMPARE(readOut->geometry().bottomRight(), viewportGeometry().bottomRight());

    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    QVERIFY(m_viewer->grab().save(dir + QStringLiteral("/geometryviewer_cursor_readout.png")));

    // Short values again: the read-out narrows, still in its corner.
    const int wide = readOut->width();
    // mapFromScene() rounds to a whole pixel, so at this zoom the mouse lands near (1, 1) rather
    // than on it. The test needs shorter numbers, not exact ones.
    ViewTest::move(m_viewer->viewport(), m_viewer->mapFromScene(QPointF(1, 1)));
    QApplication::processEvents();
    QVERIFY(readOut->width() < wide);
    QCOMPARE(readOut->geometry().bottomRight(), viewportGeometry().bottomRight());
}

// A zoom moves the scene under a resting mouse: the read-out follows.
void TestBaseGeometryViewer::cursorReadOutFollowsAZoom()
{
    const QPoint pos = viewportCentre() + QPoint(80, -60);
    // No mouse event follows the zoom, so the real cursor has to rest over the viewport as well.
    // Where the platform refuses to move it, the test is skipped instead of failing.
    QCursor::setPos(m_viewer->viewport()->mapToGlobal(pos));
    if (m_viewer->viewport()->mapFromGlobal(QCursor::pos()) != pos)
        QSKIP("the platform does not move the cursor");
    ViewTest::move(m_viewer->viewport(), pos);
    const double before = m_viewer->cursorPosWidget()->xText().toDouble();
    m_viewer->zoomIn(2.0);
    // The update may come through the event loop, hence the retry. The second condition demands a
    // changed value: if the zoom kept the same scene point under the mouse, a stale read-out would
    // otherwise pass.
    QTRY_VERIFY(std::abs(m_viewer->cursorPosWidget()->xText().toDouble() - m_viewer->mapToScene(pos).x()) <= 0.0005
                && std::abs(m_viewer->cursorPosWidget()->xText().toDouble() - before) > 0.01);
}

void TestBaseGeometryViewer::readOutFollowsAcrossOverlays()
{
    RulerWidget *ruler = m_viewer->rulerWidget();
    const QPoint local(5, 5);
    // The mouse is over an overlay here, not over the drawing. The read-out and the hint lines
    // must still use the viewport position underneath, so the expected point is worked out through
    // global coordinates.
    ViewTest::move(ruler, local);
    const QPoint inViewport = m_viewer->viewport()->mapFromGlobal(ruler->mapToGlobal(local));
    const QPointF p = m_viewer->mapToScene(inViewport);
    QVERIFY(std::abs(m_viewer->cursorPosWidget()->xText().toDouble() - p.x()) <= 0.0005);
    QVERIFY(hintLinesShown(m_scene));
    QCOMPARE(m_scene->verticalHintLine()->line().x1(), p.x());
}

void TestBaseGeometryViewer::pressHidesHintLinesUntilRelease()
{
    QWidget *viewport = m_viewer->viewport();
    ViewTest::move(viewport, QPoint(100, 100));
    QVERIFY(hintLinesShown(m_scene));
    ViewTest::press(viewport, QPoint(100, 100));
    QVERIFY(!hintLinesShown(m_scene));
    // Moving with the button held must not bring the lines back.
    ViewTest::move(viewport, QPoint(140, 120), Qt::LeftButton);
    QVERIFY(!hintLinesShown(m_scene));
    // The read-out still follows.
    QVERIFY(std::abs(m_viewer->cursorPosWidget()->xText().toDouble() - m_viewer->mapToScene(QPoint(140, 120)).x())
            <= 0.0005);
    // Waits until the fade has taken the line out of the scene, so the release has to put it back
    // rather than find it still there.
    QTRY_VERIFY(!m_scene->verticalHintLine()->scene());
    // Released at another place than the last move, so the line's position must come from the
    // release itself: a line left at (140, 120) fails the check below.
    ViewTest::release(viewport, QPoint(150, 130));
    QVERIFY(hintLinesShown(m_scene));
    QCOMPARE(m_scene->verticalHintLine()->line().x1(), m_viewer->mapToScene(QPoint(150, 130)).x());
}

void TestBaseGeometryViewer::leaveAndScrollBarsHideHintLines()
{
    ViewTest::move(m_viewer->viewport(), QPoint(100, 100));
    QVERIFY(hintLinesShown(m_scene));
    // The event is made by hand and sent to the viewer itself, not to its viewport, so the test
    // does not depend on where the real cursor is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_viewer, &leave);
    QVERIFY(!hintLinesShown(m_scene));

    QTRY_VERIFY(!m_scene->verticalHintLine()->scene());
    ViewTest::move(m_viewer->viewport(), QPoint(100, 100));
    QVERIFY(hintLinesShown(m_scene));
    // Emits the scroll bar's signal by name, as if the slider had been grabbed, so the bar need
    // not be in view. invokeMethod() returns false for an unknown name, which QVERIFY reports.
    QVERIFY(QMetaObject::invokeMethod(m_viewer->verticalScrollBar(), "sliderPressed"));
    QVERIFY(!hintLinesShown(m_scene));
}

void TestBaseGeometryViewer::warningStripLiftsTheReadOuts()
{
    const QRect v = viewportGeometry();
    QCOMPARE(m_viewer->cursorPosWidget()->geometry().bottomRight(), v.bottomRight());
    QCOMPARE(m_viewer->rulerWidget()->geometry().bottomLeft(), v.bottomLeft());

    m_viewer->setWarning(QStringLiteral("No subdomain found for material assignment point"));
    WarningFadeLabel *strip = m_viewer->warningLabel();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->geometry().left(), v.left());
    QCOMPARE(strip->geometry().right(), v.right());
    QCOMPARE(strip->geometry().bottom(), v.bottom());
    // QRect edges are inclusive: the row above the strip's top is the last free one, so a read-out
    // whose bottom() is there touches the strip without covering it.
    const int lifted = strip->geometry().top() - 1;
    QCOMPARE(m_viewer->cursorPosWidget()->geometry().bottom(), lifted);
    QCOMPARE(m_viewer->rulerWidget()->geometry().bottom(), lifted);

    // No region is selected, and selectedArea() expects the widget hidden in such a case. Its
    // place is checked all the same, since a hidden widget keeps its geometry: right on top of the
    // cursor read-out and equally wide.
    m_viewer->updateSelectedArea();
    const QRect cursor = m_viewer->cursorPosWidget()->geometry();
    const QRect area = m_viewer->selectedAreaWidget()->geometry();
    QCOMPARE(area.left(), cursor.left());
    QCOMPARE(area.right(), cursor.right());
    QCOMPARE(area.bottom(), cursor.top() - 1);

    m_viewer->setWarning(QString());
    // An empty warning fades the strip out rather than hiding it at once. The read-outs are
    // checked at the bottom after the strip has gone.
    QTRY_VERIFY(strip->isHidden());
    QCOMPARE(m_viewer->cursorPosWidget()->geometry().bottom(), v.bottom());
    QCOMPARE(m_viewer->rulerWidget()->geometry().bottom(), v.bottom());
}

void TestBaseGeometryViewer::warningStripHeight()
{
    WarningFadeLabel *strip = m_viewer->warningLabel();
    m_viewer->setWarning(QStringLiteral("One line"));
    // The height of one line is the measure for the cases that follow. With a font 16 pixels high
    // it has to lie between 21 and 28.
    const int one = strip->height();
    // One line of text with its margins, not cut.
    QVERIFY2(one >= QFontMetrics(strip->font()).height() + 5 && one <= QFontMetrics(strip->font()).height() + 12,
             qPrintable(QString::number(one)));
    m_viewer->setWarning(QStringLiteral("First line\nSecond line"));
    const int two = strip->height();
    QVERIFY(two >= one + QFontMetrics(strip->font()).height() - 2);
    // A text without spaces offers no place to break. It must neither make the strip taller nor
    // push it wider than the viewport.
    m_viewer->setWarning(QString(300, QLatin1Char('w')));
    QCOMPARE(strip->height(), one);
    QCOMPARE(strip->width(), viewportGeometry().width());
}

void TestBaseGeometryViewer::overlaysStayInPlaceOnResize()
{
    m_viewer->showProgress();
    m_viewer->showModifiedLabel();
    // First larger than the 520 x 420 from init(), then smaller, so the overlays have to move both
    // outwards and inwards.
    for (const QSize &size : {QSize(700, 500), QSize(400, 300)}) {
        m_viewer->resize(size);
        QApplication::processEvents();
        const QRect v = viewportGeometry();
        QCOMPARE(m_viewer->cursorPosWidget()->geometry().bottomRight(), v.bottomRight());
        QCOMPARE(m_viewer->rulerWidget()->geometry().bottomLeft(), v.bottomLeft());
        // One pixel is allowed because QRect::center() rounds: a banner 364 wide at 18 in a
        // viewport 401 wide has its centre at 199, the viewport at 200.
        QVERIFY((m_viewer->progressLabel()->geometry().center() - v.center()).manhattanLength() <= 1);
        QVERIFY((m_viewer->modifiedLabel()->geometry().center() - v.center()).manhattanLength() <= 1);
    }
}

void TestBaseGeometryViewer::bannerFitsANarrowDrawing_data()
{
    // 700 leaves room for the banner's normal width of 364; 260 and 200 are below it, so there the
    // banner has to shrink and break its texts.
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 700;
    QTest::newRow("a third of 800 px") << 260;
    QTest::newRow("narrower") << 200;
}

// The "Geometry modified" banner lies inside the drawing however narrow it
// is: its button and its check box can be reached, its caption read whole
// (broken into lines where the drawing is narrow).
void TestBaseGeometryViewer::bannerFitsANarrowDrawing()
{
    QFETCH(int, width);
    TestWorkspace workspace; // the check box shows while the switch is off
    // The viewer from init() was built before the workspace existed and has been shown at another
    // size. The new one is stored in m_viewer so that cleanup() deletes it; the scene and the
    // panel are used again.
    delete m_viewer;
    m_viewer = new BaseGeometryViewer(m_layers);
    m_viewer->setScene(m_scene);
    m_viewer->resize(width, 420);
    m_viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
    m_viewer->showModifiedLabel();
    ModifiedFadeLabel *banner = m_viewer->modifiedLabel();
    // The object name must match the form's spelling letter for letter, or findChild() returns
    // null.
    auto *box = banner->findChild<QCheckBox *>(QStringLiteral("checkBoxRigthAwayApplyChanges"));
    auto *apply = banner->findChild<QPushButton *>(QStringLiteral("buttonApply"));
    QVERIFY(box && apply);
    QTRY_VERIFY(box->isVisible());
    const QRect v = viewportGeometry();
    // Runs again on each retry below, because the layout may need several rounds of events to
    // settle. An empty list means the banner passes; otherwise the last findings become the
    // failure message.
    const auto faults = [&] {
        QStringList found = layoutcheck::faults(banner);
        if (!v.contains(banner->geometry()))
            found << QStringLiteral("the banner's %1 x %2 lie outside the drawing's %3 x %4")
                         .arg(banner->width()).arg(banner->height()).arg(v.width()).arg(v.height());
        const QString squeezed = layoutcheck::squeezed(banner);
        if (!squeezed.isEmpty())
            found << QStringLiteral("the banner is ") + squeezed;
        return found;
    };
    QTRY_VERIFY2(faults().isEmpty(), qPrintable(faults().join(QLatin1Char('\n'))));
    // mapTo() gives the position inside the banner even if a control sits in a nested widget,
    // where its own geometry() would be relative to that parent. The casts give the list a single
    // element type.
    for (QWidget *control : {static_cast<QWidget *>(box), static_cast<QWidget *>(apply)})
        QVERIFY(banner->rect().contains(QRect(control->mapTo(banner, QPoint()), control->size())));
    // Line breaks put in for a narrow drawing are turned back into spaces, so one expected caption
    // serves for all three widths.
    QCOMPARE(QString(box->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("Do not ask again, apply changes rigth away"));
    // The form's size where there is room, taller where its texts need it.
    if (width >= 700) {
        QCOMPARE(banner->width(), 364);
        QVERIFY(banner->height() >= 134);
    }
}

void TestBaseGeometryViewer::rulerSwitchPlacesTheRuler()
{
    auto *button = m_viewer->rulerWidget()->findChild<QToolButton *>(QStringLiteral("toolButton"));
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Show ruler"));
    QVERIFY(!button->icon().isNull());
    button->click();
    QCOMPARE(m_scene->mode(), BaseGeometryScene::RulerMode);
    QCOMPARE(button->toolTip(), QStringLiteral("Hide ruler"));
    const QRect r = m_viewer->viewport()->rect();
    // The first time it is switched on, the ruler starts 30 pixels in from the viewport's left
    // edge and 30 up from its bottom. Its line is in its own coordinates, so 20 units to the right
    // read as length 20 and angle 0.
    QCOMPARE(m_scene->ruler()->pos(), m_viewer->mapToScene(QPoint(r.left() + 30, r.bottom() - 30)));
    QCOMPARE(m_scene->ruler()->line(), QLineF(0, 0, 20, 0));
    QCOMPARE(m_viewer->rulerWidget()->lengthText(), QStringLiteral("20"));
    QCOMPARE(m_viewer->rulerWidget()->angleText(), QString::fromUtf8("0°"));

    // Off empties the values; a moved ruler stays where it is when switched on again.
    button->click();
    QCOMPARE(m_scene->mode(), BaseGeometryScene::NormalMode);
    QCOMPARE(m_viewer->rulerWidget()->lengthText(), QString());
    m_scene->ruler()->setPos(QPointF(11, 12));
    button->click();
    QCOMPARE(m_scene->ruler()->pos(), QPointF(11, 12));
    QCOMPARE(m_viewer->rulerWidget()->lengthText(), QStringLiteral("20"));
}

void TestBaseGeometryViewer::rulerMeasuresTwoClicks()
{
    m_viewer->rulerWidget()->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
    // The ruler fades in after the click, and the drag waits until it is fully opaque.
    QTRY_COMPARE(m_scene->ruler()->opacity(), 1.0);
    const QPoint a = viewportCentre() + QPoint(-80, 60);
    const QPoint b = viewportCentre() + QPoint(70, -40);
    ViewTest::drag(m_viewer->viewport(), a, b);
    const QLineF measured(m_viewer->mapToScene(a), m_viewer->mapToScene(b));
    QVERIFY(std::abs(m_viewer->rulerWidget()->lengthText().toDouble() - measured.length()) <= 0.0005);
    QString angle = m_viewer->rulerWidget()->angleText();
    QVERIFY(angle.endsWith(QChar(0x00b0)));
    angle.chop(1);
    // QLineF::angle() assumes y pointing down and would give the mirrored angle in this scene, so
    // the angle is taken from the difference of the end points. The drag goes 150 pixels right and
    // 100 up, about 33.7 degrees.
    const double expected = polarAngle(measured.p2() - measured.p1());
    QVERIFY2(std::abs(angle.toDouble() - expected) <= 0.005,
             qPrintable(QString("%1 against %2").arg(angle).arg(expected)));
    // Up and to the right on the screen is up and to the right in the scene.
    QVERIFY(expected > 0 && expected < 90);
}

void TestBaseGeometryViewer::selectedArea()
{
    m_regions.append(QSharedPointer<Subdomain>::create(1));
    Subdomain *zero = m_regions.last().data();
    // Must come before setArea(0), which logs this message. Qt Test also fails the test if the
    // announced message does not appear.
    QTest::ignoreMessage(QtCriticalMsg, "set zero area");
    zero->setArea(0);
    QPainterPath rectA;
    rectA.addRect(QRectF(0, 0, 10, 20));
    QPainterPath rectB;
    rectB.addRect(QRectF(30, 0, 5, 4));
    m_regions.append(Subdomain::create(2, SegmentList(), rectA));
    m_regions.append(Subdomain::create(3, SegmentList(), rectB));
    Subdomain *a = m_regions.at(1).data();
    Subdomain *b = m_regions.at(2).data();
    m_scene->addItem(zero);
    m_scene->addItem(a);
    m_scene->addItem(b);

    // A selected region of area 0 still counts as a selection: the widget shows "0". Its
    // visibility depends on the selection, not on the sum.
    m_scene->selectItem(zero);
    m_viewer->updateSelectedArea();
    QVERIFY(m_viewer->selectedAreaWidget()->isVisible());
    QCOMPARE(m_viewer->selectedAreaWidget()->areaText(), QStringLiteral("0"));

    m_scene->setSelectedItems({a, b});
    m_viewer->updateSelectedArea();
    const double expected = a->area() + b->area();
    // 10 x 20 plus 5 x 4. Checking the areas first tells a wrong region area apart from a wrong
    // read-out.
    QCOMPARE(expected, 220.0);
    QCOMPARE(m_viewer->selectedAreaWidget()->areaText(), QStringLiteral("220"));

    m_scene->clearSelection();
    m_viewer->updateSelectedArea();
    QVERIFY(m_viewer->selectedAreaWidget()->isHidden());
}

void TestBaseGeometryViewer::leftoverProgressBannerFadesOnShow()
{
    m_viewer->showProgress();
    m_viewer->hide();
    // With the viewer hidden the banner is not visible, but it has not been hidden itself, so it
    // would come back with the window. Showing the viewer has to fade it out.
    QVERIFY(!m_viewer->progressLabel()->isHidden());
    m_viewer->show();
    QTRY_VERIFY(m_viewer->progressLabel()->isHidden());
}

void TestBaseGeometryViewer::nullSceneIsHarmless()
{
    // From here on the test goes through the entry points that would normally reach for a scene:
    // mouse, wheel, leave, ruler button, selected area, show and painting. Most steps pass simply
    // by not crashing.
    m_viewer->setScene(nullptr);
    QWidget *viewport = m_viewer->viewport();
    ViewTest::move(viewport, QPoint(50, 50));
    ViewTest::press(viewport, QPoint(50, 50));
    ViewTest::release(viewport, QPoint(50, 50));
    // An angle delta of 120 is one notch of a common mouse wheel, here with Ctrl held.
    QWheelEvent wheel(QPointF(50, 50), QPointF(viewport->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_viewer, &leave);
    m_viewer->rulerWidget()->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
    m_viewer->updateSelectedArea();
    QVERIFY(m_viewer->selectedAreaWidget()->isHidden());
    m_viewer->hide();
    m_viewer->show();
    QVERIFY(!m_viewer->grab().isNull());
}

void TestBaseGeometryViewer::pictureOfRegions()
{
    // A quarter of a small machine: rotor iron, three magnets, a stator ring.
    m_scene->setSceneRect(-60, -60, 120, 120);
    // The point inside must lie where no later region covers it, as its colour is looked up there.
    // For the first sector it is at radius 33, between 30 and 36, and at 30 degrees, between 10
    // and 60.
    struct Region
    {
        QPainterPath path;
        QSharedPointer<AbstractMaterial> material;
        QPointF inside;
    };
    const QList<Region> regions = {
        {annulus(0, 30), QSharedPointer<IronMaterial>::create(), QPointF(-15, 0)},
        {sector(30, 36, 10, 50), QSharedPointer<GeneralMaterial>::create(), QPointF(33 * std::cos(M_PI / 6), 33 * std::sin(M_PI / 6))},
        {annulus(40, 55), QSharedPointer<IronMaterial>::create(), QPointF(0, -47)},
        {sector(40, 48, 200, 40), QSharedPointer<WindingMaterial>::create(), QPointF(44 * std::cos(M_PI * 220 / 180), 44 * std::sin(M_PI * 220 / 180))},
    };
    int id = 1;
    for (const Region &region : regions) {
        m_regions.append(Subdomain::create(id++, SegmentList(), region.path));
        Subdomain *subdomain = m_regions.last().data();
        subdomain->setMaterial(*region.material);
        // The id has already been raised, so the first region gets 2, the next 3 and so on. The
        // rising order matters because the last sector, radii 40 to 48, overlaps the ring from 40
        // to 55 and has to lie on top of it for its colour to show.
        subdomain->setZValue(id);
        m_scene->addItem(subdomain);
    }
    m_viewer->resize(640, 520);
    m_viewer->zoomFit();
    QApplication::processEvents();

    const QImage picture = m_viewer->grab().toImage();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    QVERIFY(picture.save(dir + QStringLiteral("/geometryviewer_regions.png")));

    // Rulers along the top and the left edge, with ticks and labels.
    const QImage top = picture.copy(20, 0, picture.width() - 20, 20);
    const QImage left = picture.copy(0, 20, 20, picture.height() - 20);
    // Counts pixels clearly different from the light background: a grey of 213 is 32 away in each
    // channel, 3072 in all, and just counts.
    auto ink = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (colourDistance(image.pixel(x, y), QColor(245, 245, 245)) > 3000)
                    ++count;
        return count;
    };
    // Asks for more than one and a half marked pixels per column on average, for example over 930
    // in a strip 620 wide. A plain line one pixel thick along the ruler would not reach that.
    QVERIFY2(ink(top) > 3 * top.width() / 2, "the top ruler has no ticks");
    QVERIFY2(ink(left) > 3 * left.height() / 2, "the left ruler has no ticks");

    // Every region shows its material's colour inside; outside lies the background.
    for (const Region &region : regions) {
        // The picture shows the whole viewer, rulers included, while mapFromScene() counts from
        // the viewport's corner, so the viewport's offset is added.
        const QPoint at = m_viewer->mapFromScene(region.inside) + m_viewer->viewport()->pos();
        const QRgb pixel = picture.pixel(at);
        QVERIFY2(colourDistance(pixel, region.material->brush().color()) < 300,
                 qPrintable(QString("region at (%1, %2) shows %3 instead of %4")
                                .arg(region.inside.x()).arg(region.inside.y())
                                .arg(QColor(pixel).name(), region.material->brush().color().name())));
    }
    // Radius 38 lies in the free gap between the sector ending at 36 and the ring starting at 40.
    const QPoint gap = m_viewer->mapFromScene(QPointF(0, 38)) + m_viewer->viewport()->pos();
    QVERIFY(colourDistance(picture.pixel(gap), QColor(245, 245, 245)) < 100);
}

// Provides main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBaseGeometryViewer)
#include "tst_basegeometryviewer.moc"

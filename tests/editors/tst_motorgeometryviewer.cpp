// The whole-motor view on the bundled example: the "Geometry modified" banner
// and "Apply", right-away regeneration, Shift and Ctrl+Shift selection of a
// region with all its copies, the selected material in the layers panel, the
// warnings, the material frames, the zoom panel's way back to the fitted view,
// and a side without geometry drawn as its outline.
#include "../common/logcapture.h"
#include "../common/testworkspace.h"
#include "../common/trybounds.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "editors/layerswidget.h"
#include "editors/motorgeometryviewer.h"
#include "geometry/jsline.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/subdomain.h"
#include "materials/windingmaterial.h"
#include "scripting/scriptenginemanager.h"
#include "views/modifiedfadelabel.h"
#include "views/motorgeometryscene.h"
#include "views/progressfadelabel.h"
#include "views/selectedareawidget.h"
#include "views/warningfadelabel.h"
#include "views/workspace.h"
#include "views/zoompanel.h"

#include <QFrame>
#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPushButton>
#include <QScriptEngine>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {
// The example's document with its motor view and panel, shown.
struct Page
{
    Document document;
    LayersWidget panel;
    MotorGeometryViewer viewer{&document, &panel};

    bool open()
    {
        if (!document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
            return false;
        document.generateMotorGeometry();
        viewer.resize(700, 600);
        viewer.show();
        panel.show();
        return QTest::qWaitForWindowExposed(&viewer);
    }

    QPoint viewportPos(const QPointF &scenePoint) const { return viewer.mapFromScene(scenePoint); }

    void click(const QPointF &scenePoint, Qt::KeyboardModifiers modifiers)
    {
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton, modifiers, viewportPos(scenePoint));
    }

    QPushButton *applyButton() const
    {
        return viewer.modifiedLabel()->findChild<QPushButton *>(QStringLiteral("buttonApply"));
    }

    bool blurred() const { return qobject_cast<QGraphicsBlurEffect *>(viewer.viewport()->graphicsEffect()); }
};

// A point well inside a region: its centroid.
QPointF inside(const Subdomain *region)
{
    return pathItemCentroid(region);
}

// The winding region of layer `layer` in the slot on +y.
Subdomain *topSlotWinding(Document &document, int layer)
{
    for (const QSharedPointer<Subdomain> &region : document.statorSlotWindingSubdomains()) {
        const auto *material = dynamic_cast<const WindingMaterial *>(region->material().data());
        if (material && material->layer == layer)
            return region.data();
    }
    return nullptr;
}

Subdomain *regionAt(Document &document, const QPointF &point)
{
    for (const QSharedPointer<Subdomain> &region : document.subdomains())
        if (region->isVisible() && region->contains(point))
            return region.data();
    return nullptr;
}

bool highlighted(const LayersWidget &panel, const char *frame)
{
    return panel.findChild<QFrame *>(QLatin1String(frame))->styleSheet().contains(QStringLiteral("rgb(255, 255, 255)"));
}
} // namespace

class TestMotorGeometryViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void opensWithoutWarnings();
    void slotCountShowsTheBannerAndApplyRegenerates();
    void rightAwayRegeneratesHalfASecondLater();
    void shiftClickSelectsEveryCopy();
    void ctrlShiftClickAddsToTheSelection();
    void shiftClickBesideTheRegionsFallsThrough();
    void selectedMaterialReachesThePanel();
    void geometryErrorsHideTheOtherWarnings();
    void materialFramesFollowAGeneration();
    void zoomPanelLeadsBackToTheFittedView();
    void sideWithoutGeometryShowsItsOutline();
};

void TestMotorGeometryViewer::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Editors Test"));
}

void TestMotorGeometryViewer::init()
{
    Subdomain::pickMargin = 1.0;
}

void TestMotorGeometryViewer::opensWithoutWarnings()
{
    LogCapture log;
    {
        Page page;
        QVERIFY(page.open());
        page.document.pushSetProperty(QStringLiteral("statorNumberSlots"), 24);
        page.applyButton()->click();
        QCoreApplication::processEvents();
    }
    // The offscreen platform's own note on size hints is not the studio's.
    QStringList warnings = log.messages(QtWarningMsg);
    warnings.removeAll(QStringLiteral("This plugin does not support propagateSizeHints()"));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY2(log.messages(QtCriticalMsg).isEmpty(), qPrintable(log.messages(QtCriticalMsg).join('\n')));
}

void TestMotorGeometryViewer::slotCountShowsTheBannerAndApplyRegenerates()
{
    TestWorkspace workspace; // right-away apply off
    Page page;
    QVERIFY(page.open());
    QVERIFY(page.viewer.modifiedLabel()->isHidden());
    QVERIFY(!page.blurred());
    const int regions = page.document.subdomains().size();

    page.document.pushSetProperty(QStringLiteral("statorNumberSlots"), 24);
    QVERIFY(page.document.isGeometryModified());
    QVERIFY(page.viewer.modifiedLabel()->isVisible());
    QVERIFY(page.applyButton()->isEnabled());
    QVERIFY(page.blurred());
    QVERIFY(!page.viewer.regenerationTimer()->isActive());
    // Further edits change nothing here.
    page.document.pushSetProperty(QStringLiteral("statorNumberSlots"), 12);
    QVERIFY(page.viewer.modifiedLabel()->isVisible());

    bool appliedDisabledAtOnce = false;
    connect(&page.document, &Document::generateMotorGeometryStarted, this,
            [&] { appliedDisabledAtOnce = !page.applyButton()->isEnabled(); });
    page.applyButton()->click();
    QVERIFY(appliedDisabledAtOnce);
    QVERIFY(!page.document.isGeometryModified());
    QVERIFY(!page.blurred());
    QTRY_VERIFY(page.viewer.modifiedLabel()->isHidden());
    QVERIFY(page.document.subdomains().size() < regions);
    int slotRegions = 0;
    for (QGraphicsItem *item : page.viewer.motorScene()->items())
        if (auto *region = dynamic_cast<Subdomain *>(item))
            slotRegions += region->isVisible() && region->material()->type() == AbstractMaterial::WindingType;
    QCOMPARE(slotRegions, 12 * 2);
}

void TestMotorGeometryViewer::rightAwayRegeneratesHalfASecondLater()
{
    TestWorkspace workspace;
    workspace.setRightAwayApplyChangesGeometry(true);
    Page page;
    QVERIFY(page.open());
    QVERIFY(!page.document.isGeometryModified());
    QTimer *timer = page.viewer.regenerationTimer();
    QCOMPARE(timer->interval(), 500);
    QVERIFY(timer->isSingleShot());
    QVERIFY(!timer->isActive());
    // A slow script run lets events through (the engine's own keep-alive);
    // here the edits must not, or the timer could fire in the middle of one.
    page.document.scriptEngineManager()->engine()->setProcessEventsInterval(-1);

    // The view the moment the edit marks the geometry modified: the timer
    // runs, and neither banner nor blur show.
    bool timerStarted = false;
    bool bannerShown = false;
    connect(&page.document, &Document::geomertyModifiedChanged, this, [&](bool modified) {
        if (!modified)
            return;
        timerStarted = timer->isActive();
        bannerShown = page.viewer.modifiedLabel()->isVisible() || page.blurred();
    });
    QSignalSpy started(&page.document, &Document::generateMotorGeometryStarted);
    QSignalSpy finished(&page.document, &Document::generateMotorGeometryFinished);
    page.document.pushSetProperty(QStringLiteral("statorNumberSlots"), 24);
    QVERIFY(timerStarted);
    QVERIFY(!bannerShown);
    QCOMPARE(started.count(), 0);

    // Further edits before the regeneration neither stop nor restart the
    // timer, nor show the banner.  No event is processed from here to the
    // checks, so the timer cannot fire meanwhile.  A restart shows on a timer
    // held stopped for the last edit: it would run again; the test then lets
    // it run out as it would have.
    page.document.pushSetProperty(QStringLiteral("statorNumberSlots"), 36);
    QVERIFY(timer->isActive());
    timer->stop();
    page.document.pushSetProperty(QStringLiteral("statorNumberSlots"), 12);
    QVERIFY(!timer->isActive());
    QVERIFY(page.viewer.modifiedLabel()->isHidden());
    QVERIFY(!page.blurred());
    QCOMPARE(started.count(), 0);
    timer->start();

    // One regeneration, of the last edit's geometry.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 && !page.document.isGeometryModified(), 60000);
    QCOMPARE(started.count(), 1);
    QVERIFY(!timer->isActive());
    QVERIFY(page.viewer.modifiedLabel()->isHidden());
    int slotRegions = 0;
    for (const QSharedPointer<Subdomain> &region : page.document.subdomains())
        slotRegions += region->isVisible() && region->material()->type() == AbstractMaterial::WindingType;
    QCOMPARE(slotRegions, 12 * 2);
}

void TestMotorGeometryViewer::shiftClickSelectsEveryCopy()
{
    Page page;
    QVERIFY(page.open());
    Subdomain *lower = topSlotWinding(page.document, 1);
    QVERIFY(lower);
    page.click(inside(lower), Qt::ShiftModifier);
    const QList<Subdomain *> selected = page.viewer.motorScene()->selectedSubdomains();
    // Layer 1 of all 36 slots.
    QCOMPARE(selected.size(), 36);
    for (Subdomain *region : selected) {
        QVERIFY(std::abs(region->perimeter() - lower->perimeter()) <= 0.001);
        QCOMPARE(region->material()->type(), int(AbstractMaterial::WindingType));
    }
    QVERIFY(selected.contains(lower));
    // Several regions: no single material to show.
    QVERIFY(!page.panel.currentMaterial());

    // A plain click selects the one region.
    page.click(inside(lower), Qt::NoModifier);
    QCOMPARE(page.viewer.motorScene()->selectedSubdomains(), QList<Subdomain *>() << lower);
}

void TestMotorGeometryViewer::ctrlShiftClickAddsToTheSelection()
{
    Page page;
    QVERIFY(page.open());
    Subdomain *lower = topSlotWinding(page.document, 1);
    Subdomain *upper = topSlotWinding(page.document, 2);
    QVERIFY(lower && upper);
    QVERIFY(std::abs(lower->perimeter() - upper->perimeter()) > 0.001);
    page.click(inside(lower), Qt::ShiftModifier);
    page.click(inside(upper), Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(page.viewer.motorScene()->selectedSubdomains().size(), 72);
    // Shift alone starts again.
    page.click(inside(upper), Qt::ShiftModifier);
    QCOMPARE(page.viewer.motorScene()->selectedSubdomains().size(), 36);
}

void TestMotorGeometryViewer::shiftClickBesideTheRegionsFallsThrough()
{
    Page page;
    QVERIFY(page.open());
    Subdomain *lower = topSlotWinding(page.document, 1);
    page.click(inside(lower), Qt::ShiftModifier);
    QCOMPARE(page.viewer.motorScene()->selectedSubdomains().size(), 36);
    // Outside the machine: the base view handles the click, which clears the
    // selection.
    const QPointF outside(-102, 102);
    QVERIFY(!page.viewer.motorScene()->subdomainAt(outside));
    QVERIFY(page.viewer.viewport()->rect().contains(page.viewportPos(outside)));
    page.click(outside, Qt::ShiftModifier);
    QVERIFY(page.viewer.motorScene()->selectedSubdomains().isEmpty());
}

void TestMotorGeometryViewer::selectedMaterialReachesThePanel()
{
    Page page;
    QVERIFY(page.open());
    auto select = [&](const QPointF &point) {
        Subdomain *region = regionAt(page.document, point);
        QVERIFY(region);
        page.viewer.motorScene()->selectItem(region);
    };
    // The air gap on +y: general, on the motor side.
    select(QPointF(0, page.document.airgapMiddleRadius()));
    QCOMPARE(page.panel.currentMaterial()->type(), int(AbstractMaterial::GeneralType));
    QVERIFY(highlighted(page.panel, "frameGeneral"));

    // Rotor iron beside the shaft: the rotor's iron frame, not the stator's.
    select(QPointF(0, page.document.rotorInnerDiameter() / 2 + 2));
    QCOMPARE(page.panel.currentMaterial()->type(), int(AbstractMaterial::IronType));
    QVERIFY(highlighted(page.panel, "frameIronRotor"));
    QVERIFY(!highlighted(page.panel, "frameIronStator"));

    // The stator yoke.
    select(QPointF(0, page.document.statorOuterDiameter() / 2 - 2));
    QVERIFY(highlighted(page.panel, "frameIronStator"));
    QVERIFY(!highlighted(page.panel, "frameIronRotor"));
    QVERIFY(!page.viewer.selectedAreaWidget()->isHidden());

    page.viewer.motorScene()->clearSelection();
    QVERIFY(!page.panel.currentMaterial());
    for (const char *frame : {"frameGeneral", "frameIronStator", "frameIronRotor"})
        QVERIFY(!highlighted(page.panel, frame));
}

void TestMotorGeometryViewer::geometryErrorsHideTheOtherWarnings()
{
    Page page;
    QVERIFY(page.open());
    WarningFadeLabel *warning = page.viewer.warningLabel();
    QTRY_VERIFY(warning->isHidden());

    page.document.setStatorMaterialErrors(MaterialError::NoSubdomain);
    QVERIFY(!warning->isHidden());
    QCOMPARE(warning->text(), page.document.statorMaterialErrorsText());

    page.document.setLaminationLength(0);
    QVERIFY(page.document.geometryErrors() != 0);
    QCOMPARE(warning->text(), page.document.geometryErrorsText());
    QVERIFY(!warning->text().contains(page.document.statorMaterialErrorsText()));

    page.document.setLaminationLength(110);
    QCOMPARE(warning->text(), page.document.statorMaterialErrorsText());
    page.document.setStatorMaterialErrors(0);
    QTRY_VERIFY(warning->isHidden());
}

void TestMotorGeometryViewer::materialFramesFollowAGeneration()
{
    Page page;
    QVERIFY(page.open());
    QTRY_VERIFY(!page.panel.findChild<QLabel *>(QStringLiteral("labelMaterialsLegend"))->isHidden());
    page.panel.updateMaterialFrames({}, {});
    page.document.generateMotorGeometry();
    QVERIFY(page.viewer.frameTimer()->isActive());
    QCOMPARE(page.viewer.frameTimer()->interval(), 250);
    QTRY_VERIFY(!page.viewer.frameTimer()->isActive());
    for (const char *frame : {"frameGeneral", "frameIronStator", "frameWindingStator", "frameIronRotor",
                              "frameMagnetRotor"})
        QVERIFY2(!page.panel.findChild<QFrame *>(QLatin1String(frame))->isHidden(), frame);
    QVERIFY(page.panel.findChild<QFrame *>(QStringLiteral("frameConductorRotor"))->isHidden());
    // The motor page offers the material points and the right-away switch.
    QVERIFY(!page.panel.findChild<QWidget *>(QStringLiteral("checkBoxShowMaterialAssignedPoints"))->isHidden());
    QVERIFY(!page.panel.findChild<QWidget *>(QStringLiteral("checkBoxRigthAwayApplyChanges"))->isHidden());
    QVERIFY(page.panel.findChild<QWidget *>(QStringLiteral("widgetShowBasePoints"))->isHidden());
}

void TestMotorGeometryViewer::zoomPanelLeadsBackToTheFittedView()
{
    Page page;
    QVERIFY(page.open());
    ZoomPanel *panel = page.viewer.zoomPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(page.viewer.viewport()->geometry().contains(panel->geometry()));
    auto *fit = panel->findChild<QToolButton *>(QStringLiteral("buttonZoomFit"));
    QVERIFY(fit->isChecked());
    QTRY_VERIFY(!page.viewer.isScaleAnimationRunning());
    const double fitted = page.viewer.scale();

    // A resize keeps the scene fitted.
    page.viewer.resize(500, 400);
    QTRY_VERIFY(!page.viewer.isScaleAnimationRunning());
    const double smaller = page.viewer.scale();
    QVERIFY(smaller < fitted);

    // Zooming in ends the fit; a resize then keeps the zoom.
    panel->findChild<QToolButton *>(QStringLiteral("buttonZoomIn"))->click();
    QVERIFY(!page.viewer.isZoomAutoFit());
    QVERIFY(!fit->isChecked());
    QTRY_VERIFY(!page.viewer.isScaleAnimationRunning());
    const double zoomed = page.viewer.scale();
    QVERIFY(std::abs(zoomed - 1.2 * smaller) <= 1e-6 * zoomed);
    page.viewer.resize(560, 430);
    QTRY_VERIFY(!page.viewer.isScaleAnimationRunning());
    QCOMPARE(page.viewer.scale(), zoomed);

    // The fit button leads back.
    fit->click();
    QVERIFY(page.viewer.isZoomAutoFit());
    QTRY_VERIFY(!page.viewer.isScaleAnimationRunning());
    QVERIFY(std::abs(page.viewer.scale() - zoomed) > 1e-3 * zoomed);
    const QRectF visible = page.viewer.mapToScene(page.viewer.viewport()->rect()).boundingRect();
    QVERIFY(visible.adjusted(-1, -1, 1, 1).contains(page.viewer.motorScene()->sceneRect()));
}

void TestMotorGeometryViewer::sideWithoutGeometryShowsItsOutline()
{
    Page page;
    QVERIFY(page.open());
    // Shapes outside the half-slot make the stator invalid.
    JsShapePtrList shapes = page.document.statorSlotGeometry();
    shapes << JsShapePtr(new JsLine(QPointF(-60, 90), QPointF(-50, 95)));
    page.document.setStatorScript(QStringLiteral("imported.dxf"));
    page.document.setStatorSlotGeometry(shapes);
    page.document.generateMotorGeometry();
    QVERIFY(!page.document.isStatorGeometryValid());
    QVERIFY(page.document.geometryErrors() & GeometryError::StatorInvalid);
    QVERIFY(page.viewer.warningLabel()->text().contains(QStringLiteral("The stator geometry is invalid")));
    QVERIFY(!page.viewer.warningLabel()->isHidden());

    QTRY_VERIFY(!page.viewer.isScaleAnimationRunning());
    QTRY_VERIFY(page.viewer.progressLabel()->isHidden());
    const QImage picture = page.viewer.grab().toImage();
    QDir().mkpath(QStringLiteral("pictures"));
    picture.save(QStringLiteral("pictures/motorpage_invalid_stator.png"));
    // The stator's outer circle is drawn where no region is: dashed grey on
    // the background, somewhere along the vertical through the centre.
    const QPoint top = page.viewer.viewport()->mapTo(&page.viewer,
                                                     page.viewportPos(QPointF(0, page.document.statorOuterDiameter() / 2)));
    int marks = 0;
    for (int dx = -40; dx <= 40; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = picture.pixelColor(top + QPoint(dx, dy));
            marks += c.red() < 230 && std::abs(c.red() - c.blue()) < 12;
        }
    QVERIFY2(marks > 10, qPrintable(QString::number(marks)));
    // The rotor is still drawn with its regions.
    QVERIFY(regionAt(page.document, QPointF(0, page.document.rotorInnerDiameter() / 2 + 2)));
}

QTEST_MAIN(TestMotorGeometryViewer)
#include "tst_motorgeometryviewer.moc"

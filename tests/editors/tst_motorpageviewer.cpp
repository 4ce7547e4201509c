// The motor page: the whole-motor view beside its layers panel, zoom signals
// handed on to the page, and the bundled example drawn as the studio shows it.
#include "base/buildpaths.h"
#include "core/document.h"
#include "editors/layerswidget.h"
#include "editors/motorgeometryviewer.h"
#include "editors/motorpageviewer.h"
#include "geometry/subdomain.h"
#include "views/motorgeometryscene.h"
#include "views/progressfadelabel.h"
#include "../common/trybounds.h"

#include <QGroupBox>
#include <QLabel>
#include <QtTest>

// Checks that the motor page ties its view and its layers panel to one document, hands the view's
// zoom signals on, and draws the bundled example. Each test builds its own Document before the
// page, so the page is destroyed first and never outlives the document it points to. The zoom and
// example tests show the page and then wait with QTRY checks, because scale, labels and panel
// settle only while events are processed.
class TestMotorPageViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void viewBelongsToThePage();
    void zoomSignalsReachThePage();
    void exampleMotorPage();
};

void TestMotorPageViewer::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Editors Test"));
}

void TestMotorPageViewer::viewBelongsToThePage()
{
    Document document;
    MotorPageViewer page(&document);
    QVERIFY(page.motorViewer());
    QCOMPARE(page.viewer(), page.motorViewer());
    QCOMPARE(page.motorViewer()->parentWidget(), page.widgetView);
    QVERIFY(page.motorViewer()->layersWidget() == page.widgetLayers);
    QCOMPARE(qobject_cast<LayersWidget *>(page.widgetLayers)->document(), &document);
    QCOMPARE(page.motorViewer()->motorScene()->document(), &document);
    QVERIFY(page.canZoomIn() && page.canZoomOut() && page.canZoomFit());
    QVERIFY(page.isZoomAutoFit());
}

void TestMotorPageViewer::zoomSignalsReachThePage()
{
    Document document;
    MotorPageViewer page(&document);
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy scale(&page, &PageViewer::scaleChanged);
    QSignalSpy fit(&page, &PageViewer::zoomAutoFitChanged);
    // The spies on page and view are attached with no event handled in between, so both count from
    // the same moment and their totals can be compared.
    QSignalSpy viewScale(page.motorViewer(), &RuleZoomViewer::scaleChanged);
    page.zoomIn();
    QCOMPARE(fit.count(), 1);
    QCOMPARE(fit.first().first().toBool(), false);
    QVERIFY(!page.isZoomAutoFit());
    QTRY_VERIFY(!page.motorViewer()->isScaleAnimationRunning());
    QVERIFY(!scale.isEmpty());
    // Equal counts show that no scale change is lost or sent twice on its way from the view to the
    // page.
    QCOMPARE(scale.count(), viewScale.count());
    QCOMPARE(scale.last().first().toDouble(), page.motorViewer()->scale());
    page.setZoomAutoFit(true);
    QCOMPARE(fit.last().first().toBool(), true);
}

void TestMotorPageViewer::exampleMotorPage()
{
    Subdomain::pickMargin = 1.0;
    Document document;
    MotorPageViewer page(&document);
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Loading comes after the page is shown: the page has to follow a document that is filled
    // later.
    QVERIFY(document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    document.generateMotorGeometry();
    MotorGeometryViewer *view = page.motorViewer();
    QTRY_VERIFY(view->progressLabel()->isHidden());
    QTRY_VERIFY(!view->isScaleAnimationRunning());
    QTRY_VERIFY(!page.widgetLayers->findChild<QLabel *>(QStringLiteral("labelMaterialsLegend"))->isHidden());

    // The whole machine fills the view.
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    QVERIFY(visible.contains(QRectF(-100, -100, 200, 200)));
    // The view need not be square, so one side may show far more than the machine's 200 units; the
    // other staying under 300 shows that it is not drawn tiny.
    QVERIFY(visible.width() < 300 || visible.height() < 300);
    // The panel shows both summaries with numbers.
    QVERIFY(!page.widgetLayers->findChild<QGroupBox *>(QStringLiteral("groupBoxWeight"))->isHidden());
    QVERIFY(!page.widgetLayers->findChild<QGroupBox *>(QStringLiteral("groupBoxLength"))->isHidden());
    QVERIFY(page.widgetLayers->findChild<QLabel *>(QStringLiteral("labelTotalWeight"))->text().toDouble() > 10);

    const QImage picture = page.grab().toImage();
    QDir().mkpath(QStringLiteral("pictures"));
    QVERIFY(picture.save(QStringLiteral("pictures/motorpage_example.png")));
    // Stator iron right above the centre, below the top of the view.
    const QPoint yoke = view->viewport()->mapTo(&page, view->mapFromScene(QPointF(0, 95)));
    // This point lies about 148 units from the centre, well outside the machine's radius of 100.
    const QPoint outside = view->viewport()->mapTo(&page, view->mapFromScene(QPointF(-105, 105)));
    QVERIFY(picture.pixelColor(yoke) != picture.pixelColor(outside));
}

QTEST_MAIN(TestMotorPageViewer)
#include "tst_motorpageviewer.moc"

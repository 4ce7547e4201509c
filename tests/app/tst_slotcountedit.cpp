// One request through the studio: the number of stator slots changed in the
// motor dimensions editor is one undo step; the motor page offers "Apply" and
// regenerates the whole machine on it; the stator page and the winding page
// show the new slot count when they are opened.  Pictures of every page
// before and after go to pictures/.
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "base/buildpaths.h"
#include "core/document.h"
#include "core/undostack.h"
#include "editors/motorgeometryeditor.h"
#include "editors/statorgeometryscene.h"
#include "editors/statorgeometryviewer.h"
#include "editors/statorpageviewer.h"
#include "editors/windingpageviewer.h"
#include "editors/windingscene.h"
#include "editors/windingviewer.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "views/basegeometryviewer.h"
#include "views/modifiedfadelabel.h"
#include "views/workspace.h"

#include "../common/pagesettled.h"
#include "../common/trybounds.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QtMath>
#include <QtTest>

#include <cmath>

namespace {

void savePicture(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral("pictures"));
    QVERIFY(widget->grab().save(QStringLiteral("pictures/slotcount_%1.png").arg(name)));
}

// The angle the generated stator sector spans, in degrees.
double sectorSpan(const StatorGeometryScene *scene)
{
    double low = 360;
    double high = -360;
    for (const GeometryNode &entry : scene->generatedGeometry().nodes) {
        const QPointF node = entry.point;
        if (entry.removed || std::hypot(node.x(), node.y()) < 1e-6)
            continue;
        const double angle = qRadiansToDegrees(std::atan2(node.y(), node.x()));
        low = std::min(low, angle);
        high = std::max(high, angle);
    }
    return high - low;
}

// The stator regions that carry a winding.
int windingRegions(const Document *document)
{
    int count = 0;
    for (const auto &region : document->subdomains())
        if (region->scope() == 0 && region->material() && region->material()->type() == AbstractMaterial::WindingType)
            ++count;
    return count;
}

} // namespace

class TestSlotCountEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slotCountReachesEveryPage();
};

void TestSlotCountEdit::slotCountReachesEveryPage()
{
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(Workspace::instance());
    Workspace::instance()->setRightAwayApplyChangesGeometry(false);
    QVERIFY(window.loadFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    QMdiSubWindow *sub = window.mdiArea()->subWindowList().first();
    sub->showMaximized();
    auto *mdi = qobject_cast<MdiWindow *>(sub->widget());
    QVERIFY(mdi);
    Document *document = mdi->document();
    QCOMPARE(document->statorNumberSlots(), 36);
    auto *editor = qobject_cast<MotorGeometryEditor *>(mdi->editor(0));
    QVERIFY(editor);
    auto *statorPage = dynamic_cast<StatorPageViewer *>(mdi->page(Document::Mode::GeometryStator));
    auto *windingPage = dynamic_cast<WindingPageViewer *>(mdi->page(Document::Mode::Winding));
    QVERIFY(statorPage && windingPage);
    StatorGeometryScene *statorScene = statorPage->geometryViewer()->statorScene();
    WindingScene *windingScene = windingPage->windingViewer()->windingScene();

    // Before: every page of the 36-slot machine.
    document->setMode(Document::Mode::GeometryStator);
    QTRY_VERIFY(!statorScene->isRegenerationPending() && !statorScene->isGenerating()
                && !statorScene->generatedGeometry().nodes.isEmpty());
    const double spanBefore = sectorSpan(statorScene);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("stator_before"));
    document->setMode(Document::Mode::Winding);
    QTRY_COMPARE(windingScene->numberSlotItems().size(), 36);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("winding_before"));
    document->setMode(Document::Mode::GeometryMotor);
    const int regionsBefore = windingRegions(document);
    QVERIFY(regionsBefore > 0);
    const double wireBefore = document->winding()->wireLength();
    QVERIFY(wireBefore > 0);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("motor_before"));

    // The edit, on the motor page: one undo step and the "Apply" banner; the
    // motor keeps its regions until then.
    auto *slotCount = editor->findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"));
    QVERIFY(slotCount && slotCount->isVisible() && slotCount->isEnabled());
    const int steps = document->undoStack()->count();
    slotCount->setValue(54);
    QCOMPARE(document->statorNumberSlots(), 54);
    QCOMPARE(document->undoStack()->count(), steps + 1);
    QVERIFY(document->isGeometryModified());
    ModifiedFadeLabel *banner = mdi->motorViewer()->modifiedLabel();
    QTRY_VERIFY(banner->isVisible());
    auto *apply = banner->findChild<QPushButton *>(QStringLiteral("buttonApply"));
    QVERIFY(apply && apply->isEnabled());
    QCOMPARE(windingRegions(document), regionsBefore);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("motor_modified"));

    apply->click();
    QVERIFY(!document->isGeometryModified());
    QCOMPARE(windingRegions(document) * 36, regionsBefore * 54);
    // The winding is laid out again in the new slots.
    QTRY_VERIFY(document->winding()->wireLength() > 0 && document->winding()->wireLength() != wireBefore);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("motor_after"));

    // The stator page draws the narrower pitch, the winding page 54 slots.
    document->setMode(Document::Mode::GeometryStator);
    QTRY_VERIFY(!statorScene->isRegenerationPending() && !statorScene->isGenerating());
    QVERIFY(std::abs(sectorSpan(statorScene) / spanBefore - 36.0 / 54.0) < 1e-6);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("stator_after"));
    document->setMode(Document::Mode::Winding);
    QTRY_COMPARE(windingScene->numberSlotItems().size(), 54);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("winding_after"));

    // One undo takes the machine back to 36 slots, the field too.
    document->undo();
    QCOMPARE(document->statorNumberSlots(), 36);
    QCOMPARE(slotCount->value(), 36);
    QCOMPARE(document->undoStack()->count(), steps + 1);
    QTRY_COMPARE(windingScene->numberSlotItems().size(), 36);
}

QTEST_MAIN(TestSlotCountEdit)
#include "tst_slotcountedit.moc"

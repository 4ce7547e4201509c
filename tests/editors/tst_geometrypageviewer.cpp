// The rotor and stator pages: every bundled script's page on an inner- and an
// outer-rotor machine, generated on the page and rendered to a picture, and
// the page's zoom signals.
#include "../common/motorfixture.h"
#include "../common/trybounds.h"

#include "app/mdiwindow.h"
#include "core/document.h"
#include "editors/layerswidget.h"
#include "editors/rotorgeometryscene.h"
#include "editors/rotorgeometryviewer.h"
#include "editors/rotorpageviewer.h"
#include "editors/statorgeometryscene.h"
#include "editors/statorgeometryviewer.h"
#include "editors/statorpageviewer.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materials/materials.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/modifiedfadelabel.h"
#include "views/progressfadelabel.h"
#include "views/warningfadelabel.h"

#include <QCheckBox>
#include <QDir>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QtTest>

namespace {
using Type = Document::MachineType;

// The viewer's banners have ended their fades (the progress one is gone).
bool fadesEnded(const BaseGeometryViewer *viewer)
{
    // The casts bring three different label types to one, which the braced list needs for the
    // loop.
    for (const FadeLabel *label :
         {static_cast<const FadeLabel *>(viewer->progressLabel()), static_cast<const FadeLabel *>(viewer->warningLabel()),
          static_cast<const FadeLabel *>(viewer->modifiedLabel())})
        if (label->animation()->state() != QAbstractAnimation::Stopped)
            return false;
    // A stopped animation alone is not enough, since a fade that has not begun is stopped as well;
    // the progress banner must also have gone.
    return viewer->progressLabel()->isHidden();
}

// Gives renderPage() a complete machine. The inner rotor sits inside the stator with a radial gap
// of (150 - 145) / 2 = 2.5; the outer rotor surrounds it with (152 - 150) / 2 = 1. Slots per pole
// are 36 / 6 = 6 and 24 / 8 = 3.
void setUpMachine(Document &document, Type type)
{
    document.setMachineType(type);
    if (type == Type::InnerRotor) {
        document.setStatorOuterDiameter(300);
        document.setStatorInnerDiameter(150);
        document.setRotorOuterDiameter(145);
        document.setRotorInnerDiameter(30);
        document.setStatorNumberSlots(36);
        document.setRotorNumberPolePairs(3);
    } else {
        document.setRotorOuterDiameter(190);
        document.setRotorInnerDiameter(152);
        document.setStatorOuterDiameter(150);
        document.setStatorInnerDiameter(60);
        document.setStatorNumberSlots(24);
        document.setRotorNumberPolePairs(4);
    }
    // renderPage() derives its expected number of winding regions from this layer count.
    document.winding()->setNumberLayers(2);
    // Iron, winding and magnet all need a material, because renderPage() rejects a region without
    // one.
    Materials *materials = document.materials();
    materials->setStatorIronMaterial(QStringLiteral("m270-35a"));
    materials->setRotorIronMaterial(QStringLiteral("m270-35a"));
    materials->setStatorWindingMaterial(QStringLiteral("copper"));
    materials->setRotorMagnetMaterial(QStringLiteral("n45sh"));
}

QString picturesFolder()
{
    // Pictures go beside the test program, whatever the working directory; mkpath() also succeeds
    // when the folder is already there.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    return dir;
}

QString fileStem(const QString &script)
{
    // Cuts at the last dot only: "parallel_slot.js" gives "parallel_slot", and a name such as
    // "a.b.js" would keep "a.b".
    return QFileInfo(script).completeBaseName();
}

// One row of the page tests: a script together with a machine type it applies to.
struct Page
{
    QString script;
    Type type;
};
} // namespace

// Lets a Page travel through addColumn() and QFETCH. The macro specialises a Qt template and so
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Page)

class TestGeometryPageViewer : public QObject
{
    Q_OBJECT

private:
    // Makes one row for each script and machine type that fit together. A stator script
    // "parallel_slot.js" that applies to both types gives the rows "parallel_slot_inner" and
    // "parallel_slot_outer".
    static void addRows(const GeometryScriptList &list)
    {
        QTest::addColumn<Page>("page");
        for (const GeometryScriptInfo &entry : list) {
            // Separators only divide the menu and have no script to render.
            if (isSeparatorName(entry))
                continue;
            for (Type type : {Type::InnerRotor, Type::OuterRotor}) {
                if (!entry.isApplicable(type))
                    continue;
                const QString name = fileStem(entry.script) + (type == Type::InnerRotor ? "_inner" : "_outer");
                QTest::newRow(qPrintable(name)) << Page{entry.script, type};
            }
        }
    }

    // Shows the page with material points, waits for its generation and
    // checks what an engineer reads off it: the regions carry their materials,
    // no point missed a region, nothing is reported.
    template <class PageClass, class SceneClass>
    void renderPage(const Page &page, bool rotor)
    {
        Document document;
        // Set up before the machine and the script, so script errors raised while they are being
        // set count too, not only those of the generation.
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setUpMachine(document, page.type);
        if (rotor)
            document.setRotorScript(page.script);
        else
            document.setStatorScript(page.script);

        PageClass pageViewer(&document);
        pageViewer.resize(1000, 640);
        pageViewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pageViewer));
        pageViewer.widgetLayers->setVisibleMaterialAssignedPoints(true);
        // The casts are unchecked, so the caller must name a page class and a scene class that
        // belong together, as rotorPages() and statorPages() do.
        SceneClass *scene = static_cast<SceneClass *>(
            static_cast<SectorGeometryViewer *>(pageViewer.viewer())->sectorScene());
        // Showing the page must not generate anything yet; it is the change of mode below that
        // starts the generation.
        QVERIFY(scene->isGeometryInvalid());
        document.setMode(rotor ? Document::Mode::GeometryRotor : Document::Mode::GeometryStator);
        QTRY_VERIFY(!scene->isGeometryInvalid());
        QVERIFY(!scene->isGenerating());
        // Waits until the banners have finished, since they would otherwise lie over the saved
        // picture. The 15 seconds replace the shorter default limit of the QTRY macros.
        QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(static_cast<SectorGeometryViewer *>(pageViewer.viewer())), 15000);
        const QImage picture = pageViewer.grab().toImage();
        // For the rotor script "spoke.js" on an inner-rotor machine the file is
        // "rotorpage_spoke_inner.png"; side, script and type together keep rows from overwriting
        // one another.
        const QString name = QStringLiteral("%1/%2page_%3_%4.png")
                                 .arg(picturesFolder(), rotor ? "rotor" : "stator", fileStem(page.script),
                                      page.type == Type::InnerRotor ? "inner" : "outer");
        QVERIFY(picture.save(name));
        // The message can be evaluated even when the check holds, so the inner condition keeps
        // first() away from an empty spy.
        QVERIFY2(console.isEmpty(), qPrintable(console.isEmpty() ? QString() : console.first().first().toString()));
        // Only the errors of the side under test are masked in; the other side was given no script
        // here, and its state is not this row's concern.
        const GeometryErrors sideErrors = rotor ? GeometryError::RotorEmpty | GeometryError::RotorInvalid
                                                : GeometryError::StatorEmpty | GeometryError::StatorInvalid;
        QCOMPARE(document.geometryErrors() & sideErrors, 0u);
        const MaterialErrors assignment = MaterialError::NoSubdomain | MaterialError::MultiplePoints;
        QCOMPARE((rotor ? document.rotorMaterialErrors() : document.statorMaterialErrors()) & assignment, 0u);

        // Two pitches of regions, every one of them with a material.
        const SubdomainList regions = scene->generatedGeometry().subdomains;
        QVERIFY(regions.size() >= 4);
        int magnets = 0, windings = 0;
        // The outer contour comes with the generated list but must not have been added to the
        // scene; every other region must be in it.
        for (const QSharedPointer<Subdomain> &region : regions) {
            // The outside of a drawing is no region of the machine.
            QCOMPARE(region->scene() == scene, !region->isOuterContour());
            if (region->isOuterContour())
                continue;
            // A region with no material becomes -1, so that a missing material and an empty one
            // fail the same check below.
            const int type = region->material() ? region->material()->type() : -1;
            QVERIFY2(type > AbstractMaterial::EmptyType, qPrintable(region->toolTip()));
            // The comparison yields 0 or 1, which makes each line a counter.
            magnets += type == AbstractMaterial::MagnetType;
            windings += type == AbstractMaterial::WindingType;
        }
        // With two layers a stator page must show 2 * 2 = 4 winding regions, exactly. For the
        // rotor only a lower limit is set, as the number of magnets in a pole depends on the
        // script.
        if (rotor)
            QVERIFY(magnets >= 2);
        else
            QCOMPARE(windings, 2 * document.winding()->numberLayers()); // two slots, upper and lower
        QVERIFY(!scene->materialRegionItem()->isVisible());

    }

private Q_SLOTS:
    void initTestCase()
    {
        // A default-constructed QSettings stores under these two names, so the test's settings
        // stay apart from those kept under other names.
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
    }

    void rotorPages_data() { addRows(rotorScripts()); }
    void rotorPages()
    {
        QFETCH(Page, page);
        renderPage<RotorPageViewer, RotorGeometryScene>(page, true);
    }

    // The construction view: the script's own segments over faded regions,
    // and the half-pole sector the script must keep to.
    void basePoints()
    {
        Document document;
        setUpMachine(document, Type::InnerRotor);
        // Chosen before the page exists, so the page is built on a document that already has its
        // script.
        document.setRotorScript(QStringLiteral("spoke.js"));
        RotorPageViewer page(&document);
        page.resize(1000, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Goes through the check box instead of calling the scene, so the link between panel and
        // scene is tested as well; the check on visibleBasePoints() confirms that it arrived.
        qobject_cast<LayersWidget *>(page.widgetLayers)->checkBoxShowBasePoints()->setChecked(true);
        auto *scene = static_cast<RotorGeometryScene *>(page.geometryViewer()->sectorScene());
        QVERIFY(scene->visibleBasePoints());
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene->isGeometryInvalid());
        QVERIFY(scene->sourceRegionItem()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(page.geometryViewer()), 15000);
        const QImage picture = page.grab().toImage();
        // The file is for looking at; the pass or fail decision comes from the pixel count below.
        QVERIFY(picture.save(picturesFolder() + QStringLiteral("/rotorpage_spoke_basepoints.png")));
        // The script's segments are drawn in full strength over the faded regions.
        const QImage view = page.geometryViewer()->viewport()->grab().toImage();
        int blue = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) {
                // Counts strongly blue pixels only: (0, 0, 255) passes, while a faded blue such as
                // (128, 128, 255) fails on red and green.
                const QColor c = view.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
            }
        // The margin of 100 keeps a few stray pixels from passing for drawn segments.
        QVERIFY(blue > 100);
    }

    // A drawing that leaves its half-pole sector gives no regions: the sector,
    // the drawing and the segments outside it show, with the warning.
    void invalidImport()
    {
        Document document;
        HalfPole pole;
        importMachine(document, HalfSlot(), pole);
        JsShapePtrList shapes = pole.shapes();
        // Adds one line to an otherwise usable half pole. It starts on the radius pole.core and
        // ends 3 beyond pole.outer, and so leaves the sector.
        shapes << fixtureLine(polarPoint(pole.core, 60), polarPoint(pole.outer + 3, 20));
        document.setRotorPoleGeometry(shapes);
        QVERIFY(!document.isRotorGeometryValid());
        RotorPageViewer page(&document);
        page.resize(1000, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *scene = static_cast<RotorGeometryScene *>(page.geometryViewer()->sectorScene());
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene->isGeometryInvalid());
        // The scene counts as up to date although it holds no regions: an invalid drawing ends the
        // generation with an empty result, not with a scene left waiting.
        QCOMPARE(scene->subdomains().size(), 0);
        QVERIFY(scene->sourceRegionItem()->isVisible());
        // Retried because the warning text may appear only after the event loop has run.
        QTRY_COMPARE(page.geometryViewer()->warningLabel()->text(), QStringLiteral("The rotor geometry is invalid"));
        // The colour check below reads a single pixel, so a banner still fading over it could
        // spoil the result.
        QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(page.geometryViewer()), 15000);
        const QImage picture = page.grab().toImage();
        QVERIFY(picture.save(picturesFolder() + QStringLiteral("/rotorpage_invalid_import.png")));
        // The segment outside the sector is marked in translucent red.
        const QPoint outside = page.geometryViewer()->mapFromScene(polarPoint(pole.outer + 2.5, 22));
        // mapFromScene() gives viewport coordinates, so the colour is read from a grab of the
        // viewport, not of the whole page.
        const QColor mark = page.geometryViewer()->viewport()->grab().toImage().pixelColor(outside);
        // A translucent red mixes with what lies beneath, so red is compared with green instead of
        // with a fixed colour: (255, 128, 128) passes with a lead of 127, plain white fails with
        // 0.
        QVERIFY2(mark.red() > mark.green() + 20, qPrintable(mark.name()));
    }

    // The view's zoom reaches the page's signals.
    void zoomSignals()
    {
        Document document;
        StatorPageViewer page(&document);
        page.resize(800, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The cast brings both pointers to one type, so that the comparison asks whether they are
        // the same viewer.
        QCOMPARE(page.viewer(), static_cast<RuleZoomViewer *>(page.geometryViewer()));
        // The spies start after the page is shown, which keeps the signals of its first automatic
        // fit out of the counts.
        QSignalSpy scale(&page, &PageViewer::scaleChanged);
        QSignalSpy autoFit(&page, &PageViewer::zoomAutoFitChanged);
        QVERIFY(page.isZoomAutoFit());
        page.zoomIn();
        QTRY_VERIFY(!scale.isEmpty());
        // Several scale signals may arrive; the last one has to agree with the viewer's present
        // scale.
        QCOMPARE(scale.last().first().toDouble(), page.viewer()->scale());
        // Zooming by hand ends the automatic fit, and this is announced once, however many scale
        // signals there were.
        QCOMPARE(autoFit.count(), 1);
        QCOMPARE(autoFit.first().first().toBool(), false);
    }

    // The document window shows the two pages in the slots of their modes.
    void documentWindowPages()
    {
        MdiWindow window;
        window.resize(1100, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Document *document = window.document();
        document->setStatorScript(QStringLiteral("parallel_slot.js"));
        auto *stator = dynamic_cast<StatorPageViewer *>(window.page(Document::Mode::GeometryStator));
        auto *rotor = dynamic_cast<RotorPageViewer *>(window.page(Document::Mode::GeometryRotor));
        // dynamic_cast gives null for a missing page or one of another class, so this check must
        // come before either pointer is used.
        QVERIFY(stator && rotor);
        document->setMode(Document::Mode::GeometryStator);
        QVERIFY(stator->isVisible());
        QTRY_VERIFY(!stator->geometryViewer()->sectorScene()->isGeometryInvalid());
        QVERIFY(!stator->geometryViewer()->sectorScene()->subdomains().isEmpty());
        // The rotor page was never brought up, so its geometry must still be waiting: generation
        // goes with the mode and does not run for both pages at once.
        QVERIFY(rotor->geometryViewer()->sectorScene()->isGeometryInvalid());
    }

    void statorPages_data() { addRows(statorScripts()); }
    void statorPages()
    {
        QFETCH(Page, page);
        // The false has to agree with the stator classes: it selects the script setter, the mode
        // and the error set used inside renderPage().
        renderPage<StatorPageViewer, StatorGeometryScene>(page, false);
    }
};

QTEST_MAIN(TestGeometryPageViewer)
#include "tst_geometrypageviewer.moc"

// The winding page: its scene's items for real stators generated from the
// bundled scripts, the rebuild schedule, the highlight of the current coil,
// the end-turn switch and the fill overlays, the viewer's banner and warnings,
// and pictures of the page.
#include "app/mdiwindow.h"
#include "base/buildpaths.h"
#include "core/document.h"
#include "editors/areaslotitem.h"
#include "editors/coilitem.h"
#include "editors/coilslotitem.h"
#include "editors/labelcoilitem.h"
#include "editors/layerswidget.h"
#include "editors/numberslotitem.h"
#include "editors/windingeditor.h"
#include "editors/windingpageviewer.h"
#include "editors/windingscene.h"
#include "editors/windingviewer.h"
#include "geometry/geometryutils.h"
#include "materials/materials.h"
#include "views/modifiedfadelabel.h"
#include "views/motorgeometryscene.h"
#include "views/warningfadelabel.h"
#include "views/workspace.h"
#include "winding/winding.h"

#include "../common/drawntexts.h"
#include "../common/trybounds.h"

#include <QCheckBox>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSpinBox>
#include <QToolBox>
#include <QGraphicsBlurEffect>
#include <QSettings>
#include <QSignalSpy>
#include <QPaintEngine>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

struct Machine
{
    int slotCount;
    int polePairs;
    int layers;
};

// An inner-rotor machine from the bundled open slot and surface magnets,
// with square slot corners so that the cells are plain bands.
void setUp(Document &document, const Machine &m)
{
    QCoreApplication::processEvents(); // the winding connects itself on the first turn
    document.setMachineType(Document::MachineType::InnerRotor);
    document.setStatorOuterDiameter(300);
    document.setStatorInnerDiameter(150);
    document.setRotorOuterDiameter(145);
    document.setRotorInnerDiameter(30);
    document.setStatorNumberSlots(m.slotCount);
    document.setRotorNumberPolePairs(m.polePairs);
    document.winding()->setNumberLayers(m.layers);
    document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
    document.setRotorScript(QStringLiteral("surface_magnet.js"));
}

// Generates the geometry, shows the winding page and waits for its scene.
bool showWinding(Document &document, WindingScene *scene)
{
    QSignalSpy ready(scene, &WindingScene::windingReady);
    if (!document.generateMotorGeometry() && document.isGeometryModified())
        return false;
    document.setMode(Document::Mode::Winding);
    if (!(ready.wait(15000) || ready.count() > 0))
        return false;
    // The regions' materials may arrive after the first drawing and draw it
    // again: the scene is shown once nothing more is on its way.
    return QTest::qWaitFor([scene] { return !scene->isRebuildScheduled(); }, 15000);
}

// A paint device that counts the clip paths set on it and the texts drawn.
class CountingPaintEngine : public QPaintEngine
{
public:
    CountingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyClipPath)
            ++clipPaths;
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override { ++texts; }
    Type type() const override { return QPaintEngine::User; }

    int clipPaths = 0;
    int texts = 0;
};

class CountingPaintDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable CountingPaintEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 800;
        case PdmWidthMM:
        case PdmHeightMM:
            return 211;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1;
        }
    }
};

double angleOf(const QPointF &p)
{
    double a = std::atan2(p.y(), p.x()) * 180 / M_PI;
    return a < 0 ? a + 360 : a;
}

// Angular distance in degrees, wrapped.
double angleBetween(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360 - d);
}

QString picturePath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Every fade of the coils and their labels has ended.
bool fadesEnded(const WindingScene *scene)
{
    for (const CoilItem *coil : scene->coilItems())
        if (coil->animation()->state() != QAbstractAnimation::Stopped)
            return false;
    for (const LabelCoilItem *label : scene->labelCoilItems())
        if (label->animation()->state() != QAbstractAnimation::Stopped)
            return false;
    return true;
}
// The slot numbers the drawing writes: texts of digits only.
QList<DrawnText> slotNumbersDrawn(QWidget *drawing)
{
    QList<DrawnText> numbers;
    for (const DrawnText &drawn : drawnTexts(drawing)) {
        bool ok = false;
        drawn.text.toInt(&ok);
        if (ok)
            numbers << drawn;
    }
    return numbers;
}
} // namespace

Q_DECLARE_METATYPE(Machine)

class TestWindingScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemsOfMachines_data();
    void itemsOfMachines();
    void pictures_data();
    void pictures();
    void discsStayInTheirCells_data();
    void discsStayInTheirCells();
    void slotNumbersRunClockwiseFromTheTop();
    void slotNumbersNeverOverlap_data();
    void slotNumbersNeverOverlap();
    void emptySceneRect();
    void labelsOfTooNarrowCellsAreLeftOut_data();
    void labelsOfTooNarrowCellsAreLeftOut();
    void cellOutlinesMeasuredOnce();
    void textsMeasuredOncePerFont();
    void changesCoalesceIntoOneRebuild();
    void returnToThePageRebuildsOnlyAfterAChange();
    void noRebuildWhileGeometryModified();
    void currentCoilIsHighlighted();
    void endTurnsFadeAndTheChoiceIsKept();
    void fillAreaOverlays();
    void bannerAndRightAwayRegeneration();
    void warnings();
    void pageForwardsZoom();
    void documentWindowShowsTheWindingPage();
    void pageOutlivesItsDocument();
};

void TestWindingScene::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Winding Scene Test"));
    QSettings().remove(QStringLiteral("Settings/WindingScene"));
}

void TestWindingScene::itemsOfMachines_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::newRow("12 slots, 5 pole pairs, double layer") << Machine{12, 5, 2};
    QTest::newRow("36 slots, 3 pole pairs, single layer") << Machine{36, 3, 1};
}

// Every cell of every slot drawn with its label, the coils of the layout from
// the cell of their first side to the cell of their second, and the numbers.
void TestWindingScene::itemsOfMachines()
{
    QFETCH(Machine, machine);
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, machine);
    QVERIFY(showWinding(document, &scene));
    const Winding *winding = document.winding();
    QCOMPARE(document.windingErrors(), 0u);

    const int cells = machine.slotCount * machine.layers;
    QCOMPARE(scene.coilSlotItems().size(), cells);
    QCOMPARE(scene.labelCoilItems().size(), cells); // every cell holds one coil side
    QCOMPARE(scene.numberSlotItems().size(), machine.slotCount);
    const int coilsPerPhase = cells / 6;
    QCOMPARE(scene.coilItems().size(), 3 * coilsPerPhase);

    // The cells of slot k lie at 90 - k * 360 / Q degrees; labels sit at the
    // centres of their cells and name the phase of the cell's colour.
    for (const CoilSlotItem *item : scene.coilSlotItems()) {
        const Winding::CoilSlot &cell = item->coilSlot();
        QVERIFY(item->scene() == &scene);
        const QPointF centre = pathCentroid(cell.path);
        QVERIFY2(angleBetween(angleOf(centre), 90.0 - cell.slot * 360.0 / machine.slotCount) < 180.0 / machine.slotCount,
                 qPrintable(QStringLiteral("cell of slot %1 at %2 degrees").arg(cell.slot).arg(angleOf(centre))));
        QVERIFY(cell.label.size() == 3 && cell.label.at(1) == phaseLetter(cell.phase));
        QVERIFY(cell.color == phaseColor(cell.phase) || cell.color == phaseColorLight(cell.phase));
    }
    for (const LabelCoilItem *label : scene.labelCoilItems()) {
        QVERIFY(QLineF(label->pos(), pathCentroid(label->coilSlot().path)).length() < 1e-9);
        QVERIFY(label->isVisible());
        QCOMPARE(label->zValue(), LabelCoilItem::Z);
    }

    // Each coil runs between the centres of its two cells, which carry its
    // phase with opposite signs.
    auto cellOf = [&](int slot, int layer) -> const Winding::CoilSlot * {
        for (const CoilSlotItem *item : scene.coilSlotItems())
            if (item->coilSlot().slot == slot && item->coilSlot().layer == layer && !item->coilSlot().label.isEmpty())
                return &item->coilSlot();
        return nullptr;
    };
    double z = CoilItem::Z;
    for (const CoilItem *item : scene.coilItems()) {
        const Winding::Coil &coil = item->coil();
        const Winding::CoilSlot *from = cellOf(coil.fromSlot, coil.fromLayer);
        const Winding::CoilSlot *to = cellOf(coil.toSlot, coil.toLayer);
        QVERIFY(from && to);
        QCOMPARE(from->phase, item->phase());
        QCOMPARE(to->phase, item->phase());
        QCOMPARE(from->label, QStringLiteral("+%1%2").arg(phaseLetter(item->phase())).arg(coil.group));
        QCOMPARE(to->label, QStringLiteral("-%1%2").arg(phaseLetter(item->phase())).arg(coil.group));
        const QPainterPath path = item->path();
        QVERIFY(QLineF(path.pointAtPercent(0), pathCentroid(from->path)).length() < 1e-6);
        QVERIFY(QLineF(path.pointAtPercent(1), pathCentroid(to->path)).length() < 1e-6);
        QCOMPARE(item->zValue(), z);
        z += 1;
        QVERIFY(item->toolTip().startsWith(QStringLiteral("End turn length: ")));
        QVERIFY(item->toolTip().endsWith(QStringLiteral(" m")));
        const double length = item->toolTip().mid(17).chopped(2).toDouble();
        QVERIFY2(length > 0 && length < 1, qPrintable(item->toolTip()));
    }
    QCOMPARE(winding->coilSlots().size(), cells);

    // The scene rectangle holds the cells, coils and numbers with a margin.
    QRectF content;
    for (const CoilSlotItem *item : scene.coilSlotItems())
        content |= item->sceneBoundingRect();
    QVERIFY(scene.sceneRect().contains(content));

    // A cell is picked on its own area: 0.2 mm beyond its outline, where its
    // neighbour or the slot's wall lies, is not the cell.
    for (const CoilSlotItem *item : scene.coilSlotItems()) {
        const QPainterPath &path = item->coilSlot().path;
        QPointF leftmost = path.pointAtPercent(0);
        for (int i = 1; i <= 400; ++i) {
            const QPointF p = path.pointAtPercent(i / 400.0);
            if (p.x() < leftmost.x())
                leftmost = p;
        }
        QVERIFY(item->contains(item->mapFromScene(pathCentroid(path))));
        QVERIFY(!item->contains(item->mapFromScene(leftmost - QPointF(0.2, 0))));
    }
}

void TestWindingScene::pictures_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<QString>("file");
    QTest::newRow("12 slots, double layer") << Machine{12, 5, 2} << QStringLiteral("winding_12_slots_double_layer.png");
    QTest::newRow("36 slots, single layer") << Machine{36, 3, 1} << QStringLiteral("winding_36_slots_single_layer.png");
}

void TestWindingScene::pictures()
{
    QFETCH(Machine, machine);
    QFETCH(QString, file);
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingPageViewer page(&document);
    page.resize(1100, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    WindingScene *scene = page.windingViewer()->windingScene();
    setUp(document, machine);
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    QVERIFY(showWinding(document, scene));
    page.windingViewer()->zoomFit();
    QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(scene), 15000);

    const QImage picture = page.windingViewer()->grab().toImage();
    QVERIFY(picture.save(picturePath(file)));
    // The three phases are told apart by their colours.
    QSet<QRgb> phases;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            for (int phase = 0; phase < Winding::Count; ++phase)
                if (picture.pixel(x, y) == phaseColor(phase).rgb())
                    phases.insert(phaseColor(phase).rgb());
    QCOMPARE(phases.size(), 3);
}

void TestWindingScene::discsStayInTheirCells_data()
{
    QTest::addColumn<Machine>("machine");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fullSize");
    QTest::newRow("12 slots on a large page") << Machine{12, 5, 2} << QSize(1100, 900) << true;
    QTest::newRow("54 slots on a small page") << Machine{54, 3, 2} << QSize(500, 450) << false;
    QTest::newRow("54 slots on a large page") << Machine{54, 3, 2} << QSize(1400, 1000) << false;
}

// At fit zoom every coil-side disc lies inside its own cell, so that the
// slots and the neighbouring labels stay readable; where the cells are large
// enough the discs keep their screen size.
void TestWindingScene::discsStayInTheirCells()
{
    QFETCH(Machine, machine);
    QFETCH(QSize, size);
    QFETCH(bool, fullSize);
    Document document;
    MotorGeometryScene motor(&document);
    WindingPageViewer page(&document);
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    WindingScene *scene = page.windingViewer()->windingScene();
    setUp(document, machine);
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    QVERIFY(showWinding(document, scene));
    page.windingViewer()->zoomFit();
    QTRY_VERIFY(!page.windingViewer()->isScaleAnimationRunning());
    const double scale = page.windingViewer()->scale();
    QVERIFY(scale > 0);
    int labels = 0;
    for (QGraphicsItem *item : scene->items()) {
        auto *label = dynamic_cast<LabelCoilItem *>(item);
        if (!label)
            continue;
        ++labels;
        const double r = label->sceneDiscRadius(scale, scene->font());
        QVERIFY(r > 0);
        for (int k = 0; k < 16; ++k) {
            const double a = k * M_PI / 8;
            const QPointF p = label->pos() + QPointF(r * std::cos(a), r * std::sin(a));
            QVERIFY2(label->coilSlot().path.contains(p),
                     qPrintable(QStringLiteral("%1: disc of %2 px leaves its cell").arg(label->coilSlot().label).arg(r * scale)));
        }
        const QRectF text = QFontMetricsF(scene->font()).boundingRect(QStringLiteral("+A0"));
        const double full = label->discRadius(std::max(text.width(), text.height()));
        QCOMPARE(qFuzzyCompare(r * scale, full), fullSize);
    }
    QVERIFY(labels > 0);
    QVERIFY(page.windingViewer()->grab().save(
        picturePath(QStringLiteral("winding_discs_%1_slots_%2x%3.png").arg(machine.slotCount).arg(size.width()).arg(size.height()))));
}

void TestWindingScene::slotNumbersRunClockwiseFromTheTop()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, &scene));
    const QRectF slot = document.statorSlotPath().boundingRect();
    const double r = slot.y() + slot.height();
    QVERIFY(r > document.statorInnerRadius());
    const QList<NumberSlotItem *> &numbers = scene.numberSlotItems();
    QCOMPARE(numbers.size(), 12);
    QCOMPARE(numbers.at(0)->number(), 1);
    QCOMPARE(numbers.at(0)->pos(), QPointF(0, r));
    QCOMPARE(numbers.at(3)->number(), 4);
    QCOMPARE(numbers.at(3)->pos(), QPointF(r, 0));
    QCOMPARE(numbers.at(6)->pos(), QPointF(0, -r));
    QCOMPARE(numbers.at(9)->pos(), QPointF(-r, 0));
}

void TestWindingScene::slotNumbersNeverOverlap_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<bool>("allShown");
    QTest::newRow("12 slots, narrow page") << 12 << 5 << 420 << true;
    QTest::newRow("54 slots, narrow page") << 54 << 3 << 420 << false;
    QTest::newRow("72 slots, narrow page") << 72 << 4 << 420 << false;
    QTest::newRow("73 slots, narrow page") << 73 << 4 << 420 << false;
    QTest::newRow("72 slots, wide page") << 72 << 4 << 2400 << true;
}

// Where the slots lie too close on screen, every second (third, ...) number
// is written, so that none is written over another; the numbers that are
// written keep their places, number 1 always among them.
void TestWindingScene::slotNumbersNeverOverlap()
{
    QFETCH(int, slotCount);
    QFETCH(int, polePairs);
    QFETCH(int, pageWidth);
    QFETCH(bool, allShown);
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingPageViewer page(&document);
    page.resize(pageWidth, pageWidth * 3 / 4);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    setUp(document, Machine{slotCount, polePairs, 2});
    QVERIFY(showWinding(document, page.windingViewer()->windingScene()));
    QCOMPARE(page.windingViewer()->windingScene()->numberSlotItems().size(), slotCount);

    QWidget *drawing = page.windingViewer()->viewport();
    QList<DrawnText> numbers;
    QTRY_VERIFY(!(numbers = slotNumbersDrawn(drawing)).isEmpty());
    for (int i = 0; i < numbers.size(); ++i)
        for (int j = i + 1; j < numbers.size(); ++j)
            QVERIFY2(!numbers.at(i).rect.intersects(numbers.at(j).rect),
                     qPrintable(QStringLiteral("%1 at %2, %3 and %4 at %5, %6 (%7 x %8)")
                                    .arg(numbers.at(i).text)
                                    .arg(numbers.at(i).rect.x())
                                    .arg(numbers.at(i).rect.y())
                                    .arg(numbers.at(j).text)
                                    .arg(numbers.at(j).rect.x())
                                    .arg(numbers.at(j).rect.y())
                                    .arg(numbers.at(j).rect.width())
                                    .arg(numbers.at(j).rect.height())));
    QStringList texts;
    for (const DrawnText &number : numbers)
        texts << number.text;
    QVERIFY(texts.contains(QStringLiteral("1")));
    if (allShown)
        QCOMPARE(numbers.size(), slotCount);
    else
        QVERIFY2(numbers.size() >= 6 && numbers.size() < slotCount, qPrintable(texts.join(QLatin1Char(' '))));
}

void TestWindingScene::emptySceneRect()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    scene.scheduleRebuild();
    scene.rebuild();
    QVERIFY(scene.coilSlotItems().isEmpty());
    QCOMPARE(scene.sceneRect(), QRectF(-105, -105, 210, 210));
}

void TestWindingScene::changesCoalesceIntoOneRebuild()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, &scene));
    QSignalSpy ready(&scene, &WindingScene::windingReady);
    Winding *winding = document.winding();
    winding->setNumberTurns(5);
    winding->setStrandsConductor(2);
    winding->setCircuit(Winding::Circuit::DeltaConnection);
    QVERIFY(scene.isRebuildScheduled());
    QVERIFY(ready.wait(15000));
    // The three changes made one rebuild.
    QCOMPARE(ready.count(), 1);
}

void TestWindingScene::returnToThePageRebuildsOnlyAfterAChange()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, &scene));
    QSignalSpy ready(&scene, &WindingScene::windingReady);
    const QList<CoilSlotItem *> cells = scene.coilSlotItems();
    for (Document::Mode away : {Document::Mode::GeometryMotor, Document::Mode::Mesh}) {
        document.setMode(away);
        document.setMode(Document::Mode::Winding);
        QVERIFY(!scene.isRebuildScheduled());
    }
    QCOMPARE(ready.count(), 0);
    QCOMPARE(scene.coilSlotItems(), cells);

    // A change made on another page is drawn on the return.
    document.setMode(Document::Mode::GeometryMotor);
    document.winding()->setNumberTurns(7);
    // Not rebuilt while another page shows, nor after a pass through the
    // page on the way to another (an export visits them all).
    QVERIFY(!scene.isRebuildScheduled());
    document.setMode(Document::Mode::Winding);
    document.setMode(Document::Mode::Mesh);
    QVERIFY(!scene.isRebuildScheduled());
    document.setMode(Document::Mode::Winding);
    QVERIFY(ready.wait(15000));
    QCOMPARE(ready.count(), 1);
}

void TestWindingScene::noRebuildWhileGeometryModified()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, &scene));
    QSignalSpy ready(&scene, &WindingScene::windingReady);
    document.setStatorNumberSlots(24);
    QVERIFY(document.isGeometryModified());
    QVERIFY(!scene.isRebuildScheduled());
    QCOMPARE(ready.count(), 0);
    QCOMPARE(scene.coilSlotItems().size(), 24); // the old drawing stays

    QVERIFY(document.generateMotorGeometry());
    QTRY_COMPARE_WITH_TIMEOUT(scene.coilSlotItems().size(), 48, 30000);
    QCOMPARE(scene.numberSlotItems().size(), 24);
}

void TestWindingScene::currentCoilIsHighlighted()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{36, 3, 1});
    QVERIFY(showWinding(document, &scene));
    Winding *winding = document.winding();
    const Winding::Coil coil = winding->coilLayouts().at(Winding::B).at(1);
    const Winding::Coil other = winding->coilLayouts().at(Winding::C).at(2);
    CoilItem *item = nullptr;
    for (CoilItem *c : scene.coilItems())
        if (c->coil().samePlacement(coil))
            item = c;
    QVERIFY(item);
    const double z = item->zValue();

    winding->setCurrentCoil({Winding::B, coil.fromSlot, coil.fromLayer, coil.toSlot, coil.toLayer});
    QVERIFY(item->isHighlighted());
    QCOMPARE(item->zValue(), z + CoilItem::HighlightRaise);
    QCOMPARE(item->penWidth(), 3.0);
    int labels = 0;
    for (const LabelCoilItem *label : scene.labelCoilItems()) {
        const bool side = (label->coilSlot().slot == coil.fromSlot && label->coilSlot().layer == coil.fromLayer)
            || (label->coilSlot().slot == coil.toSlot && label->coilSlot().layer == coil.toLayer);
        QCOMPARE(label->isHighlighted(), side);
        if (side) {
            QCOMPARE(label->zValue(), LabelCoilItem::Z + 10000);
            ++labels;
        }
    }
    QCOMPARE(labels, 2);
    int highlighted = 0;
    for (const CoilItem *c : scene.coilItems())
        highlighted += c->isHighlighted();
    QCOMPARE(highlighted, 1);

    winding->setCurrentCoil({Winding::C, other.fromSlot, other.fromLayer, other.toSlot, other.toLayer});
    QVERIFY(!item->isHighlighted());
    QCOMPARE(item->zValue(), z);
    QCOMPARE(item->penWidth(), 1.5);

    winding->setCurrentCoil({Winding::Count, -1, -1, -1, -1});
    for (const CoilItem *c : scene.coilItems())
        QVERIFY(!c->isHighlighted());
    for (const LabelCoilItem *label : scene.labelCoilItems())
        QVERIFY(!label->isHighlighted());
}

void TestWindingScene::endTurnsFadeAndTheChoiceIsKept()
{
    QSettings().remove(QStringLiteral("Settings/WindingScene"));
    {
        Document document;
        MotorGeometryScene motor(&document); // gives the generated regions their materials
        LayersWidget layers;
        WindingViewer viewer(&document, &layers);
        WindingScene *scene = viewer.windingScene();
        QVERIFY(layers.checkBoxShowWindingCoils()->isChecked());
        QVERIFY(!layers.checkBoxShowWindingCoils()->isHidden());
        setUp(document, Machine{12, 5, 2});
        QVERIFY(showWinding(document, scene));

        layers.checkBoxShowWindingCoils()->setChecked(false);
        QVERIFY(!scene->visibleWindingCoils());
        QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(scene), 15000);
        for (const CoilItem *c : scene->coilItems())
            QVERIFY(!c->isVisible());
        for (const LabelCoilItem *label : scene->labelCoilItems())
            QVERIFY(!label->isVisible());
        for (const CoilSlotItem *cell : scene->coilSlotItems())
            QVERIFY(cell->isVisible());
        for (const NumberSlotItem *number : scene->numberSlotItems())
            QVERIFY(number->isVisible());

        // Switched on again before the fade-out ends: the coils stay.
        layers.checkBoxShowWindingCoils()->setChecked(true);
        layers.checkBoxShowWindingCoils()->setChecked(false);
        layers.checkBoxShowWindingCoils()->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(scene), 15000);
        for (const CoilItem *c : scene->coilItems())
            QVERIFY(c->isVisible() && c->QGraphicsItem::opacity() > 0.99);

        layers.checkBoxShowWindingCoils()->setChecked(false);
    }
    QCOMPARE(QSettings().value(QStringLiteral("Settings/WindingScene/VisibleWindingCoils")).toBool(), false);
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    LayersWidget layers;
    WindingViewer viewer(&document, &layers);
    QVERIFY(!viewer.windingScene()->visibleWindingCoils());
    QVERIFY(!layers.checkBoxShowWindingCoils()->isChecked());
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, viewer.windingScene()));
    for (const CoilItem *c : viewer.windingScene()->coilItems())
        QVERIFY(!c->isVisible());
    layers.checkBoxShowWindingCoils()->setChecked(true);
}

void TestWindingScene::fillAreaOverlays()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, &scene));
    AreaSlotItem *coil = scene.areaCoilFillItem();
    AreaSlotItem *slot = scene.areaSlotFillItem();
    QVERIFY(coil->scene() == &scene && slot->scene() == &scene);
    QVERIFY(!coil->isVisible() && !slot->isVisible());

    document.winding()->setShowAreaCoilFillFactor(true);
    QVERIFY(coil->isVisible());
    QCOMPARE(coil->path(), document.statorSlotWindingPath());
    QCOMPARE(coil->toolTip(), QStringLiteral("Area coil fill: %1").arg(pathArea(coil->path()), 0, 'g'));
    QCOMPARE(coil->zValue(), AreaSlotItem::Z);

    // One overlay at a time: the slot area replaces the coil area.
    document.winding()->setShowAreaSlotFillFactor(true);
    QVERIFY(slot->isVisible());
    QCOMPARE(slot->path(), document.statorSlotPath());
    QTRY_VERIFY_WITH_TIMEOUT(!coil->isVisible(), 15000);
    QVERIFY(pathArea(slot->path()) >= pathArea(document.statorSlotWindingPath()) - 1e-9);

    // A rebuild keeps the overlays (they live as long as the scene).
    scene.scheduleRebuild();
    scene.rebuild();
    QVERIFY(slot->scene() == &scene && slot->isVisible());
}

void TestWindingScene::bannerAndRightAwayRegeneration()
{
    QWidget mainWindow;
    struct TestWorkspace : Workspace
    {
        using Workspace::Workspace;
        QWidget *activeDocumentWindow() const override { return nullptr; }
        QString activeDocumentBaseName() const override { return QString(); }
    } workspace(&mainWindow);

    Document document;

    MotorGeometryScene motor(&document); // gives the generated regions their materials
    LayersWidget layers;
    WindingViewer viewer(&document, &layers);
    viewer.resize(600, 500);
    viewer.show();
    QVERIFY(!layers.checkBoxRightAwayApplyChanges()->isHidden());
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, viewer.windingScene()));

    // Changes wait for "Apply" under a blurred view.
    document.setStatorNumberSlots(24);
    QVERIFY(document.isGeometryModified());
    QVERIFY(!viewer.modifiedLabel()->isHidden());
    QVERIFY(qobject_cast<QGraphicsBlurEffect *>(viewer.viewport()->graphicsEffect()));
    QSignalSpy ready(viewer.windingScene(), &WindingScene::windingReady);
    Q_EMIT viewer.modifiedLabel()->buttonClicked();
    QVERIFY(!document.isGeometryModified());
    QVERIFY(!viewer.viewport()->graphicsEffect());
    // The cells follow once the winding has taken the new regions.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.windingScene()->coilSlotItems().size(), 48, 30000);

    // Applied right away: the geometry follows 500 ms after the change.
    layers.checkBoxRightAwayApplyChanges()->setChecked(true);
    QVERIFY(workspace.rightAwayApplyChangesGeometry());
    document.setStatorNumberSlots(12);
    QVERIFY(viewer.isRegenerationScheduled());
    QVERIFY(!viewer.viewport()->graphicsEffect());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.windingScene()->coilSlotItems().size(), 24, 30000);
    QVERIFY(!document.isGeometryModified());
    QVERIFY(ready.count() >= 2);
}

void TestWindingScene::warnings()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingViewer viewer(&document, nullptr);
    viewer.resize(600, 500);
    viewer.show();
    setUp(document, Machine{12, 5, 2});
    QVERIFY(showWinding(document, viewer.windingScene()));
    QCOMPARE(viewer.warningLabel()->text(), QStringLiteral("Stator winding material is not assigned"));
    QVERIFY(!viewer.warningLabel()->isHidden());

    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    QTRY_VERIFY2(viewer.warningLabel()->isHidden(), qPrintable(viewer.warningLabel()->text()));

    // A single-layer winding of an odd slot count.
    document.setStatorNumberSlots(15);
    document.winding()->setNumberLayers(1);
    QVERIFY(document.windingErrors() != 0);
    QCOMPARE(viewer.warningLabel()->text(), document.windingErrorsText());
    QVERIFY(!viewer.warningLabel()->isHidden());
}

void TestWindingScene::pageForwardsZoom()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingPageViewer page(&document);
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy scale(&page, &PageViewer::scaleChanged);
    QSignalSpy autoFit(&page, &PageViewer::zoomAutoFitChanged);
    QVERIFY(page.canZoomIn() && page.canZoomOut());
    page.setZoomAutoFit(false);
    QCOMPARE(autoFit.count(), 1);
    QVERIFY(!page.isZoomAutoFit());
    const double before = page.windingViewer()->scale();
    page.zoomIn();
    QTRY_VERIFY(page.windingViewer()->scale() > before * 1.1);
    QVERIFY(scale.count() > 0);
    QVERIFY(!qobject_cast<LayersWidget *>(page.widgetLayers)->checkBoxShowWindingCoils()->isHidden());
}

// The example project's winding, reached through the tool box of its
// document window as an engineer does.
void TestWindingScene::documentWindowShowsTheWindingPage()
{
    MdiWindow window;
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.loadFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    auto *page = dynamic_cast<WindingPageViewer *>(window.page(Document::Mode::Winding));
    auto *editor = dynamic_cast<WindingEditor *>(window.editor(1));
    QVERIFY(page && editor);
    auto *toolBox = window.findChild<QToolBox *>(QStringLiteral("toolBoxEditors"));
    QVERIFY(toolBox);
    QSignalSpy ready(page->windingViewer()->windingScene(), &WindingScene::windingReady);
    toolBox->setCurrentIndex(1);
    QCOMPARE(window.document()->mode(), Document::Mode::Winding);
    QVERIFY(page->isVisible());
    QVERIFY(ready.wait(15000));
    const Document *document = window.document();
    const int cells = document->statorNumberSlots() * document->winding()->numberLayers();
    QCOMPARE(page->windingViewer()->windingScene()->coilSlotItems().size(), cells);
    QCOMPARE(editor->findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"))->value(), document->statorNumberSlots());
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("labelWindingFactor"))->text(),
             QString::number(document->winding()->windingFactor(1), 'g', 6));
    QTRY_VERIFY_WITH_TIMEOUT(fadesEnded(page->windingViewer()->windingScene()), 15000);
    QVERIFY(window.grab().save(picturePath(QStringLiteral("document_window_winding_example.png"))));
}

void TestWindingScene::pageOutlivesItsDocument()
{
    auto *document = new Document;
    WindingPageViewer page(document);
    WindingScene *scene = page.windingViewer()->windingScene();
    document->setMode(Document::Mode::Winding);
    document->winding()->setNumberTurns(4); // a rebuild is due in 100 ms
    QVERIFY(scene->isRebuildScheduled());
    delete document;
    QTRY_VERIFY_WITH_TIMEOUT(!scene->isRebuildScheduled(), 15000);
    scene->scheduleRebuild();
    scene->rebuild();
    QVERIFY(scene->coilSlotItems().isEmpty());
}

void TestWindingScene::labelsOfTooNarrowCellsAreLeftOut_data()
{
    QTest::addColumn<double>("scale"); // pixels per millimetre
    QTest::addColumn<bool>("labelled");
    QTest::newRow("zoomed out") << 0.3 << false;
    QTest::newRow("zoomed in") << 40.0 << true;
}

// A cell too narrow on the screen to show more than a sliver of its label
// draws none, and sets no clip for it (thousands of them on a large winding
// zoomed out); zoomed in, each cell shows its label.
void TestWindingScene::labelsOfTooNarrowCellsAreLeftOut()
{
    QFETCH(double, scale);
    QFETCH(bool, labelled);
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{48, 4, 2});
    QVERIFY(showWinding(document, &scene));
    const QList<CoilSlotItem *> cells = scene.coilSlotItems();
    const int labels = int(std::count_if(cells.cbegin(), cells.cend(), [](const CoilSlotItem *cell) {
        return !cell->coilSlot().label.isEmpty();
    }));
    QVERIFY(labels > 0);

    CountingPaintDevice device;
    QPainter painter(&device);
    painter.setTransform(QTransform::fromScale(scale, -scale));
    const QStyleOptionGraphicsItem option;
    for (CoilSlotItem *cell : cells)
        cell->paint(&painter, &option);
    painter.end();
    QCOMPARE(device.engine.texts, labelled ? labels : 0);
    if (!labelled)
        QCOMPARE(device.engine.clipPaths, 0);
}

// What the page shows of a cell is measured on its outline once: its area
// (the tool tip), and for a labelled cell the centroid (where both the label
// and its disc go), the room about it and the perimeter; a repaint measures
// nothing.  A large winding has thousands of cells, each outline a walk of
// its flattened curves.
void TestWindingScene::cellOutlinesMeasuredOnce()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{48, 4, 2});
    QVERIFY(showWinding(document, &scene));

    const quint64 before = CoilSlotItem::outlineMeasures();
    scene.scheduleRebuild();
    scene.rebuild();
    const int cells = scene.coilSlotItems().size();
    const int labels = scene.labelCoilItems().size();
    QVERIFY(cells == 96 && labels == cells);
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (int paint = 0; paint < 2; ++paint) {
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter);
    }
    QCOMPARE(CoilSlotItem::outlineMeasures() - before, quint64(cells + 3 * labels));
}

// The cells, labels and slot numbers ask text measures for their bounds and
// paints, thousands of times a paint on a large winding and again at each
// frame of a zoom: the scene measures each text once per font, so that the
// first paint measures each distinct text once and repaints at new scales
// measure none.
void TestWindingScene::textsMeasuredOncePerFont()
{
    Document document;
    MotorGeometryScene motor(&document); // gives the generated regions their materials
    WindingScene scene(&document);
    setUp(document, Machine{48, 4, 2});
    QVERIFY(showWinding(document, &scene));
    QVERIFY(!scene.labelCoilItems().isEmpty() && !scene.numberSlotItems().isEmpty());

    const QRectF rect = scene.sceneRect();
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    const auto paintAt = [&](double zoom) {
        scene.setPixelScale(zoom * 800 / rect.width());
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        scene.render(&painter, QRectF(image.rect()), rect);
    };
    // The first paint of rebuilt items measures each text once: the labels
    // of the cells repeat a few texts, and the sample label and the slot
    // numbers are measured in the font of the scene and that of the painter.
    scene.scheduleRebuild();
    scene.rebuild();
    const quint64 rebuilt = WindingScene::textMeasures();
    paintAt(1.0);
    QSet<QString> labels;
    for (const CoilSlotItem *cell : scene.coilSlotItems())
        labels.insert(cell->coilSlot().label);
    const int numbers = scene.numberSlotItems().size();
    QVERIFY2(WindingScene::textMeasures() - rebuilt <= quint64(labels.size() + 2 * (numbers + 1)),
             qPrintable(QStringLiteral("%1 measures of %2 labels and %3 numbers")
                            .arg(WindingScene::textMeasures() - rebuilt).arg(labels.size()).arg(numbers)));
    const quint64 before = WindingScene::textMeasures();
    for (double zoom : {1.0, 1.2, 1.44, 1.2})
        paintAt(zoom);
    QCOMPARE(WindingScene::textMeasures() - before, quint64(0));
}

QTEST_MAIN(TestWindingScene)
#include "tst_windingscene.moc"

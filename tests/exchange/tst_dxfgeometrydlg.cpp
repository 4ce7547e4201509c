// The DXF import dialog on drawings written by ezdxf: the sector and count
// rules, units, winding layers, magnets, the import as one undo step, the
// remembered magnet template, large drawings and the modal entry point.

#include "core/document.h"
#include "core/undostack.h"
#include "exchange/animcircle.h"
#include "exchange/dxfgeometrydlg.h"
#include "exchange/dxfgeometryscene.h"
#include "exchange/dxfgeometryview.h"
#include "views/zoompanel.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include "dxfimportfixtures.h"
#include "dxfstressdrawings.h"

#include "../common/poolblocker.h"
#include "../common/pythonscript.h"
#include "../common/trybounds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QGuiApplication>
#include <QDoubleSpinBox>

#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>


#include <cmath>

namespace {

template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

QString labelText(QObject *dialog, const char *name)
{
    QLabel *label = child<QLabel>(dialog, name);
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

bool errorShown(DxfGeometryDlg &dialog)
{
    QLabel *label = child<QLabel>(&dialog, "labelErrorMessage");
    return label && label->isVisibleTo(&dialog) && !label->text().isEmpty();
}

Subdomain *regionAt(DxfGeometryDlg &dialog, const QPointF &p)
{
    return dialog.scene()->subdomainAt(p);
}

// Selects the regions under the points (drawing units) and presses the
// material button.
void assign(DxfGeometryDlg &dialog, const QList<QPointF> &points, const char *button)
{
    dialog.scene()->clearSelection();
    for (const QPointF &p : points) {
        Subdomain *region = regionAt(dialog, p);
        QVERIFY2(region, qPrintable(QStringLiteral("no region at (%1, %2)").arg(p.x()).arg(p.y())));
        region->setSelected(true);
    }
    QAbstractButton *b = child<QAbstractButton>(&dialog, button);
    QVERIFY(b);
    QVERIFY2(b->isEnabled(), button);
    b->click();
}

QPointF polar(double r, double a)
{
    return PolarPoint(r, a).toPoint();
}

// The iron and the slot of the half-slot fixtures, in drawing units.
const QPointF kIron = polar(85, 84);
const QPointF kSlot(2, 65);

struct DocumentState
{
    int slotCount;
    double inner;
    double outer;
    QString script;
    QVariantMap parameters;
    JsShapePtrList geometry;
    int points;
    int layers;
    Winding::LayersOrientation orientation;

    static DocumentState of(Document &d)
    {
        return {d.statorNumberSlots(), d.statorInnerDiameter(), d.statorOuterDiameter(), d.statorScript(),
                d.statorScriptProperties(), d.statorSlotGeometry(), int(d.statorMaterialPoints().size()),
                d.winding()->numberLayers(), d.winding()->layersOrientation()};
    }
    bool operator==(const DocumentState &o) const
    {
        return slotCount == o.slotCount && inner == o.inner && outer == o.outer && script == o.script
            && parameters == o.parameters && !shapeListsDiffer(geometry, o.geometry) && points == o.points
            && layers == o.layers && orientation == o.orientation;
    }
};

} // namespace

class TestDxfGeometryDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void halfSlotGives18Slots();
    void sectorOffTheAxisIsRefused();
    void slotCountTolerance_data();
    void slotCountTolerance();
    void inchDrawingInMillimetres();
    void windingLayersFollowEachOther();
    void verticalDividerGivesFourLayers();
    void importIsOneUndoStep();
    void rotorMagnetCentreScaled();
    void magnetOnTheAxis_data();
    void magnetOnTheAxis();
    void previewOverlays();
    void wholeStatorNeedsADivisionFactor();
    void wholeStatorBeyondTheDivisionFactors();
    void importSavedAndOpenedKeepsItsBytes_data();
    void importSavedAndOpenedKeepsItsBytes();
    void openContourIsMarked();
    void problemMarkersBounded();
    void unreadableFileIsReported();
    void magnetTemplateRemembered();
    void damagedTemplateIgnored_data();
    void damagedTemplateIgnored();
    void largeDrawingStaysResponsive();
    void cancelKeepsTheLastAnalysis();
    void cancelWhileReading();
    void progressLineWidensNothing();
    void destroyedWhileBusy();
    void readerWarningsShown_data();
    void readerWarningsShown();
    void untrustedDrawings_data();
    void untrustedDrawings();
    void modalEntryPoint();
    void fitsTheScreen();
    void picture();

private:
    QString fixture(const QString &name) const { return m_dir.filePath(name + QStringLiteral(".dxf")); }
    // An ASCII drawing of the groups (code, value, code, value, ...).
    QString writeDrawing(const QString &name, const QStringList &groups) const
    {
        return writeDrawing(name, groups.join(QLatin1Char('\n')).toLatin1() + '\n');
    }
    // A drawing of the file's bytes; empty when it cannot be written.
    QString writeDrawing(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_dir.filePath(name + QStringLiteral(".dxf")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

void TestDxfGeometryDlg::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_dxfgeometrydlg"));
    QVERIFY(m_dir.isValid());
    const PythonResult result = runPython(QString::fromUtf8(kFixtureScript), {m_dir.path()});
    QVERIFY2(result.ok, result.errors.constData());
}

void TestDxfGeometryDlg::init()
{
    QSettings().remove(QStringLiteral("DxfGeometryDlg"));
}

void TestDxfGeometryDlg::halfSlotGives18Slots()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(dialog.isValid());
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("18"));
    QVERIFY(!errorShown(dialog));
    QVERIFY(dialog.markers().isEmpty());
    QCOMPARE(dialog.analysis().minAngle(), 80.0);
    QCOMPARE(dialog.analysis().maxAngle(), 90.0);
    // A stator drawing offers no magnet or conductor, but windings.
    QVERIFY(child<QWidget>(&dialog, "buttonSetMagnetMaterial")->isHidden());
    QVERIFY(child<QWidget>(&dialog, "buttonSetConductorMaterial")->isHidden());
    QVERIFY(!child<QWidget>(&dialog, "buttonSetWindingMaterial")->isHidden());
    QVERIFY(child<QWidget>(&dialog, "groupBoxMagnetOption")->isHidden());
    // Apply waits for a material.
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
    assign(dialog, {kIron}, "buttonSetIronMaterial");
    QVERIFY(child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
    QCOMPARE(labelText(&dialog, "labelStatorOuterDiameter"), QStringLiteral("180"));
    QCOMPARE(labelText(&dialog, "labelStatorInnerDiameter"), QStringLiteral("100"));
}

// 82 to 92 degrees: refused with the stator message, and the end points
// beyond 90 degrees are marked.
void TestDxfGeometryDlg::sectorOffTheAxisIsRefused()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_82_92")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(!dialog.isValid());
    QVERIFY(errorShown(dialog));
    QVERIFY(labelText(&dialog, "labelErrorMessage")
                .startsWith(QLatin1String("The drawing is incorrect. The stator geometry being imported must include "
                                          "one half of a slot pitch")));
    const QList<AnimCircle *> markers = dialog.markers();
    QVERIFY(!markers.isEmpty());
    for (AnimCircle *marker : markers) {
        const double angle = PolarPoint(marker->pos()).angle;
        QVERIFY2(angle > 90 + 1e-6 || angle < 80 - 1e-6, qPrintable(QString::number(angle)));
    }
    QVERIFY(std::any_of(markers.cbegin(), markers.cend(),
                        [](AnimCircle *m) { return std::abs(PolarPoint(m->pos()).angle - 92) < 1e-6; }));
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
}

void TestDxfGeometryDlg::slotCountTolerance_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passes");
    QTest::newRow("18.00002 slots") << QStringLiteral("slot_18_00002") << true;
    QTest::newRow("18.0001 slots") << QStringLiteral("slot_18_0001") << false;
}

void TestDxfGeometryDlg::slotCountTolerance()
{
    QFETCH(QString, name);
    QFETCH(bool, passes);
    // A manual tolerance between the offsets of the two drawings from the
    // 80 degree border (1.7e-5 and 4.8e-5 to 8.7e-5): the automatic one (1e-5
    // of the drawing with the origin, 9e-4) would snap both onto it.
    QSettings().setValue(QStringLiteral("DxfGeometryDlg/TolerantDistanceMode"), false);
    QSettings().setValue(QStringLiteral("DxfGeometryDlg/TolerantDistance"), 3e-5);
    Document document;
    DxfGeometryDlg dialog(fixture(name), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QCOMPARE(dialog.isValid(), passes);
    if (passes) {
        QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("18"));
        QVERIFY(!errorShown(dialog));
    } else {
        QVERIFY(errorShown(dialog));
        QVERIFY2(labelText(&dialog, "labelErrorMessage")
                     .startsWith(QLatin1String("Incorrect geometry: not possible to determine an integer number 18 of slots")),
                 qPrintable(labelText(&dialog, "labelErrorMessage")));
        // The border that is off is marked: its two end points.
        QCOMPARE(dialog.markers().size(), 2);
        for (AnimCircle *marker : dialog.markers())
            QVERIFY(std::abs(PolarPoint(marker->pos()).angle - (90 - 180 / 18.0001)) < 1e-6);
    }
}

// A drawing in inches with outer radius 2: the document gets millimetres.
void TestDxfGeometryDlg::inchDrawingInMillimetres()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_inches")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(dialog.isValid());
    QComboBox *units = child<QComboBox>(&dialog, "comboBoxUnits");
    QCOMPARE(units->currentText(), QStringLiteral("Millimeters"));
    units->setCurrentIndex(units->findData(25.4));
    const double s = 2 / 90.0;
    assign(dialog, {kIron * s}, "buttonSetIronMaterial");
    assign(dialog, {kSlot * s}, "buttonSetWindingMaterial");
    QCOMPARE(labelText(&dialog, "labelStatorOuterDiameter"), QStringLiteral("4"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(qFuzzyCompare(document.statorOuterDiameter(), 101.6));
    QVERIFY(qFuzzyCompare(document.statorInnerDiameter(), 2 * 50 * s * 25.4));
    QCOMPARE(document.statorNumberSlots(), 18);
    QCOMPARE(document.statorScript(), QStringLiteral("slot_inches.dxf"));
    const PolarBounds bounds = shapesPolarBounds(document.statorSlotGeometry());
    QVERIFY(std::abs(bounds.max.radius - 50.8) < 1e-9);
    for (const MaterialPoint &p : document.statorMaterialPoints())
        QVERIFY(PolarPoint(p.position).radius > 25.4); // in millimetres, inside the ring
}

// Three regions given the winding type at once take layers 1, 2 and 3.
void TestDxfGeometryDlg::windingLayersFollowEachOther()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_three_bands")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    assign(dialog, {QPointF(2, 58), QPointF(2, 65), QPointF(2, 72)}, "buttonSetWindingMaterial");
    QSet<int> layers;
    for (Subdomain *s : dialog.scene()->subdomainsOfMaterialType(AbstractMaterial::WindingType))
        layers << static_cast<const WindingMaterial *>(s->material().data())->layer;
    QCOMPARE(layers, QSet<int>({1, 2, 3}));
    QVERIFY(dialog.analysis().layersInSequence());
}

// Two winding regions and the vertical divider: four layers, left and right.
void TestDxfGeometryDlg::verticalDividerGivesFourLayers()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_three_bands")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    assign(dialog, {kIron}, "buttonSetIronMaterial");
    assign(dialog, {QPointF(2, 58)}, "buttonSetGeneralMaterial");
    assign(dialog, {QPointF(2, 65), QPointF(2, 72)}, "buttonSetWindingMaterial");
    QCheckBox *divider = child<QCheckBox>(&dialog, "checkBoxVerticalSlotDivider");
    QVERIFY(divider->isEnabled());
    divider->setChecked(true);
    QVERIFY(child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
    dialog.accept();
    QCOMPARE(document.winding()->numberLayers(), 4);
    QCOMPARE(document.winding()->layersOrientation(), Winding::LayersOrientation::LeftRight);
}

// Apply is one step on the undo stack; undoing it brings back every value it
// changed, the script and its parameters included.
void TestDxfGeometryDlg::importIsOneUndoStep()
{
    Document document;
    document.setStatorNumberSlots(24);
    document.setStatorScript(QStringLiteral("parallel_slot.js"));
    QVERIFY(document.isStatorScriptLoaded());
    QVariantMap parameters = document.statorScriptProperties();
    QVERIFY(!parameters.isEmpty());
    parameters[parameters.firstKey()] = parameters.first().toDouble() * 0.9;
    document.setStatorScriptProperties(parameters);
    const DocumentState before = DocumentState::of(document);
    const int steps = document.undoStack()->count();

    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    assign(dialog, {kIron}, "buttonSetIronMaterial");
    assign(dialog, {kSlot}, "buttonSetWindingMaterial");
    dialog.accept();
    QCOMPARE(document.undoStack()->count(), steps + 1);
    QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Import stator slot from 'slot_80_90.dxf'"));
    const DocumentState after = DocumentState::of(document);
    QVERIFY(!(after == before));
    QCOMPARE(after.slotCount, 18);
    QCOMPARE(after.script, QStringLiteral("slot_80_90.dxf"));
    QCOMPARE(after.points, 2);

    document.undo();
    const DocumentState undone = DocumentState::of(document);
    QCOMPARE(undone.slotCount, before.slotCount);
    QCOMPARE(undone.script, before.script);
    QCOMPARE(undone.parameters, before.parameters);
    QCOMPARE(undone.inner, before.inner);
    QCOMPARE(undone.outer, before.outer);
    QCOMPARE(undone.layers, before.layers);
    QVERIFY(document.isStatorScriptLoaded());
    document.redo();
    QVERIFY(DocumentState::of(document) == after || DocumentState::of(document).script == after.script);
}

// A rotor pole in centimetres: the magnet's centre is scaled with the drawing,
// and its line on the y axis is left out for a radial From magnetisation.
void TestDxfGeometryDlg::rotorMagnetCentreScaled()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("rotor_cm")), &document, DxfGeometryDlg::RotorPole);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY2(dialog.isValid(), qPrintable(labelText(&dialog, "labelErrorMessage")));
    QCOMPARE(labelText(&dialog, "labelRotorPolePairs"), QStringLiteral("2"));
    QVERIFY(child<QWidget>(&dialog, "buttonSetWindingMaterial")->isHidden());
    QVERIFY(!child<QWidget>(&dialog, "buttonSetMagnetMaterial")->isHidden());
    QComboBox *units = child<QComboBox>(&dialog, "comboBoxUnits");
    units->setCurrentIndex(units->findData(10.0));

    assign(dialog, {polar(2.5, 70)}, "buttonSetIronMaterial");
    assign(dialog, {polar(4.25, 52)}, "buttonSetGeneralMaterial");
    assign(dialog, {polar(4.25, 75)}, "buttonSetMagnetMaterial");
    QVERIFY(child<QWidget>(&dialog, "groupBoxMagnetOption")->isEnabled());
    auto *centerY = child<QDoubleSpinBox>(&dialog, "spinBoxMagnetCenterY");
    centerY->setValue(1.0);
    const auto *magnet = dynamic_cast<const MagnetMaterial *>(regionAt(dialog, polar(4.25, 75))->material().data());
    QVERIFY(magnet);
    QCOMPARE(magnet->center, QPointF(0, 1));
    dialog.accept();
    QCOMPARE(document.rotorNumberPolePairs(), 2);
    QVERIFY(qFuzzyCompare(document.rotorOuterDiameter(), 90.0));
    QVERIFY(qFuzzyCompare(document.rotorInnerDiameter(), 20.0));
    bool found = false;
    for (const MaterialPoint &p : document.rotorMaterialPoints())
        if (const auto *m = dynamic_cast<const MagnetMaterial *>(p.material.data())) {
            QCOMPARE(m->center, QPointF(0, 10));
            found = true;
        }
    QVERIFY(found);
}

void TestDxfGeometryDlg::magnetOnTheAxis_data()
{
    QTest::addColumn<Magnet::Direction>("direction");
    QTest::addColumn<bool>("exported");
    QTest::newRow("radial from the centre") << Magnet::Direction::From << false;
    QTest::newRow("radial counter-clockwise") << Magnet::Direction::CCW << true;
}

// A magnet cut by the y axis: its line on the axis is imported only when the
// mirror image of the magnet is another magnetisation, and the left border
// box then shows that it is.
void TestDxfGeometryDlg::magnetOnTheAxis()
{
    QFETCH(Magnet::Direction, direction);
    QFETCH(bool, exported);
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("rotor_cm")), &document, DxfGeometryDlg::RotorPole);
    QTRY_VERIFY(dialog.hasAnalysed());
    assign(dialog, {polar(2.5, 70)}, "buttonSetIronMaterial");
    assign(dialog, {polar(4.25, 52)}, "buttonSetGeneralMaterial");
    assign(dialog, {polar(4.25, 75)}, "buttonSetMagnetMaterial");
    QComboBox *directions = child<QComboBox>(&dialog, "comboBoxMagnetDirection");
    directions->setCurrentIndex(directions->findData(QVariant::fromValue(direction)));
    QCheckBox *left = child<QCheckBox>(&dialog, "checkBoxAddMagnetLeftBorder");
    QVERIFY(left->isVisibleTo(&dialog));
    QCOMPARE(left->isChecked(), exported);
    QCOMPARE(left->isEnabled(), !exported);
    QVERIFY(!child<QCheckBox>(&dialog, "checkBoxAddMagnetRightBorder")->isVisibleTo(&dialog));
    dialog.accept();
    const JsShapePtrList shapes = document.rotorPoleGeometry();
    const bool onAxis = std::any_of(shapes.cbegin(), shapes.cend(), [](const JsShapePtr &s) {
        return s->type() == JsShape::Line && std::abs(s->p1().x()) < 1e-9 && std::abs(s->p2().x()) < 1e-9
            && std::min(s->p1().y(), s->p2().y()) > 4 - 1e-9;
    });
    QCOMPARE(onAxis, exported);
}

// The zoom panel sits at the bottom centre of the picture and the tolerance
// at its bottom right, whatever the size; markers grow to 50 pixels at any
// scale; zooming in stops at the largest scale.
void TestDxfGeometryDlg::previewOverlays()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_open")), &document, DxfGeometryDlg::StatorSlot);
    dialog.resize(900, 700);
    dialog.show();
    QTRY_VERIFY(dialog.hasAnalysed());
    auto *view = child<DxfGeometryView>(&dialog, "graphicsView");
    QVERIFY(view);
    for (const QSize &size : {QSize(900, 700), QSize(1200, 900)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        const QRect area = view->viewport()->rect();
        const QRect panel = view->zoomPanel()->geometry(), label = view->tolerantDistanceLabel()->geometry();
        QCOMPARE(panel.bottom(), area.bottom());
        QVERIFY(std::abs(panel.center().x() - area.center().x()) <= 1);
        QCOMPARE(label.right(), area.right());
        // In the corner, or just above the zoom buttons where the corner
        // would put it over them.
        QRect corner(QPoint(), label.size());
        corner.moveBottomRight(area.bottomRight());
        QCOMPARE(label.bottom(), corner.intersects(panel) ? panel.top() - 1 : area.bottom());
        QVERIFY(!label.intersects(panel));
    }
    QVERIFY(view->tolerantDistanceLabel()->text().startsWith(QLatin1String("Tolerant distance: ")));
    const QList<AnimCircle *> markers = dialog.markers();
    QVERIFY(!markers.isEmpty());
    view->zoomIn(1.5);
    QTRY_VERIFY(!view->isScaleAnimationRunning());
    QVERIFY(std::abs(markers.first()->maxRadius() - 50 / view->scale()) < 1e-9);
    auto *zoomIn = view->zoomPanel()->findChild<QAbstractButton *>(QStringLiteral("buttonZoomIn"));
    QVERIFY(zoomIn->isEnabled());
    view->setScale(RuleZoomViewer::MaximumScale);
    QTRY_VERIFY(!view->isScaleAnimationRunning());
    QVERIFY(!zoomIn->isEnabled());
}

// A whole stator: valid but without a sector, so Apply stays off and says
// why; a division factor of 36 cuts out one half slot.
void TestDxfGeometryDlg::wholeStatorNeedsADivisionFactor()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("stator_full")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(dialog.isValid());
    QVERIFY(child<QWidget>(&dialog, "groupBoxDivisionFactor")->isVisibleTo(&dialog));
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("N/A"));
    assign(dialog, {polar(85, 45)}, "buttonSetIronMaterial");
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
    QVERIFY(errorShown(dialog));
    QVERIFY(labelText(&dialog, "labelErrorMessage").contains(QLatin1String("division factor")));
    dialog.accept(); // refused: no sector
    QCOMPARE(dialog.result(), 0);

    QComboBox *division = child<QComboBox>(&dialog, "comboBoxDivisionFactor");
    division->setCurrentIndex(division->findData(36));
    QTRY_VERIFY(!dialog.isBusy());
    QVERIFY(dialog.isValid());
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("18"));
    QVERIFY(!(regionAt(dialog, polar(85, 45))->flags() & QGraphicsItem::ItemIsSelectable));
    QVERIFY(regionAt(dialog, polar(85, 84))->flags() & QGraphicsItem::ItemIsSelectable);
    assign(dialog, {polar(85, 84)}, "buttonSetIronMaterial");
    QVERIFY(child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
    QVERIFY(!errorShown(dialog));
}

// A whole stator of more slots than any division factor offered cuts: said
// at once in plain words, without a region searched or a factor to choose.
void TestDxfGeometryDlg::wholeStatorBeyondTheDivisionFactors()
{
    const QString drawing = writeDrawing(QStringLiteral("stator_720"), DxfStress::wholeStator(720));
    QVERIFY(!drawing.isEmpty());
    Document document;
    DxfGeometryDlg dialog(drawing, &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(!dialog.isValid());
    QVERIFY(errorShown(dialog));
    const QString error = labelText(&dialog, "labelErrorMessage");
    QVERIFY2(error.contains(QLatin1String("720 slots")) && !error.contains(QLatin1String("division factor")),
             qPrintable(error));
    QVERIFY(dialog.analysis().regions().isEmpty());
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
}

void TestDxfGeometryDlg::importSavedAndOpenedKeepsItsBytes_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QList<QPointF>>("iron");
    QTest::newRow("whole stator cut into 18 slots")
        << fixture(QStringLiteral("stator_full")) << 36 << QList<QPointF>{polar(85, 84)};
    // Its outer circle is centred 4 units off the origin: the sector's cut
    // through it leaves the smallest angle a rounding off 60 degrees.
    QTest::newRow("whole stator, outer circle off centre")
        << QStringLiteral(KX_TEST_DATA_DIR "/untrusted-drawings/whole-stator-outer-circle-off-centre.dxf") << 12
        << QList<QPointF>{polar(80, 70), QPointF(1, 65)};
}

// An applied import saved, opened and saved again gives the same file: the
// imported shapes already lie where the opening puts them.
void TestDxfGeometryDlg::importSavedAndOpenedKeepsItsBytes()
{
    QFETCH(QString, drawing);
    QFETCH(int, factor);
    QFETCH(QList<QPointF>, iron);
    Document document;
    DxfGeometryDlg dialog(drawing, &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QComboBox *division = child<QComboBox>(&dialog, "comboBoxDivisionFactor");
    division->setCurrentIndex(division->findData(factor));
    QTRY_VERIFY(!dialog.isBusy());
    QVERIFY2(dialog.isValid(), qPrintable(labelText(&dialog, "labelErrorMessage")));
    assign(dialog, iron, "buttonSetIronMaterial");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const QString first = m_dir.filePath(QStringLiteral("first.kst"));
    const QString second = m_dir.filePath(QStringLiteral("second.kst"));
    QFile::remove(first);
    QFile::remove(second);
    QVERIFY(document.save(first, nullptr));
    Document reopened;
    QVERIFY(reopened.load(first));
    reopened.setModified(true);
    QVERIFY(reopened.save(second, nullptr));
    QFile a(first), b(second);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

// A contour that does not close: the message and a marker at each open end.
void TestDxfGeometryDlg::openContourIsMarked()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_open")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(!dialog.isValid());
    QVERIFY(errorShown(dialog));
    QCOMPARE(labelText(&dialog, "labelErrorMessage"), QStringLiteral("Some lines do not connect properly"));
    QList<QPointF> ends;
    for (AnimCircle *marker : dialog.markers())
        ends << marker->pos();
    QCOMPARE(ends.size(), 2);
    for (const QPointF &end : {polar(50, 80), polar(90, 80)})
        QVERIFY(std::any_of(ends.cbegin(), ends.cend(), [&](const QPointF &p) { return QLineF(p, end).length() < 1e-6; }));
    QVERIFY(child<QWidget>(&dialog, "checkboxShowProblemSegments")->isVisibleTo(&dialog));
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonSetIronMaterial")->isEnabled());
}

// A thousand lines that do not meet: two thousand open ends, of which the
// first 200 pulse (each marker moves on every frame; thousands of them held
// the window up).
void TestDxfGeometryDlg::problemMarkersBounded()
{
    const QString drawing = writeDrawing(QStringLiteral("open_lines"), DxfStress::entityArray(DxfStress::shortLine(), 40, 25));
    QVERIFY(!drawing.isEmpty());
    Document document;
    DxfGeometryDlg dialog(drawing, &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QCOMPARE(dialog.analysis().geometryData().freeNodes.size(), 2000);
    QCOMPARE(labelText(&dialog, "labelErrorMessage"), QStringLiteral("Some lines do not connect properly"));
    QCOMPARE(dialog.markers().size(), DxfGeometryDlg::kMaxMarkers);
    // A new analysis replaces them.
    child<QCheckBox>(&dialog, "checkBoxAutoTolerantDistance")->setChecked(false);
    child<QCheckBox>(&dialog, "checkBoxAutoTolerantDistance")->setChecked(true);
    QTRY_VERIFY(!dialog.isBusy());
    QCOMPARE(dialog.markers().size(), DxfGeometryDlg::kMaxMarkers);
}

void TestDxfGeometryDlg::unreadableFileIsReported()
{
    const QString drawing = writeDrawing(QStringLiteral("broken"), QByteArray("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.0\n"));
    QVERIFY(!drawing.isEmpty());
    Document document;
    DxfGeometryDlg dialog(drawing, &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(!dialog.isValid());
    QVERIFY(errorShown(dialog));
    QVERIFY(labelText(&dialog, "labelErrorMessage").startsWith(QLatin1String("Cannot open the DXF file")));
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
}

// The magnet template of a closed dialog is the next dialog's.
void TestDxfGeometryDlg::magnetTemplateRemembered()
{
    Document document;
    {
        DxfGeometryDlg dialog(fixture(QStringLiteral("rotor_cm")), &document, DxfGeometryDlg::RotorPole);
        QTRY_VERIFY(dialog.hasAnalysed());
        child<QComboBox>(&dialog, "comboBoxMagnetMagnetization")->setCurrentIndex(
            child<QComboBox>(&dialog, "comboBoxMagnetMagnetization")->findData(QVariant::fromValue(Magnet::Magnetization::Parallel)));
        child<QDoubleSpinBox>(&dialog, "spinBoxMagnetAngle")->setValue(30);
        dialog.reject();
    }
    DxfGeometryDlg next(fixture(QStringLiteral("rotor_cm")), &document, DxfGeometryDlg::RotorPole);
    const auto *magnet = dynamic_cast<const MagnetMaterial *>(next.materialTemplate(AbstractMaterial::MagnetType).data());
    QVERIFY(magnet);
    QCOMPARE(magnet->magnetization, Magnet::Magnetization::Parallel);
    QCOMPARE(magnet->angle(), 30.0);
}

void TestDxfGeometryDlg::damagedTemplateIgnored_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::newRow("garbage") << QByteArray("\x01\x02\x03 not a stream");
    QByteArray newer;
    {
        QDataStream stream(&newer, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_6);
        stream << QByteArray("MagnetMaterial") << quint16(99) << qint32(1);
    }
    QTest::newRow("newer class version") << newer;
    QByteArray other;
    {
        QDataStream stream(&other, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_6);
        const WindingMaterial winding(2);
        stream << static_cast<const QPersistence *>(&winding);
    }
    QTest::newRow("another material") << other;
}

// A stored template that cannot be read, or is no magnet, is ignored.
void TestDxfGeometryDlg::damagedTemplateIgnored()
{
    QFETCH(QByteArray, blob);
    QSettings().setValue(QStringLiteral("DxfGeometryDlg/MaterialMagnet"), blob);
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("rotor_cm")), &document, DxfGeometryDlg::RotorPole);
    const auto *magnet = dynamic_cast<const MagnetMaterial *>(dialog.materialTemplate(AbstractMaterial::MagnetType).data());
    QVERIFY(magnet);
    QCOMPARE(magnet->magnetization, Magnet::Magnetization::Radial);
    QCOMPARE(magnet->direction, Magnet::Direction::From);
}

// Ten thousand lines: while the regions are built on the pool, the dialog's
// event loop goes on and Apply and Close stay off.  The pool is held, so
// that the analysis is certain to be under way while the dialog is watched.
void TestDxfGeometryDlg::largeDrawingStaysResponsive()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("stator_10000_lines")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.hasAnalysed(), 60000);
    QCOMPARE(dialog.shapes().size(), 42 * 238 + 16);
    QVERIFY(dialog.isValid());
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("N/A"));
    int ticks = 0;
    bool lockedWhileBusy = true;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (dialog.isBusy()) {
            ++ticks;
            lockedWhileBusy = lockedWhileBusy && !child<QAbstractButton>(&dialog, "buttonApply")->isEnabled()
                && !child<QAbstractButton>(&dialog, "buttonClose")->isEnabled()
                && !child<QWidget>(&dialog, "groupBoxDivisionFactor")->isEnabled()
                && !child<QWidget>(&dialog, "groupBoxTolerantDistance")->isEnabled();
            dialog.reject(); // ignored while busy
        }
    });
    {
        PoolBlocker pool;
        QComboBox *division = child<QComboBox>(&dialog, "comboBoxDivisionFactor");
        division->setCurrentIndex(division->findData(84));
        QVERIFY(dialog.isBusy());
        QVERIFY(child<QWidget>(&dialog, "widgetProgress")->isVisibleTo(&dialog));
        QVERIFY(child<QAbstractButton>(&dialog, "buttonCancel")->isEnabled());
        QVERIFY2(!dialog.progressText().isEmpty(), "no progress line");
        timer.start(5);
        QTRY_VERIFY(ticks >= 3);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isBusy(), 60000);
    timer.stop();
    QVERIFY(lockedWhileBusy);
    QVERIFY2(dialog.isValid(), qPrintable(labelText(&dialog, "labelErrorMessage")));
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("42"));
    QVERIFY(!child<QWidget>(&dialog, "widgetProgress")->isVisibleTo(&dialog));
    QVERIFY(dialog.result() == 0 && dialog.isVisible() == false); // the reject while busy did nothing
}

// Cancel while a new division factor is analysed: the dialog keeps the
// analysis it shows and goes back to the controls that gave it; the
// document is untouched, and the work that ends later changes nothing.
void TestDxfGeometryDlg::cancelKeepsTheLastAnalysis()
{
    Document document;
    const DocumentState before = DocumentState::of(document);
    DxfGeometryDlg dialog(fixture(QStringLiteral("stator_full")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QVERIFY(dialog.isValid());
    const QList<Subdomain *> regions = dialog.analysis().regions();
    QVERIFY(!regions.isEmpty());
    QComboBox *division = child<QComboBox>(&dialog, "comboBoxDivisionFactor");
    {
        PoolBlocker pool;
        division->setCurrentIndex(division->findData(36));
        QVERIFY(dialog.isBusy());
        // Until the result is taken, the last one stands.
        QCOMPARE(dialog.analysis().regions(), regions);
        QCOMPARE(regionAt(dialog, polar(85, 84)), regionAt(dialog, polar(85, 45)));
        child<QAbstractButton>(&dialog, "buttonCancel")->click();
        QVERIFY(!dialog.isBusy());
        QCOMPARE(division->currentData().toInt(), 1);
        QCOMPARE(labelText(&dialog, "labelAnglePieValue"), QStringLiteral("360°"));
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!dialog.isBusy());
    QCOMPARE(dialog.analysis().regions(), regions);
    QVERIFY(dialog.isValid());
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("N/A"));
    QVERIFY(child<QAbstractButton>(&dialog, "buttonClose")->isEnabled());
    QVERIFY(DocumentState::of(document) == before);

    // The controls work as before: the same factor again cuts the sector.
    division->setCurrentIndex(division->findData(36));
    QTRY_VERIFY(!dialog.isBusy());
    QCOMPARE(labelText(&dialog, "labelStatorNumberSlots"), QStringLiteral("18"));
}

// Cancel before the file has been read: nothing to show or import, and the
// dialog says so; Close closes.
void TestDxfGeometryDlg::cancelWhileReading()
{
    Document document;
    const DocumentState before = DocumentState::of(document);
    PoolBlocker pool;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.isBusy());
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonClose")->isEnabled());
    child<QAbstractButton>(&dialog, "buttonCancel")->click();
    QVERIFY(!dialog.isBusy());
    pool.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!dialog.hasAnalysed());
    QVERIFY(!dialog.isValid());
    QVERIFY(dialog.shapes().isEmpty());
    QVERIFY(errorShown(dialog));
    QVERIFY2(labelText(&dialog, "labelErrorMessage").contains(QLatin1String("cancelled")),
             qPrintable(labelText(&dialog, "labelErrorMessage")));
    QVERIFY(!child<QAbstractButton>(&dialog, "buttonApply")->isEnabled());
    QVERIFY(child<QAbstractButton>(&dialog, "buttonClose")->isEnabled());
    QVERIFY(DocumentState::of(document) == before);
}

// The progress line and Cancel shown while the drawing is read, however
// long the line, leave the dialog narrow enough for an 800 px screen.
void TestDxfGeometryDlg::progressLineWidensNothing()
{
    Document document;
    // The dialog's frame and the screen's edge take a few tens of pixels.
    const int screenWidth = 760;
    PoolBlocker pool;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.isBusy());
    auto *progress = child<QLabel>(&dialog, "labelProgress");
    progress->setText(QStringLiteral("Finding the regions of the drawing, shape 1,234,567 of 2,345,678, and their holes"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.sizeHint().width() <= screenWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(dialog.sizeHint().width()).arg(screenWidth)));
    child<QAbstractButton>(&dialog, "buttonCancel")->click();
    pool.release();
    QThreadPool::globalInstance()->waitForDone();
}

// The dialog going away while its analysis runs (its document window closed
// meanwhile): the work ends on its own later, touching nothing of the
// dialog, and the busy cursor goes with the dialog.
void TestDxfGeometryDlg::destroyedWhileBusy()
{
    Document document;
    PoolBlocker pool;
    auto *dialog = new DxfGeometryDlg(fixture(QStringLiteral("stator_10000_lines")), &document,
                                      DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog->isBusy());
    QVERIFY(QGuiApplication::overrideCursor());
    delete dialog;
    QVERIFY(!QGuiApplication::overrideCursor());
    pool.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(document.undoStack()->count(), 0);
}

// The entry point the motor editor calls: modal over the main window, true
// only when applied.
void TestDxfGeometryDlg::readerWarningsShown_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("entities");
    QTest::addColumn<QString>("warning");
    const QStringList line{"0", "LINE", "8", "0", "10", "0", "20", "50", "11", "0", "21", "90"};
    const QStringList selfInserting{"0", "BLOCK", "8", "0", "2", "A", "70", "0", "10", "0", "20", "0",
                                    "0", "INSERT", "8", "0", "2", "A", "10", "1", "20", "0",
                                    "0", "ENDBLK", "8", "0"};
    const QStringList block{"0", "BLOCK", "8", "0", "2", "A", "70", "0", "10", "0", "20", "0",
                            "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0",
                            "0", "ENDBLK", "8", "0"};
    const QStringList insertA{"0", "INSERT", "8", "0", "2", "A", "10", "0", "20", "0"};
    QTest::newRow("clean") << QStringList() << line << QString();
    QTest::newRow("huge number")
        << QStringList() << line + QStringList{"0", "LINE", "8", "0", "10", "3e15", "20", "0", "11", "0", "21", "1"}
        << QStringLiteral("entities with numbers that are not finite or beyond");
    QTest::newRow("self insertion") << selfInserting << line + insertA
                                    << QStringLiteral("insertions nested too deep or inserting themselves");
    QTest::newRow("huge array") << block << line + insertA + QStringList{"70", "200", "71", "200"}
                                << QStringLiteral("insertion arrays of more than 10000 copies");
}

// What the reader leaves out of a drawing is said in the dialog, where the
// preview lacks it, not only in the log.
void TestDxfGeometryDlg::readerWarningsShown()
{
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, entities);
    QFETCH(QString, warning);
    QStringList groups;
    if (!blocks.isEmpty())
        groups << QStringList{"0", "SECTION", "2", "BLOCKS"} << blocks << QStringList{"0", "ENDSEC"};
    groups << QStringList{"0", "SECTION", "2", "ENTITIES"} << entities << QStringList{"0", "ENDSEC", "0", "EOF"};
    const QString path = writeDrawing(QStringLiteral("warnings"), groups);
    Document document;
    DxfGeometryDlg dialog(path, &document, DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY(dialog.hasAnalysed());
    QCOMPARE(dialog.shapes().size(), 1);
    const QLabel *label = child<QLabel>(&dialog, "labelReadWarnings");
    QCOMPARE(label->isHidden(), warning.isEmpty());
    if (!warning.isEmpty())
        QVERIFY2(label->text().contains(warning), qPrintable(label->text()));
}

void TestDxfGeometryDlg::untrustedDrawings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message"); // in the error label; empty when the drawing is read
    // Half a circle of radius 2.1e11 closed by its diameter: building the
    // regions hung, then overflowed the stack.
    QTest::newRow("arc radius 2.1e11") << QStringLiteral("arc-radius-2.1e11.dxf")
                                       << QStringLiteral("the ARC entity reaches 2.1e+11 drawing units");
    // The largest drawing with a circle of radius 1e-4 in it.
    QTest::newRow("arc radius 20000 beside one of 1e-4")
        << QStringLiteral("arc-radius-20000-beside-1e-4.dxf") << QString();
    // Three levels of 100 x 100 arrays of an empty block in 428 bytes.
    QTest::newRow("nested insertion arrays")
        << QStringLiteral("nested-insert-arrays-1e12.dxf")
        << QStringLiteral("the insertions of block E3 expand to 1e+12 entities");
    // Half circles lying nearly upon each other, every node on several of
    // them: the region search split them without end.
    for (const char *name : {"four-half-circles-0.1-apart", "four-half-circles-0.1-apart-lines-along",
                             "half-circles-offsets-1e-9-to-1", "ten-half-circles-1e-9-apart"})
        QTest::newRow(name) << QStringLiteral("%1.dxf").arg(QLatin1String(name)) << QString();
    // A thousand circles from two insertion arrays in 292 bytes.
    QTest::newRow("insertion arrays of 1000 circles") << QStringLiteral("insert-arrays-1000-circles.dxf") << QString();
}

// Drawings that made the analysis crash or hang: refused with the reason,
// or analysed to the end.
void TestDxfGeometryDlg::untrustedDrawings()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    Document document;
    DxfGeometryDlg dialog(QStringLiteral(KX_TEST_DATA_DIR "/untrusted-drawings/") + file, &document,
                          DxfGeometryDlg::StatorSlot);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.hasAnalysed(), 120000);
    const QString error = labelText(&dialog, "labelErrorMessage");
    if (message.isEmpty()) {
        QVERIFY2(!error.startsWith(QLatin1String("Cannot open the DXF file")), qPrintable(error));
    } else {
        QVERIFY(!dialog.isValid());
        QVERIFY2(error.contains(message), qPrintable(error));
    }
}

void TestDxfGeometryDlg::modalEntryPoint()
{
    Document document;
    const int steps = document.undoStack()->count();
    bool driven = false;
    auto drive = [&](bool apply) {
        QTimer::singleShot(0, this, [&, apply] {
            auto *dialog = qobject_cast<DxfGeometryDlg *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->hasAnalysed());
            if (apply) {
                assign(*dialog, {kIron}, "buttonSetIronMaterial");
                child<QAbstractButton>(dialog, "buttonApply")->click();
            } else {
                child<QAbstractButton>(dialog, "buttonClose")->click();
            }
            driven = true;
        });
    };
    drive(false);
    QVERIFY(!DxfGeometryDlg::importDrawing(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot));
    QVERIFY(driven);
    QCOMPARE(document.undoStack()->count(), steps);
    driven = false;
    drive(true);
    QVERIFY(DxfGeometryDlg::importDrawing(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot));
    QVERIFY(driven);
    QCOMPARE(document.undoStack()->count(), steps + 1);
    QCOMPARE(document.statorScript(), QStringLiteral("slot_80_90.dxf"));
}

// The dialog opens within the screen, whatever the form's own size: its
// buttons can be reached.
void TestDxfGeometryDlg::fitsTheScreen()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_80_90")), &document, DxfGeometryDlg::StatorSlot);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    QVERIFY2(available.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(dialog.frameGeometry().width()).arg(dialog.frameGeometry().height())
                            .arg(available.width()).arg(available.height())));
    auto *apply = child<QWidget>(&dialog, "buttonApply");
    QVERIFY(dialog.rect().contains(QRect(apply->mapTo(&dialog, QPoint()), apply->size())));
}

void TestDxfGeometryDlg::picture()
{
    Document document;
    DxfGeometryDlg dialog(fixture(QStringLiteral("slot_three_bands")), &document, DxfGeometryDlg::StatorSlot);
    dialog.resize(1000, 760);
    dialog.show();
    QTRY_VERIFY(dialog.hasAnalysed());
    assign(dialog, {kIron}, "buttonSetIronMaterial");
    assign(dialog, {QPointF(2, 58)}, "buttonSetGeneralMaterial");
    assign(dialog, {QPointF(2, 65), QPointF(2, 72)}, "buttonSetWindingMaterial");
    dialog.scene()->clearSelection();
    regionAt(dialog, QPointF(2, 72))->setSelected(true);
    // The panels follow the selection at once; their layout follows through
    // posted events.
    QCoreApplication::sendPostedEvents();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    const QImage image = dialog.grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(dir + QStringLiteral("/dxfgeometrydlg_stator.png")));

    // A refused drawing: the message under the picture, markers at the points
    // outside the expected sector.
    DxfGeometryDlg refused(fixture(QStringLiteral("slot_82_92")), &document, DxfGeometryDlg::StatorSlot);
    refused.resize(1000, 760);
    refused.show();
    QTRY_VERIFY(refused.hasAnalysed());
    QTRY_VERIFY(!refused.markers().isEmpty());
    QCoreApplication::sendPostedEvents();
    QVERIFY(refused.grab().toImage().save(dir + QStringLiteral("/dxfgeometrydlg_refused.png")));

    // A rotor pole with its magnet selected: the magnetisation options.
    DxfGeometryDlg rotor(fixture(QStringLiteral("rotor_cm")), &document, DxfGeometryDlg::RotorPole);
    rotor.resize(1000, 760);
    rotor.show();
    QTRY_VERIFY(rotor.hasAnalysed());
    assign(rotor, {polar(2.5, 70)}, "buttonSetIronMaterial");
    assign(rotor, {polar(4.25, 52)}, "buttonSetGeneralMaterial");
    assign(rotor, {polar(4.25, 75)}, "buttonSetMagnetMaterial");
    QCoreApplication::sendPostedEvents();
    QVERIFY(rotor.grab().toImage().save(dir + QStringLiteral("/dxfgeometrydlg_rotor.png")));
}

QTEST_MAIN(TestDxfGeometryDlg)
#include "tst_dxfgeometrydlg.moc"

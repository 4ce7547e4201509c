// The layers and material panel: layer switches, the shared right-away switch,
// the material frames and their highlight, the magnetisation read-out, the
// undoable material pickers, and the wire-length and weight summaries checked
// by hand on the bundled example.
#include "base/buildpaths.h"
#include "core/document.h"
#include "core/undostack.h"
#include "editors/layerswidget.h"
#include "geometry/subdomain.h"
#include "materials/conductormaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/materials.h"
#include "materials/windingmaterial.h"
#include "views/modifiedfadelabel.h"
#include "views/motorgeometryscene.h"
#include "views/workspace.h"

#include "../common/testworkspace.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryFile>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {
// Looks through all descendants of the parent, not just its direct children, and matches both name
// and class, so child<QWidget> finds a widget of any class by its name. A missing name ends the
// whole run through qFatal, so callers dereference the result without a null check.
template<typename T>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("child %s not found", qPrintable(name));
    return found;
}

QString text(const LayersWidget &panel, const char *name)
{
    return child<QLabel>(&panel, QLatin1String(name))->text();
}

// Asks isHidden() rather than isVisible(), because most tests never show the panel and every child
// of an unshown window counts as not visible. Only the widget's own flag is read: a row inside a
// hidden group box still counts as shown unless it was hidden itself.
bool shown(const LayersWidget &panel, const char *name)
{
    return !child<QWidget>(&panel, QLatin1String(name))->isHidden();
}

// The highlight is recognised by this exact text in the frame's style sheet, so the spacing inside
// rgb(...) matters. Writing the same white another way in the panel would make each frame look
// unhighlighted here.
bool highlighted(const LayersWidget &panel, const char *frame)
{
    return child<QFrame>(&panel, QLatin1String(frame))->styleSheet().contains(QStringLiteral("rgb(255, 255, 255)"));
}

// True only if the material list of all five pickers is enabled, so one disabled list is enough
// for !editable(). The list is searched for inside its picker because comboBoxMaterial is the same
// object name in each of them.
bool editable(const LayersWidget &panel)
{
    for (const char *name : {"widgetMaterialIronStator", "widgetMaterialWindingStator", "widgetMaterialIronRotor",
                             "widgetMaterialMagnetRotor", "widgetMaterialConductorRotor"})
        if (!child<QComboBox>(child<QWidget>(&panel, QLatin1String(name)), QStringLiteral("comboBoxMaterial"))->isEnabled())
            return false;
    return true;
}

QString examplePath()
{
    return buildAssetsDirectory() + QStringLiteral("/examples/example.kst");
}

// The example as the motor page shows it: loaded, generated, regions with
// their materials.
struct Example
{
    // Declared first and so destroyed last: the scene is constructed with this document's address,
    // and the panel is attached to it in load(). Keep the order when adding members.
    Document document;
    MotorGeometryScene scene{&document};
    LayersWidget panel;

    // Returns false when the file cannot be loaded, and then generates nothing. Tests wrap the
    // call in QVERIFY so that they stop there instead of checking an empty panel.
    bool load()
    {
        // The panel is attached before the file is read, so what the tests find in it has come
        // through its following of the document's load and generation.
        panel.setDocument(&document);
        if (!document.load(examplePath()))
            return false;
        document.generateMotorGeometry();
        return true;
    }
};

// Adds up the areas, in mm², of the regions with this scope and material type. The weight test
// passes scope 0 for the stator and 1 for the rotor. Each region needs a material, as the pointer
// is dereferenced; with no match the sum is 0.
double regionArea(const Document &document, int scope, int type)
{
    double sum = 0;
    for (const QSharedPointer<Subdomain> &region : document.subdomains())
        if (region->scope() == scope && region->material()->type() == type)
            sum += region->area();
    return sum;
}
} // namespace

// Each test builds its own panel or Example, so the tests can run alone or in any order. Qt Test
// calls a slot named with the suffix _data first and then runs the slot of the same name once for
// each row.
class TestLayersWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void startsWithItsPartsHidden();
    void wheelChangesNothing();
    void switchesEmitAsClicksDo();
    void rightAwaySwitchIsSharedByEveryPanel();
    void pickersReadOnly_data();
    void pickersReadOnly();
    void readOnlyDuringGeneration();
    void highlight_data();
    void highlight();
    void magnetisationRows();
    void materialFrames();
    void eachPickerIsOneUndoStep_data();
    void eachPickerIsOneUndoStep();
    void materialChangesShowInThePanel();
    void anotherDocumentLeavesThePanelAlone();

    void weightsOfTheExample();
    void unknownIronShowsAStar();
    void wireLengthsOfTheExample();
    void wireLengthEdgeCases();
};

// Qt Test runs this once before the first test. QSettings and the standard paths are derived from
// these two names by default, so they are set before any panel or document exists.
void TestLayersWidget::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Editors Test"));
}

void TestLayersWidget::startsWithItsPartsHidden()
{
    LayersWidget panel;
    for (const char *name : {"frameGeneral", "frameIronStator", "frameWindingStator", "frameIronRotor",
                             "frameMagnetRotor", "frameConductorRotor", "widgetShowBasePoints",
                             "checkBoxShowMaterialAssignedPoints", "checkBoxShowWindingCoils",
                             "checkBoxRigthAwayApplyChanges", "lineRigthAwayApplyChanges", "labelMaterialsLegend",
                             "groupBoxMagnetization", "groupBoxLength", "groupBoxWeight"})
        QVERIFY2(!shown(panel, name), name);
    // Without a document there is nothing to edit, so the pickers start disabled; load() in
    // Example is what makes them editable in the later tests.
    QVERIFY(!editable(panel));
    // The captions are compared character by character. The first letter of this title is U+041C,
    // a Cyrillic letter that looks like a Latin M, so typing the title afresh on a Latin keyboard,
    // here or in the panel, breaks the match.
    QCOMPARE(child<QGroupBox>(&panel, QStringLiteral("groupBoxMagnetization"))->title(),
             QString::fromUtf8("\u041cagnetization"));
    QCOMPARE(child<QCheckBox>(&panel, QStringLiteral("checkBoxRigthAwayApplyChanges"))->text(),
             QStringLiteral("Apply changes rigth away"));

    panel.setBasePointsWidgetVisible(true);
    panel.setMaterialAssignedPointsCheckBoxVisible(true);
    panel.setWindingCoilsCheckBoxVisible(true);
    panel.setApplyChangesRightAwayVisible(true);
    // Four setters reveal five widgets: the switch for applying changes brings its separating line
    // along.
    for (const char *name : {"widgetShowBasePoints", "checkBoxShowMaterialAssignedPoints", "checkBoxShowWindingCoils",
                             "checkBoxRigthAwayApplyChanges", "lineRigthAwayApplyChanges"})
        QVERIFY2(shown(panel, name), name);
    // The view button stays hidden whatever the base points do.
    QVERIFY(panel.buttonViewBasePoints()->isHidden());
    panel.setVisibleBasePoints(true);
    QVERIFY(panel.buttonViewBasePoints()->isHidden());
    panel.setViewBasePointsToolTip(QStringLiteral("Slot shapes"));
    QCOMPARE(panel.buttonViewBasePoints()->toolTip(), QStringLiteral("Slot shapes"));
}

void TestLayersWidget::wheelChangesNothing()
{
    Example example;
    QVERIFY(example.load());
    LayersWidget &panel = example.panel;
    // The panel is shown so that the pickers have a real place on screen, which mapToGlobal uses
    // for the events below.
    panel.show();
    auto *combo = child<QComboBox>(child<QWidget>(&panel, QStringLiteral("widgetMaterialIronStator")),
                                   QStringLiteral("comboBoxMaterial"));
    auto *spin = child<QDoubleSpinBox>(child<QWidget>(&panel, QStringLiteral("widgetMaterialIronStator")),
                                       QStringLiteral("spinBoxStackingFactor"));
    const int index = combo->currentIndex();
    const double value = spin->value();
    // The number of undo steps is compared as well, because a notch up followed by a notch down
    // could bring index and value back to where they began and still leave steps on the stack.
    const int steps = example.document.undoStack()->count();
    for (QWidget *target : {static_cast<QWidget *>(combo), static_cast<QWidget *>(spin)}) {
        // 120 is one notch of a usual wheel. Both directions are tried because at either end of a
        // list or range one of them could change nothing anyway.
        for (int delta : {120, -120}) {
            QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent straight to the widget, so neither focus nor the mouse position decides whether
            // the event arrives.
            QApplication::sendEvent(target, &wheel);
        }
    }
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(spin->value(), value);
    QCOMPARE(example.document.undoStack()->count(), steps);
}

void TestLayersWidget::switchesEmitAsClicksDo()
{
    LayersWidget panel;
    QSignalSpy base(&panel, &LayersWidget::visibleBasePointsChanged);
    QSignalSpy points(&panel, &LayersWidget::visibleMaterialAssignedPointsChanged);
    QSignalSpy coils(&panel, &LayersWidget::visibleWindingCoilsChanged);
    QSignalSpy view(&panel, &LayersWidget::viewBasePointsClicked);
    // The repeated call has to stay silent: two calls with true give one signal, as base.count()
    // shows below. The coils go on and off again, which makes two signals, the last one carrying
    // false.
    panel.setVisibleBasePoints(true);
    panel.setVisibleBasePoints(true);
    panel.setVisibleMaterialAssignedPoints(true);
    panel.setVisibleWindingCoils(true);
    panel.setVisibleWindingCoils(false);
    QCOMPARE(base.count(), 1);
    QCOMPARE(points.count(), 1);
    QCOMPARE(coils.count(), 2);
    QCOMPARE(coils.last().first().toBool(), false);
    // click() works on a hidden button as long as it is enabled, so the signal can be tested
    // although this button is not on show.
    panel.buttonViewBasePoints()->click();
    QCOMPARE(view.count(), 1);
}

void TestLayersWidget::rightAwaySwitchIsSharedByEveryPanel()
{
    {
        // Without a main window the box switches nothing.
        LayersWidget alone;
        // The click has to be harmless when there is no workspace to pass the change to. The inner
        // scope destroys this panel before the workspace is made, so it takes no part in the
        // checks that follow.
        child<QCheckBox>(&alone, QStringLiteral("checkBoxRigthAwayApplyChanges"))->click();
        QVERIFY(!Workspace::instance());
    }
    // The workspace and its flag come before the widgets, because the first checks expect the
    // boxes to take the state over when they are constructed. Being declared first, it also
    // outlives them.
    TestWorkspace workspace;
    workspace.setRightAwayApplyChangesGeometry(true);
    LayersWidget first;
    LayersWidget second;
    ModifiedFadeLabel banner;
    // Takes a plain QObject because the banner is no LayersWidget but holds a box of the same
    // object name.
    auto box = [](QObject *owner) { return child<QCheckBox>(owner, QStringLiteral("checkBoxRigthAwayApplyChanges")); };
    QVERIFY(box(&first)->isChecked());
    QVERIFY(box(&second)->isChecked());

    // The click on one box has to reach the workspace flag and, from there, the boxes of the other
    // panel and the banner, without this test refreshing anything.
    box(&first)->click();
    QVERIFY(!workspace.rightAwayApplyChangesGeometry());
    QVERIFY(!box(&second)->isChecked());
    QVERIFY(!box(&banner)->isChecked());

    // The same in the other direction: the banner's box switches the flag back on and both panels
    // follow.
    box(&banner)->click();
    QVERIFY(workspace.rightAwayApplyChangesGeometry());
    QVERIFY(box(&first)->isChecked());
    QVERIFY(box(&second)->isChecked());
}

void TestLayersWidget::pickersReadOnly_data()
{
    // An empty state stands for the writable document; pickersReadOnly() takes its expected result
    // from state.isEmpty(), so a new read-only state needs a non-empty name and a branch of its
    // own.
    QTest::addColumn<QString>("state");
    QTest::newRow("writable") << QString();
    QTest::newRow("read-only") << QStringLiteral("readonly");
    QTest::newRow("simulation data") << QStringLiteral("data");
}

void TestLayersWidget::pickersReadOnly()
{
    QFETCH(QString, state);
    Example example;
    QVERIFY(example.load());
    // Checked before the state changes, so that a panel which was never editable cannot pass the
    // read-only rows.
    QVERIFY(editable(example.panel));
    if (state == QLatin1String("readonly")) {
        example.document.setReadonly(true);
    } else if (state == QLatin1String("data")) {
        QTemporaryFile data;
        QVERIFY(data.open());
        data.write("simulation results");
        // Closing writes the buffered text out before the document is given the file by name. The
        // name stays available after close().
        data.close();
        QVERIFY(example.document.exchangeFileToDataMA(data.fileName()));
    }
    // One comparison serves all rows: only the empty state expects an editable panel. The panel
    // has to react to the change by itself, since updateState() is not called here.
    QCOMPARE(editable(example.panel), state.isEmpty());
    // The values stay on show.
    auto *combo = child<QComboBox>(child<QWidget>(&example.panel, QStringLiteral("widgetMaterialIronStator")),
                                   QStringLiteral("comboBoxMaterial"));
    QVERIFY(combo->currentText().contains(QStringLiteral("m270-35a"), Qt::CaseInsensitive));
}

void TestLayersWidget::readOnlyDuringGeneration()
{
    Example example;
    QVERIFY(example.load());
    // Starts as true so that the test fails if the started signal is never emitted and the handler
    // never runs.
    bool editableMeanwhile = true;
    // The handler runs inside generateMotorGeometry(), while the geometry is still being made. It
    // captures locals by reference, which is sound because the connection ends with the example's
    // document.
    connect(&example.document, &Document::generateMotorGeometryStarted, this, [&] {
        example.panel.updateState();
        editableMeanwhile = editable(example.panel);
    });
    example.document.generateMotorGeometry();
    QVERIFY(!editableMeanwhile);
    // The handler left the panel disabled, so the end of the generation has to enable it again
    // without another updateState() from the test.
    QVERIFY(editable(example.panel));
}

void TestLayersWidget::highlight_data()
{
    // Type and side are carried as plain int because the enums are not passed as columns;
    // highlight() casts them back. An empty frame means that no frame may be highlighted.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("frame");
    const int motor = int(Document::Mode::GeometryMotor);
    const int stator = int(Document::Mode::GeometryStator);
    const int rotor = int(Document::Mode::GeometryRotor);
    QTest::newRow("rotor iron") << int(AbstractMaterial::IronType) << rotor << QStringLiteral("frameIronRotor");
    QTest::newRow("stator iron") << int(AbstractMaterial::IronType) << stator << QStringLiteral("frameIronStator");
    // Iron has a frame on each side, so the motor page, which names neither, leaves it undecided.
    // General material and conductors have one frame each and are found from the motor page too.
    QTest::newRow("iron of neither side") << int(AbstractMaterial::IronType) << motor << QString();
    QTest::newRow("stator winding") << int(AbstractMaterial::WindingType) << stator
                                    << QStringLiteral("frameWindingStator");
    QTest::newRow("magnet") << int(AbstractMaterial::MagnetType) << rotor << QStringLiteral("frameMagnetRotor");
    QTest::newRow("general on the motor page") << int(AbstractMaterial::GeneralType) << motor
                                               << QStringLiteral("frameGeneral");
    QTest::newRow("general of the rotor") << int(AbstractMaterial::GeneralType) << rotor
                                          << QStringLiteral("frameGeneral");
    QTest::newRow("conductor") << int(AbstractMaterial::ConductorType) << motor
                               << QStringLiteral("frameConductorRotor");
    // -1 is no material type: the switch in highlight() falls to its default and the material
    // pointer stays null.
    QTest::newRow("none") << -1 << stator << QString();
}

void TestLayersWidget::highlight()
{
    QFETCH(int, type);
    QFETCH(int, side);
    QFETCH(QString, frame);
    QSharedPointer<AbstractMaterial> material;
    switch (type) {
    case AbstractMaterial::GeneralType:
        material.reset(new GeneralMaterial);
        break;
    case AbstractMaterial::IronType:
        material.reset(new IronMaterial);
        break;
    case AbstractMaterial::MagnetType:
        material.reset(new MagnetMaterial);
        break;
    case AbstractMaterial::WindingType:
        material.reset(new WindingMaterial(1));
        break;
    case AbstractMaterial::ConductorType:
        material.reset(new ConductorMaterial);
        break;
    default:
        break;
    }
    LayersWidget panel;
    // Stator iron is selected first so that there is a highlight to clear. In the "none" row, for
    // example, frameIronStator is lit here and has to be dark again after the next call with a
    // null material.
    panel.setCurrentMaterial(QSharedPointer<AbstractMaterial>(new IronMaterial), Document::Mode::GeometryStator);
    panel.setCurrentMaterial(material, Document::Mode(side));
    // All six frames are compared, not just the expected one, so a second frame left lit also
    // fails. With an empty frame name the comparison is false for each of them.
    for (const char *name : {"frameGeneral", "frameIronStator", "frameWindingStator", "frameIronRotor",
                             "frameMagnetRotor", "frameConductorRotor"})
        QCOMPARE(highlighted(panel, name), frame == QLatin1String(name));
    QCOMPARE(shown(panel, "groupBoxMagnetization"), type == AbstractMaterial::MagnetType);
}

void TestLayersWidget::magnetisationRows()
{
    LayersWidget panel;
    Magnet parallel(Magnet::Magnetization::Parallel);
    // Toward adds half a turn to the angle shown: 30 + 180 = 210 degrees.
    parallel.direction = Magnet::Direction::Toward;
    parallel.setAngle(30);
    panel.setCurrentMaterial(QSharedPointer<AbstractMaterial>(new MagnetMaterial(parallel)),
                             Document::Mode::GeometryRotor);
    QVERIFY(shown(panel, "groupBoxMagnetization"));
    QCOMPARE(text(panel, "valueMagnetMagnetization"), QStringLiteral("Parallel"));
    QCOMPARE(text(panel, "valueMagnetAngle"), QString::fromUtf8("210\u00b0")); // Toward turns it round
    QVERIFY(shown(panel, "valueMagnetAngle") && shown(panel, "labelMagnetAngle"));
    // A parallel magnet is described by its angle alone, a radial one by direction and centre.
    // Value and caption are checked as a pair, since each label is hidden separately.
    QVERIFY(!shown(panel, "valueMagnetDirection") && !shown(panel, "labelMagnetDirection"));
    QVERIFY(!shown(panel, "valueMagnetCenter") && !shown(panel, "labelMagnetCenter"));

    Magnet radial(Magnet::Magnetization::Radial);
    radial.direction = Magnet::Direction::CW;
    // The centre mixes a fraction with a negative whole number to pin the format: -2 is written
    // without trailing zeros.
    radial.center = QPointF(1.5, -2);
    panel.setCurrentMaterial(QSharedPointer<AbstractMaterial>(new MagnetMaterial(radial)),
                             Document::Mode::GeometryRotor);
    QCOMPARE(text(panel, "valueMagnetMagnetization"), QStringLiteral("Radial"));
    QCOMPARE(text(panel, "valueMagnetDirection"), QStringLiteral("Clockwise"));
    QCOMPARE(text(panel, "valueMagnetCenter"), QStringLiteral("x: 1.5, y: -2"));
    QVERIFY(shown(panel, "valueMagnetDirection") && shown(panel, "valueMagnetCenter"));
    QVERIFY(!shown(panel, "valueMagnetAngle") && !shown(panel, "labelMagnetAngle"));

    // Deselecting has to hide the box again, not leave the last magnet's values on show.
    panel.setCurrentMaterial(QSharedPointer<AbstractMaterial>(), Document::Mode::GeometryRotor);
    QVERIFY(!shown(panel, "groupBoxMagnetization"));
}

void TestLayersWidget::materialFrames()
{
    LayersWidget panel;
    // The shared pointer takes ownership of the raw pointer, so each call needs a freshly
    // allocated material. Passing the same one twice would delete it twice.
    auto point = [](AbstractMaterial *material) {
        return MaterialPoint{true, QPointF(1, 1), QSharedPointer<AbstractMaterial>(material)};
    };
    // The first list holds the stator's points and the second the rotor's, which decides between
    // the two iron frames. The two windings differ in layer but share one frame.
    panel.updateMaterialFrames({point(new IronMaterial), point(new WindingMaterial(1)), point(new WindingMaterial(2))},
                               {});
    QVERIFY(shown(panel, "labelMaterialsLegend"));
    QVERIFY(shown(panel, "frameIronStator"));
    QVERIFY(shown(panel, "frameWindingStator"));
    for (const char *name : {"frameGeneral", "frameIronRotor", "frameMagnetRotor", "frameConductorRotor"})
        QVERIFY2(!shown(panel, name), name);

    panel.updateMaterialFrames({}, {point(new GeneralMaterial), point(new IronMaterial), point(new MagnetMaterial),
                                    point(new ConductorMaterial)});
    for (const char *name : {"frameGeneral", "frameIronRotor", "frameMagnetRotor", "frameConductorRotor"})
        QVERIFY2(shown(panel, name), name);
    // Each call replaces the frames of the previous one instead of adding to them: the stator iron
    // shown above is gone because the new stator list is empty.
    QVERIFY(!shown(panel, "frameIronStator"));

    panel.updateMaterialFrames({}, {});
    QVERIFY(!shown(panel, "labelMaterialsLegend"));
    QVERIFY(!shown(panel, "frameGeneral"));
}

void TestLayersWidget::eachPickerIsOneUndoStep_data()
{
    // Picker and control are object names in the panel; property is the Qt property of Materials
    // that the control edits. Each value has to differ from the example's own, or the check at the
    // start of the test fails, and a material's name has to occur in the list.
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("stator iron") << "widgetMaterialIronStator" << "comboBoxMaterial" << "statorIronMaterial"
                                 << QVariant(QStringLiteral("m400-50a"));
    QTest::newRow("stator stacking") << "widgetMaterialIronStator" << "spinBoxStackingFactor"
                                     << "statorIronStacking" << QVariant(0.95);
    QTest::newRow("stator winding") << "widgetMaterialWindingStator" << "comboBoxMaterial"
                                    << "statorWindingMaterial" << QVariant(QStringLiteral("aluminium"));
    QTest::newRow("winding temperature") << "widgetMaterialWindingStator" << "spinBoxTemperature"
                                         << "statorWindingTemperature" << QVariant(120.0);
    QTest::newRow("rotor iron") << "widgetMaterialIronRotor" << "comboBoxMaterial" << "rotorIronMaterial"
                                << QVariant(QStringLiteral("m235-35a"));
    QTest::newRow("rotor stacking") << "widgetMaterialIronRotor" << "spinBoxStackingFactor" << "rotorIronStacking"
                                    << QVariant(0.93);
    QTest::newRow("magnet") << "widgetMaterialMagnetRotor" << "comboBoxMaterial" << "rotorMagnetMaterial"
                            << QVariant(QStringLiteral("n42"));
    QTest::newRow("magnet temperature") << "widgetMaterialMagnetRotor" << "spinBoxTemperature"
                                        << "rotorMagnetTemperature" << QVariant(100.0);
    QTest::newRow("rotor conductor") << "widgetMaterialConductorRotor" << "comboBoxMaterial"
                                     << "rotorConductorMaterial" << QVariant(QStringLiteral("copper"));
    QTest::newRow("conductor temperature") << "widgetMaterialConductorRotor" << "spinBoxTemperature"
                                           << "rotorConductorTemperature" << QVariant(75.0);
}

void TestLayersWidget::eachPickerIsOneUndoStep()
{
    QFETCH(QString, picker);
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    Example example;
    QVERIFY(example.load());
    example.panel.show();
    // The window has to be on screen before the spin box can take the focus and the typed keys.
    QVERIFY(QTest::qWaitForWindowExposed(&example.panel));
    Materials *materials = example.document.materials();
    const QVariant before = materials->property(qPrintable(property));
    QVERIFY(before != value);
    UndoStack *stack = example.document.undoStack();
    const int steps = stack->count();

    QWidget *owner = child<QWidget>(&example.panel, picker);
    // The control is fetched as a plain QWidget first and then cast: the cast gives null for a
    // spin box, which leads to the typing branch.
    if (auto *combo = qobject_cast<QComboBox *>(child<QWidget>(owner, control))) {
        // The user picks another material from the list.
        const int index = combo->findText(value.toString(), Qt::MatchContains);
        // findText() returns -1 when no entry contains the name; without this check the list would
        // be set to no entry at all.
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
    } else {
        // The user types a number and confirms it with Enter.
        auto *spin = child<QAbstractSpinBox>(owner, control);
        spin->setFocus();
        // Selecting the old text makes the typed number replace it instead of being inserted into
        // it.
        spin->selectAll();
        // The number arrives key by key, 120 as "1", "2", "0". Only the confirmed value may become
        // an undo step, not the 1 and the 12 on the way.
        QTest::keyClicks(spin, QString::number(value.toDouble()));
        QTest::keyClick(spin, Qt::Key_Return);
    }
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(materials->property(qPrintable(property)), value);

    example.document.undo();
    QCOMPARE(materials->property(qPrintable(property)), before);
    // Undoing keeps the step on the stack for a redo and only moves the index. With 3 steps
    // before, the pick gives count 4 and index 4, and the undo leaves count 4 and index 3.
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->index(), steps);
}

void TestLayersWidget::materialChangesShowInThePanel()
{
    Example example;
    QVERIFY(example.load());
    auto *combo = child<QComboBox>(child<QWidget>(&example.panel, QStringLiteral("widgetMaterialMagnetRotor")),
                                   QStringLiteral("comboBoxMaterial"));
    auto *temperature = child<QDoubleSpinBox>(child<QWidget>(&example.panel, QStringLiteral("widgetMaterialMagnetRotor")),
                                              QStringLiteral("spinBoxTemperature"));
    QVERIFY(combo->currentText().contains(QStringLiteral("n45sh"), Qt::CaseInsensitive));
    // Taken before the two pushes, so that any extra step the panel adds while it displays the new
    // values shows up as more than steps + 2.
    const int steps = example.document.undoStack()->count();
    example.document.pushSetMaterialsProperty(QStringLiteral("rotorMagnetMaterial"), QStringLiteral("n38uh"));
    example.document.pushSetMaterialsProperty(QStringLiteral("rotorMagnetTemperature"), 140.0);
    QVERIFY(combo->currentText().contains(QStringLiteral("n38uh"), Qt::CaseInsensitive));
    QCOMPARE(temperature->value(), 140.0);
    // Showing a value pushes nothing.
    QCOMPARE(example.document.undoStack()->count(), steps + 2);
    example.document.undo();
    example.document.undo();
    QVERIFY(combo->currentText().contains(QStringLiteral("n45sh"), Qt::CaseInsensitive));
    // Still two steps: both were undone, not removed, and showing the old values again has added
    // none. A new push at this point would also have discarded the undone steps.
    QCOMPARE(example.document.undoStack()->count(), steps + 2);
}

void TestLayersWidget::anotherDocumentLeavesThePanelAlone()
{
    Example example;
    QVERIFY(example.load());
    Document other;
    example.panel.setDocument(&other);
    auto *combo = child<QComboBox>(child<QWidget>(&example.panel, QStringLiteral("widgetMaterialIronRotor")),
                                   QStringLiteral("comboBoxMaterial"));
    // Read after the switch, so this is the name shown for the new document. The former document
    // is changed next, and the list has to stay as it is.
    const QString shownName = combo->currentText();
    example.document.materials()->setRotorIronMaterial(QStringLiteral("m800-50a"));
    QCOMPARE(combo->currentText(), shownName);
    // Picks now go to the new document.
    combo->setCurrentIndex(combo->findText(QStringLiteral("m600-50a"), Qt::MatchContains));
    // Both documents are checked: the pick has to arrive in the new one and must not overwrite the
    // value set in the former one.
    QCOMPARE(other.materials()->rotorIronMaterial(), QStringLiteral("m600-50a"));
    QCOMPARE(example.document.materials()->rotorIronMaterial(), QStringLiteral("m800-50a"));
}

void TestLayersWidget::weightsOfTheExample()
{
    Example example;
    QVERIFY(example.load());
    const Document &doc = example.document;
    LayersWidget &panel = example.panel;
    QVERIFY(shown(panel, "groupBoxWeight"));

    // By hand: area (mm²) / 1e6 x lamination length (m) x mass density of the
    // library file (kg/m³) x stacking factor.  M270-35A 7650 kg/m³, N45SH
    // 7550 kg/m³, copper 8890 kg/m³; the stack is 110 mm long, both irons are
    // stacked at 0.9.
    QCOMPARE(doc.laminationLength(), 110.0);
    // For scale: 1000 mm² of this iron would weigh 0.001 x 0.110 x 7650 x 0.9, about 0.757 kg.
    const double statorIron = regionArea(doc, 0, AbstractMaterial::IronType) / 1e6 * 0.110 * 7650 * 0.9;
    const double rotorIron = regionArea(doc, 1, AbstractMaterial::IronType) / 1e6 * 0.110 * 7650 * 0.9;
    // Magnets are solid, so there is no stacking factor here.
    const double magnets = regionArea(doc, 1, AbstractMaterial::MagnetType) / 1e6 * 0.110 * 7550;
    // One strand of 0.455 mm wire, 168.07 m for the three phases.
    const Winding *winding = doc.winding();
    QCOMPARE(winding->strandsConductor(), 1);
    // The diameter is turned from mm into m so that cross-section times length gives m³. With the
    // numbers above that is about 1.626e-7 m² x 168.07 m x 8890 kg/m³, or roughly 0.243 kg.
    const double d = winding->wireDiameter() / 1000.0;
    const double copper = M_PI * d * d / 4 * winding->wireLength() * 8890;
    // The expected weights come from the document's own regions. If the regions were missing, both
    // sides would be zero and agree; these bounds rule that out.
    QVERIFY(statorIron > 5 && statorIron < 30);
    QVERIFY(magnets > 0.1 && magnets < 1);

    QCOMPARE(text(panel, "labelStatorIronWeight"), QString::number(statorIron, 'f', 3));
    QCOMPARE(text(panel, "labelRotorIronWeight"), QString::number(rotorIron, 'f', 3));
    QCOMPARE(text(panel, "labelRotorMagnetWeight"), QString::number(magnets, 'f', 3));
    QCOMPARE(text(panel, "labelStatorWindingWeight"), QString::number(copper, 'f', 3));
    // The total is the rounded sum of the exact weights, not the sum of the rounded labels, which
    // can differ in the last digit.
    QCOMPARE(text(panel, "labelTotalWeight"), QString::number(statorIron + rotorIron + magnets + copper, 'f', 3));
    // The rotor has no conductors: that row is hidden and adds nothing.
    QVERIFY(!shown(panel, "labelRotorConductorWeightText"));
    QVERIFY(!shown(panel, "labelRotorConductorWeight"));
    // The star is what a weight label holds when there is no weight to give. It is set even though
    // the row is hidden.
    QCOMPARE(text(panel, "labelRotorConductorWeight"), QStringLiteral("*"));
    for (const char *name : {"labelStatorIronWeight", "labelRotorIronWeight", "labelRotorMagnetWeight",
                             "labelStatorWindingWeight"})
        QVERIFY2(shown(panel, name), name);

    // A longer stack weighs more at once.
    example.document.setLaminationLength(220);
    // Weight is proportional to the length, so going from 110 to 220 mm doubles it, without
    // generating the geometry again.
    QCOMPARE(text(panel, "labelStatorIronWeight"), QString::number(2 * statorIron, 'f', 3));

    // More than two layers: the winding's weight does not apply.
    example.document.winding()->setNumberLayers(4);
    // The slot regions depend on the number of layers, so the geometry is generated again before
    // the labels are read.
    example.document.generateMotorGeometry();
    QCOMPARE(text(panel, "labelStatorWindingWeight"), QStringLiteral("N/A"));
    const double total = text(panel, "labelStatorIronWeight").toDouble() + text(panel, "labelRotorIronWeight").toDouble()
                         + text(panel, "labelRotorMagnetWeight").toDouble();
    // The three labels added here and the total are each rounded to three decimals, so each may be
    // off by 0.0005: together 4 x 0.0005 = 0.002.
    QVERIFY(std::abs(text(panel, "labelTotalWeight").toDouble() - total) <= 0.002);
}

void TestLayersWidget::unknownIronShowsAStar()
{
    Example example;
    QVERIFY(example.load());
    // A material edit updates the weights at once.
    example.document.pushSetMaterialsProperty(QStringLiteral("statorIronMaterial"), QStringLiteral("no such steel"));
    // A steel that is not in the library has no density, so its label shows the star and the total
    // below is made of the remaining parts.
    QCOMPARE(text(example.panel, "labelStatorIronWeight"), QStringLiteral("*"));
    const double total = text(example.panel, "labelRotorIronWeight").toDouble()
                         + text(example.panel, "labelRotorMagnetWeight").toDouble()
                         + text(example.panel, "labelStatorWindingWeight").toDouble();
    QVERIFY(total > 1);
    QVERIFY(std::abs(text(example.panel, "labelTotalWeight").toDouble() - total) <= 0.002);
}

void TestLayersWidget::wireLengthsOfTheExample()
{
    Example example;
    QVERIFY(example.load());
    LayersWidget &panel = example.panel;
    const Winding *winding = example.document.winding();
    QVERIFY(shown(panel, "groupBoxLength"));
    QCOMPARE(winding->strandsConductor(), 1);
    QCOMPARE(text(panel, "labelTotalWireLength"), QStringLiteral("Total wire length:"));
    QVERIFY(!shown(panel, "labelStrandedCableLength"));
    QVERIFY(!shown(panel, "valueStrandedCableLength"));
    const QString length = QString::number(winding->wireLength(), 'f', 3);
    QCOMPARE(text(panel, "valueTotalWireLength"), length);
    // With one strand the cable is the wire, so the hidden row holds the same length as the total.
    QCOMPARE(text(panel, "valueStrandedCableLength"), length);

    // No skew: every coil side is the stack, 110 mm.  Phase A holds 12 coils of
    // 12 turns; one turn through them all is a third of the wire / 12.
    QCOMPARE(example.document.axialStatorSkew(), 0.0);
    QCOMPARE(winding->numberTurns(), 12);
    QCOMPARE(winding->coilLayouts().at(0).size(), 12);
    // Three phases of 12 turns make 36 equal shares; with the 168.07 m of this winding one turn
    // through all coils of a phase is about 4.669 m.
    const double turn = winding->wireLength() / 36.0;
    // Twelve coils with two sides of 0.110 m give 2.64 m of that turn inside the stack, about 56.5
    // percent.
    QCOMPARE(text(panel, "valueActiveWindingLength"), QString::number(12 * 2 * 0.110 * 100 / turn, 'f', 2));
    // The end winding depends on the coil heads, which are not worked out by hand here, so its
    // share is only held to a plausible range.
    const double end = text(panel, "valueEndWindingLength").toDouble();
    QVERIFY2(end > 5 && end < 95, qPrintable(text(panel, "valueEndWindingLength")));

    // Two strands: the total counts both, the cable once.
    example.document.winding()->setStrandsConductor(2);
    QCOMPARE(text(panel, "labelTotalWireLength"), QStringLiteral("Total wire length (all strands together):"));
    QVERIFY(shown(panel, "valueStrandedCableLength"));
    // wireLength() counts a single strand, so the total is twice that and the cable length is the
    // value itself. The labels have to follow the strand count without updateWireLength() being
    // called.
    QCOMPARE(text(panel, "valueTotalWireLength"), QString::number(2 * winding->wireLength(), 'f', 3));
    QCOMPARE(text(panel, "valueStrandedCableLength"), QString::number(winding->wireLength(), 'f', 3));

    // A skewed stack makes the coil sides longer.
    const double straight = text(panel, "valueActiveWindingLength").toDouble();
    example.document.setAxialStatorSkew(10);
    // Called explicitly after the skew is set, so that the share read next is computed with the
    // new angle.
    example.panel.updateWireLength();
    QVERIFY(text(panel, "valueActiveWindingLength").toDouble() > straight);
}

void TestLayersWidget::wireLengthEdgeCases()
{
    Example example;
    QVERIFY(example.load());
    LayersWidget &panel = example.panel;
    Document &doc = example.document;

    // Zero turns never reach the percentages as a divisor: the winding keeps
    // at least one turn, and the shares stay numbers.
    doc.winding()->setNumberTurns(0);
    panel.updateWireLength();
    QCOMPARE(doc.winding()->numberTurns(), 1);
    for (const char *name : {"valueActiveWindingLength", "valueEndWindingLength"}) {
        bool ok = false;
        // Two checks are needed: ok is false for "*" or "N/A", while "nan" and "inf" do convert
        // and are caught by isfinite().
        const double share = text(panel, name).toDouble(&ok);
        QVERIFY2(ok && std::isfinite(share), qPrintable(text(panel, name)));
    }
    // Puts the example's turns back, so that the cases below differ from it only in their regions
    // and layers.
    doc.winding()->setNumberTurns(12);

    // A top-slot region of a layer the slot does not have is left out; a coil
    // in a layer that has no region cannot be measured.
    SubdomainList top = doc.statorSlotWindingSubdomains();
    QCOMPARE(top.size(), 2);
    // The list holds pointers, so this changes the document's own regions. With layers 0 and 7 the
    // share can still be worked out; once the second region is general material only one winding
    // region is left, and the star appears.
    top.first()->setMaterial(WindingMaterial(0));
    top.last()->setMaterial(WindingMaterial(7));
    panel.updateWireLength();
    QVERIFY(text(panel, "valueActiveWindingLength") != QLatin1String("*"));
    top.last()->setMaterial(GeneralMaterial());
    panel.updateWireLength();
    QCOMPARE(text(panel, "valueActiveWindingLength"), QStringLiteral("*"));

    // Three or more layers: nothing of the lengths applies.
    doc.winding()->setNumberLayers(3);
    // The geometry is not generated again: the layer count alone decides. "N/A" says that the
    // value does not apply to this winding, unlike the star, which says that it could not be
    // measured.
    panel.updateWireLength();
    for (const char *name : {"valueTotalWireLength", "valueStrandedCableLength", "valueActiveWindingLength",
                             "valueEndWindingLength"})
        QCOMPARE(text(panel, name), QStringLiteral("N/A"));
}

// Creates the QApplication that widgets need and runs the test slots. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestLayersWidget)
#include "tst_layerswidget.moc"

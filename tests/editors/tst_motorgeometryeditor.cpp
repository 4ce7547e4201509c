// The motor dimensions editor: one undo step per edit and the fields following
// undo, the machine-type swap, the source, air-gap and import commands, the
// state rules, the error marks, the hints, the edit buttons and the wheel.
#include "../common/logcapture.h"
#include "../common/pythonscript.h"
#include "../common/trybounds.h"

#include "core/document.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "editors/geometrysourcewidget.h"
#include "editors/motorgeometryeditor.h"
#include "exchange/dxfgeometrydlg.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/materials.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptobject.h"
#include "views/numberedit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

// QVariant::fromValue and the test table store this enum in a QVariant, which needs the
// declaration at global scope and ahead of the first use.
Q_DECLARE_METATYPE(Winding::LayersOrientation)

namespace {

const char StatorScript[] = "parallel_slot.js";
const char RotorScript[] = "surface_magnet.js";
// Fits inner rotors only, so machineTypeSwap uses it to see a rotor script dropped when the
// machine turns inside out.
const char InnerOnlyRotorScript[] = "interior_bar.js";

// An inner-rotor machine of 36 slots and 6 pole pairs with a double-layer
// winding and scripts on both sides.
void setUpMachine(Document &document)
{
    // The diameters and the pole pairs stay at the document's defaults. Later numbers build on
    // them: stator 300 and 150, rotor 145 and 30, so the air gap is (150 - 145) / 2 = 2.5. A
    // changed default shifts many expected values below.
    document.setStatorNumberSlots(36);
    document.winding()->setNumberLayers(2);
    document.setStatorScript(QLatin1String(StatorScript));
    document.setRotorScript(QLatin1String(RotorScript));
}

// Finds a descendant by object name and type. A wrong name or a wrong type both give null from
// findChild; qFatal then ends the run with the name, so callers use the result without a check.
template<typename T>
T *child(const QWidget &editor, const char *name)
{
    T *widget = editor.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// What a field shows: a number edit its text, a spin box its value, a combo
// box its current item data.
QVariant shownValue(QWidget *widget)
{
    // The text is taken, not the number, so comparisons also notice a change in how the value is
    // written in the field.
    if (auto *edit = qobject_cast<NumberEdit *>(widget))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return spin->value();
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentData();
    // A widget of another kind gives an invalid QVariant, the same before and after an edit, so a
    // test that expects the shown value to change fails for it.
    return QVariant();
}

// The user's edit: typing and Return, a spin step, a choice of an item.
void editField(QWidget *widget, const QVariant &value)
{
    // Each kind of field is driven through its own interface, so the editor gets the same change
    // signals as from a user's input. A widget of another kind is left untouched.
    if (auto *edit = qobject_cast<NumberEdit *>(widget)) {
        // Selecting first makes the typed text replace the old one; without it the digits would be
        // added to the number already there.
        edit->selectAll();
        QTest::keyClicks(edit, value.toString());
        // Return ends the input, so the typed text is taken as one edit and not as one for each
        // key.
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        spin->setValue(value.toInt());
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        // findData gives -1 for a value the box does not offer, which clears the choice instead of
        // picking an item.
        box->setCurrentIndex(box->findData(value));
    }
}

// Maps the target column of the table to the object whose property is read. The name "motor" has
// no branch of its own: it and anything else not listed fall through to the document itself.
QObject *targetOf(Document &document, const QString &target)
{
    if (target == QLatin1String("winding"))
        return document.winding();
    if (target == QLatin1String("materials"))
        return document.materials();
    return &document;
}

// Creates the folder beside the test program when needed and returns its path. mkpath also
// succeeds when the folder exists, so each picture can ask for it again.
QString pictureFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    return folder;
}

// Half a stator slot of an 18-slot machine: iron from radius 50 to 90 between
// 80 and 90 degrees around a slot on the y axis.
const char HalfSlotDrawing[] = R"PY(
import ezdxf, math, sys
def polar(r, a):
    return (r * math.cos(math.radians(a)), r * math.sin(math.radians(a)))
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_arc((0, 0), 50, 80, 90)
msp.add_arc((0, 0), 90, 80, 90)
msp.add_line(polar(50, 80), polar(90, 80))
for a, b in [((0, 50), (0, 55)), ((0, 55), (0, 75)), ((0, 75), (0, 90)),
             ((0, 55), (4, 55)), ((4, 55), (4, 75)), ((4, 75), (0, 75))]:
    msp.add_line(a, b)
for name in sys.argv[1:]:
    doc.saveas(name)
)PY";

// Answers the import dialog once it has read its drawing: Apply after giving
// the iron its material, or Close.
void answerImportDialog(QObject *context, bool apply, bool *answered)
{
    // Must be called before the import is started: the import does not return until the dialog
    // closes, so the answer has to wait in the event queue and run inside the dialog's own event
    // loop. The flag is set at the very end, so a check that fails on the way leaves it false for
    // the caller to see.
    QTimer::singleShot(0, context, [apply, answered] {
        auto *dialog = qobject_cast<DxfGeometryDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The drawing is read while events go on, so the regions can be looked up only after the
        // analysis has finished.
        QTRY_VERIFY(dialog->hasAnalysed());
        if (apply) {
            // Radius 85 at 84 degrees is about x = 8.9, y = 84.5. The slot ends at x = 4 and y =
            // 75, and the iron reaches from radius 50 to 90 between 80 and 90 degrees, so the
            // point lies in the iron.
            Subdomain *iron = dialog->scene()->subdomainAt(PolarPoint(85, 84).toPoint());
            QVERIFY(iron);
            // The material button works on the selection, so anything selected earlier has to go
            // before the iron is picked.
            dialog->scene()->clearSelection();
            iron->setSelected(true);
            dialog->findChild<QAbstractButton *>(QStringLiteral("buttonSetIronMaterial"))->click();
            dialog->findChild<QAbstractButton *>(QStringLiteral("buttonApply"))->click();
        } else {
            // Closing without applying lets a test see what the editor does when the import brings
            // no result.
            dialog->findChild<QAbstractButton *>(QStringLiteral("buttonClose"))->click();
        }
        *answered = true;
    });
}

// The document states that states() can bring about. A new value needs a row in states_data() and
// a case in the switch of states(), or the row would check the plain editable state.
enum class Setup {
    Editable,
    Readonly,
    SimulationData,
    StatorImported,
    RotorImported,
    BothImported,
    StatorPage,
    RotorPage,
    WindingPage,
    SingleLayer,
    ThreeLayers,
    InvalidStator,
};

// The widgets whose enabled state checkStates() compares. The list doubles as the expectation for
// a document that cannot be edited, where all of them are disabled, so a new input field belongs
// here to be covered by those rows.
const QStringList valueWidgets = {
    "comboBoxMachineType",   "spinBoxStatorSlots",        "editStatorOuterDiameter",
    "editStatorInnerDiameter", "comboBoxStatorNumberSlotLayers", "comboBoxStatorSlotLayersOrientation",
    "widgetStatorGeometrySource", "buttonEditStator",     "spinBoxRotorPolePairs",
    "editAirGap",            "editRotorOuterDiameter",    "editRotorInnerDiameter",
    "widgetRotorGeometrySource", "buttonEditRotor",       "editLaminationLength",
    "editAxialStatorSkew",   "editAxialRotorSkew",        "spinBoxNumberMagnetSegments"};

// The widgets whose hidden state checkStates() compares; one that is not in this list may come and
// go without a test noticing.
const QStringList shownWidgets = {
    "groupBoxStatorSetting", "groupBoxRotorSetting",   "groupBoxAxialDimensions",
    "frameEditStatorHint",   "frameEditRotorHint",     "widgetStatorEditor",
    "widgetRotorEditor",     "labelStatorSlotLayersOrientation", "comboBoxStatorSlotLayersOrientation"};

// What an imported stator locks. The source chooser and the edit button are left out on purpose of
// the check: they stay enabled, so the source can still be replaced and the stator viewed.
const QStringList statorValues = {"spinBoxStatorSlots", "editStatorOuterDiameter", "editStatorInnerDiameter",
                                  "comboBoxStatorNumberSlotLayers", "comboBoxStatorSlotLayersOrientation"};
// The air gap is not among these, since one imported side still leaves the other free to move; the
// row with both sides imported adds it.
const QStringList rotorValues = {"spinBoxRotorPolePairs", "editRotorOuterDiameter", "editRotorInnerDiameter"};

} // namespace

// Lets the enum be a column of the test table. It has to stand outside the unnamed namespace,
// because the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(Setup)

class TestMotorGeometryEditor : public QObject
{
    Q_OBJECT

private:
    // Stands in for a results file. As a member it lives as long as the test object, so its name
    // stays valid for each row that hands it to a document.
    QTemporaryFile m_simulationData;
    // Holds the generated drawings; the folder and its contents are removed when the test object
    // goes.
    QTemporaryDir m_drawings;

    // Compares both lists in full, so a widget disabled or hidden without being named fails just
    // like one that is named and is not. A failed check returns from this function only; the test
    // is still recorded as failed.
    void checkStates(const QWidget &editor, const QStringList &disabled, const QStringList &hidden)
    {
        for (const QString &name : valueWidgets) {
            const QWidget *widget = editor.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // isEnabled also counts the parents, so a field is seen as disabled when the editor
            // disables the group around it.
            QVERIFY2(widget->isEnabled() == !disabled.contains(name), qPrintable(name));
        }
        for (const QString &name : shownWidgets) {
            const QWidget *widget = editor.findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // isHidden is used and not isVisible, because the editors checked through this
            // function are not shown: isVisible would be false for all their children, while
            // isHidden tells whether the child itself was hidden.
            QVERIFY2(widget->isHidden() == hidden.contains(name), qPrintable(name));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A QSettings built without arguments takes its storage place from these two names, so
        // they must be set before the first one is made. The separate application name keeps the
        // test's settings apart.
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
        QVERIFY(m_simulationData.open());
        m_simulationData.write("simulation results");
        // The file is later opened by its name, so the bytes must have left the write buffer by
        // then.
        m_simulationData.flush();
        QVERIFY(m_drawings.isValid());
        // One run of the script saves the same drawing under both names passed as arguments. The
        // second name begins with "Rotor", which importOfAFileNamedForTheOtherSide() needs to
        // raise the question about the side.
        const PythonResult drawn = runPython(QString::fromLatin1(HalfSlotDrawing),
                                             {m_drawings.filePath(QStringLiteral("slot.dxf")),
                                              m_drawings.filePath(QStringLiteral("Rotor_slot.dxf"))});
        QVERIFY2(drawn.ok, drawn.errors.constData());
    }

    void init()
    {
        // Runs before each test and each data row. Settings outlive an editor and even a run of
        // the program, so a hint dismissed by hidingAHint() would otherwise be missing in the
        // tests that expect it to be shown.
        QSettings settings;
        settings.remove(QStringLiteral("Settings/HideStatorEditHint"));
        settings.remove(QStringLiteral("Settings/HideRotorEditHint"));
    }

    void cleanup()
    {
        // The handlers are global and hold references to local variables of the test that set
        // them. They have to be removed after it, also when it failed, or a later message box or
        // file dialog would reach variables that no longer exist.
        setMessageBoxHandler(nullptr);
        FileDialogs::setHandler(nullptr);
    }

    // Each row gives the field, the input as the user would make it, the object and property
    // behind the field, and the value expected there. Number edits take text; spin and combo boxes
    // take the value itself. The input must differ from the starting value, or no undo step would
    // come of it.
    void editsAreUndoSteps_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("slots") << "spinBoxStatorSlots" << QVariant(48) << "motor" << "statorNumberSlots" << QVariant(48);
        QTest::newRow("stator outer diameter") << "editStatorOuterDiameter" << QVariant("310") << "motor"
                                               << "statorOuterDiameter" << QVariant(310.0);
        // The comma is deliberate: the field has to take it as a decimal separator and store
        // 152.5.
        QTest::newRow("stator inner diameter") << "editStatorInnerDiameter" << QVariant("152,5") << "motor"
                                               << "statorInnerDiameter" << QVariant(152.5);
        // The set-up gives the winding two layers, so one layer is a real change.
        QTest::newRow("winding layers") << "comboBoxStatorNumberSlotLayers" << QVariant(1) << "winding"
                                        << "numberLayers" << QVariant(1);
        const QVariant leftRight = QVariant::fromValue(Winding::LayersOrientation::LeftRight);
        QTest::newRow("layers orientation") << "comboBoxStatorSlotLayersOrientation" << leftRight << "winding"
                                            << "layersOrientation" << leftRight;
        QTest::newRow("pole pairs") << "spinBoxRotorPolePairs" << QVariant(4) << "motor" << "rotorNumberPolePairs"
                                    << QVariant(4);
        // The air gap is no property to be set directly; the edit arrives as a rotor diameter.
        // With a bore of 150, a gap of 1 on both sides leaves 150 - 2 * 1 = 148.
        QTest::newRow("air gap") << "editAirGap" << QVariant("1") << "motor" << "rotorOuterDiameter" << QVariant(148.0);
        QTest::newRow("rotor outer diameter") << "editRotorOuterDiameter" << QVariant("140") << "motor"
                                              << "rotorOuterDiameter" << QVariant(140.0);
        QTest::newRow("rotor inner diameter") << "editRotorInnerDiameter" << QVariant("40") << "motor"
                                              << "rotorInnerDiameter" << QVariant(40.0);
        QTest::newRow("lamination length") << "editLaminationLength" << QVariant("120") << "motor"
                                           << "laminationLength" << QVariant(120.0);
        QTest::newRow("stator skew") << "editAxialStatorSkew" << QVariant("5") << "motor" << "axialStatorSkew"
                                     << QVariant(5.0);
        // The minus sign checks that the field takes a skew in the other direction.
        QTest::newRow("rotor skew") << "editAxialRotorSkew" << QVariant("-3.5") << "motor" << "axialRotorSkew"
                                    << QVariant(-3.5);
        // The one row whose value is kept by the materials and not by the document or its winding.
        QTest::newRow("magnet segments") << "spinBoxNumberMagnetSegments" << QVariant(3) << "materials"
                                         << "rotorMagnetSegmentsAxialDirection" << QVariant(3);
    }

    // Every field edits its value with one undo step; undo and redo write the
    // values back into the field without pushing anything.
    void editsAreUndoSteps()
    {
        QFETCH(QString, widget);
        QFETCH(QVariant, input);
        QFETCH(QString, target);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        QWidget *field = editor.findChild<QWidget *>(widget);
        QVERIFY(field);
        QObject *object = targetOf(document, target);
        const QByteArray name = property.toLatin1();
        const QVariant before = object->property(name);
        const QVariant shownBefore = shownValue(field);
        // Counts are compared with this base, so the test does not depend on what is on the stack
        // when the editor has been built.
        const int steps = document.undoStack()->count();

        editField(field, input);
        QCOMPARE(document.undoStack()->count(), steps + 1);
        QCOMPARE(object->property(name), expected);
        const QVariant shownAfter = shownValue(field);
        // Proves that the field did change; without it the comparisons after undo and redo could
        // pass on a field that stands still.
        QVERIFY(shownAfter != shownBefore);

        document.undo();
        QCOMPARE(object->property(name), before);
        QCOMPARE(shownValue(field), shownBefore);
        QCOMPARE(document.undoStack()->count(), steps + 1);
        // The count alone could miss a step pushed by the field while undo writes into it, as that
        // step may take the place of the undone one. The index shows it: from a base of 0 the
        // stack must hold 1 step and stand at 0.
        QCOMPARE(document.undoStack()->index(), steps);

        document.redo();
        QCOMPARE(object->property(name), expected);
        // Redo has to give the same text as the edit did, so the field's own formatting of the
        // value is repeated exactly.
        QCOMPARE(shownValue(field), shownAfter);
        QCOMPARE(document.undoStack()->count(), steps + 1);
    }

    // The stator and rotor diameters trade places in one step, which keeps the
    // air gap; a rotor script for inner rotors only is dropped in the same step.
    void machineTypeSwap()
    {
        Document document;
        setUpMachine(document);
        document.setRotorScript(QLatin1String(InnerOnlyRotorScript));
        // Moves one parameter away from the script's default, so that undo has to bring back the
        // edited value; merely loading the script again would give the default and fail the
        // comparison of the maps.
        const QVariant depth = document.rotorScriptObject()->property("Dm").toDouble() + 0.5;
        document.rotorScriptObject()->setProperty("Dm", depth);
        // Both maps are taken before the swap, as dropping the rotor script also drops its
        // parameters from the document.
        const QVariantMap rotorParameters = document.rotorScriptProperties();
        const QVariantMap statorParameters = document.statorScriptProperties();
        MotorGeometryEditor editor(&document);
        auto *machineType = child<QComboBox>(editor, "comboBoxMachineType");
        auto *rotorSource = child<GeometrySourceWidget>(editor, "widgetRotorGeometrySource");
        QCOMPARE(machineType->currentData().value<Document::MachineType>(), Document::MachineType::InnerRotor);
        QCOMPARE(document.airgap(), 2.5);
        const int steps = document.undoStack()->count();

        // The pairs change sides: the stator gets 145 and 30, the rotor 300 and 150. The gap then
        // lies between the stator's outside and the rotor's bore, (150 - 145) / 2, which is 2.5
        // again.
        machineType->setCurrentIndex(machineType->findData(QVariant::fromValue(Document::MachineType::OuterRotor)));
        QCOMPARE(document.undoStack()->count(), steps + 1);
        // The step is named after the property the user changed, although it also carries four
        // diameters and the dropped script.
        QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Set motor.machineType to 'OuterRotor'"));
        QCOMPARE(document.machineType(), Document::MachineType::OuterRotor);
        QCOMPARE(document.statorOuterDiameter(), 145.0);
        QCOMPARE(document.statorInnerDiameter(), 30.0);
        QCOMPARE(document.rotorOuterDiameter(), 300.0);
        QCOMPARE(document.rotorInnerDiameter(), 150.0);
        QCOMPARE(document.airgap(), 2.5);
        QCOMPARE(child<NumberEdit>(editor, "editAirGap")->text(), QStringLiteral("2.5"));
        QCOMPARE(document.rotorScript(), QString());
        QCOMPARE(rotorSource->button()->text(), QStringLiteral("Not selected"));
        // Only the rotor script is tied to the machine type here; the stator's has to survive the
        // swap.
        QCOMPARE(document.statorScript(), QLatin1String(StatorScript));

        document.undo();
        QCOMPARE(document.undoStack()->count(), steps + 1);
        QCOMPARE(document.machineType(), Document::MachineType::InnerRotor);
        // The box must follow the undo, and the count checked before shows that moving it back did
        // not push a second swap.
        QCOMPARE(machineType->currentData().value<Document::MachineType>(), Document::MachineType::InnerRotor);
        QCOMPARE(document.statorOuterDiameter(), 300.0);
        QCOMPARE(document.statorInnerDiameter(), 150.0);
        QCOMPARE(document.rotorOuterDiameter(), 145.0);
        QCOMPARE(document.rotorInnerDiameter(), 30.0);
        QCOMPARE(document.rotorScript(), QLatin1String(InnerOnlyRotorScript));
        QCOMPARE(rotorSource->source(), QLatin1String(InnerOnlyRotorScript));
        // Includes the parameter raised above, so the script comes back together with its edited
        // values.
        QCOMPARE(document.rotorScriptProperties(), rotorParameters);
        QCOMPARE(document.statorScriptProperties(), statorParameters);
    }

    // Covers both sides, each with a script and with a drawing as the source that gets replaced.
    void scriptChanges_data()
    {
        QTest::addColumn<bool>("stator");
        QTest::addColumn<bool>("fromDrawing");
        QTest::newRow("stator script to script") << true << false;
        QTest::newRow("rotor script to script") << false << false;
        QTest::newRow("stator drawing to script") << true << true;
        QTest::newRow("rotor drawing to script") << false << true;
    }

    // Choosing a script is one step: two children from a script, four from a
    // drawing; undo brings back the source, its parameters and a drawing's
    // outline and material points.  Choosing the current one pushes nothing.
    void scriptChanges()
    {
        QFETCH(bool, stator);
        QFETCH(bool, fromDrawing);
        Document document;
        setUpMachine(document);
        // A single line is enough: the outline only has to be recognisable when undo brings it
        // back. The shared pointer takes ownership of the new line.
        JsShapePtrList drawing{JsShapePtr(new JsLine(QPointF(0, 80), QPointF(5, 80)))};
        if (fromDrawing) {
            if (stator) {
                // The name alone, by its ending, makes the source count as a drawing; no such file
                // has to exist, since the outline is set directly.
                document.setStatorScript(QStringLiteral("slot.dxf"));
                document.setStatorSlotGeometry(drawing);
            } else {
                document.setRotorScript(QStringLiteral("pole.dxf"));
                document.setRotorPoleGeometry(drawing);
            }
        }
        MotorGeometryEditor editor(&document);
        auto *chooser = child<GeometrySourceWidget>(editor, stator ? "widgetStatorGeometrySource"
                                                                   : "widgetRotorGeometrySource");
        const QString before = stator ? document.statorScript() : document.rotorScript();
        const QVariantMap parameters = stator ? document.statorScriptProperties() : document.rotorScriptProperties();
        const int steps = document.undoStack()->count();
        const QString script = stator ? QStringLiteral("open_rectangular_slot.js") : QStringLiteral("spoke.js");

        // Left out for a drawing, whose name is not a script that could be chosen again.
        if (!fromDrawing) {
            stator ? editor.setStatorScript(before) : editor.setRotorScript(before);
            QCOMPARE(document.undoStack()->count(), steps);
        }
        // The side decides which catalogue applies, and the index stored in a menu entry is valid
        // for that catalogue only.
        const GeometryScriptList &catalogue = stator ? statorScripts() : rotorScripts();
        QAction *entry = nullptr;
        // Script entries carry their catalogue index as an int. The type is tested first, because
        // toInt() gives 0 for an entry without a number, which would then pass for the first
        // script.
        for (QAction *action : chooser->menu()->actions())
            if (action->data().type() == QVariant::Int && catalogue.at(action->data().toInt()).script == script)
                entry = action;
        // Without this check a script renamed in the catalogue would show up as a crash on the
        // null entry and not as a failed test.
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(document.undoStack()->count(), steps + 1);
        QCOMPARE(stator ? document.statorScript() : document.rotorScript(), script);
        // The stack is indexed from 0, so the command at the old count is the one just pushed.
        QCOMPARE(document.undoStack()->command(steps)->childCount(), fromDrawing ? 4 : 2);
        QCOMPARE(document.undoStack()->undoText(),
                 QStringLiteral("Set motor.%1 to '%2'").arg(stator ? "statorScript" : "rotorScript", script));

        document.undo();
        QCOMPARE(stator ? document.statorScript() : document.rotorScript(), before);
        QCOMPARE(chooser->source(), before);
        if (fromDrawing) {
            // The parameters belong to a script, so after a drawing the outline is compared
            // instead.
            QVERIFY(!shapeListsDiffer(stator ? document.statorSlotGeometry() : document.rotorPoleGeometry(), drawing));
        } else {
            QCOMPARE(stator ? document.statorScriptProperties() : document.rotorScriptProperties(), parameters);
        }

        // Clear is one step too.
        document.redo();
        // The redo before it puts the new script back, so clearing starts from that script and
        // adds a second step, steps + 2 in all. The undo that follows has to lead to the script,
        // not to the original source.
        chooser->clearAction()->trigger();
        QCOMPARE(document.undoStack()->count(), steps + 2);
        QCOMPARE(stator ? document.statorScript() : document.rotorScript(), QString());
        document.undo();
        QCOMPARE(stator ? document.statorScript() : document.rotorScript(), script);
    }

    // Each row gives the machine type, both sources, the gap typed in, and the one diameter that
    // has to change with its new value. The numbers follow from 150 and 145 on the two sides of
    // the gap.
    void airGap_data()
    {
        QTest::addColumn<bool>("outerRotor");
        QTest::addColumn<QString>("rotorSource");
        QTest::addColumn<QString>("statorSource");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("changed"); // "" when nothing is pushed
        QTest::addColumn<double>("value");
        // The bore of 150 stays, so the rotor becomes 150 - 2 * 1 = 148.
        QTest::newRow("inner rotor, script rotor") << false << RotorScript << StatorScript << 1.0
                                                   << "rotorOuterDiameter" << 148.0;
        // The drawn rotor keeps its 145, so the stator's bore closes to 145 + 2 * 1 = 147.
        QTest::newRow("inner rotor, drawn rotor") << false << "pole.dxf" << StatorScript << 1.0
                                                  << "statorInnerDiameter" << 147.0;
        QTest::newRow("inner rotor, drawn stator") << false << RotorScript << "slot.dxf" << 1.0
                                                   << "rotorOuterDiameter" << 148.0;
        // With the rotor outside, its bore is the side that moves: the stator's 145 plus 2 * 1
        // gives 147.
        QTest::newRow("outer rotor, script rotor") << true << RotorScript << StatorScript << 1.0
                                                   << "rotorInnerDiameter" << 147.0;
        // The drawn rotor keeps its bore of 150, so the stator shrinks to 150 - 2 * 1 = 148.
        QTest::newRow("outer rotor, drawn rotor") << true << "pole.dxf" << StatorScript << 1.0
                                                  << "statorOuterDiameter" << 148.0;
        // Would need a rotor of 150 - 2 * 80 = -10, which cannot exist.
        QTest::newRow("gap beyond the bore") << false << RotorScript << StatorScript << 80.0 << "" << 0.0;
        QTest::newRow("huge gap") << false << RotorScript << StatorScript << 1e9 << "" << 0.0;
        QTest::newRow("zero gap") << false << RotorScript << StatorScript << 0.0 << "" << 0.0;
        // Would need a rotor bore of 145 + 2 * 10000 = 20145, far above the rotor's outer diameter
        // of 300.
        QTest::newRow("outer rotor beyond the limit") << true << RotorScript << StatorScript << 1e4 << "" << 0.0;
        // Neither side may move, so the edit has no effect; unlike an impossible gap it brings no
        // message either.
        QTest::newRow("both drawn") << false << "pole.dxf" << "slot.dxf" << 1.0 << "" << 0.0;
        // Entering the gap that is already there, (150 - 145) / 2 = 2.5, must neither push a step
        // nor warn.
        QTest::newRow("unchanged gap") << false << RotorScript << StatorScript << 2.5 << "" << 0.0;
    }

    // The rotor side moves unless the rotor is a drawing; then the stator's.
    void airGap()
    {
        QFETCH(bool, outerRotor);
        QFETCH(QString, rotorSource);
        QFETCH(QString, statorSource);
        QFETCH(double, gap);
        QFETCH(QString, changed);
        QFETCH(double, value);
        Document document;
        setUpMachine(document);
        if (outerRotor) {
            // The diameters are set one by one to the values the swap in the editor would give, so
            // the gap is 2.5 here too and the rows for both machine types start alike.
            document.setMachineType(Document::MachineType::OuterRotor);
            document.setStatorOuterDiameter(145);
            document.setStatorInnerDiameter(30);
            document.setRotorOuterDiameter(300);
            document.setRotorInnerDiameter(150);
        }
        document.setRotorScript(rotorSource);
        document.setStatorScript(statorSource);
        MotorGeometryEditor editor(&document);
        const int steps = document.undoStack()->count();
        const double before = document.airgap();
        QStringList warnings;
        // Records the text and answers at once, so no real message box opens and waits for a click
        // that would not come.
        setMessageBoxHandler([&warnings](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            warnings << text;
            return QMessageBox::Ok;
        });
        auto *field = child<NumberEdit>(editor, "editAirGap");
        // Ten digits keep the largest gap in plain notation: 1e9 is typed as 1000000000, where the
        // default of six digits would type 1e+09.
        editField(field, QString::number(gap, 'g', 10));
        if (changed.isEmpty()) {
            QCOMPARE(document.undoStack()->count(), steps);
            QCOMPARE(document.airgap(), before);
            // The field has to go back to the gap in force and must not keep showing the refused
            // input.
            QCOMPARE(field->value(), before);
            // A gap the model cannot take is refused with the reason.
            QCOMPARE(warnings.size(), qFuzzyCompare(gap, before) || rotorSource.endsWith(".dxf") ? 0 : 1);
            // The checks after this point look at a pushed step, which these rows do not have.
            return;
        }
        QVERIFY(warnings.isEmpty());
        QCOMPARE(document.undoStack()->count(), steps + 1);
        QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Set motor.airgap to '%1'").arg(gap));
        // One child means that a single diameter was written; the other side of the gap stays as
        // it was.
        QCOMPARE(document.undoStack()->command(steps)->childCount(), 1);
        QCOMPARE(document.property(changed.toLatin1()).toDouble(), value);
        // Reads the gap back from the diameters, which confirms that the moved diameter was worked
        // out for the right machine type.
        QCOMPARE(document.airgap(), gap);
    }

    // Both lists are complete: whatever a row does not name must be enabled and shown. A rule
    // added to the editor therefore needs its widgets added to each row it touches.
    void states_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("hidden");
        // Both hints are hidden wherever nothing can be edited and on the stator, rotor and
        // winding pages; an imported side hides just its own.
        const QStringList hints = {"frameEditStatorHint", "frameEditRotorHint"};
        QTest::newRow("editable") << Setup::Editable << QStringList() << QStringList();
        QTest::newRow("read-only") << Setup::Readonly << valueWidgets << hints;
        QTest::newRow("simulation data") << Setup::SimulationData << valueWidgets << hints;
        QTest::newRow("stator imported") << Setup::StatorImported << statorValues
                                         << QStringList({"frameEditStatorHint", "widgetStatorEditor"});
        QTest::newRow("rotor imported") << Setup::RotorImported << rotorValues
                                        << QStringList({"frameEditRotorHint", "widgetRotorEditor"});
        // With both sides fixed by their sources no diameter is left to take up a new gap, so the
        // air gap is locked as well. This agrees with the row "both drawn" of airGap_data().
        QTest::newRow("both imported") << Setup::BothImported << statorValues + rotorValues + QStringList{"editAirGap"}
                                       << hints + QStringList({"widgetStatorEditor", "widgetRotorEditor"});
        QTest::newRow("stator page") << Setup::StatorPage << QStringList{"comboBoxMachineType"}
                                     << hints + QStringList({"groupBoxRotorSetting", "groupBoxAxialDimensions"});
        QTest::newRow("rotor page") << Setup::RotorPage << QStringList{"comboBoxMachineType"}
                                    << hints + QStringList({"groupBoxStatorSetting", "groupBoxAxialDimensions"});
        QTest::newRow("winding page") << Setup::WindingPage << QStringList{"comboBoxMachineType"}
                                      << hints + QStringList({"groupBoxStatorSetting", "groupBoxRotorSetting",
                                                              "groupBoxAxialDimensions"});
        // The orientation has a meaning for exactly two layers, so its label and box go for one
        // layer as well as for three. They are hidden, not disabled.
        const QStringList orientation = {"labelStatorSlotLayersOrientation", "comboBoxStatorSlotLayersOrientation"};
        QTest::newRow("single layer") << Setup::SingleLayer << QStringList() << orientation;
        QTest::newRow("three layers") << Setup::ThreeLayers << QStringList() << orientation;
        // The stator cannot be opened with such diameters, but its fields stay enabled so that the
        // user can correct them.
        QTest::newRow("stator diameters reversed") << Setup::InvalidStator << QStringList{"buttonEditStator"}
                                                   << QStringList{"frameEditStatorHint"};
    }

    // What is enabled and shown in each state of the document.
    void states()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, hidden);
        Document document;
        setUpMachine(document);
        document.setModified(false);
        // Built before the state is set up, so the rows test that the editor follows a change in
        // the document, not only that it starts out right.
        MotorGeometryEditor editor(&document);
        switch (setup) {
        case Setup::Editable:
            break;
        case Setup::Readonly:
            document.setReadonly(true);
            break;
        case Setup::SimulationData:
            // From here on the document holds simulation data, which has to lock the fields just
            // as the read-only flag does.
            QVERIFY(document.exchangeFileToDataMA(m_simulationData.fileName()));
            break;
        case Setup::StatorImported:
            document.setStatorScript(QStringLiteral("slot.dxf"));
            break;
        case Setup::RotorImported:
            // Capital letters in the ending are on purpose: the drawing has to be recognised
            // whatever their case.
            document.setRotorScript(QStringLiteral("pole.DXF"));
            break;
        case Setup::BothImported:
            // A source with this ending counts as imported in the same way as a drawing, here on
            // both sides at once.
            document.setStatorScript(QStringLiteral("project.mat"));
            document.setRotorScript(QStringLiteral("project.mat"));
            break;
        case Setup::StatorPage:
            document.setMode(Document::Mode::GeometryStator);
            break;
        case Setup::RotorPage:
            document.setMode(Document::Mode::GeometryRotor);
            break;
        case Setup::WindingPage:
            document.setMode(Document::Mode::Winding);
            break;
        case Setup::SingleLayer:
            document.winding()->setNumberLayers(1);
            break;
        case Setup::ThreeLayers:
            document.winding()->setNumberLayers(3);
            break;
        case Setup::InvalidStator:
            // Larger than the outer diameter of 300, which turns the stator inside out.
            document.setStatorInnerDiameter(400);
            break;
        }
        checkStates(editor, disabled, hidden);
        const bool statorImported = setup == Setup::StatorImported || setup == Setup::BothImported;
        // Being on the stator page comes first in the choice of the text; only elsewhere does the
        // source decide between viewing and editing.
        QCOMPARE(child<QToolButton>(editor, "buttonEditStator")->text(),
                 setup == Setup::StatorPage ? QStringLiteral("Exit stator editor")
                                            : statorImported ? QStringLiteral("View stator") : QStringLiteral("Edit stator"));
        QCOMPARE(child<QToolButton>(editor, "buttonEditStator")->isChecked(), setup == Setup::StatorPage);
        // The panel carries a style sheet only while the stator can be edited, so it must be empty
        // exactly when the stator is imported.
        QCOMPARE(child<QWidget>(editor, "panelStatorGeometryEditor")->styleSheet().isEmpty(), statorImported);
    }

    // A running generation disables the fields and buttons but keeps the hints.
    void statesWhileGenerating()
    {
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        int checked = 0;
        // Connected after the editor was built: Qt calls directly connected slots in the order of
        // connection, so those the editor made in its constructor have run before this check looks
        // at the widgets.
        connect(&document, &Document::generateMotorGeometryStarted, this, [&] {
            ++checked;
            checkStates(editor, valueWidgets, QStringList());
        });
        QVERIFY(document.generateMotorGeometry());
        // Without this the test would pass even if the signal were not emitted and the check
        // inside the handler had not run.
        QCOMPARE(checked, 1);
        // All fields have to come back once the generation has ended.
        checkStates(editor, QStringList(), QStringList());
    }

    // A dismissed hint stays dismissed.
    void hidingAHint()
    {
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        QVERIFY(!child<QFrame>(editor, "frameEditRotorHint")->isHidden());
        child<QToolButton>(editor, "buttonHideEditRotorHint")->click();
        QVERIFY(child<QFrame>(editor, "frameEditRotorHint")->isHidden());
        // Read through a new QSettings object, which shows that the choice was stored and not just
        // applied to this editor.
        QVERIFY(QSettings().value(QStringLiteral("Settings/HideRotorEditHint")).toBool());
        // A second editor has to start with the hint hidden, from the stored setting alone. The
        // stator hint has a key of its own and stays.
        MotorGeometryEditor another(&document);
        QVERIFY(child<QFrame>(another, "frameEditRotorHint")->isHidden());
        QVERIFY(!child<QFrame>(another, "frameEditStatorHint")->isHidden());
    }

    // A row lists the diameters and the marks that must show; all other marks must be hidden.
    void errorMarks_data()
    {
        QTest::addColumn<bool>("outerRotor");
        QTest::addColumn<QList<double>>("diameters"); // stator outer, stator inner, rotor outer, rotor inner
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("sound inner rotor") << false << QList<double>{300, 150, 145, 30} << QStringList();
        // The outer diameter of 100 is below the inner one of 150.
        QTest::newRow("stator reversed") << false << QList<double>{100, 150, 145, 30}
                                         << QStringList({"exclamationStatorOuterDiameter", "exclamationStatorInnerDiameter"});
        QTest::newRow("rotor reversed") << false << QList<double>{300, 150, 20, 30}
                                        << QStringList({"exclamationRotorOuterDiameter", "exclamationRotorInnerDiameter"});
        // Both diameters at the gap are 150, so the gap is 0. The mark goes to the gap and to the
        // two diameters that make it.
        QTest::newRow("inner rotor, no gap") << false << QList<double>{300, 150, 150, 30}
                                             << QStringList({"exclamationAirGap", "exclamationStatorInnerDiameter",
                                                             "exclamationRotorOuterDiameter"});
        // The rotor's bore of 140 is smaller than the stator's 145, a gap of (140 - 145) / 2 =
        // -2.5. For an outer rotor the other pair of diameters is marked.
        QTest::newRow("outer rotor, rotor inside the stator") << true << QList<double>{145, 30, 300, 140}
                                                              << QStringList({"exclamationAirGap",
                                                                              "exclamationRotorInnerDiameter",
                                                                              "exclamationStatorOuterDiameter"});
    }

    // The marks name the fields of the first diameter fault, with the
    // document's error text.
    void errorMarks()
    {
        QFETCH(bool, outerRotor);
        QFETCH(QList<double>, diameters);
        QFETCH(QStringList, marks);
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        if (outerRotor)
            document.setMachineType(Document::MachineType::OuterRotor);
        document.setStatorOuterDiameter(diameters[0]);
        document.setStatorInnerDiameter(diameters[1]);
        document.setRotorOuterDiameter(diameters[2]);
        document.setRotorInnerDiameter(diameters[3]);
        // Evaluated once after all four diameters are in place, so the marks reflect the final set
        // and not a state between two of the setters.
        document.updateGeometryErrors();
        const QStringList all = {"exclamationStatorOuterDiameter", "exclamationStatorInnerDiameter",
                                 "exclamationRotorOuterDiameter", "exclamationRotorInnerDiameter",
                                 "exclamationAirGap"};
        for (const QString &name : all) {
            const QLabel *mark = editor.findChild<QLabel *>(name);
            // Checks both directions, so a mark left over from a state passed on the way also
            // fails.
            QVERIFY2(mark->isHidden() == !marks.contains(name), qPrintable(name));
            if (marks.contains(name))
                QCOMPARE(mark->toolTip(), document.geometryErrorsText());
        }
        // An empty error text would equal an empty tool tip and let the comparison above pass, so
        // a row with marks must have a text.
        QVERIFY(!document.geometryErrorsText().isEmpty() || marks.isEmpty());
    }

    // A lamination stack of no length is marked with the document's text.
    void laminationMark()
    {
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        auto *mark = child<QLabel>(editor, "exclamationLaminationLength");
        // The default length has to be sound first; otherwise the mark found later would not prove
        // anything about the edit.
        document.updateGeometryErrors();
        QVERIFY(mark->isHidden());
        // The field accepts 0 and passes it on; it is the document's check that reports it as a
        // fault.
        editField(child<NumberEdit>(editor, "editLaminationLength"), QStringLiteral("0"));
        document.updateGeometryErrors();
        QVERIFY(!mark->isHidden());
        QCOMPARE(mark->toolTip(), geometryErrorText(GeometryError::LaminationLength));
    }

    // One slot pitch is the full turn divided by the slots: 360 / 36 = 10 and 360 / 48 = 7.5
    // degrees.
    void skewHint_data()
    {
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<QString>("angle");
        QTest::newRow("36 slots") << 36 << "10";
        QTest::newRow("48 slots") << 48 << "7.5";
    }

    void skewHint()
    {
        QFETCH(int, slotCount);
        QFETCH(QString, angle);
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        // With 36 slots the spin box already holds the value and sends no signal, so this row
        // tests the hint as first filled in; the row with 48 tests that it follows a change.
        child<QSpinBox>(editor, "spinBoxStatorSlots")->setValue(slotCount);
        const QString hint =
            QStringLiteral("Hint: skew angle of %1 corresponds to skewing by one stator slot pitch").arg(angle);
        for (const char *name : {"labelAxialStatorSkew", "editAxialStatorSkew", "labelAxialRotorSkew", "editAxialRotorSkew"})
            QCOMPARE(child<QWidget>(editor, name)->toolTip(), hint);
    }

    // The rotor button opens the rotor page with only the rotor group shown
    // and brings the motor page and the earlier scroll position back.
    void editButtons()
    {
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        // Kept small so that the content is higher than the window and there is something to
        // scroll.
        editor.resize(320, 300);
        editor.show();
        // The scroll range depends on the layout, which is settled only once the window is on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QScrollBar *scroll = child<QScrollArea>(editor, "scrollArea")->verticalScrollBar();
        // A scroll bar limits its value to the range, so with a shorter one the position of 60
        // could not be set or found again.
        QVERIFY(scroll->maximum() > 60);
        scroll->setValue(60);
        auto *button = child<QToolButton>(editor, "buttonEditRotor");
        QCOMPARE(button->text(), QStringLiteral("Edit rotor"));
        button->click();
        QCOMPARE(document.mode(), Document::Mode::GeometryRotor);
        QVERIFY(button->isChecked());
        QCOMPARE(button->text(), QStringLiteral("Exit rotor editor"));
        QVERIFY(child<QWidget>(editor, "groupBoxStatorSetting")->isHidden());
        QVERIFY(child<QWidget>(editor, "groupBoxAxialDimensions")->isHidden());
        QVERIFY(!child<QWidget>(editor, "groupBoxRotorSetting")->isHidden());
        // Moved away on the rotor page, so that a return to 60 can only come from the position the
        // editor remembered.
        scroll->setValue(0);
        button->click();
        QCOMPARE(document.mode(), Document::Mode::GeometryMotor);
        QVERIFY(!button->isChecked());
        // Polled, because the full scroll range is back only after the groups shown again have
        // been laid out, which takes a turn of the event loop.
        QTRY_COMPARE(scroll->value(), 60);
    }

    // Turning the wheel over a field changes nothing.
    void wheelChangesNothing()
    {
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        const int steps = document.undoStack()->count();
        // Spin boxes and combo boxes react to the wheel by default in Qt, so a user scrolling the
        // panel could change the machine without noticing.
        for (const char *name : {"spinBoxStatorSlots", "comboBoxMachineType", "spinBoxNumberMagnetSegments",
                                 "comboBoxStatorNumberSlotLayers"}) {
            QWidget *field = child<QWidget>(editor, name);
            const QVariant before = shownValue(field);
            // The 120 is one notch of a usual mouse wheel, given in eighths of a degree, enough to
            // move a spin box or a combo box by one step.
            QWheelEvent wheel(QPointF(5, 5), field->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent straight to the field, so the editor need not be shown and the pointer need not
            // be over it.
            QApplication::sendEvent(field, &wheel);
            QCOMPARE(shownValue(field), before);
        }
        // The shown values alone would not reveal a step pushed and reverted on the way.
        QCOMPARE(document.undoStack()->count(), steps);
    }

    // Filling the fields from a document pushes nothing, not even a value a
    // field cannot show.
    void loadingPushesNothing()
    {
        Document document;
        setUpMachine(document);
        // Set on the document before the editor exists. A spin box whose range leaves out such a
        // value shows its nearest limit instead, and that replacement must not be written back as
        // if the user had entered it.
        document.setStatorNumberSlots(3);
        document.materials()->setRotorMagnetSegmentsAxialDirection(0);
        MotorGeometryEditor editor(&document);
        // Emitted by hand so that the fields are filled a second time, now through the signal and
        // not by the constructor.
        Q_EMIT document.documentLoaded();
        // Zero and not a difference: the direct setters used in the set-up push nothing either.
        QCOMPARE(document.undoStack()->count(), 0);
        QCOMPARE(document.statorNumberSlots(), 3);
        QCOMPARE(document.materials()->rotorMagnetSegmentsAxialDirection(), 0);
        QCOMPARE(child<GeometrySourceWidget>(editor, "widgetStatorGeometrySource")->source(),
                 QLatin1String(StatorScript));
    }

    // The chooser's DXF entry, the file dialog and the import dialog: one
    // undo step turns the stator into the drawing, its fields follow and the
    // motor page shows; one undo brings the script back.
    void importThroughTheChooser()
    {
        Document document;
        setUpMachine(document);
        MotorGeometryEditor editor(&document);
        auto *chooser = child<GeometrySourceWidget>(editor, "widgetStatorGeometrySource");
        const QString drawing = m_drawings.filePath(QStringLiteral("slot.dxf"));
        // Returns the drawing for whatever kind of dialog is asked for, so no real file dialog
        // opens. It refers to a local variable, which is why cleanup() removes it.
        FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
            return drawing;
        });
        const int steps = document.undoStack()->count();
        bool answered = false;
        // Queued first, because the next call comes back only after the dialog has been closed.
        answerImportDialog(this, true, &answered);
        chooser->importAction()->trigger();
        QVERIFY(answered);
        QCOMPARE(document.undoStack()->count(), steps + 1);
        QCOMPARE(document.undoStack()->undoText(), QStringLiteral("Import stator slot from 'slot.dxf'"));
        QCOMPARE(document.statorScript(), QStringLiteral("slot.dxf"));
        // The drawing covers half a slot over 10 degrees, from 80 to 90. A whole slot takes 20
        // degrees, and 360 / 20 = 18.
        QCOMPARE(document.statorNumberSlots(), 18);
        QCOMPARE(document.mode(), Document::Mode::GeometryMotor);
        QCOMPARE(chooser->button()->text(), QStringLiteral("slot.dxf"));
        QCOMPARE(child<QSpinBox>(editor, "spinBoxStatorSlots")->value(), 18);
        QVERIFY(!child<QSpinBox>(editor, "spinBoxStatorSlots")->isEnabled());
        QCOMPARE(child<QToolButton>(editor, "buttonEditStator")->text(), QStringLiteral("View stator"));

        document.undo();
        QCOMPARE(document.statorScript(), QLatin1String(StatorScript));
        // The slot count changed by the import belongs to the same step, so a single undo returns
        // it to 36 along with the script.
        QCOMPARE(document.statorNumberSlots(), 36);
        QCOMPARE(chooser->source(), QLatin1String(StatorScript));
        QVERIFY(child<QSpinBox>(editor, "spinBoxStatorSlots")->isEnabled());
    }

    // A file named for the other side opens the dialog only after a Yes;
    // closing the dialog on a side that holds a drawing shows the motor page.
    void importOfAFileNamedForTheOtherSide()
    {
        Document document;
        setUpMachine(document);
        // Gives the stator a drawing as its source from the start, the case in which closing the
        // dialog leads to the motor page.
        document.setStatorScript(QStringLiteral("earlier.dxf"));
        document.setMode(Document::Mode::GeometryStator);
        MotorGeometryEditor editor(&document);
        QStringList asked;
        // The handler refers to this variable, so the answer can be changed between the imports
        // without setting a new handler.
        QMessageBox::StandardButton answer = QMessageBox::No;
        setMessageBoxHandler([&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            asked << text;
            return answer;
        });
        const QString drawing = m_drawings.filePath(QStringLiteral("Rotor_slot.dxf"));
        editor.importStatorDxf(drawing);
        QCOMPARE(asked, QStringList{QStringLiteral("<b>It looks like this file is for the rotor, continue?</b>")});
        // After a No the page is unchanged, and no answer to the dialog was queued because none
        // should open.
        QCOMPARE(document.mode(), Document::Mode::GeometryStator);

        asked.clear();
        answer = QMessageBox::Yes;
        bool answered = false;
        answerImportDialog(this, false, &answered);
        editor.importStatorDxf(drawing);
        QCOMPARE(asked.size(), 1);
        QVERIFY(answered);
        // Closing the dialog applies nothing, so the earlier source stays; only the page changes.
        QCOMPARE(document.statorScript(), QStringLiteral("earlier.dxf"));
        QCOMPARE(document.mode(), Document::Mode::GeometryMotor);

        asked.clear();
        answer = QMessageBox::No;
        // The file does not exist and need not, since the No comes before it would be opened. Its
        // capital letters check that the side is recognised whatever their case.
        editor.importRotorDxf(QStringLiteral("/drawings/STATOR.dxf"));
        QCOMPARE(asked, QStringList{QStringLiteral("<b>It looks like this file is for the stator, continue?</b>")});
    }

    // The editor as the engineer sees it, for a look.
    void picture()
    {
        // Nothing compares the pictures. The test fails only when one cannot be saved or when a
        // button shows the wrong text.
        Document document;
        setUpMachine(document);
        document.winding()->setNumberLayers(2);
        MotorGeometryEditor editor(&document);
        // High enough for the long panel, to get as much of it as possible into the picture
        // without scrolling.
        editor.resize(420, 1180);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The panel follows a change at once; its layouts on the events the
        // change posts, handled before each picture.
        QCoreApplication::sendPostedEvents();
        QVERIFY(editor.grab().save(pictureFolder() + QStringLiteral("/motorgeometryeditor_motor.png")));
        // A full path with a space, to see how the chooser shows a long source. Only the name is
        // used, so no file is needed.
        document.setStatorScript(QStringLiteral("C:/drawings/stator slot.dxf"));
        // Checked before the posted events are handled, which shows that the text changes at once
        // and not with the layout.
        QCOMPARE(child<QToolButton>(editor, "buttonEditStator")->text(), QStringLiteral("View stator"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(editor.grab().save(pictureFolder() + QStringLiteral("/motorgeometryeditor_importedstator.png")));
        document.setMode(Document::Mode::GeometryRotor);
        QCOMPARE(child<QToolButton>(editor, "buttonEditRotor")->text(), QStringLiteral("Exit rotor editor"));
        QCoreApplication::sendPostedEvents();
        QVERIFY(editor.grab().save(pictureFolder() + QStringLiteral("/motorgeometryeditor_rotorpage.png")));
    }
};

// Supplies a main function with a QApplication, which the widgets need, and runs the private slots
// in the order of their declaration. The moc file is included after it because the class with
// Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestMotorGeometryEditor)
#include "tst_motorgeometryeditor.moc"

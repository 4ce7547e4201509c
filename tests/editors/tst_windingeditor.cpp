// The winding panel: every property edited through its widget is one undo
// step that undo takes back in the model and in the widget; the enabling and
// warning rules; the derived values; the layout-method switch; the wheel.
#include "../common/pagesettled.h"
#include "../common/trybounds.h"

#include "core/document.h"
#include "base/filedialogs.h"
#include "core/undostack.h"
#include "editors/harmonicfactorview.h"
#include "editors/motorgeometryeditor.h"
#include "views/motorgeometryscene.h"
#include "editors/windingeditor.h"
#include "materials/materials.h"
#include "views/numberedit.h"
#include "winding/winding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

namespace {

// A document of the bundled open slot and surface magnets with its geometry
// generated, so that the stator winding regions exist, and its panel.
struct Panel
{
    // Members are built in this order and destroyed in reverse: the scene and the editor both take
    // a pointer to the document, so it has to stay the first member.
    Document document;
    MotorGeometryScene motor{&document};
    WindingEditor editor{&document};

    // The defaults make 24 slots, 4 poles and two layers. Expected numbers elsewhere rest on them,
    // such as the greatest common divisor 4 and least common multiple 24 in enablingRules_data(),
    // so a new default means new expectations there.
    explicit Panel(int slotCount = 24, int polePairs = 2, int layers = 2)
    {
        // Lets anything queued while the three members were built run before the values are set.
        QCoreApplication::processEvents();
        document.setMachineType(Document::MachineType::InnerRotor);
        document.setStatorOuterDiameter(300);
        document.setStatorInnerDiameter(150);
        document.setRotorOuterDiameter(145);
        document.setRotorInnerDiameter(30);
        document.setStatorNumberSlots(slotCount);
        document.setRotorNumberPolePairs(polePairs);
        document.winding()->setNumberLayers(layers);
        document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
        document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        // Comes after the dimensions, counts and both scripts, so that one generation sees the
        // complete machine. A setting moved below this line would not be part of the generated
        // regions.
        document.generateMotorGeometry();
        document.markLoaded();
    }

    // Looks a child up by its object name. A missing name or a child of another type gives null,
    // which is why the table-driven tests check the pointer before they use it.
    template<typename T = QWidget>
    T *widget(const QString &name) const
    {
        return editor.findChild<T *>(name);
    }
};

// What a widget shows, in one comparable form.
QString shown(const QWidget *w)
{
    // Reads the number and not the text, so a prefix or suffix of the spin box does not enter the
    // comparison.
    if (auto *spin = qobject_cast<const QSpinBox *>(w))
        return QString::number(spin->value());
    // Number fields are read through this branch too, so a field that shows "N/A" is compared as
    // that text.
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (auto *check = qobject_cast<const QCheckBox *>(w))
        return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    // A null pointer or a kind of widget not listed above ends here with an empty string.
    return QString();
}

// Edits a widget as a user does: a spin box or combo box to the value (a combo
// box by item text), a number field by typing and finishing, a check box by
// toggling it.
void edit(QWidget *w, const QVariant &value)
{
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        // Qt's setters for spin, check and combo boxes signal a change only if the value differs
        // from the present one. Editing a widget to what it already shows therefore sends nothing
        // to the panel.
        spin->setValue(value.toInt());
    } else if (auto *number = qobject_cast<NumberEdit *>(w)) {
        number->setText(value.toString());
        // setText() does not emit editingFinished, the signal a user's Enter or loss of focus
        // would give, so it is raised by name through the meta-object.
        QMetaObject::invokeMethod(number, "editingFinished");
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        check->setChecked(value.toBool());
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const int index = combo->findText(value.toString());
        // A failed check in this helper returns from the helper alone; the calling test runs on
        // with the widget unedited.
        QVERIFY2(index >= 0, qPrintable(value.toString()));
        combo->setCurrentIndex(index);
    } else {
        QFAIL(qPrintable(QStringLiteral("no way to edit %1").arg(w->objectName())));
    }
}

// A property value in one comparable form (enums by number, layouts by their coils).
QString canon(const QVariant &v)
{
    // Layouts need a branch of their own, since neither the number nor the plain text conversion
    // below describes the coils. A coil from slot 0, layer 0 to slot 5, layer 1 in group 2 becomes
    // "0/0/5/1/2"; the coils of all lists are joined in order with spaces.
    if (v.userType() == qMetaTypeId<Winding::LayoutCoils>()) {
        QStringList coils;
        for (const Winding::CoilList &list : v.value<Winding::LayoutCoils>())
            for (const Winding::Coil &c : list)
                coils << QStringLiteral("%1/%2/%3/%4/%5").arg(c.fromSlot).arg(c.fromLayer).arg(c.toSlot).arg(c.toLayer).arg(c.group);
        return coils.join(QLatin1Char(' '));
    }
    // Twelve significant digits hide rounding noise in the last bits: 0.1 + 0.2 and 0.3 both read
    // "0.3".
    if (v.userType() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    // Enum types registered with the meta-type system have ids from QMetaType::User upwards and
    // convert to int. Built-in types stay below that and fall through to toString().
    if (v.userType() >= QMetaType::User && v.canConvert<int>())
        return QString::number(v.toInt());
    return v.toString();
}

} // namespace

// QtTest runs the private slots in the order declared, initTestCase() first, and calls a test once
// for each row of the function with the same name and the ending _data. Nearly all tests build
// their own Panel or Document, so a change made in one does not reach the next. The file dialog
// handler is the exception: it is set for the whole process and has to be put back by the test
// that sets it.
class TestWindingEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyPropertyIsOneUndoStep_data();
    void everyPropertyIsOneUndoStep();
    void enablingRules_data();
    void enablingRules();
    void warningMarks_data();
    void warningMarks();
    void derivedValues();
    void fillFactorOutsideUnitIsMarked();
    void layoutMethodSwitch();
    void fromFileChosenInTheBoxAsksForTheFile();
    void slotCountClampsTheSpanWithoutAStep();
    void largeSlotCountShownAsTheModelHoldsIt();
    void wheelChangesNothing();
    void harmonicButtonOpensWindows();
    void showAreaButtonsSetTheFlags();
    void picture();
    void reopenedProjectShowsItsValues();
    void panelOutlivesItsDocument();
};

void TestWindingEditor::initTestCase()
{
    // QSettings and QStandardPaths derive their locations from these two names. Setting them
    // before the first panel is built, with an application name of the test's own, keeps stored
    // settings apart from those of the program.
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Winding Editor Test"));
}

void TestWindingEditor::everyPropertyIsOneUndoStep_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("property");
    // Tells which object owns the property: true for the document, false for its winding.
    QTest::addColumn<bool>("onDocument");
    QTest::addColumn<QVariantMap>("before"); // winding values set first, outside the history
    // What edit() is given, in the widget's terms. For a combo box this is the item text and not
    // the model's value, so the test can only ask whether the model changed, not whether it equals
    // this.
    QTest::addColumn<QVariant>("value");

    using Method = Winding::WireSizeMethod;
    const QVariantMap none;
    // Builds the starting values for rows whose widget is usable only under a certain wire size
    // method.
    auto method = [](Method m) { return QVariantMap{{"wireSizeMethod", QVariant::fromValue(m)}}; };
    // The value in each row has to differ from what the panel starts with; 12 slots against the
    // default 24, for example. An equal value would record no step and fail the row.
    QTest::newRow("slots") << "spinBoxStatorSlots" << "statorNumberSlots" << true << none << QVariant(12);
    QTest::newRow("pole pairs") << "spinBoxRotorPolePairs" << "rotorNumberPolePairs" << true << none << QVariant(4);
    QTest::newRow("wire size method") << "comboBoxWireDiameterMethod" << "wireSizeMethod" << false << none << QVariant("SWG");
    QTest::newRow("AWG gauge") << "comboBoxWireAWG" << "wireSize" << false << none << QVariant("20 AWG");
    QTest::newRow("SWG gauge") << "comboBoxWireSWG" << "wireSize" << false << method(Method::SWG) << QVariant("22 SWG");
    // The diameter field is disabled under the default gauge method, so the row first switches the
    // method. The fill factor rows below do the same with theirs.
    QTest::newRow("wire diameter") << "editWireDiameter" << "wireDiameter" << false << method(Method::WireDiameter) << QVariant("0.8");
    QTest::newRow("layers") << "comboBoxStatorNumberSlotLayers" << "numberLayers" << false << none << QVariant("Single layer");
    QTest::newRow("layers orientation") << "comboBoxStatorSlotLayersOrientation" << "layersOrientation" << false << none << QVariant("Left / Right");
    QTest::newRow("connection") << "comboBoxWindingConnection" << "circuit" << false << none << QVariant("Delta connection");
    QTest::newRow("parallel paths") << "spinBoxParallelPaths" << "parallelPaths" << false << none << QVariant(2);
    QTest::newRow("turns") << "spinBoxNumberTurns" << "numberTurns" << false << none << QVariant(7);
    QTest::newRow("strands") << "spinBoxStrandsConductor" << "strandsConductor" << false << none << QVariant(3);
    QTest::newRow("coil fill factor") << "editCoilFillFactor" << "coilFillFactor" << false << method(Method::FillFactor) << QVariant("0.35");
    QTest::newRow("slot fill factor") << "editSlotFillFactor" << "slotFillFactor" << false << method(Method::FillFactor) << QVariant("0.3");
    // A calculated value locks its field. The rows for span, overhang, inductance and resistance
    // switch the calculation off beforehand, while the "auto" rows edit the switch itself, which
    // starts checked.
    QTest::newRow("coil span") << "spinBoxCoilSpan" << "coilSpan" << false << QVariantMap{{"autoCalcCoilSpan", false}} << QVariant(5);
    QTest::newRow("auto coil span") << "buttonAutoCalcCoilSpan" << "autoCalcCoilSpan" << false << none << QVariant(false);
    QTest::newRow("end overhang") << "editEndAxialOverhang" << "endAxialOverhang" << false << QVariantMap{{"autoCalcEndAxialOverhang", false}} << QVariant("31.5");
    QTest::newRow("auto end overhang") << "buttonAutoCalcEndAxialOverhang" << "autoCalcEndAxialOverhang" << false << none << QVariant(false);
    QTest::newRow("end inductance") << "editEndInductance" << "endInductance" << false << QVariantMap{{"autoCalcEndInductance", false}} << QVariant("2.5e-05");
    QTest::newRow("auto end inductance") << "buttonAutoCalcEndInductance" << "autoCalcEndInductance" << false << none << QVariant(false);
    QTest::newRow("phase resistance") << "editPhaseResistance" << "phaseResistance" << false << QVariantMap{{"autoCalcPhaseResistance", false}} << QVariant("0.42");
    QTest::newRow("auto phase resistance") << "buttonAutoCalcPhaseResistance" << "autoCalcPhaseResistance" << false << none << QVariant(false);
    QTest::newRow("layout method") << "comboBoxLayoutCoilsMode" << "modeLayoutCoils" << false << none << QVariant("Manual");
}

void TestWindingEditor::everyPropertyIsOneUndoStep()
{
    QFETCH(QString, widget);
    QFETCH(QString, property);
    QFETCH(bool, onDocument);
    QFETCH(QVariantMap, before);
    QFETCH(QVariant, value);

    Panel panel;
    // The two branches of the conditional have different pointer types; the cast of one gives them
    // QObject as the common type.
    QObject *target = onDocument ? static_cast<QObject *>(&panel.document) : panel.document.winding();
    // setProperty() returns false for a name that is not a declared property, so a misspelled key
    // fails here and does not become a dynamic property unnoticed. Written directly to the
    // winding, these values are in place before the step count is read.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY(panel.document.winding()->setProperty(qPrintable(it.key()), it.value()));
    QWidget *w = panel.widget(widget);
    QVERIFY2(w, qPrintable(widget));
    // Checked after the starting values, because they decide whether the widget is enabled.
    // Setters work on a disabled widget as well, so without this the row could pass on a field no
    // user can reach.
    QVERIFY2(w->isEnabled(), qPrintable(widget + QStringLiteral(" is disabled")));

    UndoStack *stack = panel.document.undoStack();
    // The count is read and not taken to be zero, so the test does not depend on how the panel was
    // set up.
    const int steps = stack->count();
    const QString modelBefore = canon(target->property(qPrintable(property)));
    // The coils are remembered whatever the row edits: a property such as the layout method can
    // replace them as a side effect, and undo has to bring them back as well.
    const QString layoutBefore = canon(panel.document.winding()->property("layoutCoils"));
    const QString widgetBefore = shown(w);

    edit(w, value);
    // Exactly one step: if the refresh of the panel after the edit were written back to the model
    // as another edit, the count would rise by two or more.
    QCOMPARE(stack->count(), steps + 1);
    QVERIFY2(canon(target->property(qPrintable(property))) != modelBefore, qPrintable(modelBefore));
    // The newest step is the last one. Its text carries the property name, as in "Set
    // winding.modeLayoutCoils to 'Manual'".
    QVERIFY(stack->text(stack->count() - 1).contains(property));

    panel.document.undo();
    QCOMPARE(stack->count(), steps + 1); // the step stays for redo
    // The index counts the steps in force: undo lowers it by one and redo raises it again, while
    // the count stays the same.
    QCOMPARE(stack->index(), steps);
    QCOMPARE(canon(target->property(qPrintable(property))), modelBefore);
    QCOMPARE(canon(panel.document.winding()->property("layoutCoils")), layoutBefore);
    // No events are processed between undo and this line, so the panel has to refresh within the
    // undo call itself.
    QCOMPARE(shown(w), widgetBefore);

    panel.document.redo();
    QCOMPARE(stack->index(), steps + 1);
    QVERIFY(canon(target->property(qPrintable(property))) != modelBefore);
}

// Each case: a state of the document and winding, and the widgets then
// enabled ("+name"), disabled ("-name"), shown ("^name"), hidden ("_name")
// or showing a text ("name=text").
void TestWindingEditor::enablingRules_data()
{
    // The name picks a branch in enablingRules(). A name without a branch, such as "plain", leaves
    // the panel as it was built.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("expected");

    // These widgets are all enabled in an untouched panel, as the undo test requires of the same
    // names, so finding them disabled shows the effect of the lock.
    const QStringList entries = {"spinBoxStatorSlots", "spinBoxRotorPolePairs", "comboBoxWireDiameterMethod",
                                 "comboBoxWireAWG", "comboBoxStatorNumberSlotLayers", "comboBoxStatorSlotLayersOrientation",
                                 "comboBoxWindingConnection", "spinBoxParallelPaths", "spinBoxNumberTurns",
                                 "spinBoxStrandsConductor", "buttonAutoCalcCoilSpan", "comboBoxLayoutCoilsMode",
                                 "buttonAutoCalcEndAxialOverhang", "buttonAutoCalcEndInductance",
                                 "buttonAutoCalcPhaseResistance"};
    QStringList locked;
    for (const QString &name : entries)
        locked << QLatin1Char('-') + name;
    // These display something and edit no machine value, so they stay usable while the document is
    // locked.
    locked << "+viewLayoutCoils" << "+buttonShowHarmonicWindingFactors" << "+buttonShowAreaCoilFillFactor"
           << "+buttonShowAreaSlotFillFactor";

    // With 24 slots and 4 poles the greatest common divisor is 4 and the least common multiple 24.
    QTest::newRow("editable, automatic, AWG")
        << "plain"
        << QStringList{"+spinBoxStatorSlots", "+spinBoxRotorPolePairs", "+comboBoxStatorSlotLayersOrientation",
                       "^comboBoxWireAWG", "_comboBoxWireSWG", "-editWireDiameter", "-spinBoxCoilSpan",
                       "+buttonAutoCalcCoilSpan", "^frameCoilSpan", "_buttonImportLayoutCoilFromFile",
                       "-editEndAxialOverhang", "-editEndInductance", "-editPhaseResistance",
                       "-editCoilFillFactor", "+buttonShowAreaCoilFillFactor", "+comboBoxLayoutCoilsMode",
                       "^labelMethodCalcEndInductance", "_labelEndInductanceNA", "labelGCD=4", "labelLCM=24"};
    // Read-only and simulation data share one list: both have to lock the panel in the same way.
    QTest::newRow("read-only") << "readonly" << locked;
    QTest::newRow("holding simulation data") << "simulation data" << locked;
    // A drawing fixes the stator's slots and layers, while the pole pairs and the connection
    // remain open. The next row is the counterpart for the rotor.
    QTest::newRow("stator from a drawing")
        << "stator dxf"
        << QStringList{"-spinBoxStatorSlots", "-comboBoxStatorNumberSlotLayers", "-comboBoxStatorSlotLayersOrientation",
                       "+spinBoxRotorPolePairs", "+comboBoxWindingConnection"};
    QTest::newRow("rotor from a MAT file") << "rotor mat" << QStringList{"+spinBoxStatorSlots", "-spinBoxRotorPolePairs"};
    // The wire size method decides which field is the input: one of the two gauge lists is shown,
    // or the diameter or the fill factors become editable. The others are hidden or locked.
    QTest::newRow("SWG") << "swg" << QStringList{"_comboBoxWireAWG", "^comboBoxWireSWG", "+comboBoxWireSWG", "-editWireDiameter"};
    QTest::newRow("wire diameter") << "diameter" << QStringList{"_comboBoxWireAWG", "_comboBoxWireSWG", "+editWireDiameter"};
    QTest::newRow("fill factor")
        << "fill factor" << QStringList{"+editCoilFillFactor", "+editSlotFillFactor", "-editWireDiameter"};
    // With one layer there is nothing to orient, so the orientation box goes together with its
    // caption, and so does the automatic span button.
    QTest::newRow("single layer")
        << "single layer"
        << QStringList{"_comboBoxStatorSlotLayersOrientation", "_labelStatorSlotLayersOrientation", "_buttonAutoCalcCoilSpan"};
    QTest::newRow("manual span") << "manual span" << QStringList{"+spinBoxCoilSpan", "+buttonAutoCalcCoilSpan"};
    // Coils placed by hand have no common span, so the whole span frame and its caption are
    // hidden.
    QTest::newRow("manual layout")
        << "manual" << QStringList{"_frameCoilSpan", "_labelCoilSpan", "_buttonImportLayoutCoilFromFile", "+spinBoxParallelPaths"};
    QTest::newRow("layout from a file")
        << "from file" << QStringList{"^buttonImportLayoutCoilFromFile", "+buttonImportLayoutCoilFromFile", "-spinBoxParallelPaths"};
    // Three layers allow only a layout from a file. The automatic switches are unchecked and
    // locked; inductance and resistance can then be typed, whereas the overhang and the winding
    // factor have no value and show "N/A".
    QTest::newRow("three layers from a file")
        << "three layers"
        << QStringList{"-comboBoxLayoutCoilsMode", "-buttonAutoCalcEndAxialOverhang", "-buttonAutoCalcEndInductance",
                       "-buttonAutoCalcPhaseResistance", "-editEndAxialOverhang", "+editEndInductance",
                       "+editPhaseResistance", "-buttonShowHarmonicWindingFactors", "labelWindingFactor=N/A",
                       "editEndAxialOverhang=N/A", "buttonAutoCalcEndInductance=unchecked",
                       "buttonAutoCalcPhaseResistance=unchecked", "buttonAutoCalcEndAxialOverhang=unchecked",
                       "_labelMethodCalcEndInductance"};
    QTest::newRow("manual inductance and resistance")
        << "manual values" << QStringList{"+editEndInductance", "+editPhaseResistance", "+editEndAxialOverhang",
                                          "_labelMethodCalcEndInductance"};
    QTest::newRow("infeasible slots and poles") << "infeasible" << QStringList{"-viewLayoutCoils"};
}

void TestWindingEditor::enablingRules()
{
    QFETCH(QString, state);
    QFETCH(QStringList, expected);
    Panel panel;
    Document &d = panel.document;
    Winding *w = d.winding();
    // Declared outside its branch because the temporary file is deleted with this object; it has
    // to last until the rules below have been checked.
    QTemporaryFile data;
    if (state == "readonly") {
        d.setReadonly(true);
    } else if (state == "simulation data") {
        QVERIFY(data.open());
        data.write("simulation");
        // Closing writes out the buffered bytes before the file name is handed over.
        data.close();
        QVERIFY(d.exchangeFileToDataMA(data.fileName()));
        // Makes sure the state was really reached, so that a failed exchange is reported here and
        // not as a wrong enabling rule.
        QVERIFY(d.hasSimulationData());
    } else if (state == "stator dxf") {
        d.setStatorScript(QStringLiteral("stator.dxf"));
    } else if (state == "rotor mat") {
        // The upper-case ending also tests that the file type is recognised whatever its case.
        d.setRotorScript(QStringLiteral("project.MAT"));
    } else if (state == "swg") {
        w->setWireSizeMethod(Winding::WireSizeMethod::SWG);
    } else if (state == "diameter") {
        w->setWireSizeMethod(Winding::WireSizeMethod::WireDiameter);
    } else if (state == "fill factor") {
        w->setWireSizeMethod(Winding::WireSizeMethod::FillFactor);
    } else if (state == "single layer") {
        w->setNumberLayers(1);
    } else if (state == "manual span") {
        w->setAutoCalcCoilSpan(false);
    } else if (state == "manual") {
        w->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    } else if (state == "from file") {
        w->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    } else if (state == "three layers") {
        w->setNumberLayers(3);
        // No mode was set here: the layer count alone has switched the layout method.
        QCOMPARE(w->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    } else if (state == "manual values") {
        w->setAutoCalcEndInductance(false);
        w->setAutoCalcPhaseResistance(false);
        w->setAutoCalcEndAxialOverhang(false);
    } else if (state == "infeasible") {
        d.setRotorNumberPolePairs(3); // 24 slots, 6 poles, two layers: 24 / 3 / 3 is no whole number
        QVERIFY(!w->isFeasibleSlotPole() || d.statorNumberSlots() != 24);
        // By the same rule 12 / 3 / 3 is no whole number either. The pole pairs are set again
        // afterwards, so the final pair is 12 and 3 whatever the change of slots did to them.
        d.setStatorNumberSlots(12);
        d.setRotorNumberPolePairs(3);
        QVERIFY(!w->isFeasibleSlotPole());
    }
    // qAsConst keeps the range loop from detaching the shared Qt list.
    for (const QString &rule : qAsConst(expected)) {
        // Text rules carry no leading mark, so they are taken out before the first character is
        // read as one. "labelGCD=4" splits at the first equals sign into the name "labelGCD" and
        // the text "4".
        if (rule.contains(QLatin1Char('='))) {
            const QString name = rule.section(QLatin1Char('='), 0, 0);
            QWidget *widget = panel.widget(name);
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(shown(widget), rule.section(QLatin1Char('='), 1));
            continue;
        }
        const QString name = rule.mid(1);
        QWidget *widget = panel.widget(name);
        QVERIFY2(widget, qPrintable(name));
        switch (rule.at(0).toLatin1()) {
        case '+':
            // isEnabled() also counts the parents: a widget in a disabled frame is reported as
            // disabled.
            QVERIFY2(widget->isEnabled(), qPrintable(name + " should be enabled"));
            break;
        case '-':
            QVERIFY2(!widget->isEnabled(), qPrintable(name + " should be disabled"));
            break;
        case '^':
            // isHidden() is asked because the panel is never shown here, and isVisible() would be
            // false for each child. It reports the widget's own state, so a widget inside a hidden
            // frame does not count as hidden itself.
            QVERIFY2(!widget->isHidden(), qPrintable(name + " should be shown"));
            break;
        case '_':
            QVERIFY2(widget->isHidden(), qPrintable(name + " should be hidden"));
            break;
        }
    }
}

void TestWindingEditor::warningMarks_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("paths");
    QTest::addColumn<QString>("shown"); // the icons shown: s slots, p pole pairs, a paths

    QTest::newRow("valid") << 24 << 2 << 2 << 1 << "";
    // In a single layer every coil fills two slots, so 15 slots would leave one coil side without
    // a partner.
    QTest::newRow("odd slots in one layer") << 15 << 1 << 1 << 1 << "s";
    // 12 / 3 / 3 is no whole number. The fault lies in the combination, so both the slot and the
    // pole pair fields are marked.
    QTest::newRow("infeasible slots and poles") << 12 << 3 << 2 << 1 << "sp";
    QTest::newRow("invalid parallel paths") << 12 << 1 << 2 << 5 << "a";
}

void TestWindingEditor::warningMarks()
{
    QFETCH(int, slotCount);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(int, paths);
    // From here on this string hides the helper function shown() within the test.
    QFETCH(QString, shown);
    // Built with the defaults and changed afterwards, so the marks have to follow the model's
    // changes and not only its state when the panel was made.
    Panel panel;
    Winding *w = panel.document.winding();
    w->setNumberLayers(layers);
    panel.document.setStatorNumberSlots(slotCount);
    panel.document.setRotorNumberPolePairs(polePairs);
    w->setParallelPaths(paths);
    const QString error = panel.document.windingErrorsText();
    // There is an error text exactly when at least one icon is expected.
    QCOMPARE(error.isEmpty(), shown.isEmpty());
    const QList<QPair<QString, QChar>> icons = {{"exclamationStatorSlots", 's'},
                                                {"exclamationRotorPolePairs", 'p'},
                                                {"exclamationParallelPaths", 'a'}};
    for (const auto &icon : icons) {
        QLabel *label = panel.widget<QLabel>(icon.first);
        QCOMPARE(!label->isHidden(), shown.contains(icon.second));
        // The icons share one text, and the hidden ones carry it too.
        QCOMPARE(label->toolTip(), error);
    }
    QVERIFY(panel.widget("exclamationLayersOrientation")->isHidden());
    QVERIFY(panel.widget("exclamationCoilSpan")->isHidden());
}

void TestWindingEditor::derivedValues()
{
    // 36 slots and 12 poles: least common multiple 36, greatest common divisor 12. That is 36 / 12
    // / 3 = 1 slot per pole and phase, which with a full-pitch span of 3 slots gives a winding
    // factor of exactly 1.
    Panel panel(36, 6, 1);
    QCOMPARE(shown(panel.widget("labelLCM")), QStringLiteral("36"));
    QCOMPARE(shown(panel.widget("labelGCD")), QStringLiteral("12"));
    QCOMPARE(shown(panel.widget("labelWindingFactor")), QStringLiteral("1"));
    panel.document.setRotorNumberPolePairs(5); // 36 slots, 10 poles
    // For 36 slots and 10 poles the least common multiple is 180 and the greatest common divisor
    // 2. The factor is no longer a round number, so it is compared with the model's, written with
    // the panel's six significant digits.
    QCOMPARE(shown(panel.widget("labelLCM")), QStringLiteral("180"));
    QCOMPARE(shown(panel.widget("labelGCD")), QStringLiteral("2"));
    QCOMPARE(shown(panel.widget("labelWindingFactor")),
             QString::number(panel.document.winding()->windingFactor(1), 'g', 6));

    // The computed wire and the fill factors of a real slot.
    Winding *w = panel.document.winding();
    QCOMPARE(shown(panel.widget("editWireDiameter")), QString::number(w->wireDiameter(), 'g', 6));
    QCOMPARE(shown(panel.widget("editCoilFillFactor")), QString::number(w->coilFillFactor(), 'g', 6));
    // The comparison above would also hold for a meaningless value shown faithfully; this requires
    // a plausible one, which depends on the generated slot area.
    QVERIFY(w->coilFillFactor() > 0 && w->coilFillFactor() < 1);
    QCOMPARE(shown(panel.widget("editPhaseResistance")), QString::number(w->phaseResistance(), 'g', 6));
    QVERIFY(w->phaseResistance() > 0);
    // A gauge the tables do not know gives no diameter: "N/A", not 0.
    w->setWireSize(QStringLiteral("99 AWG"));
    QCOMPARE(shown(panel.widget("editWireDiameter")), QStringLiteral("N/A"));
}

void TestWindingEditor::fillFactorOutsideUnitIsMarked()
{
    Panel panel;
    Winding *w = panel.document.winding();
    auto *coil = panel.widget<NumberEdit>("editCoilFillFactor");
    QVERIFY(coil->styleSheet().isEmpty());
    w->setNumberTurns(5000); // far more copper than the slot holds
    QVERIFY(w->coilFillFactor() > 1);
    // The style sheet is compared as a whole string, so any change to its wording in the editor
    // has to be repeated here.
    QCOMPARE(coil->styleSheet(), QStringLiteral("QLineEdit {border: 1px solid red;}"));
    // Back to a value that fits: the mark has to go away again as well as appear.
    w->setNumberTurns(2);
    QVERIFY(coil->styleSheet().isEmpty());
}

void TestWindingEditor::layoutMethodSwitch()
{
    Panel panel;
    Winding *w = panel.document.winding();
    UndoStack *stack = panel.document.undoStack();
    auto *box = panel.widget<QComboBox>("comboBoxLayoutCoilsMode");
    const int steps = stack->count();
    // The box already shows this item, so choosing it again must record nothing.
    edit(box, QStringLiteral("Automatic"));
    QCOMPARE(stack->count(), steps);

    edit(box, QStringLiteral("Manual"));
    QCOMPARE(stack->count(), steps + 1);
    // Steps are numbered from zero, so the old count is the index of the newly added step.
    QCOMPARE(stack->text(steps), QStringLiteral("Set winding.modeLayoutCoils to 'Manual'"));
    // A hand-made change, then a file layout, which starts empty.
    Winding::LayoutCoils manual = w->coilLayouts();
    // Moves the second side of the first coil one slot on, wrapping from slot 23 to slot 0. This
    // works on a local copy; the winding is changed by the push below.
    manual[0][0].toSlot = (manual[0][0].toSlot + 1) % 24;
    // Pushed through the document and not set on the winding, so that the change becomes a step of
    // the history.
    QVERIFY(panel.document.pushSetWindingProperty(QStringLiteral("layoutCoils"), QVariant::fromValue(manual)));
    manual = w->coilLayouts(); // with the layers the winding gives its sides
    edit(box, QStringLiteral("From file"));
    QCOMPARE(w->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    QVERIFY(w->coilLayouts().at(0).isEmpty());
    // Undo brings the mode and the hand-made layout back together.
    panel.document.undo();
    // A single undo has to restore both the mode and the coils. If the switch recorded them as two
    // steps, one of these checks would fail.
    QCOMPARE(w->modeLayoutCoils(), Winding::ModeLayoutCoils::Manual);
    QVERIFY(Winding::layoutsEqual(w->coilLayouts(), manual));
    QCOMPARE(box->currentText(), QStringLiteral("Manual"));
}

void TestWindingEditor::fromFileChosenInTheBoxAsksForTheFile()
{
    int dialogs = 0;
    // Replaces the file dialog for the whole process. The empty name it returns stands for a
    // cancelled dialog, and the counter tells how often a file was asked for.
    FileDialogs::setHandler([&dialogs](FileDialogs::Kind, const QString &, const QString &, const QString &) {
        ++dialogs;
        return QString();
    });
    Panel panel;
    panel.editor.show();
    // Qt gives a widget the keyboard focus only in an active window, and the first half of this
    // test needs the focus in the box.
    QVERIFY(QTest::qWaitForWindowActive(&panel.editor));
    auto *box = panel.widget<QComboBox>("comboBoxLayoutCoilsMode");
    // The file is asked for by an animated press of the import button: the
    // press shows at once, the click (and the dialog) follows it.
    auto *button = panel.widget<QToolButton>("buttonImportLayoutCoilFromFile");
    // Connected before the edit, because the press is sent while the edit is still running.
    QSignalSpy pressed(button, &QAbstractButton::pressed);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    edit(box, QStringLiteral("From file"));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(dialogs, 0);
    // Waits with the event loop running, which the timer behind the animated click needs in order
    // to fire.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs, 1, 30000);
    QVERIFY(!button->isDown());
    // Cancelled: the winding keeps its mode and (empty) layout.
    QCOMPARE(panel.document.winding()->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);

    // A mode forced by three layers opens nothing: the button is not pressed.
    panel.widget("spinBoxNumberTurns")->setFocus();
    QTRY_VERIFY(!box->hasFocus());
    // Returns to automatic first, so that the four layers below really change the mode. Staying in
    // the file mode would leave nothing to react to.
    panel.document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::Automatic);
    panel.document.winding()->setNumberLayers(4);
    QCOMPARE(panel.document.winding()->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(box->currentText(), QStringLiteral("From file"));
    // Gives a press that might have been queued the chance to arrive before the counts are
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(pressed.count(), 1);
    QVERIFY(!button->isDown());
    QCOMPARE(dialogs, 1);
    // The handler refers to a local variable of this test, so it must not remain installed
    // afterwards.
    FileDialogs::setHandler(nullptr);
}

// A machine of more slots than a small one shows its own count in both
// editors, and a step down goes to the next count of three phases below it.
void TestWindingEditor::largeSlotCountShownAsTheModelHoldsIt()
{
    // A bare document without geometry is enough here; two editors watch it at the same time.
    Document document;
    WindingEditor winding(&document);
    MotorGeometryEditor geometry(&document);
    document.setStatorNumberSlots(768);
    QCOMPARE(document.statorNumberSlots(), 768);
    for (QWidget *editor : {static_cast<QWidget *>(&winding), static_cast<QWidget *>(&geometry)}) {
        auto *slotBox = editor->findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"));
        QVERIFY(slotBox);
        // A spin box cuts a value down to its maximum, so a range ending below 768 would show a
        // different count from the model's.
        QCOMPARE(slotBox->value(), 768);
        QVERIFY(slotBox->maximum() >= 999);
    }
    auto *slotBox = winding.findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"));
    // One press of the down arrow. The next count below 768 that divides by three is 765 = 3 *
    // 255, so the box must not stop at 767.
    slotBox->stepBy(-1);
    QCOMPARE(document.statorNumberSlots(), 765);
    // The other editor learns of the step through the shared document.
    QCOMPARE(geometry.findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"))->value(), 765);
}

// Fewer slots than the manual span clamps the span box while the slot count
// is set: that records no step of its own, in the edit, its undo or redo.
void TestWindingEditor::slotCountClampsTheSpanWithoutAStep()
{
    Panel panel;
    Winding *w = panel.document.winding();
    w->setAutoCalcCoilSpan(false);
    // Set on the winding itself before the steps are counted. A span of 20 fits 24 slots but not
    // the 12 set below, so the box is bound to be clamped.
    w->setCoilSpan(20);
    auto *span = panel.widget<QSpinBox>("spinBoxCoilSpan");
    QCOMPARE(span->value(), 20);
    UndoStack *stack = panel.document.undoStack();
    const int steps = stack->count();
    edit(panel.widget("spinBoxStatorSlots"), 12);
    QCOMPARE(stack->count(), steps + 1);
    QVERIFY(stack->text(steps).contains(QStringLiteral("statorNumberSlots")));
    QCOMPARE(span->maximum(), 12);
    // The box shows at most its maximum, whatever the winding holds: a span of 20 would be shown
    // as 12.
    QCOMPARE(span->value(), std::min(w->coilSpan(), 12));
    // Two rounds, since a stray step recorded during an undo or redo would cut off the redo
    // history or lengthen the stack by the second one.
    for (int i = 0; i < 2; ++i) {
        panel.document.undo();
        QCOMPARE(panel.document.statorNumberSlots(), 24);
        QCOMPARE(span->maximum(), 24);
        // The range has to widen back to 24 along with the value; otherwise the box would remain
        // at 12.
        QCOMPARE(span->value(), w->coilSpan());
        panel.document.redo();
        QCOMPARE(span->value(), std::min(w->coilSpan(), 12));
    }
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->index(), steps + 1);
}

void TestWindingEditor::wheelChangesNothing()
{
    Panel panel;
    for (const QString &name : {QStringLiteral("comboBoxWindingConnection"), QStringLiteral("spinBoxNumberTurns")}) {
        QWidget *w = panel.widget(name);
        const QString before = shown(w);
        // An angle of -120 is one notch of an ordinary wheel, which a standard spin box or combo
        // box would take as a step.
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered directly and at once, so neither a visible window nor a mouse position is
        // needed.
        QApplication::sendEvent(w, &wheel);
        QCOMPARE(shown(w), before);
    }
}

void TestWindingEditor::harmonicButtonOpensWindows()
{
    Panel panel;
    auto *button = panel.widget<QToolButton>("buttonShowHarmonicWindingFactors");
    // Two clicks have to give two separate windows, not one window raised again.
    button->click();
    button->click();
    QList<HarmonicFactorView *> views;
    // The views are windows of their own, so they are looked for among the application's top-level
    // widgets and not among the panel's children.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = qobject_cast<HarmonicFactorView *>(top))
            views << view;
    QCOMPARE(views.size(), 2);
    for (HarmonicFactorView *view : views) {
        // The list starts with the fundamental, for which the winding is asked directly.
        QCOMPARE(view->factors().first(), panel.document.winding()->windingFactor(1));
        view->close();
    }
}

void TestWindingEditor::showAreaButtonsSetTheFlags()
{
    Panel panel;
    const int steps = panel.document.undoStack()->count();
    panel.widget<QToolButton>("buttonShowAreaCoilFillFactor")->click();
    QVERIFY(panel.document.winding()->showAreaCoilFillFactor());
    panel.widget<QToolButton>("buttonShowAreaSlotFillFactor")->click();
    QVERIFY(panel.document.winding()->showAreaSlotFillFactor());
    // The two areas exclude each other: choosing the slot area clears the coil flag in the model
    // and releases its button.
    QVERIFY(!panel.document.winding()->showAreaCoilFillFactor());
    QVERIFY(!panel.widget<QToolButton>("buttonShowAreaCoilFillFactor")->isChecked());
    // The flags affect only what is displayed, so they leave no trace in the undo history.
    QCOMPARE(panel.document.undoStack()->count(), steps);
}

void TestWindingEditor::picture()
{
    Panel panel(36, 3, 2);
    // More than one path brings the path column into the layout table, its widest form here.
    panel.document.winding()->setParallelPaths(2);
    // The whole form, without scrolling: the layout table with its parallel
    // path column asks for a little more than the captions and fields.
    panel.editor.resize(490, 1400);
    panel.editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.editor));
    // The end-winding inductance follows a change on a timer: the picture shows its value.
    QVERIFY(pageSettled(&panel.editor, &panel.document));
    // Makes sure the picture holds a computed inductance and not an empty field.
    QVERIFY(panel.document.winding()->isAvailable(Winding::Quantity::EndInductance));
    // Written beside the test program. The image is saved for viewing and not compared with a
    // reference; the test only requires that saving succeeds.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    QVERIFY(panel.editor.grab().save(dir + QStringLiteral("/winding_editor_36_3.png")));
    // The designed width shows every field without scrolling sideways.
    auto *contents = panel.editor.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"));
    QVERIFY2(contents->minimumSizeHint().width() <= 490, qPrintable(QString::number(contents->minimumSizeHint().width())));
}

// A saved project read again: the values the file holds are shown at once and
// stay shown when the geometry is generated and the same values computed again.
void TestWindingEditor::reopenedProjectShowsItsValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reopened.kst"));
    QStringList expected;
    {
        // The inner block destroys the first panel before the file is read, so the values shown
        // later can come only from the file.
        Panel panel(24, 2, 2);
        Winding *w = panel.document.winding();
        // The inductance is computed after a delay, and saving earlier would store a project
        // without it.
        QTRY_VERIFY_WITH_TIMEOUT(w->isAvailable(Winding::Quantity::EndInductance), 30000);
        QVERIFY(w->endInductance() > 0 && w->endAxialOverhang() > 0 && w->slotFillFactor() > 0);
        // The order has to match the field names listed below, because the two lists are compared
        // item by item. Six significant digits is how the panel writes them.
        for (double v : {w->slotFillFactor(), w->endAxialOverhang(), w->endInductance()})
            expected << QString::number(v, 'g', 6);
        QVERIFY(panel.document.save(path, nullptr));
    }
    const QStringList fields{QStringLiteral("editSlotFillFactor"), QStringLiteral("editEndAxialOverhang"),
                             QStringLiteral("editEndInductance")};
    // Built from the same three objects as Panel but without its preset values, which could
    // otherwise pass for loaded ones.
    Document document;
    MotorGeometryScene motor{&document};
    WindingEditor editor{&document};
    QCoreApplication::processEvents();
    auto shownValues = [&] {
        QStringList values;
        for (const QString &name : fields)
            values << shown(editor.findChild<QWidget *>(name));
        return values;
    };
    QVERIFY(document.load(path));
    // Compared before any event is processed, so the values have to be on display when load()
    // returns.
    QCOMPARE(shownValues(), expected);
    document.generateMotorGeometry();
    Winding *w = document.winding();
    // A method text starting with "(By " tells that the inductance has been computed anew. Without
    // this wait the comparison below could still see the loaded value.
    QTRY_VERIFY_WITH_TIMEOUT(w->methodCalcEndInductance().startsWith(QLatin1String("(By ")), 30000);
    QCOMPARE(shownValues(), expected);
}

// A document window lets its document go before its panels: what the panel is
// asked afterwards does nothing.
void TestWindingEditor::panelOutlivesItsDocument()
{
    // Created with new so that it can be deleted while the editor, a local object, is still alive.
    auto *document = new Document;
    QCoreApplication::processEvents();
    WindingEditor editor(document);
    document->markLoaded();
    delete document;
    // These calls would normally reach the document. The first three pass by not crashing, and the
    // load has to report failure.
    editor.findChild<QSpinBox *>(QStringLiteral("spinBoxNumberTurns"))->setValue(9);
    editor.findChild<QComboBox *>(QStringLiteral("comboBoxLayoutCoilsMode"))->setCurrentIndex(1);
    editor.findChild<QToolButton *>(QStringLiteral("buttonShowHarmonicWindingFactors"))->click();
    QVERIFY(!editor.loadLayoutCoils(QStringLiteral("/nowhere.txt")));
}

// Creates the QApplication that widgets need and runs the test class. The generated moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestWindingEditor)
#include "tst_windingeditor.moc"

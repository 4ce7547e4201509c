/*
 * Drives the pickers for conductors, magnets and irons through their child controls and checks
 * what they show, report and open. Children are found by object name, so renaming
 * "comboBoxMaterial", "buttonDetail" or a spin box breaks these tests. The rule behind most of
 * them is that a setter changes the display without a signal, while a change made in a child
 * control is reported. The tests of opening files replace the process-wide message box handler, so
 * no real box waits for a click, and set it to null again at their end.
 */
#include "materialwidgets/bhcurvewidget.h"
#include "materialwidgets/conductorcombobox.h"
#include "materialwidgets/ironcombobox.h"
#include "materialwidgets/ironlosswidget.h"
#include "materialwidgets/magnetcombobox.h"
#include "materialwidgets/materialconductorwidget.h"
#include "materialwidgets/materialironwidget.h"
#include "materialwidgets/materialmagnetwidget.h"
#include "base/messagebox.h"
#include "platform/desktop.h"

#include "../common/fakeopener.h"
#include "../common/trybounds.h"
#include <QAction>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <QtTest>


namespace {

// Makes the "pictures" folder beside the test program first, since saving a pixmap doesn't create
// folders.
QString picturePath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Counts hidden windows too, as topLevelWidgets() lists them as well. Window must be a class with
// Q_OBJECT, or qobject_cast won't compile.
template<typename Window>
int countWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<Window *>(w) != nullptr;
    return n;
}

} // namespace

// Each test makes its own widgets, so no choice carries over. The default locale and the handlers
// belong to the whole process and are put back by the test that changed them.
class TestMaterialSelector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newWidgets();
    void userChoicesAreReported();
    void settersShowTheModelSilently();
    void stackingFactor();
    void numberFieldsReadBothDecimalForms_data();
    void numberFieldsReadBothDecimalForms();
    void editableLeavesTheDetailButton();
    void failureToOpenAFileIsReported();
    void nothingThatOpensAFileIsReported();
    void ironMenuOpensWindows();
    void pictures();

private:
};

void TestMaterialSelector::newWidgets()
{
    MaterialConductorWidget conductor;
    MaterialMagnetWidget magnet;
    MaterialIronWidget iron;
    // The casts give the braced list one element type; it couldn't be deduced from three different
    // pointer types.
    for (QWidget *w : {static_cast<QWidget *>(&conductor), static_cast<QWidget *>(&magnet),
                       static_cast<QWidget *>(&iron)}) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("comboBoxMaterial"));
        QCOMPARE(combo->currentText(), QStringLiteral("Not assigned"));
        // With no material there is no file to show, so the button starts disabled.
        QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("buttonDetail"))->isEnabled());
    }
    auto *temperature = conductor.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxTemperature"));
    QCOMPARE(temperature->text(), QStringLiteral("20.0"));
    QCOMPARE(temperature->maximum(), 1000.0);
    QVERIFY(temperature->minimum() < -200); // cold ambients are real temperatures
    QCOMPARE(magnet.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxTemperature"))->value(), 20.0);
    auto *stacking = iron.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxStackingFactor"));
    // Comparing the text also pins the number of decimals: 0.8 shown with three is "0.800".
    QCOMPARE(stacking->text(), QStringLiteral("0.800"));
    QCOMPARE(stacking->minimum(), 0.0);
    QCOMPARE(stacking->maximum(), 1.0);
    // The order matters here, because ironMenuOpensWindows() triggers these actions by index.
    const QList<QAction *> actions = iron.findChild<QToolButton *>(QStringLiteral("buttonDetail"))->menu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("B-H curve..."));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Iron loss..."));
}

void TestMaterialSelector::userChoicesAreReported()
{
    MaterialConductorWidget widget;
    QSignalSpy material(&widget, &MaterialConductorWidget::materialChanged);
    QSignalSpy temperature(&widget, &MaterialConductorWidget::temperatureChanged);
    auto *combo = widget.findChild<ConductorComboBox *>(QStringLiteral("comboBoxMaterial"));
    // Used by the lambda below, which runs while the signal is being sent, so a button switched
    // only afterwards would be caught. A failed QCOMPARE() there leaves just the lambda but still
    // marks the test as failed.
    auto *button = widget.findChild<QToolButton *>(QStringLiteral("buttonDetail"));
    // The button is up to date when the signal goes out.
    connect(&widget, &MaterialConductorWidget::materialChanged, this,
            [button](const QString &name) { QCOMPARE(button->isEnabled(), !name.isEmpty()); });
    combo->setCurrentIndex(combo->findText(QStringLiteral("copper")));
    QCOMPARE(material.size(), 1);
    QCOMPARE(material.at(0).at(0).toString(), QStringLiteral("copper"));
    QVERIFY(button->isEnabled());
    combo->setCurrentIndex(0);
    QCOMPARE(material.size(), 2);
    // The first entry is reported as an empty name, not as the text "Not assigned" that the box
    // shows.
    QCOMPARE(material.at(1).at(0).toString(), QString());
    QVERIFY(!button->isEnabled());

    auto *spin = widget.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxTemperature"));
    spin->setFocus();
    // With everything selected the typed text replaces "20.0" instead of being put into it.
    spin->selectAll();
    // Typing passes through "-2". If each key were reported, listeners would get -2 degrees on the
    // way to -25.
    QTest::keyClicks(spin, QStringLiteral("-25"));
    // The value typed is reported once, when the editing ends.
    QVERIFY(temperature.isEmpty());
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(temperature.size(), 1);
    QCOMPARE(temperature.last().at(0).toDouble(), -25.0);
}

void TestMaterialSelector::settersShowTheModelSilently()
{
    MaterialMagnetWidget widget;
    QSignalSpy material(&widget, &MaterialMagnetWidget::materialChanged);
    QSignalSpy temperature(&widget, &MaterialMagnetWidget::temperatureChanged);
    auto *combo = widget.findChild<MagnetComboBox *>(QStringLiteral("comboBoxMaterial"));
    auto *button = widget.findChild<QToolButton *>(QStringLiteral("buttonDetail"));
    auto *spin = widget.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxTemperature"));

    widget.setMaterial(QStringLiteral("n42"));
    QCOMPARE(combo->currentText(), QStringLiteral("n42"));
    QVERIFY(button->isEnabled());
    // A project's material that this library lacks stays named.
    widget.setMaterial(QStringLiteral("n52-special"));
    QCOMPARE(combo->currentText(), QStringLiteral("n52-special (missing)"));
    // The "(missing)" is for display only. The name handed out stays as it was set, so a project
    // keeps its material even when the library doesn't have it.
    QCOMPARE(combo->currentMaterialName(), QStringLiteral("n52-special"));
    QVERIFY(!button->isEnabled());
    widget.setMaterial(QString());
    QCOMPARE(combo->currentIndex(), 0);

    widget.setTemperature(-40.0);
    QCOMPARE(spin->value(), -40.0);
    widget.setTemperature(150.0);
    QCOMPARE(spin->value(), 150.0);
    // Three calls of setMaterial() and two of setTemperature() have changed the display by now,
    // and none may have sent a signal.
    QCOMPARE(material.size(), 0);
    QCOMPARE(temperature.size(), 0);

    // The user's choices after that are reported as before.
    combo->setCurrentIndex(combo->findText(QStringLiteral("n38uh")));
    // Catches a setter that silences the widget and doesn't let its signals through again.
    QCOMPARE(material.size(), 1);
}

void TestMaterialSelector::stackingFactor()
{
    MaterialIronWidget widget;
    QSignalSpy spy(&widget, &MaterialIronWidget::stackingFactorChanged);
    auto *spin = widget.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxStackingFactor"));
    widget.setStackingFactor(0.95);
    QCOMPARE(spin->value(), 0.95);
    QCOMPARE(spy.size(), 0);
    // Set on the child control and not through setStackingFactor(), so this counts as the user's
    // change and is reported.
    spin->setValue(0.97);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 0.97);
    spin->setValue(1.5); // held at the bound
    QCOMPARE(spin->value(), 1.0);
    // The signal carries the value after it was limited, 1.0, and not the 1.5 asked for.
    QCOMPARE(spy.last().at(0).toDouble(), 1.0);
}

// In de_DE the point is the group separator, so without special care "120.5" could be refused or
// read as 1205. The rows try both separators in both locales.
void TestMaterialSelector::numberFieldsReadBothDecimalForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma locale, point") << "de_DE" << "120.5" << 120.5;
    QTest::newRow("comma locale, comma") << "de_DE" << "120,5" << 120.5;
    QTest::newRow("comma locale, negative") << "de_DE" << "-7.5" << -7.5;
    QTest::newRow("point locale, comma") << "en_US" << "120,5" << 120.5;
    QTest::newRow("point locale, point") << "en_US" << "120.5" << 120.5;
}

// Every temperature field takes "." and "," as the decimal separator in any
// locale, as the number edits do.
void TestMaterialSelector::numberFieldsReadBothDecimalForms()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    // A QLocale made without arguments takes the current default, which is what has to be put
    // back.
    const QLocale saved;
    // A widget takes its locale when it is made, so the default has to differ only while the two
    // are constructed. It is restored before the first check, because a failing check returns at
    // once.
    QLocale::setDefault(QLocale(locale));
    MaterialConductorWidget conductor;
    MaterialMagnetWidget magnet;
    QLocale::setDefault(saved);
    for (QWidget *w : {static_cast<QWidget *>(&conductor), static_cast<QWidget *>(&magnet)}) {
        // The two classes are handled through QWidget here, so the signal is named by text. A
        // wrong name would compile and show up only when the test runs.
        QSignalSpy reported(w, SIGNAL(temperatureChanged(double)));
        auto *field = w->findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxTemperature"));
        QVERIFY(field);
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->value(), expected);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().at(0).toDouble(), expected);
    }
}

// Locking the picker covers the choices only; looking at the material's details changes nothing
// and stays possible.
void TestMaterialSelector::editableLeavesTheDetailButton()
{
    MaterialIronWidget widget;
    widget.setMaterial(QStringLiteral("m400-50a"));
    widget.setEditable(false);
    QVERIFY(!widget.findChild<QComboBox *>(QStringLiteral("comboBoxMaterial"))->isEnabled());
    QVERIFY(!widget.findChild<QDoubleSpinBox *>(QStringLiteral("spinBoxStackingFactor"))->isEnabled());
    QVERIFY(widget.findChild<QToolButton *>(QStringLiteral("buttonDetail"))->isEnabled());
    widget.setEditable(true);
    QVERIFY(widget.findChild<QComboBox *>(QStringLiteral("comboBoxMaterial"))->isEnabled());
}

void TestMaterialSelector::failureToOpenAFileIsReported()
{
    // The desktop refuses to open anything; the widgets say so in a box.
    QStringList opened;
    // Returning false tells the widget that nothing was opened. This handler and the next one
    // write to local lists by reference, so both must be removed before the function ends.
    Platform::setOpenHandler([&opened](const QString &path) {
        opened << path;
        return false;
    });
    QStringList boxes;
    setMessageBoxHandler([&boxes](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        boxes << text;
        // Answers at once, as if the user had pressed OK, so click() can return.
        return QMessageBox::Ok;
    });

    MaterialConductorWidget conductor;
    conductor.setMaterial(QStringLiteral("copper"));
    const QString path = conductor.findChild<ConductorComboBox *>(QStringLiteral("comboBoxMaterial"))
                             ->currentMaterial()
                             .path;
    QVERIFY(QFileInfo(path).isFile());
    conductor.findChild<QToolButton *>(QStringLiteral("buttonDetail"))->click();
    QCOMPARE(opened, QStringList{path});
    // Compared straight after click(): a refusal by the handler is reported within the click,
    // without the event loop.
    QCOMPARE(boxes, QStringList{QStringLiteral("Can't open file ") + path});

    MaterialIronWidget iron;
    iron.setMaterial(QStringLiteral("m400-50a"));
    const QString ironPath =
        iron.findChild<IronComboBox *>(QStringLiteral("comboBoxMaterial"))->currentMaterial().path;
    // The iron's button has a menu as well, but a plain click still goes to the material file.
    iron.findChild<QToolButton *>(QStringLiteral("buttonDetail"))->click();
    QCOMPARE(opened.last(), ironPath);
    QCOMPARE(boxes.last(), QStringLiteral("Can't open file ") + ironPath);

    // Null takes out the handlers before the lists they refer to go out of scope.
    Platform::setOpenHandler(nullptr);
    setMessageBoxHandler(nullptr);
}

// The desktop's opener starts, then finds nothing to open the material file
// with: the "eye" button's click ends in the same box, with the opener's
// words.
void TestMaterialSelector::nothingThatOpensAFileIsReported()
{
    NothingOpensIt opener;
    QVERIFY(opener.isValid());
    QStringList boxes;
    setMessageBoxHandler([&boxes](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        boxes << text;
        return QMessageBox::Ok;
    });

    MaterialMagnetWidget magnet;
    magnet.setMaterial(QStringLiteral("n45sh"));
    MaterialIronWidget iron;
    iron.setMaterial(QStringLiteral("m400-50a"));
    const QList<QPair<QWidget *, QString>> widgets{
        {&magnet, magnet.findChild<MagnetComboBox *>(QStringLiteral("comboBoxMaterial"))->currentMaterial().path},
        {&iron, iron.findChild<IronComboBox *>(QStringLiteral("comboBoxMaterial"))->currentMaterial().path}};
    QStringList expected;
    for (const auto &[widget, path] : widgets) {
        QVERIFY(QFileInfo(path).isFile());
        widget->findChild<QToolButton *>(QStringLiteral("buttonDetail"))->click();
        // arg() with both values replaces them in one pass, so a "%2" within the path isn't taken
        // for a placeholder.
        expected << QStringLiteral("Can't open file %1\n%2").arg(path, NothingOpensIt::reason(path));
        // The failure is known only after the opener has run, so the box comes later than the
        // click and the loop must turn, for up to 20 seconds. The boxes add up: one after the
        // magnet, two after the iron.
        QTRY_COMPARE_WITH_TIMEOUT(boxes, expected, 20000);
    }
    setMessageBoxHandler(nullptr);
}

void TestMaterialSelector::ironMenuOpensWindows()
{
    MaterialIronWidget widget;
    widget.setMaterial(QStringLiteral("m270-35a"));
    const QList<QAction *> actions = widget.findChild<QToolButton *>(QStringLiteral("buttonDetail"))->menu()->actions();
    // Counted first, so that B-H windows already open don't disturb the comparison.
    const int before = countWindows<BHCurveWidget>();
    actions.at(0)->trigger();
    actions.at(0)->trigger();
    // Each trigger opens a window of its own; an open one isn't reused.
    QCOMPARE(countWindows<BHCurveWidget>(), before + 2);
    actions.at(1)->trigger();
    QCOMPARE(countWindows<IronLossWidget>(), 1);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<BHCurveWidget *>(w) || qobject_cast<IronLossWidget *>(w)) {
            // contains() is case-sensitive, so the title must show "M270-35A" although the
            // material is set as "m270-35a".
            QVERIFY(w->windowTitle().contains(QStringLiteral("M270-35A")));
            w->close();
        }
    }
    // The windows must be gone and not just hidden, as hidden ones are counted too. Deletion may
    // wait for the event loop, so the count is tried again until it is 0.
    QTRY_COMPARE(countWindows<BHCurveWidget>() + countWindows<IronLossWidget>(), 0);
}

void TestMaterialSelector::pictures()
{
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    auto *iron = new MaterialIronWidget;
    auto *winding = new MaterialConductorWidget;
    auto *magnet = new MaterialMagnetWidget;
    // Adding a widget to the panel's layout makes the panel its parent, so the three need no
    // delete.
    layout->addWidget(iron);
    layout->addWidget(winding);
    layout->addWidget(magnet);
    iron->setMaterial(QStringLiteral("m400-50a"));
    iron->setStackingFactor(0.95);
    winding->setMaterial(QStringLiteral("copper"));
    winding->setTemperature(120);
    magnet->setMaterial(QStringLiteral("n48-old-grade"));
    magnet->setTemperature(-20);
    panel.resize(400, 200);
    // grab() draws the panel without showing it. Only the saving is checked; the look of the
    // picture is left to the reader.
    QVERIFY(panel.grab().save(picturePath(QStringLiteral("material-pickers.png"))));
}

QTEST_MAIN(TestMaterialSelector)
#include "tst_materialselector.moc"

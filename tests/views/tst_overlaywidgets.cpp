// The overlay widgets of the geometry views: fading labels, banners, read-outs
// and the zoom panel.
#include "../common/logcapture.h"
#include "../common/trybounds.h"

#include "app/mainwindow.h"
#include "views/cursorposwidget.h"
#include "views/fadelabel.h"
#include "views/modifiedfadelabel.h"
#include "views/progressfadelabel.h"
#include "views/roundtodecimals.h"
#include "views/rulerwidget.h"
#include "views/selectedareawidget.h"
#include "views/warningfadelabel.h"
#include "views/zoompanel.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
template<typename T>
T *child(QObject *parent, const char *name);

// Searches the whole tree below the parent by object name and type, so a widget of another type
// counts as missing too. qFatal ends the whole run, which is why callers use the result without a
// null check.
template<typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("child %s not found", name);
    return found;
}

// The name has to match the banner's object name letter by letter, its odd spelling included; a
// corrected spelling here alone would end the run in child().
QCheckBox *rightAwayBox(ModifiedFadeLabel &banner)
{
    return child<QCheckBox>(&banner, "checkBoxRigthAwayApplyChanges");
}

// The part of the banner that is hidden while changes are applied right away; the check box has
// its own helper above.
QWidget *rightAwayPanel(ModifiedFadeLabel &banner)
{
    return child<QWidget>(&banner, "widgetRigthAway");
}
} // namespace

// Overlays are mostly made as children of a parent on the stack, which deletes them. That parent
// is shown first where visibility is tested, since isVisible() is true only when the ancestors are
// visible too. Fades run on timers, so their ends are awaited with QTRY macros, while checks right
// after a call see the state before any event is processed.
class TestOverlayWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void fadeInShowsAndFadeOutHides();
    void secondFadeOutDoesNotRestart();
    void fadeInTurnsAFadeOutAround();
    void fadeOutOfHiddenLabelStaysHidden();
    void bannersMirrorTheApplyRightAwayFlag();
    void bannerWithoutMainWindow();
    void applyButtonSignals();
    void zoomPanelSignals();
    void selectedArea_data();
    void selectedArea();
    void roundToDecimals_data();
    void roundToDecimals();
    void cursorReadOut_data();
    void cursorReadOut();
    void rulerReadOutStartsOff();
    void rulerReadOut_data();
    void rulerReadOut();
    void translucentBackgroundsWithoutStyleSheetWarnings();
};

void TestOverlayWidgets::initTestCase()
{
    // A QSettings made without arguments stores under these two names, so they are set before the
    // first MainWindow exists.
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Views Test"));
}

void TestOverlayWidgets::fadeInShowsAndFadeOutHides()
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    auto *label = new WarningFadeLabel(&parent);
    QVERIFY(label->isHidden());
    // The label lies over the view, so mouse events have to pass through to what is beneath it.
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    label->setText(QStringLiteral("Problem"));
    label->fadeIn();
    QVERIFY(label->isVisible());
    QCOMPARE(label->animation()->duration(), 500);
    QCOMPARE(label->animation()->direction(), QAbstractAnimation::Forward);
    // The fade in has to finish before the opacity is compared; until then it lies between 0 and
    // 1.
    QTRY_COMPARE(label->animation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(label->opacityEffect()->opacity(), 1.0);
    QVERIFY(label->isVisible());

    label->fadeOut();
    // Fading in and out share one animation object, whose duration is changed from 500 to 100 ms
    // for the way out.
    QCOMPARE(label->animation()->duration(), 100);
    // The label stays visible while it fades and is hidden only when the animation has ended.
    QVERIFY(label->isVisible());
    QTRY_VERIFY(label->isHidden());
    QCOMPARE(label->opacityEffect()->opacity(), 0.0);
}

void TestOverlayWidgets::secondFadeOutDoesNotRestart()
{
    QWidget parent;
    parent.show();
    auto *label = new ProgressFadeLabel(QStringLiteral("Generating geometry..."), &parent);
    label->fadeIn();
    // Waits for the full fade in, so that the fade out below starts from its end and not from a
    // half-shown label.
    QTRY_COMPARE(label->animation()->state(), QAbstractAnimation::Stopped);
    label->fadeOut();
    QCOMPARE(label->animation()->state(), QAbstractAnimation::Running);
    // Part of the way out, set by hand: no event is processed until the second
    // call, so the animation cannot end in between.
    label->animation()->setCurrentTime(40);
    label->fadeOut();
    // A restart would put the time back at 100.
    QCOMPARE(label->animation()->state(), QAbstractAnimation::Running);
    QCOMPARE(label->animation()->direction(), QAbstractAnimation::Backward);
    // Running backward, the time counts down from 100 to 0, so 40 means that 60 ms of the fade are
    // done. The second call must leave that untouched.
    QCOMPARE(label->animation()->currentTime(), 40);
    // Only 40 ms of fading remain; the longer limit gives a busy machine more than the five
    // seconds QTRY_VERIFY allows.
    QTRY_VERIFY_WITH_TIMEOUT(label->isHidden(), 10000);
}

void TestOverlayWidgets::fadeInTurnsAFadeOutAround()
{
    QWidget parent;
    parent.show();
    FadeLabel *label = new FadeLabel(&parent);
    label->fadeIn();
    QTRY_COMPARE(label->animation()->state(), QAbstractAnimation::Stopped);
    label->fadeOut();
    // Called before any event is processed, so the fade out is still under way and has to be
    // turned round.
    label->fadeIn();
    QCOMPARE(label->animation()->direction(), QAbstractAnimation::Forward);
    QTRY_COMPARE(label->animation()->state(), QAbstractAnimation::Stopped);
    // The end of the animation must not hide the label now: what happens there depends on the
    // direction it ran in last.
    QVERIFY(label->isVisible());
    QCOMPARE(label->opacityEffect()->opacity(), 1.0);
}

void TestOverlayWidgets::fadeOutOfHiddenLabelStaysHidden()
{
    QWidget parent;
    parent.show();
    FadeLabel *label = new FadeLabel(&parent);
    label->fadeOut();
    // Holds whether the call starts no animation or starts one that soon ends; either way the
    // label must not appear.
    QTRY_COMPARE(label->animation()->state(), QAbstractAnimation::Stopped);
    QVERIFY(label->isHidden());
}

void TestOverlayWidgets::bannersMirrorTheApplyRightAwayFlag()
{
    // Declared before the banners, so it outlives them. They are given no pointer to it and still
    // have to follow its flag.
    MainWindow window;
    window.setRightAwayApplyChangesGeometry(false);
    ModifiedFadeLabel first;
    ModifiedFadeLabel second;
    QCOMPARE(child<QLabel>(&first, "labelText")->text(), QStringLiteral("Geometry modified"));
    QVERIFY(!rightAwayBox(first)->isChecked());

    // The click goes from the first box to the window's flag and from there to the second box; the
    // banners do not know each other.
    rightAwayBox(first)->click();
    QVERIFY(window.rightAwayApplyChangesGeometry());
    QVERIFY(rightAwayBox(second)->isChecked());

    // A banner shown while the flag is on hides its separator and check box.
    second.show();
    // isHidden() looks at the panel's own state, so this tells a panel hidden on purpose from one
    // that is merely inside a hidden banner.
    QVERIFY(rightAwayPanel(second)->isHidden());
    // Hidden so that the show() further down is a real one; calling show() on a visible widget
    // would change nothing.
    second.hide();

    window.setRightAwayApplyChangesGeometry(false);
    // The way back: a change made on the window reaches both boxes without a click.
    QVERIFY(!rightAwayBox(first)->isChecked());
    QVERIFY(!rightAwayBox(second)->isChecked());
    second.show();
    QVERIFY(!rightAwayPanel(second)->isHidden());

    // A banner made later starts from the current flag.
    window.setRightAwayApplyChangesGeometry(true);
    ModifiedFadeLabel third;
    QVERIFY(rightAwayBox(third)->isChecked());
}

void TestOverlayWidgets::bannerWithoutMainWindow()
{
    // The window of the test before was destroyed at the end of its scope, and mainWindow() must
    // be null again by now. A window left over would make this test pass for the wrong reason.
    QVERIFY(!mainWindow());
    ModifiedFadeLabel banner;
    // There is no window to hold the flag, yet the click has to work, and the banner shown after
    // it still hides its panel.
    rightAwayBox(banner)->click();
    banner.show();
    QVERIFY(banner.isVisible());
    QVERIFY(rightAwayPanel(banner)->isHidden());
}

void TestOverlayWidgets::applyButtonSignals()
{
    ModifiedFadeLabel banner;
    QSignalSpy spy(&banner, &ModifiedFadeLabel::buttonClicked);
    child<QPushButton>(&banner, "buttonApply")->click();
    QCOMPARE(spy.count(), 1);
    banner.setApplyEnabled(false);
    QVERIFY(!child<QPushButton>(&banner, "buttonApply")->isEnabled());
    // click() does nothing on a disabled button, so the count stays at 1.
    child<QPushButton>(&banner, "buttonApply")->click();
    QCOMPARE(spy.count(), 1);
}

void TestOverlayWidgets::zoomPanelSignals()
{
    ZoomPanel panel;
    QSignalSpy in(&panel, &ZoomPanel::zoomIn);
    QSignalSpy out(&panel, &ZoomPanel::zoomOut);
    QSignalSpy fit(&panel, &ZoomPanel::zoomFit);
    QVERIFY(!child<QToolButton>(&panel, "buttonZoomIn")->icon().isNull());
    // An icon made from a file name is not null even when the file cannot be loaded. Asking for a
    // pixmap proves that there is a picture to draw.
    QVERIFY(!child<QToolButton>(&panel, "buttonZoomIn")->icon().pixmap(24, 24).isNull());
    QVERIFY(!child<QToolButton>(&panel, "buttonZoomFit")->icon().isNull());
    QVERIFY(!child<QToolButton>(&panel, "buttonZoomOut")->icon().isNull());
    child<QToolButton>(&panel, "buttonZoomIn")->click();
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 0);
    child<QToolButton>(&panel, "buttonZoomOut")->click();
    QCOMPARE(out.count(), 1);
    child<QToolButton>(&panel, "buttonZoomFit")->click();
    child<QToolButton>(&panel, "buttonZoomFit")->click();
    QCOMPARE(fit.count(), 2);
    // The signal carries a flag that alternates: the first click on the fit button sends true, the
    // second false.
    QCOMPARE(fit.at(0).first().toBool(), true);
    QCOMPARE(fit.at(1).first().toBool(), false);
    QCOMPARE(child<QToolButton>(&panel, "buttonZoomIn")->toolTip(), QStringLiteral("Zoom in (Scroll)"));
}

// A negative area stands for no selection and hides the widget, while 0 is a real area and is
// shown. The text is set in both cases, with six significant digits.
void TestOverlayWidgets::selectedArea_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing selected") << -1.0 << false << "-1";
    QTest::newRow("zero") << 0.0 << true << "0";
    QTest::newRow("fraction") << 12.3456789 << true << "12.3457";
    QTest::newRow("large") << 1234567.8 << true << "1.23457e+06";
}

void TestOverlayWidgets::selectedArea()
{
    QFETCH(double, area);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    QWidget parent;
    parent.show();
    auto *widget = new SelectedAreaWidget(&parent);
    QVERIFY(widget->isHidden());
    widget->setArea(area);
    QCOMPARE(widget->isVisible(), visible);
    QCOMPARE(widget->areaText(), text);
}

// Halves go up, towards positive infinity, and not away from zero: 2.5 gives 3 but -2.5 gives -2.
// With three decimals, 12.34567 becomes 12345.67 thousandths, then 12346, then 12.346.
void TestOverlayWidgets::roundToDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("half up") << 2.5 << 0 << 3.0;
    QTest::newRow("negative half up") << -2.5 << 0 << -2.0;
    QTest::newRow("three decimals") << 12.34567 << 3 << 12.346;
    QTest::newRow("negative three decimals") << -0.5 << 3 << -0.5;
    QTest::newRow("one decimal") << 357.7093 << 1 << 357.7;
    // 3e9 thousandths no longer fit a 32-bit integer.
    QTest::newRow("three million") << 3000000.0004 << 3 << 3000000.0;
    QTest::newRow("1e12") << 1e12 + 0.25 << 3 << 1e12 + 0.25;
    // Scaled by 1000 this is -1e18, which still fits a 64-bit integer.
    QTest::newRow("-1e15") << -1e15 << 3 << -1e15;
}

void TestOverlayWidgets::roundToDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // The leading :: is needed: inside this class the plain name finds the test slot, which takes
    // no arguments.
    QCOMPARE(::roundToDecimals(value, decimals), expected);
}

// Angles run counter-clockwise from the x axis with y pointing up, from 0 to below 360 degrees:
// (12.34567, -0.5) lies 2.3 degrees below the axis and reads 357.7. In the last row the quarter
// matters: it lifts the radius from 3905124.84 to 3905125.03, which six digits show as 3.90513e+06
// and not 3.90512e+06.
void TestOverlayWidgets::cursorReadOut_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("radius");
    QTest::addColumn<QString>("angle");
    QTest::newRow("below the x axis") << QPointF(12.34567, -0.5) << "12.346" << "-0.5" << "12.356" << "357.7°";
    QTest::newRow("origin") << QPointF(0, 0) << "0" << "0" << "0" << "0°";
    QTest::newRow("second quadrant") << QPointF(-1, 1) << "-1" << "1" << "1.414" << "135°";
    // Thousandths of three million overflow a 32-bit rounding; 'g' shows six digits.
    QTest::newRow("three million") << QPointF(3e6 + 0.25, -2.5e6) << "3e+06" << "-2.5e+06" << "3.90513e+06"
                                   << "320.2°";
}

void TestOverlayWidgets::cursorReadOut()
{
    QFETCH(QPointF, pos);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, radius);
    QFETCH(QString, angle);
    CursorPosWidget widget;
    QVERIFY(widget.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Before the first position the read-out is empty; 0 is shown only for a cursor that really is
    // at the origin.
    QCOMPARE(widget.xText(), QString());
    // The 3 sets the decimals of x, y and radius; the angle keeps one decimal.
    widget.setPosition(pos, 3);
    QCOMPARE(widget.xText(), x);
    QCOMPARE(widget.yText(), y);
    QCOMPARE(widget.radiusText(), radius);
    QCOMPARE(widget.angleText(), angle);
}

void TestOverlayWidgets::rulerReadOutStartsOff()
{
    QWidget parent;
    parent.show();
    auto *widget = new RulerWidget(&parent);
    widget->show();
    auto *button = child<QToolButton>(widget, "toolButton");
    QVERIFY(!button->isChecked());
    QCOMPARE(button->toolTip(), QStringLiteral("Show ruler"));
    QVERIFY(!button->icon().pixmap(24, 24).isNull());
    QVERIFY(child<QLabel>(widget, "labelLengthValue")->isHidden());
    QCOMPARE(widget->lengthText(), QString());
    // While the ruler is off, the widget is no larger than its button.
    QCOMPARE(widget->size(), QSize(24, 24));

    QSignalSpy spy(widget, &RulerWidget::visibleRulerChanged);
    button->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), true);
    QVERIFY(child<QLabel>(widget, "labelLengthValue")->isVisible());
    QVERIFY(child<QLabel>(widget, "labelLengthValue")->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The attribute on the widget itself would also keep mouse events from its children, and the
    // button could no longer be clicked. Only the label lets them through.
    QVERIFY(!widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Read straight after the click, so the widget has to resize itself at once and not on a later
    // layout pass.
    QVERIFY(widget->width() > 24);
}

// Here y points up, so a line from (1, 1) to (1, -1) reads 270 degrees. QLineF::angle() takes y as
// pointing down and would give 90. Lengths have three decimals and angles two, and a line without
// length reads 0 for both.
void TestOverlayWidgets::rulerReadOut_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("angle");
    QTest::newRow("3-4-5") << QLineF(0, 0, 3, 4) << "5" << "53.13°";
    QTest::newRow("straight down") << QLineF(1, 1, 1, -1) << "2" << "270°";
    QTest::newRow("to the left") << QLineF(0, 0, -12.3456, 0) << "12.346" << "180°";
    QTest::newRow("null") << QLineF(2, 2, 2, 2) << "0" << "0°";
    QTest::newRow("four million") << QLineF(0, 0, 4e6, 4e6) << "5.65685e+06" << "45°";
}

void TestOverlayWidgets::rulerReadOut()
{
    QFETCH(QLineF, line);
    QFETCH(QString, length);
    QFETCH(QString, angle);
    RulerWidget widget;
    // The ruler is switched off and the widget not shown, but the texts are set all the same.
    widget.setRuler(line);
    QCOMPARE(widget.lengthText(), length);
    QCOMPARE(widget.angleText(), angle);
    widget.clearValues();
    // Cleared means empty texts, unlike the "0" of a line without length.
    QCOMPARE(widget.lengthText(), QString());
    QCOMPARE(widget.angleText(), QString());
}

// The read-outs and the zoom panel lie half transparent over the view, and
// their style sheets parse without a word from Qt.
void TestOverlayWidgets::translucentBackgroundsWithoutStyleSheetWarnings()
{
    // Starts before any overlay is made, so warnings from their constructors are caught as well.
    LogCapture log;
    QWidget dark;
    dark.setAutoFillBackground(true);
    QPalette palette = dark.palette();
    palette.setColor(QPalette::Window, Qt::black);
    dark.setPalette(palette);
    dark.resize(400, 300);
    // The order counts: index 1 is cast to SelectedAreaWidget below, and the index sets the place,
    // at y = 10, 70, 130 and 190, so that the overlays do not lie on each other.
    const QList<QWidget *> overlays = {new CursorPosWidget(&dark), new SelectedAreaWidget(&dark),
                                       new RulerWidget(&dark), new ZoomPanel(&dark)};
    // This widget starts hidden and shows itself only for an area of 0 or more; without a value it
    // would be missing from the picture.
    static_cast<SelectedAreaWidget *>(overlays.at(1))->setArea(12.5);
    for (int i = 0; i < overlays.size(); ++i)
        overlays.at(i)->move(10, 10 + 60 * i);
    dark.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dark));
    const QImage picture = dark.grab().toImage();
    for (QWidget *overlay : overlays) {
        overlay->ensurePolished();
        // A corner pixel, clear of labels and buttons: 245 grey at alpha 128
        // over black.
        const QColor corner = picture.pixelColor(overlay->geometry().topLeft() + QPoint(1, 1));
        // 245 * 128 / 255 is about 123 over black; 2 either way allows for rounding in the blend.
        // An opaque background would give 245 and a missing one 0. Equal channels make sure that
        // it is grey.
        QVERIFY2(std::abs(corner.red() - 123) <= 2 && corner.red() == corner.green() && corner.green() == corner.blue(),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(overlay->metaObject()->className()),
                                                        corner.name())));
    }
    // Checked last, when each overlay has been polished and painted and its style sheet has
    // therefore been parsed.
    QVERIFY2(log.messages(QtWarningMsg).isEmpty(), qPrintable(log.messages(QtWarningMsg).join('\n')));
}

QTEST_MAIN(TestOverlayWidgets)
#include "tst_overlaywidgets.moc"

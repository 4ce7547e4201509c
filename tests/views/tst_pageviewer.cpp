// The page base with its zoom interface, and the script editor base.
#include "app/mainwindow.h"
#include "views/manualviewer.h"
#include "editors/layerswidget.h"
#include "views/basegeometryeditor.h"
#include "views/pageviewer.h"
#include "views/rulezoomviewer.h"
#include "../common/trybounds.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QtTest>

namespace {

// A minimal page over PageViewer. The base receives a new LayersWidget, and the override of
// viewer() gives it the view that its zoom commands and limit queries work on.
class TestPage : public PageViewer
{
public:
    TestPage()
        : PageViewer(new LayersWidget)
        , m_viewer(new RuleZoomViewer)
    {
        // Adding the view to the base's layout makes it a child of the view area, so the page's
        // widget tree deletes it.
        viewLayout->addWidget(m_viewer);
        m_viewer->setScene(&m_scene);
        // Signal to signal: a scale change in the view leaves the page as the page's own
        // scaleChanged, which zoomCommandsReachTheViewer() listens for.
        connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    }
    RuleZoomViewer *viewer() const override { return m_viewer; }

    QSplitter *pageSplitter() const { return splitter; }
    QWidget *viewArea() const { return widgetView; }

private:
    // As a member of the derived class the scene is destroyed before the base deletes its child
    // widgets. QGraphicsScene detaches itself from its views when it goes, so the view is not left
    // with a dangling scene.
    QGraphicsScene m_scene;
    RuleZoomViewer *m_viewer;
};

void deletePostedWidgets()
{
    // deleteLater() waits for an event loop that a test function does not return to in time. This
    // delivers the pending deletions at once, for all receivers, so that the QPointer checks after
    // it are meaningful.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestPageViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void formOfThePage();
    void zoomLimits_data();
    void zoomLimits();
    void zoomCommandsReachTheViewer();
    void splitterDivisionIsRemembered();
    void wheelIsSwallowed();
    void clearLayoutDeletesEverythingOnce();
    void clearLayoutFromInsideASignal();
    void clearNullLayout();
    void manualViewerIsReused();
};

void TestPageViewer::initTestCase()
{
    // Default-constructed QSettings objects take their storage place from these two names, so both
    // must be set before the first QSettings() below.
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Views Test"));
    // A division left by an earlier run would otherwise be restored into the first page.
    QSettings().remove(QStringLiteral("PageViewerSplitterState"));
}

void TestPageViewer::formOfThePage()
{
    TestPage page;
    QCOMPARE(page.objectName(), QStringLiteral("PageViewer"));
    QCOMPARE(page.windowTitle(), QStringLiteral("PageViewer2"));
    QVERIFY(qobject_cast<LayersWidget *>(page.widgetLayers));
    // The order matters to the splitter test too: index 0 of sizes() is the view area and index 1
    // the layers.
    QCOMPARE(page.pageSplitter()->widget(0), page.viewArea());
    QCOMPARE(page.pageSplitter()->widget(1), static_cast<QWidget *>(page.widgetLayers));
    QVERIFY(page.viewer()->parentWidget() == page.viewArea());
    QVERIFY(page.canZoomFit());
}

void TestPageViewer::zoomLimits_data()
{
    // Each limit is paired with a value just inside it. At 1000000 zooming in is refused, at 0.001
    // zooming out, while 999999 and 0.0011 allow both.
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("canIn");
    QTest::addColumn<bool>("canOut");
    QTest::newRow("999999") << 999999.0 << true << true;
    QTest::newRow("1000000") << 1000000.0 << false << true;
    QTest::newRow("0.001") << 0.001 << true << false;
    QTest::newRow("0.0011") << 0.0011 << true << true;
}

void TestPageViewer::zoomLimits()
{
    QFETCH(double, scale);
    QFETCH(bool, canIn);
    QFETCH(bool, canOut);
    TestPage page;
    // With auto-fit on, a resize would choose the scale and override the one under test.
    page.viewer()->setZoomAutoFit(false);
    page.viewer()->setScale(scale);
    // setScale() runs as an animation. The scale and the limits are compared after it has ended,
    // since a frame on the way has some value in between.
    QTRY_VERIFY(!page.viewer()->isScaleAnimationRunning());
    QCOMPARE(page.viewer()->scale(), scale);
    QCOMPARE(page.canZoomIn(), canIn);
    QCOMPARE(page.canZoomOut(), canOut);
}

void TestPageViewer::zoomCommandsReachTheViewer()
{
    TestPage page;
    QSignalSpy scales(&page, &PageViewer::scaleChanged);
    QVERIFY(page.isZoomAutoFit());
    page.setZoomAutoFit(false);
    QVERIFY(!page.isZoomAutoFit());
    QTRY_VERIFY(!page.viewer()->isScaleAnimationRunning());
    const double start = page.viewer()->scale();
    page.zoomIn();
    QTRY_VERIFY(!page.viewer()->isScaleAnimationRunning());
    // The default factors are 1.2 and 0.8, which are not inverses: from a scale of 1, zooming in
    // gives 1.2 and zooming out then gives 0.96, not 1.
    QCOMPARE(page.viewer()->scale(), start * 1.2);
    page.zoomOut();
    QTRY_VERIFY(!page.viewer()->isScaleAnimationRunning());
    QCOMPARE(page.viewer()->scale(), start * 1.2 * 0.8);
    QVERIFY(!scales.isEmpty());
}

void TestPageViewer::splitterDivisionIsRemembered()
{
    // Cleared again here so that the result does not depend on which tests showed a page before.
    QSettings().remove(QStringLiteral("PageViewerSplitterState"));
    // Declared outside the block because it is compared again after the first page is destroyed,
    // when the stored value must still be the same.
    QByteArray saved;
    {
        TestPage page;
        page.resize(900, 400);
        page.show();
        QApplication::processEvents();
        // No stored state: the view gets two thirds.
        const QList<int> sizes = page.pageSplitter()->sizes();
        QVERIFY2(sizes.at(0) > sizes.at(1), "the view should take the larger part");
        // The user drags the handle: the division is stored at once.
        page.pageSplitter()->setSizes({300, 594});
        Q_EMIT page.pageSplitter()->splitterMoved(300, 1);
        saved = page.pageSplitter()->saveState();
        QCOMPARE(QSettings().value(QStringLiteral("PageViewerSplitterState")).toByteArray(), saved);
    }
    QCOMPARE(QSettings().value(QStringLiteral("PageViewerSplitterState")).toByteArray(), saved);
    // The next page comes back with the same division.
    TestPage next;
    next.resize(900, 400);
    next.show();
    // Sizes are settled by the layout after show(), hence the retry. Two pixels of tolerance allow
    // for rounding when the division is restored.
    QTRY_VERIFY(qAbs(next.pageSplitter()->sizes().at(0) - 300) <= 2);
}

void TestPageViewer::wheelIsSwallowed()
{
    BaseGeometryEditor editor;
    auto *layout = new QVBoxLayout(&editor);
    auto *spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    layout->addWidget(spin);
    // The editor acts as event filter for the spin box: it sees each event first and decides
    // whether the box gets it.
    spin->installEventFilter(&editor);
    editor.show();

    // An angle delta of 120 is one notch of a common wheel. If it reached the spin box, the value
    // would go from 50 to 51.
    QWheelEvent wheel(QPointF(5, 5), QPointF(spin->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    QCOMPARE(spin->value(), 50);

    // Every other event passes.
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->value(), 51);
}

void TestPageViewer::clearLayoutDeletesEverythingOnce()
{
    QWidget form;
    auto *outer = new QVBoxLayout(&form);
    auto *nested = new QHBoxLayout;
    // Label 0 goes into the outer layout, labels 1 and 2 into the nested one, so clearing has to
    // descend into child layouts.
    outer->addLayout(nested);
    QList<QPointer<QWidget>> widgets;
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::number(i));
        widgets << label;
        (i == 0 ? static_cast<QLayout *>(outer) : nested)->addWidget(label);
    }
    // A stretch is a layout item with neither widget nor layout behind it, a case the clearing
    // must also get past.
    outer->addStretch(1);
    QPointer<QLayout> outerGuard(outer);
    QPointer<QLayout> nestedGuard(nested);
    // A null QPointer shows that a label is gone; the counter shows that destroyed was emitted
    // once for each of the three.
    int destroyed = 0;
    for (const QPointer<QWidget> &widget : widgets)
        connect(widget.data(), &QObject::destroyed, [&destroyed]() { ++destroyed; });

    // Layouts go at once, so the form can take a new one, but widgets are just hidden and left to
    // deferred deletion.
    BaseGeometryEditor::clearLayout(outer);
    QVERIFY(outerGuard.isNull());
    QVERIFY(nestedGuard.isNull());
    QVERIFY(!form.layout());
    for (const QPointer<QWidget> &widget : widgets)
        QVERIFY(widget && widget->isHidden());

    deletePostedWidgets();
    for (const QPointer<QWidget> &widget : widgets)
        QVERIFY(widget.isNull());
    QCOMPARE(destroyed, 3);
}

void TestPageViewer::clearLayoutFromInsideASignal()
{
    // A script form that rebuilds itself when one of its own buttons is clicked.
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *button = new QPushButton(QStringLiteral("Rebuild"));
    layout->addWidget(button);
    QPointer<QPushButton> guard(button);
    bool rebuilt = false;
    // The slot runs while the button is still handling its mouse release. Deleting the button
    // directly here would leave Qt returning into a destroyed object.
    connect(button, &QPushButton::clicked, &form, [&]() {
        BaseGeometryEditor::clearLayout(form.layout());
        // A widget accepts a new layout only when it has none, so this works because clearLayout()
        // has already removed the old one.
        auto *fresh = new QVBoxLayout(&form);
        fresh->addWidget(new QLabel(QStringLiteral("new form")));
        rebuilt = true;
    });
    form.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(rebuilt);
    QVERIFY(guard); // still alive after its own signal returned
    deletePostedWidgets();
    QVERIFY(guard.isNull());
    QVERIFY(form.findChild<QLabel *>());
}

void TestPageViewer::clearNullLayout()
{
    // A null layout is accepted; the test passes if the call returns.
    BaseGeometryEditor::clearLayout(nullptr);
}

void TestPageViewer::manualViewerIsReused()
{
    // Without a main window the guide has no parent.
    ManualViewer *orphan = BaseGeometryEditor::showManualViewer();
    QVERIFY(orphan);
    QVERIFY(!orphan->parentWidget());
    QPointer<ManualViewer> orphanGuard(orphan);
    // Closing the guide schedules its deletion, which the next line carries out.
    orphan->close();
    deletePostedWidgets();
    QVERIFY(orphanGuard.isNull());

    // From here on a main window exists, and the next guide becomes its child.
    MainWindow window;
    ManualViewer *first = BaseGeometryEditor::showManualViewer();
    QCOMPARE(first->parentWidget(), static_cast<QWidget *>(&window));
    QVERIFY(first->isVisible());
    // Asking for the guide again must restore this same window from its minimized state, not open
    // a second one.
    first->showMinimized();
    ManualViewer *second = BaseGeometryEditor::showManualViewer();
    QCOMPARE(second, first);
    QVERIFY(!second->isMinimized());

    QPointer<ManualViewer> guard(first);
    first->close();
    deletePostedWidgets();
    QVERIFY(guard.isNull());
    // The previous guide is destroyed, so a reused pointer would dangle here; a new visible guide
    // has to be made.
    ManualViewer *third = BaseGeometryEditor::showManualViewer();
    QVERIFY(third);
    QVERIFY(third->isVisible());
    delete third;
}

QTEST_MAIN(TestPageViewer)
#include "tst_pageviewer.moc"

// The harmonic winding-factor chart: its bars against the winding's factors
// for a table of windings, and how it follows the winding while it is open.
#include "../winding/statorregionsfixture.h"

#include "core/document.h"
#include "editors/harmonicfactorview.h"
#include "winding/winding.h"
#include "../common/trybounds.h"

#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QPointer>
#include <QToolTip>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <algorithm>

using namespace QtCharts;

namespace {

QVector<double> windingFactors(const Winding *winding)
{
    QVector<double> values;
    for (int n = 1; n <= 79; n += 2)
        values << winding->windingFactor(n);
    return values;
}

// Whether the drawn bars stand as high as their factors in the plot area (to
// within a pixel or two: the axis maps onto a rectangle a little smaller).
bool barsGrown(QChartView *chartView, const QVector<double> &factors)
{
    QChart *chart = chartView->chart();
    const QRectF plot = chart->mapRectToScene(chart->plotArea());
    if (plot.height() < 10)
        return false;
    QList<QRectF> bars;
    for (QGraphicsItem *item : chartView->scene()->items())
        if (auto *rectItem = qgraphicsitem_cast<QGraphicsRectItem *>(item); rectItem && rectItem->isVisible()) {
            const QRectF bar = rectItem->mapRectToScene(rectItem->rect());
            if (bar.width() < plot.width() / 4 && bar.left() >= plot.left() - 1 && bar.right() <= plot.right() + 1)
                bars << bar;
        }
    if (bars.size() != factors.size())
        return false;
    std::sort(bars.begin(), bars.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    for (int i = 0; i < bars.size(); ++i)
        if (std::abs(bars.at(i).height() - std::abs(factors.at(i)) * plot.height()) > 2.0)
            return false;
    return true;
}

void compareBars(const HarmonicFactorView &view, const Winding *winding)
{
    const QVector<double> bars = view.factors();
    const QVector<double> expected = windingFactors(winding);
    QCOMPARE(bars.size(), 40);
    for (int i = 0; i < bars.size(); ++i)
        QVERIFY2(std::abs(bars.at(i) - expected.at(i)) <= 1e-12,
                 qPrintable(QStringLiteral("harmonic %1: bar %2, winding %3").arg(2 * i + 1).arg(bars.at(i)).arg(expected.at(i))));
}

} // namespace

class TestHarmonicFactorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsOfWindings_data();
    void barsOfWindings();
    void chartLayout();
    void emptyLayoutShowsZeroBars();
    void followsTheWinding();
    void twoWindowsFollowTheirWinding();
    void toolTipOfTinyBarIsZero();
    void harmonicNumbersShownWhole_data();
    void harmonicNumbersShownWhole();
};

void TestHarmonicFactorView::barsOfWindings_data()
{
    QTest::addColumn<int>("numberSlots");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<double>("k1");
    QTest::addColumn<double>("k5");

    // k5 of the distributed windings: sin(5 q g / 2) / (q sin(5 g / 2)) times
    // the pitch factor; the concentrated 12/5 winding from its own phasors.
    QTest::newRow("6/1 double layer") << 6 << 1 << 2 << 1.0 << 1.0;
    QTest::newRow("12/1 double layer") << 12 << 1 << 2 << std::cos(M_PI / 12) << 0.2588190451;
    QTest::newRow("12/5 double layer") << 12 << 5 << 2 << 0.9330127019 << 0.0669872981;
    QTest::newRow("36/6 single layer") << 36 << 6 << 1 << 1.0 << 1.0;
    QTest::newRow("24/2 single layer") << 24 << 2 << 1 << 0.9659258263 << 0.2588190451;
}

void TestHarmonicFactorView::barsOfWindings()
{
    QFETCH(int, numberSlots);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(double, k1);
    QFETCH(double, k5);

    Document document;
    configureWinding(document, numberSlots, polePairs, layers);
    QPointer<HarmonicFactorView> view = new HarmonicFactorView(document.winding());
    compareBars(*view, document.winding());
    const QVector<double> bars = view->factors();
    QVERIFY2(std::abs(bars.at(0) - k1) < 1e-9, qPrintable(QString::number(bars.at(0), 'g', 12)));
    QVERIFY2(std::abs(bars.at(2) - k5) < 1e-9, qPrintable(QString::number(bars.at(2), 'g', 12)));
    view->close();
    QVERIFY(view.isNull() || (QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), view.isNull()));
}

void TestHarmonicFactorView::chartLayout()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    auto *view = new HarmonicFactorView(document.winding());
    QCOMPARE(view->windowTitle(), QStringLiteral("Harmonic winding factors"));
    QVERIFY(view->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(view->isVisible());
    auto *chartView = view->findChild<QChartView *>(QStringLiteral("chartView"));
    QVERIFY(chartView);
    QChart *chart = chartView->chart();
    QVERIFY(!chart->legend()->isVisible());
    const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal, view->series());
    QCOMPARE(horizontal.size(), 1);
    auto *categories = qobject_cast<QCategoryAxis *>(horizontal.first());
    QVERIFY(categories);
    // The orders written stand under their own bars (bar i is order 2i + 1),
    // evenly spaced, the fundamental first.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_VERIFY(!view->writtenOrders().isEmpty());
    const QStringList orders = view->writtenOrders();
    QCOMPARE(orders.first(), QStringLiteral("1"));
    const int step = orders.size() > 1 ? (orders.at(1).toInt() - 1) / 2 : 40;
    QVERIFY(step >= 1);
    for (int i = 0; i < orders.size(); ++i) {
        QCOMPARE(orders.at(i).toInt(), 2 * i * step + 1);
        QCOMPARE(categories->endValue(orders.at(i)), qreal(i * step));
    }
    QVERIFY(orders.size() * step >= 40 && orders.last().toInt() + 2 * step > 79);
    QCOMPARE(categories->titleText(), QStringLiteral("Harmonic"));
    const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical, view->series());
    QCOMPARE(vertical.size(), 1);
    auto *values = qobject_cast<QValueAxis *>(vertical.first());
    QVERIFY(values);
    QCOMPARE(values->min(), 0.0);
    QCOMPARE(values->max(), 1.0);
    QCOMPARE(values->titleText(), QStringLiteral("Winding factor"));
    QCOMPARE(view->series()->barSets().size(), 1);
    QCOMPARE(view->series()->barSets().first()->label(), QStringLiteral("Factor"));

    // The bars grow in over the chart's animation: the picture shows them grown.
    QCOMPARE(chart->animationOptions(), QChart::SeriesAnimations);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_VERIFY_WITH_TIMEOUT(barsGrown(chartView, view->factors()), 30000);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    QVERIFY(view->grab().save(dir + QStringLiteral("/harmonic_factors_12_1.png")));
    view->close();
}

void TestHarmonicFactorView::emptyLayoutShowsZeroBars()
{
    Document document;
    configureWinding(document, 24, 2, 2);
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile); // an empty layout
    HarmonicFactorView view(document.winding());
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(view.factors(), QVector<double>(40, 0.0));
}

// The bars change with every change of the layout, whichever property caused
// it, never showing the layout before.
void TestHarmonicFactorView::followsTheWinding()
{
    Document document;
    configureWinding(document, 24, 2, 2);
    Winding *winding = document.winding();
    HarmonicFactorView view(winding);
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    compareBars(view, winding);

    winding->setAutoCalcCoilSpan(false);
    winding->setCoilSpan(5);
    compareBars(view, winding);
    QVERIFY(std::abs(view.factors().first() - 0.9330127019) < 1e-9);

    // More slots: the layout is made after the slot count's own signal.
    document.setStatorNumberSlots(36);
    compareBars(view, winding);

    winding->setParallelPaths(2);
    compareBars(view, winding);

    // A hand-made layout and a changed coil of it.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    compareBars(view, winding);
    Winding::LayoutCoils layout = winding->coilLayouts();
    layout[Winding::A][0].toSlot = (layout[Winding::A][0].toSlot + 1) % 36;
    const QVector<double> before = view.factors();
    winding->setLayoutCoils(layout);
    QVERIFY(view.factors() != before);
    compareBars(view, winding);

    // A layout from a file starts empty.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(view.factors(), QVector<double>(40, 0.0));
}

void TestHarmonicFactorView::twoWindowsFollowTheirWinding()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    HarmonicFactorView first(document.winding());
    HarmonicFactorView second(document.winding());
    first.setAttribute(Qt::WA_DeleteOnClose, false);
    second.setAttribute(Qt::WA_DeleteOnClose, false);
    document.winding()->setAutoCalcCoilSpan(false);
    document.winding()->setCoilSpan(5);
    compareBars(first, document.winding());
    compareBars(second, document.winding());
}

void TestHarmonicFactorView::toolTipOfTinyBarIsZero()
{
    Document document;
    configureWinding(document, 12, 1, 2);
    HarmonicFactorView view(document.winding());
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    QBarSet set(QStringLiteral("Factor"));
    set << 3e-6 << 0.25;
    view.showValueToolTip(true, 0, &set);
    QCOMPARE(QToolTip::text(), QStringLiteral("0"));
    view.showValueToolTip(false, 1, &set);
    QCOMPARE(QToolTip::text(), QStringLiteral("0.25"));
}

void TestHarmonicFactorView::harmonicNumbersShownWhole_data()
{
    QTest::addColumn<int>("width");
    // The window at its own size, at the width it gets on a 1280 and an
    // 800 px wide screen beside the studio, and narrower still.
    QTest::newRow("own size") << 0;
    QTest::newRow("800") << 780;
    QTest::newRow("640") << 640;
    QTest::newRow("480") << 480;
}

void TestHarmonicFactorView::harmonicNumbersShownWhole()
{
    QFETCH(int, width);
    Document document;
    configureWinding(document, 12, 1, 2);
    HarmonicFactorView view(document.winding());
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    if (width > 0)
        view.resize(width, view.height());
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *chartView = view.findChild<QChartView *>(QStringLiteral("chartView"));
    QVERIFY(chartView);
    // The chart lays its axes out when it is drawn; every odd order up to the
    // highest is then written out in full, none cut to an ellipsis.
    QStringList shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            chartView->grab();
            shown.clear();
            for (QGraphicsItem *item : chartView->scene()->items())
                if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                    shown << text->toPlainText();
            return shown.contains(QStringLiteral("Harmonic"));
        }(),
        30000);
    // Where the window is narrow only every k-th order is written, starting
    // with the fundamental, but each of those in full.
    const QStringList written = view.writtenOrders();
    QVERIFY(written.size() >= 4);
    QCOMPARE(written.first(), QStringLiteral("1"));
    for (const QString &order : written)
        QVERIFY2(shown.contains(order), qPrintable(QStringLiteral("order %1 is not shown whole: %2").arg(order, shown.join(QLatin1Char(' ')))));
    for (const QString &text : qAsConst(shown))
        QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)), qPrintable(text));
}

QTEST_MAIN(TestHarmonicFactorView)
#include "tst_harmonicfactorview.moc"

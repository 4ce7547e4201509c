/*
 * Tests the Akima spline functions and the two windows that draw B-H curves and iron losses. The
 * spline is compared with SciPy's in a Python process, and then tried with shuffled and unusable
 * points. The windows are built from library steels or from made-up records, and are examined
 * through their QCustomPlot, their labels and the message on the plot. Graph numbers matter
 * throughout: a curve comes first and its measured points follow as the next graph. Some tests
 * also save a picture of the window in a folder beside the test program.
 */
#include "materials/akimaspline.h"
#include "materialwidgets/bhcurvewidget.h"
#include "materialwidgets/curveplot.h"
#include "materialwidgets/ironlosswidget.h"
#include "materials/materiallibrary.h"
#include "../common/trybounds.h"

#include <qcustomplot.h>

#include <QtTest>

#include <cmath>

// Makes the type known to Qt's meta-type system, which addColumn and QFETCH depend on.
Q_DECLARE_METATYPE(QVector<double>)

namespace {

QString picturePath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    // mkpath also succeeds when the folder exists, so the tests can call this in whatever order;
    // without the folder, saving a picture would fail.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QCustomPlot *plotOf(QWidget *window)
{
    // Finds the plot by its object name, so renaming it in the windows would make this return
    // null.
    return window->findChild<QCustomPlot *>(QStringLiteral("customPlot"));
}

MaterialIronDescribe steel(const QString &name)
{
    const MaterialIronDescribe *record = findIronMaterial(name);
    // An unknown name gives a default record instead of a null pointer, so callers check a field,
    // such as the number of B-H rows, to see that the steel was found.
    return record ? *record : MaterialIronDescribe();
}

// Builds a record from three parallel lists, one entry per row. The loss coefficients are left as
// constructed, and ironLossFitMode() relies on that to get the fitted view.
MaterialIronDescribe lossRecord(const QList<double> &f, const QList<double> &b, const QList<double> &p)
{
    MaterialIronDescribe record;
    record.description = QStringLiteral("Test steel");
    record.ironLoss.frequency = f;
    record.ironLoss.fluxDensity = b;
    record.ironLoss.loss = p;
    record.ironLoss.frequencyUnit = QStringLiteral("Hz");
    record.ironLoss.fluxDensityUnit = QStringLiteral("T");
    record.ironLoss.lossUnit = QStringLiteral("W/kg");
    return record;
}

// A loss table at the given frequencies from P = 0.02 f B^1.9 + 1e-4 (f B)^2.
MaterialIronDescribe modelledLosses(const QList<double> &frequencies)
{
    QList<double> f, b, p;
    for (double fi : frequencies) {
        // Fifteen rows per frequency, from 0.1 to 1.5 T. At 50 Hz and 1 T the loss is 0.02 * 50 +
        // 1e-4 * 2500 = 1.25 W/kg.
        for (int i = 1; i <= 15; ++i) {
            f << fi;
            b << 0.1 * i;
            p << 0.02 * fi * std::pow(0.1 * i, 1.9) + 1e-4 * std::pow(fi * 0.1 * i, 2);
        }
    }
    return lossRecord(f, b, p);
}

QStringList legendTexts(QCustomPlot *plot)
{
    QStringList texts;
    for (int i = 0; i < plot->legend->itemCount(); ++i) {
        auto *item = qobject_cast<QCPPlottableLegendItem *>(plot->legend->item(i));
        // An item that does not belong to a plottable adds an empty string, so the positions and
        // the count still match the legend.
        texts << (item ? item->plottable()->name() : QString());
    }
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot with a _data partner runs once for
// each of the partner's rows. The tests build their own windows and share no state.
class TestCurveWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void akimaAgreesWithScipyInside();
    void akimaSortsItsPoints();
    void akimaRefusesBadInput_data();
    void akimaRefusesBadInput();
    void bhCurveWindow();
    void windowTitlesNameTheMaterialShortly_data();
    void windowTitlesNameTheMaterialShortly();
    void bhCurveWindowWithBadTables_data();
    void bhCurveWindowWithBadTables();
    void ironLossFitMode();
    void ironLossFitModeOnTheLibrary();
    void ironLossCoefficientMode_data();
    void ironLossCoefficientMode();
    void ironLossWithTablesThatCannotBeFitted_data();
    void ironLossWithTablesThatCannotBeFitted();
    void ironLossSelectionFollowsTheLegendAndTheAxes();
};

void TestCurveWindows::akimaAgreesWithScipyInside()
{
    const MaterialIronDescribe m400 = steel(QStringLiteral("m400-50a"));
    // Fails when the steel was not found, and makes sure that the indices 2 and size - 3 used
    // below exist.
    QVERIFY(m400.bhCurve.h.size() > 10);
    const QVector<double> h = m400.bhCurve.h.toVector(), b = m400.bhCurve.b.toVector();
    QString error;
    // Dense samples, so that the knee of the curve (below 10 kA/m of 300 kA/m)
    // is well covered.
    const auto samples = akimaSplineSamples(h, b, 100000, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // 100000 intervals have 100001 end points, and the first and last of these must be the table's
    // own ends exactly.
    QCOMPARE(samples.first.size(), 100001);
    QCOMPARE(samples.first.first(), h.first());
    QCOMPARE(samples.first.last(), h.last());

    // Compare inside the curve; the two libraries close the end intervals
    // differently.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("curve.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    // Seventeen significant digits carry a double through text unchanged; rounding here would
    // otherwise show up as a difference between the splines.
    out.setRealNumberPrecision(17);
    // The file has the number of points on its first line, then the points as pairs, then one
    // sample position per line. The script uses the number to tell the two blocks apart.
    out << h.size() << '\n';
    for (int i = 0; i < h.size(); ++i)
        out << h[i] << ' ' << b[i] << '\n';
    QVector<double> inside, ours;
    for (int i = 0; i < samples.first.size(); ++i) {
        const double t = samples.first[i];
        // An Akima tangent needs two chords on either side of its point. From the third point to
        // the third from the end these are real chords, so the way the ends are extended has no
        // influence.
        if (t >= h[2] && t <= h[h.size() - 3]) {
            inside << t;
            ours << samples.second[i];
            out << t << '\n';
        }
    }
    // The stream has a buffer of its own, which must reach the file before the file is closed.
    out.flush();
    file.close();
    // Guards against a comparison that passes because hardly a sample was left to compare.
    QVERIFY(inside.size() > 30000);
    const QString script = QStringLiteral(
        "import sys, numpy as np\n"
        "from scipy.interpolate import Akima1DInterpolator\n"
        "v = np.loadtxt(sys.argv[1], max_rows=1, dtype=int)\n"
        "pts = np.loadtxt(sys.argv[1], skiprows=1, max_rows=int(v))\n"
        "t = np.loadtxt(sys.argv[1], skiprows=1 + int(v))\n"
        "for y in Akima1DInterpolator(pts[:, 0], pts[:, 1])(t): print(repr(float(y)))\n");
    QProcess python;
    // The script is passed as a single argument without a shell, so it needs no quoting; the file
    // name arrives as sys.argv[1].
    python.start(QStringLiteral(KX_SYSTEM_PYTHON), {QStringLiteral("-c"), script, file.fileName()});
    // The limit is two minutes. A process that cannot start fails here, and a failed import of
    // SciPy shows in the exit code.
    QVERIFY(python.waitForFinished(120000));
    QCOMPARE(python.exitCode(), 0);
    // The output ends with a newline, whose empty last part would make the count one too high.
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), inside.size());
    for (int i = 0; i < inside.size(); ++i)
        QVERIFY2(std::abs(lines[i].toDouble() - ours[i]) <= 1e-9,
                 qPrintable(QStringLiteral("H = %1: %2 vs scipy %3").arg(inside[i]).arg(ours[i]).arg(lines[i])));
}

void TestCurveWindows::akimaSortsItsPoints()
{
    const QVector<double> x = {0, 1, 2, 3, 4, 5}, y = {0, 0.5, 0.9, 1.2, 1.3, 1.35};
    // The same six pairs in another order: 3 with 1.2, 0 with 0, 5 with 1.35 and so on.
    const QVector<double> xs = {3, 0, 5, 1, 4, 2}, ys = {1.2, 0, 1.35, 0.5, 1.3, 0.9};
    // Starting with a text shows that a successful call clears the error.
    QString error = QStringLiteral("stale");
    const auto sorted = akimaSplineSamples(x, y, 50, &error);
    QVERIFY(error.isEmpty());
    // Compared without a tolerance: once sorted, both inputs are the same numbers.
    QCOMPARE(akimaSplineSamples(xs, ys, 50), sorted);
    // The spline passes through its points.
    QCOMPARE(sorted.second[0], 0.0);
    // Fifty steps over 0 to 5 are 0.1 wide, so sample 20 lies at x = 2, where the table has 0.9.
    QVERIFY(std::abs(sorted.second[20] - 0.9) < 1e-12);
}

void TestCurveWindows::akimaRefusesBadInput_data()
{
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::newRow("empty") << QVector<double>() << QVector<double>();
    QTest::newRow("one point") << QVector<double>{1.0} << QVector<double>{2.0};
    // Two values at one abscissa leave the slope between them undefined.
    QTest::newRow("equal abscissae") << QVector<double>{0, 1, 1, 2} << QVector<double>{0, 1, 1.1, 2};
    QTest::newRow("not a number") << QVector<double>{0, 1, 2} << QVector<double>{0, qQNaN(), 2};
    QTest::newRow("infinite abscissa") << QVector<double>{0, qInf(), 2} << QVector<double>{0, 1, 2};
    QTest::newRow("lengths differ") << QVector<double>{0, 1, 2} << QVector<double>{0, 1};
}

void TestCurveWindows::akimaRefusesBadInput()
{
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QString error;
    const auto samples = akimaSplineSamples(x, y, 100, &error);
    // A refusal has two signs, and callers may depend on either: both sample lists are empty and
    // the error has a text.
    QVERIFY(samples.first.isEmpty() && samples.second.isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestCurveWindows::bhCurveWindow()
{
    const MaterialIronDescribe m400 = steel(QStringLiteral("m400-50a"));
    // The guarded pointer turns null when the window is deleted, which the end of this test waits
    // for.
    QPointer<BHCurveWidget> window = new BHCurveWidget(m400, nullptr);
    // Nothing here calls show(), so the window has to show itself when constructed.
    QVERIFY(window->isVisible());
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    // The title bar names the steel; the plot's title gives it in full.
    QCOMPARE(window->windowTitle(), QStringLiteral("B-H curve: M400-50A non-oriented electrical steel, 0.50 mm\u2026"));
    QCustomPlot *plot = plotOf(window);
    QVERIFY(plot);
    // Graph 0 is the spline with 1000 steps, graph 1 the table's own points drawn as discs.
    QCOMPARE(plot->graphCount(), 2);
    QCOMPARE(plot->graph(0)->dataCount(), 1001);
    QCOMPARE(plot->graph(1)->dataCount(), m400.bhCurve.h.size());
    QCOMPARE(plot->graph(1)->scatterStyle().shape(), QCPScatterStyle::ssDisc);
    QVERIFY(CurvePlot::message(plot).isEmpty());
    QCOMPARE(plot->xAxis->label(), QStringLiteral("Magnetic field intensity, A/m"));
    QCOMPARE(plot->yAxis->label(), QStringLiteral("Magnetic flux density, T"));
    auto *title = qobject_cast<QCPTextElement *>(plot->plotLayout()->element(0, 0));
    QVERIFY(title);
    QCOMPARE(title->text(), m400.description);
    QVERIFY(title->font().bold());

    // H runs on a logarithmic axis: the top axis spans the table from its
    // first field intensity above zero, the bottom one has a 5 % margin in
    // decades, and the curve's samples are spread evenly over the decades.
    const double hMax = m400.bhCurve.h.last();
    // A logarithmic axis has no place for zero, so a first row at H = 0 has to be skipped.
    const double hLeast = *std::find_if(m400.bhCurve.h.cbegin(), m400.bhCurve.h.cend(), [](double h) { return h > 0; });
    QCOMPARE(plot->xAxis->scaleType(), QCPAxis::stLogarithmic);
    QCOMPARE(plot->xAxis2->range().lower, hLeast);
    QCOMPARE(plot->xAxis2->range().upper, hMax);
    // On a logarithmic axis width is a ratio and the middle is the geometric mean: 10 to 100000
    // A/m is 4 decades wide, with its centre at 1000 A/m.
    const auto decades = [](const QCPRange &range) { return std::log10(range.upper / range.lower); };
    const auto centre = [](const QCPRange &range) { return std::sqrt(range.upper * range.lower); };
    QVERIFY(std::abs(decades(plot->xAxis->range()) - 1.05 * std::log10(hMax / hLeast)) < 1e-9);
    const auto curve = plot->graph(0)->data();
    QCOMPARE(curve->constBegin()->key, hLeast);
    QCOMPARE((curve->constEnd() - 1)->key, hMax);
    // Samples spread evenly over the decades differ by a constant factor, so the first pair and
    // the last pair must have the same ratio.
    const double ratio = curve->at(1)->key / curve->at(0)->key;
    QVERIFY(std::abs(curve->at(1000)->key / curve->at(999)->key - ratio) < 1e-9);
    QString error;
    // Evaluates the spline at the very H of a middle sample, so the plotted value can be compared
    // directly, without interpolating between samples.
    const QVector<double> onCurve = akimaSplineAt(m400.bhCurve.h.toVector(), m400.bhCurve.b.toVector(),
                                                  {curve->at(500)->key}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(curve->at(500)->value, onCurve.value(0));

    // The knee can be read: the table's points up to 1.5 T (the first few
    // hundred A/m) take a good part of the plot's width, not a pixel column
    // at its left edge.
    window->resize(861, 588);
    // Lays the plot out for the new size before the axis rectangle and the pixel positions are
    // read.
    plot->replot();
    const QRect area = plot->axisRect()->rect();
    int i = 0;
    // Stops at the first row with 1.5 T or more, so the table has to reach that value.
    while (m400.bhCurve.b.at(i) < 1.5)
        ++i;
    const double kneeEnd = plot->xAxis->coordToPixel(m400.bhCurve.h.at(i));
    const double kneeStart = plot->xAxis->coordToPixel(hLeast);
    QVERIFY2(kneeEnd - kneeStart > area.width() / 3.0,
             qPrintable(QStringLiteral("%1 px of %2").arg(kneeEnd - kneeStart).arg(area.width())));

    // Both ranges are kept as a reference before the buttons change them.
    const QCPRange reset = plot->xAxis->range();
    const QCPRange resetB = plot->yAxis->range();
    auto *zoomIn = window->findChild<QToolButton *>(QStringLiteral("buttonZoomIn"));
    zoomIn->click();
    zoomIn->click();
    // One click scales an axis by 0.9, so two give 0.9 * 0.9 = 0.81: of the decades for H, of the
    // plain range for B. The centre of the H axis stays where it was.
    QVERIFY(std::abs(decades(plot->xAxis->range()) - 0.81 * decades(reset)) < 1e-9);
    QVERIFY(std::abs(plot->yAxis->range().size() - 0.81 * resetB.size()) < 1e-9 * resetB.size());
    QVERIFY(std::abs(centre(plot->xAxis->range()) / centre(reset) - 1) < 1e-9);
    // Once the bottom axis moved, the top one follows it.
    QCOMPARE(plot->xAxis2->range(), plot->xAxis->range());
    // Releasing the right button on the plot takes the zoom back to the first view.
    QTest::mouseRelease(plot, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QVERIFY(std::abs(decades(plot->xAxis->range()) - decades(reset)) < 1e-9);

    QVERIFY(window->grab().save(picturePath(QStringLiteral("bhcurve-m400-50a.png"))));
    window->close();
    // Deletion on close is deferred to the event loop, so the check keeps processing events until
    // the pointer is null.
    QTRY_VERIFY(window.isNull());
}

void TestCurveWindows::windowTitlesNameTheMaterialShortly_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << QStringLiteral("Test steel") << QStringLiteral("Test steel");
    // Cut at a word boundary: the 47 characters up to "mm" are kept and the ellipsis is added.
    QTest::newRow("library steel")
        << steel(QStringLiteral("m270-35a")).description
        << QStringLiteral("M270-35A non-oriented electrical steel, 0.35 mm\u2026");
    // A line break ends the name, and no ellipsis follows.
    QTest::newRow("first line") << QStringLiteral("NO20\nthin gauge, 0.20 mm") << QStringLiteral("NO20");
    // A word with no place to break is cut after 48 characters.
    QTest::newRow("one long word") << QString(60, QLatin1Char('x')) << QString(48, QLatin1Char('x')) + QChar(0x2026);
}

// A long description would be cut by the window system wherever its title
// bar ends: the windows name the material by its beginning, whole words.
void TestCurveWindows::windowTitlesNameTheMaterialShortly()
{
    QFETCH(QString, description);
    QFETCH(QString, name);
    // A real steel gives both windows proper data; just the description is replaced, so the titles
    // depend on nothing else.
    MaterialIronDescribe record = steel(QStringLiteral("m400-50a"));
    record.description = description;
    QScopedPointer<BHCurveWidget> curve(new BHCurveWidget(record, nullptr));
    QCOMPARE(curve->windowTitle(), QStringLiteral("B-H curve: ") + name);
    QScopedPointer<IronLossWidget> loss(new IronLossWidget(record, nullptr));
    QCOMPARE(loss->windowTitle(), QStringLiteral("Iron loss: ") + name);
    // The plot keeps the whole description.
    auto *title = qobject_cast<QCPTextElement *>(plotOf(curve.data())->plotLayout()->element(0, 0));
    QVERIFY(title);
    QCOMPARE(title->text(), description);
}

void TestCurveWindows::bhCurveWindowWithBadTables_data()
{
    QTest::addColumn<QList<double>>("h");
    QTest::addColumn<QList<double>>("b");
    QTest::addColumn<int>("graphs");
    QTest::addColumn<int>("curveSamples");
    QTest::addColumn<bool>("message");
    // With no rows there are no graphs at all, just the message.
    QTest::newRow("empty") << QList<double>() << QList<double>() << 0 << 0 << true;
    // One point makes no spline: graph 0 exists but stays empty, while graph 1 still holds the
    // point. Repeated H values have the same outcome.
    QTest::newRow("one point") << QList<double>{100} << QList<double>{1.0} << 2 << 0 << true;
    QTest::newRow("repeated H") << QList<double>{0, 100, 100, 300} << QList<double>{0, 1.0, 1.1, 1.4} << 2 << 0
                                << true;
    // The spline functions refuse NaN, yet here a full curve is expected together with a message.
    QTest::newRow("not a number") << QList<double>{0, 100, 200} << QList<double>{0, qQNaN(), 1.4} << 2 << 1001
                                  << true;
    // Wrong order is put right silently, so no message is expected.
    QTest::newRow("unsorted") << QList<double>{300, 0, 100, 200} << QList<double>{1.4, 0, 1.0, 1.3} << 2 << 1001
                              << false;
}

void TestCurveWindows::bhCurveWindowWithBadTables()
{
    QFETCH(QList<double>, h);
    QFETCH(QList<double>, b);
    MaterialIronDescribe record;
    record.description = QStringLiteral("Awkward table");
    record.bhCurve.h = h;
    record.bhCurve.b = b;
    auto *window = new BHCurveWidget(record, nullptr);
    QCustomPlot *plot = plotOf(window);
    QTEST(plot->graphCount(), "graphs");
    QFETCH(int, curveSamples);
    // The empty table has no graphs, so the count is checked before a graph is used.
    if (plot->graphCount() > 0)
        QCOMPARE(plot->graph(0)->dataCount(), curveSamples);
    if (plot->graphCount() > 1) {
        // The points are sorted by H for the plot.
        const auto *points = plot->graph(1)->data().data();
        for (int i = 1; i < points->size(); ++i)
            QVERIFY(points->at(i)->key >= points->at(i - 1)->key);
    }
    QFETCH(bool, message);
    QCOMPARE(!CurvePlot::message(plot).isEmpty(), message);
    if (QTest::currentDataTag() == QLatin1String("repeated H"))
        QVERIFY(window->grab().save(picturePath(QStringLiteral("bhcurve-repeated-h.png"))));
    delete window;
}

void TestCurveWindows::ironLossFitMode()
{
    // The frequencies are given in falling order on purpose; the legend below must list them
    // rising.
    auto *window = new IronLossWidget(modelledLosses({400, 50}), nullptr);
    QCustomPlot *plot = plotOf(window);
    // Two frequencies give six graphs: curve and points for 50 Hz (0, 1) and for 400 Hz (2, 3),
    // then the fitted curves (4, 5). The point graphs have no legend entry, which leaves four.
    QCOMPARE(plot->graphCount(), 6);
    QCOMPARE(legendTexts(plot), QStringList({"50 Hz", "400 Hz", "50 Hz (Steinmetz fitted)",
                                             "400 Hz (Steinmetz fitted)"}));
    // Two columns: measured curves first, then the fitted ones.
    QCOMPARE(plot->legend->element(0, 0), plot->legend->item(0));
    QCOMPARE(plot->legend->element(1, 0), plot->legend->item(1));
    QCOMPARE(plot->legend->element(0, 1), plot->legend->item(2));
    QCOMPARE(plot->graph(0)->pen().color(), QColor(0, 0, 255));
    QCOMPARE(plot->graph(1)->pen().color(), QColor(0, 0, 255));
    QCOMPARE(plot->graph(2)->pen().color(), QColor(0, 128, 0));
    // A fitted curve shares the colour of its measured one and is told apart by the dashes.
    QCOMPARE(plot->graph(4)->pen().color(), QColor(0, 0, 255));
    QCOMPARE(plot->graph(4)->pen().style(), Qt::DashLine);
    QCOMPARE(plot->graph(0)->dataCount(), 101);
    QCOMPARE(plot->graph(1)->dataCount(), 15);
    QCOMPARE(plot->graph(1)->selectable(), QCP::stNone);
    // The table is the model itself: the fit finds its coefficients.
    auto text = [window](const char *name) { return window->findChild<QLabel *>(QLatin1String(name))->text(); };
    // The texts are compared whole, so the fit must come close enough for the displayed digits to
    // be exactly those of the model.
    QCOMPARE(text("label_Kh"), QStringLiteral("Kh= 0.02"));
    QCOMPARE(text("label_a"), QStringLiteral("a= 1"));
    QCOMPARE(text("label_b"), QStringLiteral("b= 1.9"));
    QCOMPARE(text("label_Ke"), QStringLiteral("Ke= 0.0001"));
    QVERIFY(text("labelFitMessage").isEmpty());
    delete window;
}

void TestCurveWindows::ironLossFitModeOnTheLibrary()
{
    const MaterialIronDescribe m400 = steel(QStringLiteral("m400-50a"));
    auto *window = new IronLossWidget(m400, nullptr);
    QCustomPlot *plot = plotOf(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Iron loss: M400-50A non-oriented electrical steel, 0.50 mm\u2026"));
    // Measured and fitted entries for four frequencies.
    QCOMPARE(legendTexts(plot).size(), 8);
    QCOMPARE(plot->xAxis->label(), QStringLiteral("Peak magnetic flux density, T"));
    QCOMPARE(plot->yAxis->label(), QStringLiteral("Iron loss, W/kg"));
    QVERIFY(CurvePlot::message(plot).isEmpty());
    window->resize(1044, 584);
    QVERIFY(window->grab().save(picturePath(QStringLiteral("ironloss-m400-50a.png"))));
    delete window;
}

void TestCurveWindows::ironLossCoefficientMode_data()
{
    QTest::addColumn<double>("alfa");
    QTest::addColumn<bool>("coefficientMode");
    // The two made-up rows lie on either side of the limit for alfa that switches the window from
    // fitting to given coefficients.
    QTest::newRow("alfa 2e-5") << 2e-5 << true;
    QTest::newRow("alfa 1e-6") << 1e-6 << false;
    // The alfa of this row is not used; the test takes the whole record from the library.
    QTest::newRow("library file") << 0.0 << true;
}

void TestCurveWindows::ironLossCoefficientMode()
{
    QFETCH(double, alfa);
    QFETCH(bool, coefficientMode);
    // The made-up record has a loss table as well, so the row with alfa 2e-5 shows that
    // coefficients take precedence over it.
    MaterialIronDescribe record = modelledLosses({50, 400});
    if (QTest::currentDataTag() == QLatin1String("library file")) {
        record = steel(QStringLiteral("m600-50a"));
        // Fails for a steel that was not found, and confirms that the file brings its own
        // coefficients.
        QVERIFY(record.alfa > 0.5);
    } else {
        record.kh = 0.02;
        record.alfa = alfa;
        record.beta = 1.9;
        record.ke = 1e-4;
    }
    auto *window = new IronLossWidget(record, nullptr);
    QCustomPlot *plot = plotOf(window);
    const QStringList texts = legendTexts(plot);
    if (!coefficientMode) {
        // Two measured and two fitted entries, the same as in ironLossFitMode().
        QCOMPARE(texts.size(), 4);
        delete window;
        return;
    }
    // These frequencies are fixed and do not come from the record, whose made-up table has just 50
    // and 400 Hz.
    QCOMPARE(texts, QStringList({"20 Hz", "50 Hz", "100 Hz", "200 Hz", "500 Hz", "1000 Hz", "2500 Hz", "5000 Hz",
                                 "10000 Hz"}));
    // Nine frequencies with a curve and a point graph each; the curves run from 0 to 2 T.
    QCOMPARE(plot->graphCount(), 18);
    QCOMPARE(plot->graph(0)->data()->begin()->key, 0.0);
    QVERIFY(std::abs((plot->graph(0)->data()->end() - 1)->key - 2.0) < 1e-12);
    QCOMPARE(plot->graph(1)->dataCount(), 11);
    // The eighth frequency wraps round the palette: entry 14 mod 13 = 1.
    QCOMPARE(plot->graph(14)->pen().color(), QColor(255, 0, 0));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_b"))->text(),
             QStringLiteral("b= %1").arg(record.beta, 0, 'g', 6));
    if (QTest::currentDataTag() == QLatin1String("library file")) {
        window->resize(1044, 584);
        QVERIFY(window->grab().save(picturePath(QStringLiteral("ironloss-m600-50a.png"))));
    }
    delete window;
}

void TestCurveWindows::ironLossWithTablesThatCannotBeFitted_data()
{
    QTest::addColumn<QList<double>>("f");
    QTest::addColumn<QList<double>>("b");
    QTest::addColumn<QList<double>>("p");
    QTest::addColumn<QString>("kh");
    QTest::addColumn<QString>("fitMessage");
    QTest::addColumn<QString>("plotMessage");
    // One point per frequency is too little both for a spline and for the fit, so both messages
    // appear.
    QTest::newRow("one flux density") << QList<double>{50, 100} << QList<double>{1.5, 1.5} << QList<double>{3, 7}
                                      << "Kh= not fitted" << "Fit failed" << "50 Hz: ";
    // A spline is possible, and the fit gives a value but adds a note, as one frequency cannot
    // separate the two kinds of loss.
    QTest::newRow("single frequency") << QList<double>{50, 50, 50} << QList<double>{0.5, 1.0, 1.5}
                                      << QList<double>{0.5, 1.6, 3.5} << "Kh= " << "Single frequency" << "";
    // The fit copes with two losses at 1.0 T, but the spline for 50 Hz does not, so just the plot
    // has a message.
    QTest::newRow("repeated flux density")
        << QList<double>{50, 50, 50, 100, 100} << QList<double>{0.5, 1.0, 1.0, 0.5, 1.0}
        << QList<double>{0.5, 1.6, 1.7, 1.1, 3.5} << "Kh= " << "" << "50 Hz: ";
    QTest::newRow("empty") << QList<double>() << QList<double>() << QList<double>() << "Kh= not fitted"
                           << "Fit failed" << "no iron-loss table";
}

void TestCurveWindows::ironLossWithTablesThatCannotBeFitted()
{
    QFETCH(QList<double>, f);
    QFETCH(QList<double>, b);
    QFETCH(QList<double>, p);
    auto *window = new IronLossWidget(lossRecord(f, b, p), nullptr);
    QCustomPlot *plot = plotOf(window);
    QFETCH(QString, kh);
    // Compared by its beginning, so "Kh= " leaves the fitted number open.
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("label_Kh"))->text().startsWith(kh));
    QFETCH(QString, fitMessage);
    const QString shown = window->findChild<QLabel *>(QStringLiteral("labelFitMessage"))->text();
    // An empty expectation means that no text may be shown, not that the text does not matter.
    QVERIFY2(fitMessage.isEmpty() ? shown.isEmpty() : shown.startsWith(fitMessage), qPrintable(shown));
    QFETCH(QString, plotMessage);
    const QString note = CurvePlot::message(plot);
    QVERIFY2(plotMessage.isEmpty() ? note.isEmpty() : note.contains(plotMessage), qPrintable(note));
    // Every measured point is still drawn.
    int points = 0;
    // Measured points are recognised by their disc markers; over all frequencies their number must
    // equal the number of table rows.
    for (int i = 0; i < plot->graphCount(); ++i) {
        if (plot->graph(i)->scatterStyle().shape() == QCPScatterStyle::ssDisc)
            points += plot->graph(i)->dataCount();
    }
    QCOMPARE(points, f.size());
    delete window;
}

void TestCurveWindows::ironLossSelectionFollowsTheLegendAndTheAxes()
{
    auto *window = new IronLossWidget(modelledLosses({50, 400}), nullptr);
    QCustomPlot *plot = plotOf(window);
    plot->yAxis2->setSelectedParts(QCPAxis::spAxis);
    // Setting a selection from code does not emit this signal, so the test emits it to stand in
    // for a mouse click.
    Q_EMIT plot->selectionChangedByUser();
    // Selecting the right axis line must also select its tick labels and the left axis, while the
    // x axis stays as it was.
    QCOMPARE(plot->yAxis->selectedParts(), QCPAxis::spAxis | QCPAxis::spTickLabels);
    QCOMPARE(plot->yAxis2->selectedParts(), QCPAxis::spAxis | QCPAxis::spTickLabels);
    QCOMPARE(plot->xAxis->selectedParts(), QCPAxis::spNone);

    plot->legend->item(0)->setSelected(true);
    Q_EMIT plot->selectionChangedByUser();
    // Selecting a legend entry must select its curve over the full length. The points in graph 1
    // are not selectable, and graph 2 belongs to the other frequency.
    QCOMPARE(plot->graph(0)->selection().dataPointCount(), plot->graph(0)->dataCount());
    QVERIFY(!plot->graph(1)->selected());
    QVERIFY(!plot->graph(2)->selected());
    delete window;
}

// Creates the application object before the tests run; the widgets cannot be constructed without
// it.
QTEST_MAIN(TestCurveWindows)
#include "tst_curvewindows.moc"

#include "materials/materiallibrary.h"
#include "materials/steinmetzfit.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
QStringList g_debug;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        g_debug << message;
}

IronLossDescribe synthetic(const SteinmetzCoefficients &c, const QList<double> &frequencies)
{
    IronLossDescribe table;
    for (double f : frequencies) {
        for (int i = 1; i <= 16; ++i) {
            const double b = 0.1 * i;
            table.frequency << f;
            table.fluxDensity << b;
            table.loss << steinmetzLoss(c, f, b);
        }
    }
    return table;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    const int n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
} // namespace

class TestSteinmetzFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        g_debug.clear();
        g_previous = qInstallMessageHandler(capture);
    }
    void cleanup() { qInstallMessageHandler(g_previous); }

    void rowFunctionsAreTheResidualAndItsDerivatives();
    void recoversKnownCoefficients_data();
    void recoversKnownCoefficients();
    void singleFrequencyFitsOnlyKhAndBeta();
    void degenerateTablesFail_data();
    void degenerateTablesFail();
    void bundledTablesFitWell();
    void agreesWithAnIndependentBuild_data();
    void agreesWithAnIndependentBuild();
};

void TestSteinmetzFit::rowFunctionsAreTheResidualAndItsDerivatives()
{
    const QVector<double> B = {0.5, 1.0, 1.5}, f = {50, 100, 400}, P = {0.6, 3.0, 40.0};
    const double p[4] = {0.02, 6e-5, 1.1, 1.8}; // Kh, Ke, alfa, beta
    const QVector<double> r = steinmetzResiduals(B, f, P, p[0], p[1], p[2], p[3]);
    const QVector<double> e = steinmetzRelativeErrors(B, f, P, p[0], p[1], p[2], p[3]);
    for (int i = 0; i < 3; ++i) {
        const SteinmetzCoefficients c{p[0], p[1], p[2], p[3]};
        QVERIFY(qFuzzyCompare(r[i], (steinmetzLoss(c, f[i], B[i]) - P[i]) / P[i]));
        QCOMPARE(e[i], std::abs(r[i]));
    }
    // Each derivative against a central difference of the residual.
    using Derivative = QVector<double> (*)(const QVector<double> &, const QVector<double> &, const QVector<double> &,
                                           double, double, double, double);
    const Derivative derivatives[4] = {steinmetzDerivativeKh, steinmetzDerivativeKe, steinmetzDerivativeAlpha,
                                       steinmetzDerivativeBeta};
    for (int k = 0; k < 4; ++k) {
        double up[4], down[4];
        std::copy(p, p + 4, up);
        std::copy(p, p + 4, down);
        const double h = 1e-6 * std::abs(p[k]);
        up[k] += h;
        down[k] -= h;
        const QVector<double> ru = steinmetzResiduals(B, f, P, up[0], up[1], up[2], up[3]);
        const QVector<double> rd = steinmetzResiduals(B, f, P, down[0], down[1], down[2], down[3]);
        const QVector<double> d = derivatives[k](B, f, P, p[0], p[1], p[2], p[3]);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::abs(d[i] - (ru[i] - rd[i]) / (2 * h)) <= 1e-6 * std::abs(d[i]),
                     qPrintable(QStringLiteral("parameter %1 row %2").arg(k).arg(i)));
    }
}

void TestSteinmetzFit::recoversKnownCoefficients_data()
{
    QTest::addColumn<double>("kh");
    QTest::addColumn<double>("ke");
    QTest::addColumn<double>("alfa");
    QTest::addColumn<double>("beta");
    QTest::newRow("0.35 mm steel") << 0.025 << 5.0e-5 << 1.05 << 1.85;
    QTest::newRow("0.50 mm steel") << 0.031 << 1.2e-4 << 1.0 << 2.05;
    QTest::newRow("thin steel") << 0.018 << 1.6e-5 << 1.12 << 1.7;
}

void TestSteinmetzFit::recoversKnownCoefficients()
{
    QFETCH(double, kh);
    QFETCH(double, ke);
    QFETCH(double, alfa);
    QFETCH(double, beta);
    const IronLossDescribe table = synthetic({kh, ke, alfa, beta}, {50, 200, 400});
    const SteinmetzFitResult fit = fitSteinmetzCoefficients(table);
    QVERIFY2(fit.ok, qPrintable(fit.message));
    QVERIFY(fit.frequencyDependenceFitted);
    QCOMPARE(fit.rowsUsed, table.loss.size());
    const SteinmetzCoefficients &c = fit.coefficients;
    QVERIFY2(std::abs(c.kh / kh - 1) < 0.01, qPrintable(QString::number(c.kh)));
    QVERIFY2(std::abs(c.ke / ke - 1) < 0.01, qPrintable(QString::number(c.ke)));
    QVERIFY2(std::abs(c.alfa / alfa - 1) < 0.01, qPrintable(QString::number(c.alfa)));
    QVERIFY2(std::abs(c.beta / beta - 1) < 0.01, qPrintable(QString::number(c.beta)));
    QVERIFY(fit.maximumError < 1e-6);
    QVERIFY(fit.iterations <= 50);
    QCOMPARE(g_debug.size(), 1);
    QVERIFY(g_debug.first().startsWith(QStringLiteral("Steinmetz average error:")));
    QVERIFY(g_debug.first().contains(QStringLiteral(", maximum error:")));
}

void TestSteinmetzFit::singleFrequencyFitsOnlyKhAndBeta()
{
    // At one frequency the losses say nothing about alfa and Ke: the fit keeps
    // alfa = 1 and Ke = 0 and says so.
    const IronLossDescribe table = synthetic({0.03, 0.0, 1.0, 1.9}, {50});
    const SteinmetzFitResult fit = fitSteinmetzCoefficients(table);
    QVERIFY2(fit.ok, qPrintable(fit.message));
    QVERIFY(!fit.frequencyDependenceFitted);
    QVERIFY(!fit.message.isEmpty());
    QCOMPARE(fit.coefficients.alfa, 1.0);
    QCOMPARE(fit.coefficients.ke, 0.0);
    QVERIFY(std::abs(fit.coefficients.kh / 0.03 - 1) < 1e-6);
    QVERIFY(std::abs(fit.coefficients.beta / 1.9 - 1) < 1e-6);
}

void TestSteinmetzFit::degenerateTablesFail_data()
{
    QTest::addColumn<QList<double>>("frequency");
    QTest::addColumn<QList<double>>("fluxDensity");
    QTest::addColumn<QList<double>>("loss");
    QTest::addColumn<int>("rowsUsed");
    QTest::newRow("empty") << QList<double>() << QList<double>() << QList<double>() << 0;
    QTest::newRow("one flux density") << QList<double>{50, 100, 200, 400} << QList<double>{1.0, 1.0, 1.0, 1.0}
                                      << QList<double>{1.2, 2.6, 5.9, 14.0} << 4;
    QTest::newRow("only unusable rows") << QList<double>{0, 50, 50, -5} << QList<double>{1.0, 0.0, 1.2, 1.0}
                                        << QList<double>{1.0, 1.0, 0.0, 2.0} << 0;
    QTest::newRow("non-finite values") << QList<double>{qQNaN(), 50} << QList<double>{1.0, qInf()}
                                       << QList<double>{1.0, 1.0} << 0;
    QTest::newRow("fewer rows than coefficients") << QList<double>{50, 100, 200} << QList<double>{1.0, 1.5, 1.0}
                                                  << QList<double>{1.2, 6.0, 5.9} << 3;
}

void TestSteinmetzFit::degenerateTablesFail()
{
    IronLossDescribe table;
    QFETCH(QList<double>, frequency);
    QFETCH(QList<double>, fluxDensity);
    QFETCH(QList<double>, loss);
    table.frequency = frequency;
    table.fluxDensity = fluxDensity;
    table.loss = loss;
    const SteinmetzFitResult fit = fitSteinmetzCoefficients(table);
    QVERIFY(!fit.ok);
    QVERIFY(fit.message.startsWith(QStringLiteral("Fit failed")));
    QTEST(fit.rowsUsed, "rowsUsed");
}

void TestSteinmetzFit::bundledTablesFitWell()
{
    // The model has no excess-loss term and a fixed flux-density exponent, so
    // it cannot follow a measured table exactly: half of the rows must lie
    // within 5 % and none beyond 35 % (the worst rows lie near 0.1 T, where the
    // losses are tiny).
    int fitted = 0;
    for (const MaterialIronDescribe &steel : ironMaterials()) {
        if (steel.ironLoss.loss.isEmpty())
            continue;
        const SteinmetzFitResult fit = fitSteinmetzCoefficients(steel.ironLoss);
        QVERIFY2(fit.ok, qPrintable(steel.name + ": " + fit.message));
        const IronLossDescribe &t = steel.ironLoss;
        const SteinmetzCoefficients &c = fit.coefficients;
        QVector<double> errors;
        for (int i = 0; i < t.loss.size(); ++i)
            errors << std::abs(steinmetzLoss(c, t.frequency[i], t.fluxDensity[i]) - t.loss[i]) / t.loss[i];
        const double m = median(errors);
        qInstallMessageHandler(g_previous);
        qInfo("%s: Kh %.4g Ke %.4g a %.4g b %.4g, median error %.1f %%, maximum %.1f %%", qPrintable(steel.name),
              c.kh, c.ke, c.alfa, c.beta, 100 * m, 100 * fit.maximumError);
        qInstallMessageHandler(capture);
        QVERIFY2(m < 0.05, qPrintable(steel.name));
        QVERIFY2(fit.maximumError < 0.35, qPrintable(steel.name));
        QVERIFY(c.kh > 0 && c.ke >= 0 && c.alfa > 0.8 && c.alfa < 2 && c.beta > 1.2 && c.beta < 3);
        ++fitted;
    }
    QVERIFY(fitted >= 6);
}

// The same damped Gauss-Newton iteration written independently in Python
// (numpy's least squares for the step): start at 1, 1, 1, 1 (alfa 1 and Ke 0
// kept at a single frequency); halve the step until the largest relative
// error M falls by at least W/2 M; stop when the step factor falls below 1e-9
// or after 50 iterations.
void TestSteinmetzFit::agreesWithAnIndependentBuild_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<bool>("singleFrequency");
    QTest::newRow("m400-50a") << QStringLiteral("m400-50a") << false;
    QTest::newRow("m235-35a") << QStringLiteral("m235-35a") << false;
    QTest::newRow("no20-1200") << QStringLiteral("no20-1200") << false;
    QTest::newRow("m270-50a at 50 Hz") << QStringLiteral("m270-50a") << true;
}

void TestSteinmetzFit::agreesWithAnIndependentBuild()
{
    QFETCH(QString, material);
    QFETCH(bool, singleFrequency);
    const MaterialIronDescribe *steel = findIronMaterial(material);
    QVERIFY(steel);
    IronLossDescribe t = steel->ironLoss;
    if (singleFrequency) {
        IronLossDescribe at50;
        for (int i = 0; i < t.loss.size(); ++i)
            if (t.frequency[i] == 50) {
                at50.frequency << t.frequency[i];
                at50.fluxDensity << t.fluxDensity[i];
                at50.loss << t.loss[i];
            }
        t = at50;
    }
    QTemporaryDir dir;
    QFile data(dir.filePath(QStringLiteral("loss.txt")));
    QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Text));
    for (int i = 0; i < t.loss.size(); ++i)
        data.write(QStringLiteral("%1 %2 %3\n").arg(t.frequency[i], 0, 'g', 17).arg(t.fluxDensity[i], 0, 'g', 17)
                       .arg(t.loss[i], 0, 'g', 17).toLatin1());
    data.close();
    const QString script = QStringLiteral(
        "import numpy as np, sys\n"
        "f, B, P = np.loadtxt(sys.argv[1], unpack=True)\n"
        "free = [0, 1, 2, 3]\n"
        "p = np.ones(4)\n"
        "if len(set(f.tolist())) == 1:\n"
        "    free = [0, 3]; p[1] = 0.0\n"
        "model = lambda p: p[0]*f**p[2]*B**p[3] + p[1]*(f*B)**2\n"
        "rel = lambda p: np.abs(model(p) - P)/P\n"
        "def jac(p):\n"
        "    h = f**p[2]*B**p[3]\n"
        "    cols = [h/P, (f*B)**2/P, p[0]*h*np.log(f)/P, p[0]*h*np.log(B)/P]\n"
        "    return np.column_stack([cols[k] for k in free])\n"
        "M = rel(p).max(); steps = 0\n"
        "for it in range(1, 51):\n"
        "    d = -np.linalg.lstsq(jac(p), (model(p) - P)/P, rcond=None)[0]\n"
        "    W = 1.0; ok = False\n"
        "    while W >= 1e-9:\n"
        "        q = p.copy(); q[free] += W*d; E = rel(q).max()\n"
        "        if np.isfinite(E) and M - E >= W/2*M:\n"
        "            p = q; M = E; ok = True; break\n"
        "        W /= 2\n"
        "    if not ok: break\n"
        "    steps = it\n"
        "print(' '.join(repr(float(v)) for v in p), steps, repr(float(M)), repr(float(rel(np.array([1.0, 1.0 if len(free) == 4 else 0.0, 1.0, 1.0])).max())))\n");
    QProcess python;
    python.start(QStringLiteral(KX_SYSTEM_PYTHON), {QStringLiteral("-c"), script, data.fileName()});
    QVERIFY(python.waitForFinished(120000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QStringList out = QString::fromLatin1(python.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    QCOMPARE(out.size(), 7);

    const SteinmetzFitResult fit = fitSteinmetzCoefficients(t);
    QVERIFY2(fit.ok, qPrintable(fit.message));
    QCOMPARE(fit.frequencyDependenceFitted, !singleFrequency);
    const SteinmetzCoefficients &c = fit.coefficients;
    const double ours[4] = {c.kh, c.ke, c.alfa, c.beta};
    for (int k = 0; k < 4; ++k) {
        const double theirs = out.at(k).toDouble();
        QVERIFY2(std::abs(ours[k] - theirs) <= 1e-6 * std::abs(theirs),
                 qPrintable(QStringLiteral("coefficient %1: %2 against %3").arg(k).arg(ours[k], 0, 'g', 12)
                                .arg(theirs, 0, 'g', 12)));
    }
    QCOMPARE(fit.iterations, out.at(4).toInt());
    QVERIFY(fit.iterations >= 1 && fit.iterations <= 50);
    // Every accepted step lowered the largest relative error.
    const double largest = out.at(5).toDouble();
    QVERIFY(std::abs(fit.maximumError - largest) <= 1e-9 * largest);
    QVERIFY(fit.maximumError < out.at(6).toDouble());
    // The quality line of the fit: average and largest relative error.
    QCOMPARE(g_debug.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Steinmetz average error: \\S+ , maximum error: \\S+$"))
                 .match(g_debug.first()).hasMatch(),
             qPrintable(g_debug.first()));
}

QTEST_MAIN(TestSteinmetzFit)
#include "tst_steinmetzfit.moc"

/*
 * Checks the end-turn inductance calculation on two levels. The free functions for straight
 * filaments are compared with closed formulas and with a numerical double integral built here. The
 * winding's own calculation is then run on documents set up by configureWinding with the fixture's
 * regions, where equal coil spans lead to Neumann integrals and mixed spans to the Hanselman
 * table, which a second copy of table and formula in this file recomputes. Failures are followed
 * through the returned pair, the script console and the message log. Each winding test builds its
 * own document, so the tests do not depend on one another's order.
 */
#include "statorregionsfixture.h"

#include "core/document.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "winding/coilgeometry.h"
#include "winding/filamentinductance.h"
#include "winding/winding.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

// QtTest stores the columns of a data table as QVariant, so Point3D has to be a known metatype
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(Point3D)

namespace {

constexpr double kMu0 = FilamentInductance::kMu0;
// filamentMutualInductance returns the bare geometric integral in metres; this factor turns it
// into henries. Tests that compare two bare integrals leave it out.
constexpr double kFactor = FilamentInductance::kFilamentFactor;

Point3D p3(double x, double y, double z)
{
    return Point3D{x, y, z};
}

// Gauss-Legendre nodes and weights on [0, 1].
void gaussLegendre(int n, std::vector<double> &nodes, std::vector<double> &weights)
{
    nodes.assign(n, 0);
    weights.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        // Each root of the Legendre polynomial is found by Newton's method from this cosine
        // estimate, which is close enough that every i converges to its own root. For n = 1 the
        // estimate is cos(pi / 2), already the root 0.
        double x = std::cos(M_PI * (i + 0.75) / (n + 0.5));
        double dp = 0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1, p1 = x;
            for (int k = 2; k <= n; ++k) {
                // Three-term recurrence: after the loop p1 is the polynomial of degree n at x and
                // p0 that of degree n - 1, the two values the derivative below needs.
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // The division is sound because the roots lie strictly between -1 and 1, so x * x - 1
            // does not vanish.
            dp = n * (x * p1 - p0) / (x * x - 1);
            const double dx = p1 / dp;
            x -= dx;
            if (std::abs(dx) < 1e-15)
                break;
        }
        // The roots come in falling order from near 1, so (1 - x) / 2 gives rising nodes on [0,
        // 1]. The usual weight 2 / ((1 - x^2) dp^2) is halved along with the interval's length.
        // For n = 1, x = 0 and dp = 1 give node 0.5 and weight 1.
        nodes[i] = (1 - x) / 2;
        weights[i] = 1 / ((1 - x * x) * dp * dp);
    }
}

// The Neumann integral of two straight filaments by quadrature.
double numericNeumann(const Point3D &a, const Point3D &b, const Point3D &A, const Point3D &B)
{
    std::vector<double> t, w;
    // 96 nodes per filament make 9216 point pairs. The nodes leave out the end points, but the
    // integrand still grows without bound where filaments meet, so this reference suits only pairs
    // that stay apart.
    gaussLegendre(96, t, w);
    const Point3D u = pointDifference(b, a);
    const Point3D v = pointDifference(B, A);
    double sum = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const Point3D p = p3(a.x + t[i] * u.x, a.y + t[i] * u.y, a.z + t[i] * u.z);
        for (size_t k = 0; k < t.size(); ++k) {
            const Point3D q = p3(A.x + t[k] * v.x, A.y + t[k] * v.y, A.z + t[k] * v.z);
            sum += w[i] * w[k] / vectorLength(pointDifference(p, q));
        }
    }
    // The directions are constant along straight filaments, so their dot product comes out of the
    // integral. As u and v keep their full lengths, it also supplies the scale from the unit
    // square to metres. The result is without kFactor, like that of filamentMutualInductance.
    return sum * (u.x * v.x + u.y * v.y + u.z * v.z);
}

// Counts the critical messages logged while it lives.
struct CriticalCount
{
    CriticalCount()
    {
        // The counter is shared by all instances, so it starts again from zero here; otherwise one
        // data row would inherit the count of the row before. Two instances alive at once would
        // disturb each other.
        count() = 0;
        // The handler must be a plain function pointer, so the lambda can capture nothing and
        // reaches the counter through a static function. Messages of all types stop here and are
        // not passed on to the previous handler.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
            if (type == QtCriticalMsg)
                ++count();
        });
    }
    ~CriticalCount() { qInstallMessageHandler(previous); }
    static int &count()
    {
        static int n = 0;
        return n;
    }
    QtMessageHandler previous;
};

// The expected value must not be zero. If it is, the quotient is infinite or not a number, and
// every "less than" check on it fails rather than passes.
double relativeError(double actual, double expected)
{
    return std::abs(actual - expected) / std::abs(expected);
}

// Rows stand for 1 to 5 coils per phase and pole pair, columns for coil spans of 4 to 15 slots.
// Row 4, column 6 is therefore kHanselman[3][2] = 2.47.
const double kHanselman[5][12] = {
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
    {1.53, 1.62, 1.68, 1.73, 1.76, 1.79, 1.81, 1.83, 1.84, 1.85, 1.86, 1.87},
    {1.78, 2.01, 2.17, 2.28, 2.37, 2.44, 2.49, 2.54, 2.58, 2.61, 2.64, 2.66},
    {1.83, 2.19, 2.47, 2.67, 2.83, 2.96, 3.06, 3.14, 3.21, 3.27, 3.32, 3.37},
    {1.85, 2.22, 2.61, 2.91, 3.15, 3.35, 3.5, 3.63, 3.74, 3.84, 3.92, 3.99},
};

// Hanselman's end-turn inductance of the fixture's slot (centroid radius 63 mm,
// winding area 32 mm^2, two layers) for 24 slots and 8 coils per phase.
double hanselmanByHand(double span, int row, int column, int turns, int paths)
{
    const double r = 0.063, area = 32e-6;
    // The span enters here as it is, with its fraction, while the table column is passed
    // separately as a whole number. A span of 6 gives a quarter of the circumference, about 99 mm.
    const double v = 2 * M_PI * r * span / 24;
    // The number of paths divides twice, so two paths leave a quarter of the value, and the turns
    // enter squared. Four turns on two paths give 16 / 4 = 4 times the value of one turn on one
    // path.
    return (8.0 / paths) * kHanselman[row - 1][column - 4] / paths * std::log(std::sqrt(M_PI) * v / std::sqrt(2 * area / 2))
        * v * kMu0 * turns * turns * 0.5;
}

} // namespace

class TestEndInductance : public QObject
{
    Q_OBJECT

private slots:
    void parallelAlignedFilaments();
    void perpendicularFilaments();
    void filamentsMeetingAt60Degrees();
    void straightWireSelfInductance();
    void filamentsAgainstQuadrature_data();
    void filamentsAgainstQuadrature();
    void collinearFilaments();
    void nearlyMeetingFilamentsAtEndTurnScale();
    void neumannMethodScalesWithTurnsAndPaths();
    void mixedSpansUseHanselmanWithAverageSpan();
    void hanselmanTableLimits();
    void nonPositiveResultIsReported();
    void unequalPhasesAreReported();
    void incompleteWindingGivesNoValue();
};

void TestEndInductance::parallelAlignedFilaments()
{
    const double l = 1.0, d = 0.1;
    const double expected = kMu0 / (2 * M_PI) * (l * std::log((l + std::hypot(l, d)) / d) - std::hypot(l, d) + d);
    const double m = filamentMutualInductance(p3(0, 0, 0), p3(l, 0, 0), p3(0, d, 0), p3(l, d, 0)) * kFactor;
    QVERIFY(relativeError(m, expected) < 1e-12);
    // The formula above shares its constant with the code under test, so a plain number fixes the
    // absolute size too: the bracket is about 2.093, times 2e-7 gives 4.186e-7 H.
    QVERIFY(std::abs(m - 4.19e-7) < 0.01e-7);
    // Opposite currents: the same magnitude, negative.
    const double opposite = filamentMutualInductance(p3(0, 0, 0), p3(l, 0, 0), p3(l, d, 0), p3(0, d, 0)) * kFactor;
    QVERIFY(relativeError(opposite, -expected) < 1e-12);
}

void TestEndInductance::perpendicularFilaments()
{
    // QCOMPARE's tolerance is relative and vanishes against 0.0, so the result must be exactly
    // zero. The second line crosses the first filament's line within that filament here, and
    // beyond its end in the next check.
    QCOMPARE(filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(0.5, 0.2, 0), p3(0.5, 1, 0)), 0.0);
    QCOMPARE(filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(2, 0, 1), p3(2, 0, 3)), 0.0);
}

void TestEndInductance::filamentsMeetingAt60Degrees()
{
    // Two filaments of 1 m leaving one point at 60 degrees; their far ends are
    // R = 1 m apart.
    const double l = 1, m = 1, r = 1, eps = M_PI / 3;
    // With l = m = r = 1 both terms are atanh(1/2) = 0.5493 and 2 cos(60 degrees) is 1, so the sum
    // is ln 3 = 1.0986, the number checked below.
    const double expected = kFactor * 2 * std::cos(eps) * (l * std::atanh(m / (l + r)) + m * std::atanh(l / (m + r)));
    const double value = filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(0, 0, 0),
                                                  p3(std::cos(eps), std::sin(eps), 0)) * kFactor;
    QVERIFY(relativeError(value, expected) < 1e-12);
    QVERIFY(std::abs(value - 1.0986e-7) < 1e-11);
}

void TestEndInductance::straightWireSelfInductance()
{
    // The leading :: is needed: inside this method the plain name would find the test method
    // itself, not the function under test.
    const double value = ::straightWireSelfInductance(1.0, 1e-3);
    const double classic = kMu0 / (2 * M_PI) * (std::log(2.0 / 1e-3) - 0.75);
    QVERIFY(std::abs(value - 1.370e-6) < 0.001e-6);
    QVERIFY(relativeError(value, classic) < 2e-4); // the round-wire terms add about 0.013 %
}

void TestEndInductance::filamentsAgainstQuadrature_data()
{
    QTest::addColumn<Point3D>("a");
    QTest::addColumn<Point3D>("b");
    QTest::addColumn<Point3D>("A");
    QTest::addColumn<Point3D>("B");

    QTest::newRow("skew") << p3(0.1, 0.2, 0.0) << p3(0.9, 0.4, 0.3) << p3(0.3, -0.5, 0.6) << p3(1.1, 0.1, 1.4);
    QTest::newRow("skew, obtuse") << p3(0, 0, 0) << p3(1, 0.2, 0.1) << p3(1.2, 0.5, 0.4) << p3(0.1, 1.1, 0.9);
    QTest::newRow("coplanar, not meeting") << p3(0, 0, 0) << p3(1, 0, 0) << p3(0.2, 0.3, 0) << p3(0.9, 1.0, 0);
    QTest::newRow("parallel, offset along the axis") << p3(0, 0, 0) << p3(1, 0, 0) << p3(0.6, 0.3, 0.1) << p3(1.8, 0.3, 0.1);
    // Coordinates in metres at the size of a real end turn, where a length tolerance fit for the
    // metre-long rows above could already be too coarse.
    QTest::newRow("end-turn scale, mm apart") << p3(0.060, 0.001, 0) << p3(0.058, 0.015, 0.004)
                                              << p3(0.057, 0.020, 0.006) << p3(0.052, 0.033, 0.009);
    // Nearly parallel end-turn filaments whose lines pass within 1 to 2 nm of
    // each other beyond the filaments, and a pair 10 um apart: the common
    // perpendicular is too short for its direction to mean anything.
    QTest::newRow("lines 1.6 nm apart") << p3(-0.042325893651196579, -0.030450256328073043, 0.0070452296296105287)
                                        << p3(-0.043384466503229309, -0.028879398857107191, 0.0071656021007801022)
                                        << p3(-0.03053827448915368, -0.047943523090535026, 0.0057057200993825821)
                                        << p3(-0.04023572194705767, -0.033552253194031573, 0.0068077902960845399);
    QTest::newRow("lines 1.5 nm apart") << p3(-0.04391120742186904, -0.00968101894406629, -0.011658304425203908)
                                        << p3(-0.042863694622070209, -0.0096800540708632619, -0.012830281896720629)
                                        << p3(-0.057297301363998424, -0.0096933933051167841, 0.0033186110659554247)
                                        << p3(-0.045740862832264376, -0.0096827088108733458, -0.0096112114394975422);
    QTest::newRow("lines 2.2 nm apart") << p3(0.00082372940608736939, -0.018711236237771503, 0.0052936963176776234)
                                        << p3(0.0019522332275959207, -0.017365284119350406, 0.0035358167114008547)
                                        << p3(-0.0048348489068765271, -0.025460346714163917, 0.014108219114352481)
                                        << p3(0.00020079014421552858, -0.019454250502127509, 0.0062640800939933409);
    QTest::newRow("nearly parallel, 10 um apart")
        << p3(-0.065496419361935898, 0.022285927977309224, 0.00690156659289863)
        << p3(-0.052543636292919728, 0.02951668496993071, 0.0077934551115918611)
        << p3(-0.05423589586597316, 0.029576901055520254, 0.0067316893253954561)
        << p3(-0.052661776860747744, 0.030455910660131456, 0.006839820558598525);
}

void TestEndInductance::filamentsAgainstQuadrature()
{
    QFETCH(Point3D, a);
    QFETCH(Point3D, b);
    QFETCH(Point3D, A);
    QFETCH(Point3D, B);
    // A named object, so that the counting handler stays installed during the call below; an
    // unnamed one would be destroyed at the end of its own statement. A value that is right but
    // came with a critical message also fails.
    const CriticalCount criticals;
    const double value = filamentMutualInductance(a, b, A, B);
    QCOMPARE(CriticalCount::count(), 0);
    const double expected = numericNeumann(a, b, A, B);
    QVERIFY2(relativeError(value, expected) < 1e-7, qPrintable(QStringLiteral("%1 against %2").arg(value).arg(expected)));
}

void TestEndInductance::collinearFilaments()
{
    // End to end on one line: the integral of ds dt / (t - s) is 2 ln 2.
    const double touching = filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(1, 0, 0), p3(2, 0, 0));
    // Compared without kFactor, as a bare integral in metres.
    QVERIFY(relativeError(touching, 2 * std::log(2.0)) < 1e-12);
    const double apart = filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(3, 0, 0), p3(2, 0, 0));
    // For a gap of 1 between unit filaments the integral is 3 ln 3 - 2 * 2 ln 2 = 0.523. The
    // second filament is given from 3 to 2, against the first, which turns the sign.
    const double expected = -(3 * std::log(3.0) - 2 * 2 * std::log(2.0)); // reversed current
    QVERIFY(relativeError(apart, expected) < 1e-12);

    // Overlapping filaments diverge: no value, a message.
    QTest::ignoreMessage(QtCriticalMsg,
                         "Error: filaments 'ab' and 'AB' overlap on one line, their mutual inductance diverges");
    // ignoreMessage comes before each call because it both swallows the message and fails the test
    // if the message does not appear.
    QCOMPARE(filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(0.5, 0, 0), p3(1.5, 0, 0)), 0.0);
    QTest::ignoreMessage(QtCriticalMsg, "Vector ab is empty");
    QCOMPARE(filamentMutualInductance(p3(0, 0, 0), p3(0, 0, 0), p3(0.5, 0, 0), p3(1.5, 0, 0)), 0.0);
    QTest::ignoreMessage(QtCriticalMsg, "Vector AB is empty");
    QCOMPARE(filamentMutualInductance(p3(0, 0, 0), p3(1, 0, 0), p3(0.5, 1, 0), p3(0.5, 1, 0)), 0.0);
}

void TestEndInductance::nearlyMeetingFilamentsAtEndTurnScale()
{
    // Two 7 mm filaments of an end turn leaving one point 3.7 degrees apart;
    // lifted 0.1 um apart they must give (nearly) the value of meeting ones.
    const double l = 7e-3, eps = 0.065;
    const Point3D b = p3(l, 0, 0);
    const Point3D B = p3(l * std::cos(eps), l * std::sin(eps), 0);
    const double r = vectorLength(pointDifference(B, b));
    // The formula for filaments meeting at a point, with both lengths equal to l. Here r, the
    // distance between the far ends, is 2 l sin(eps / 2), about 0.45 mm.
    const double meeting = 2 * std::cos(eps) * 2 * l * std::atanh(l / (l + r));
    QVERIFY(relativeError(filamentMutualInductance(p3(0, 0, 0), b, p3(0, 0, 0), B), meeting) < 1e-12);
    // Both ends are lifted equally, so the directions stay the same and only the 0.1 um gap is
    // new. The gap itself changes the value slightly, hence the wider tolerance of 1e-3.
    const double lifted = filamentMutualInductance(p3(0, 0, 0), b, p3(0, 0, 1e-7), p3(B.x, B.y, 1e-7));
    QVERIFY2(relativeError(lifted, meeting) < 1e-3, qPrintable(QStringLiteral("%1 against %2").arg(lifted).arg(meeting)));
    // Shifted along the second filament instead: its start lies just past the
    // first one's.
    const double shifted = filamentMutualInductance(p3(0, 0, 0), b, p3(2e-7, 1e-7, 0), p3(B.x + 2e-7, B.y + 1e-7, 0));
    QVERIFY(relativeError(shifted, meeting) < 1e-3);
}

void TestEndInductance::neumannMethodScalesWithTurnsAndPaths()
{
    Document document;
    configureWinding(document, 12, 1, 2, 1, fixtureFor(12, 2).regions());
    Winding *winding = document.winding();
    const QPair<double, QString> base = winding->calcEndInductance();
    QCOMPARE(base.second, QStringLiteral("(By Neumann integrals)"));
    QVERIFY(base.first > 0);
    // The coil side counts as a round wire with the area of one layer: half of 32 mm^2 is 16 mm^2,
    // a circle of about 4.51 mm diameter, given in metres.
    QCOMPARE(winding->coilSideDiameter(), 2 * std::sqrt(32.0 / 2 / M_PI) / 1000);

    winding->setNumberTurns(3);
    QVERIFY(relativeError(winding->calcEndInductance().first, 9 * base.first) < 1e-9);
    // The three turns set above still hold, so the factor is 9 / 4 = 2.25.
    winding->setParallelPaths(2);
    QCOMPARE(document.windingErrors(), WindingErrors(0));
    QVERIFY(relativeError(winding->calcEndInductance().first, 9 * base.first / 4) < 1e-9);
}

void TestEndInductance::mixedSpansUseHanselmanWithAverageSpan()
{
    Document document;
    configureWinding(document, 24, 2, 2, 1, fixtureFor(24, 2).regions());
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    // Two of the 24 coils shortened from 6 to 5 slots: mean span 5.9166...
    layout[Winding::A][0].toSlot += layout[Winding::A][0].toSlot > layout[Winding::A][0].fromSlot ? -1 : 1;
    // The coil's far side moves one slot number towards its near side, whichever of the two is
    // higher. The edit is made on a copy and takes effect with setLayoutCoils.
    layout[Winding::B][0].toSlot += layout[Winding::B][0].toSlot > layout[Winding::B][0].fromSlot ? -1 : 1;
    winding->setLayoutCoils(layout);
    const double span = Winding::averageCoilSpan(winding->coilLayouts(), 24);
    // Confirms that both edits really shortened their coils: (22 * 6 + 2 * 5) / 24 = 142 / 24.
    QVERIFY(std::abs(span - 142.0 / 24) < 1e-12);

    const QPair<double, QString> result = winding->calcEndInductance();
    QCOMPARE(result.second, QStringLiteral("(By Hanselman method)"));
    // Row: 8 coils per phase / 2 pole pairs = 4; column: span 6.
    QVERIFY(relativeError(result.first, hanselmanByHand(span, 4, 6, 1, 1)) < 1e-12);

    winding->setNumberTurns(4);
    winding->setParallelPaths(2);
    QVERIFY(relativeError(winding->calcEndInductance().first, hanselmanByHand(span, 4, 6, 4, 2)) < 1e-12);
}

void TestEndInductance::hanselmanTableLimits()
{
    Document document;
    configureWinding(document, 24, 2, 2, 1, fixtureFor(24, 2).regions());
    const Winding *winding = document.winding();
    // Spans outside the table use its nearest column, 4 for a span of 3 and 15 for a span of 20,
    // while the conductor length still follows the true span. A span of 9.4 takes column 9.
    QVERIFY(relativeError(winding->calcEndInductanceHanselman(3), hanselmanByHand(3, 4, 4, 1, 1)) < 1e-12);
    QVERIFY(relativeError(winding->calcEndInductanceHanselman(20), hanselmanByHand(20, 4, 15, 1, 1)) < 1e-12);
    QVERIFY(relativeError(winding->calcEndInductanceHanselman(9.4), hanselmanByHand(9.4, 4, 9, 1, 1)) < 1e-12);
}

void TestEndInductance::nonPositiveResultIsReported()
{
    // A slot close to the axis makes the end turn so short that the table
    // formula's logarithm turns negative.
    StatorRegionsFixture fixture = fixtureFor(24, 2);
    // Only the slot outline moves; the cells and their area stay. With its middle at 2 mm instead
    // of 63 mm, the conductor length in the formula is about 3.1 mm and the logarithm is taken of
    // about 0.98, just below 1.
    fixture.slotBottom = 1;
    fixture.slotTopY = 3;
    Document document;
    configureWinding(document, 24, 2, 2, 1, fixture.regions());
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    // One shortened coil makes the spans unequal, which selects the Hanselman method.
    layout[Winding::A][0].toSlot += layout[Winding::A][0].toSlot > layout[Winding::A][0].fromSlot ? -1 : 1;
    winding->setLayoutCoils(layout);
    // Called directly, the table method hands back the raw negative value; calcEndInductance below
    // turns it into zero, an empty method text and one console error.
    QVERIFY(winding->calcEndInductanceHanselman(Winding::averageCoilSpan(winding->coilLayouts(), 24)) < 0);

    QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
    const QPair<double, QString> result = winding->calcEndInductance();
    QCOMPARE(result.first, 0.0);
    QVERIFY(result.second.isEmpty());
    // Counted before the wait below lets the event loop run, so that the scheduled calculation
    // cannot add its own message.
    QCOMPARE(console.count(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!winding->isEndInductanceScheduled(), 15000);
    QCOMPARE(winding->quantityText(Winding::Quantity::EndInductance), QStringLiteral("N/A"));
    QVERIFY(winding->methodCalcEndInductance().isEmpty());
}

void TestEndInductance::unequalPhasesAreReported()
{
    // Phase C's coils all sit on one another: its self-inductance is far from
    // those of A and B.
    Document document;
    configureWinding(document, 12, 1, 2, 1, fixtureFor(12, 2).regions());
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    // The first coil is assigned to itself, so the source stays unchanged through the loop. All
    // spans stay equal, which keeps the calculation on the Neumann method.
    for (Winding::Coil &coil : layout[Winding::C])
        coil = layout[Winding::C].first();
    winding->setLayoutCoils(layout);

    QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
    QTest::ignoreMessage(QtCriticalMsg, "Neumann integrals solution error detected");
    const QPair<double, QString> result = winding->calcEndInductance();
    QCOMPARE(result.first, 0.0);
    // Unlike the non-positive table result, this failure returns its message in place of the
    // method text.
    QCOMPARE(result.second, QStringLiteral("Neumann integrals solution error detected"));
    // The message itself comes first, followed by five lines of detail, with L3 at index 3.
    QCOMPARE(console.count(), 6);
    QCOMPARE(console.at(0).first().toString(), QStringLiteral("Neumann integrals solution error detected"));
    QVERIFY(console.at(3).first().toString().startsWith(QLatin1String(" Inductance L3: ")));
}

void TestEndInductance::incompleteWindingGivesNoValue()
{
    Document document;
    configureWinding(document, 12, 1, 2); // no stator regions
    Winding *winding = document.winding();
    // Without regions there is neither a value nor a method text.
    QCOMPARE(winding->calcEndInductance(), qMakePair(0.0, QString()));

    configureWinding(document, 12, 1, 3, 1, fixtureFor(12, 3).regions());
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(winding->calcEndInductance(), qMakePair(0.0, QString()));
    winding->setEndInductance(2e-6); // a file layout of more layers takes a manual value
    QCOMPARE(winding->endInductance(), 2e-6);

    // Lists of two and three points cannot be paired, so the call gives zero and a message.
    Winding::CoilFilaments shorter;
    shorter.filaments << Point3D{0, 0, 0} << Point3D{1, 0, 0};
    Winding::CoilFilaments longer = shorter;
    longer.filaments << Point3D{1, 1, 0};
    QTest::ignoreMessage(QtCriticalMsg, "cf1.filaments.count() != cf2.filaments.count()");
    QCOMPARE(winding->coilMutualInductance(shorter, longer), 0.0);
}

// Supplies the application object that processEvents in configureWinding and the QTRY wait rely
// on.
QTEST_MAIN(TestEndInductance)
#include "tst_endinductance.moc"

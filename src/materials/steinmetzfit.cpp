#include "materials/steinmetzfit.h"

#include <Eigen/Dense>

#include <QDebug>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int maximumIterations = 50;
constexpr double smallestStepFactor = 1e-9;

enum Parameter { Kh = 0, Ke = 1, Alfa = 2, Beta = 3, ParameterCount = 4 };

struct Rows
{
    QVector<double> B, f, P;
};

using Parameters = std::array<double, ParameterCount>;

double sumOfSquares(const QVector<double> &r)
{
    double s = 0.0;
    for (double v : r)
        s += v * v;
    return s;
}

bool allFinite(const QVector<double> &values)
{
    return std::all_of(values.cbegin(), values.cend(), [](double v) { return std::isfinite(v); });
}

QVector<double> residuals(const Rows &rows, const Parameters &p)
{
    return steinmetzResiduals(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
}

QVector<double> derivative(int parameter, const Rows &rows, const Parameters &p)
{
    switch (parameter) {
    case Kh:
        return steinmetzDerivativeKh(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
    case Ke:
        return steinmetzDerivativeKe(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
    case Alfa:
        return steinmetzDerivativeAlpha(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
    default:
        return steinmetzDerivativeBeta(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
    }
}

// Best linear start for fixed exponents: Kh (and Ke when free) from the
// weighted linear least-squares problem sum((Kh a_i + Ke b_i) / P_i - 1)^2,
// with Ke held at 0 when the unconstrained optimum is negative.
bool linearStart(const Rows &rows, bool keFree, Parameters *p)
{
    const int n = rows.B.size();
    double saa = 0, sab = 0, sbb = 0, sa = 0, sb = 0;
    for (int i = 0; i < n; ++i) {
        const double a = std::pow(rows.f[i], (*p)[Alfa]) * std::pow(rows.B[i], (*p)[Beta]) / rows.P[i];
        const double b = std::pow(rows.f[i] * rows.B[i], 2) / rows.P[i];
        saa += a * a;
        sab += a * b;
        sbb += b * b;
        sa += a;
        sb += b;
    }
    double kh = saa > 0 ? sa / saa : 0.0;
    double ke = 0.0;
    const double det = saa * sbb - sab * sab;
    if (keFree && det > 1e-12 * saa * sbb) {
        const double khBoth = (sa * sbb - sb * sab) / det;
        const double keBoth = (saa * sb - sab * sa) / det;
        if (khBoth > 0 && keBoth >= 0) {
            kh = khBoth;
            ke = keBoth;
        }
    }
    if (!(kh > 0) || !std::isfinite(kh))
        return false;
    (*p)[Kh] = kh;
    (*p)[Ke] = ke;
    return true;
}

// Start values: the best linear fit over a grid of usual exponents.
bool startValues(const Rows &rows, const QVector<int> &free, Parameters *start)
{
    const bool alfaFree = free.contains(Alfa);
    const bool keFree = free.contains(Ke);
    const QVector<double> alfas = alfaFree ? QVector<double>{1.0, 1.1, 1.2, 1.35, 1.5} : QVector<double>{(*start)[Alfa]};
    const QVector<double> betas = {1.5, 1.75, 2.0, 2.25, 2.5, 3.0};
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (double alfa : alfas) {
        for (double beta : betas) {
            Parameters p = *start;
            p[Alfa] = alfa;
            p[Beta] = beta;
            if (!keFree)
                p[Ke] = 0.0;
            if (!linearStart(rows, keFree, &p))
                continue;
            const double s = sumOfSquares(residuals(rows, p));
            if (std::isfinite(s) && s < best) {
                best = s;
                *start = p;
                found = true;
            }
        }
    }
    return found;
}

bool admissible(const Parameters &p)
{
    return p[Kh] > 0 && p[Ke] >= 0 && std::all_of(p.cbegin(), p.cend(), [](double v) { return std::isfinite(v); });
}

Eigen::MatrixXd jacobian(const Rows &rows, const QVector<int> &free, const Parameters &p)
{
    const int n = rows.B.size();
    Eigen::MatrixXd J(n, free.size());
    for (int c = 0; c < free.size(); ++c) {
        const QVector<double> column = derivative(free[c], rows, p);
        for (int i = 0; i < n; ++i)
            J(i, c) = column[i];
    }
    return J;
}

// Column-pivoting Householder QR of the Jacobian with its columns scaled to unit
// length, so that the rank test does not depend on the units of the
// coefficients.
struct ScaledQR
{
    Eigen::VectorXd scale;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr;
};

ScaledQR decompose(const Eigen::MatrixXd &J)
{
    ScaledQR d;
    d.scale = J.colwise().norm();
    for (int c = 0; c < d.scale.size(); ++c)
        d.scale[c] = d.scale[c] > 0 ? 1.0 / d.scale[c] : 1.0;
    d.qr.setThreshold(1e-10);
    d.qr.compute(J * d.scale.asDiagonal());
    return d;
}

// Least-squares solution of J x = r that uses only the columns the rank test
// accepts and leaves the others at zero.  (Eigen's own solve counts pivots
// against machine precision, not against the threshold, and returns huge
// values for nearly dependent columns.)
Eigen::VectorXd truncatedSolve(const ScaledQR &d, const Eigen::VectorXd &r)
{
    const Eigen::Index rank = d.qr.rank();
    const Eigen::Index cols = d.qr.cols();
    Eigen::VectorXd x = Eigen::VectorXd::Zero(cols);
    if (rank == 0)
        return x;
    Eigen::VectorXd c = r;
    c.applyOnTheLeft(d.qr.householderQ().setLength(rank).adjoint());
    const Eigen::VectorXd top = d.qr.matrixR()
                                    .topLeftCorner(rank, rank)
                                    .template triangularView<Eigen::Upper>()
                                    .solve(c.head(rank));
    for (Eigen::Index i = 0; i < rank; ++i)
        x[d.qr.colsPermutation().indices()[i]] = top[i];
    return d.scale.asDiagonal() * x;
}

struct GaussNewtonOutcome
{
    bool ok = false;
    bool keWantsNegative = false;
    int iterations = 0;
    QString message;
};

// Damped Gauss-Newton on the relative residuals over the free parameters.  Each
// step solves J s = r in the least-squares sense with a column-pivoting
// Householder QR of the column-scaled Jacobian.  The step is halved until the
// sum of squares decreases enough (Armijo rule); steps that leave the
// admissible region (Kh > 0, Ke >= 0) are halved as well.  At the end a
// Jacobian of lower rank than the number of free parameters means that the
// table does not determine them.
GaussNewtonOutcome gaussNewton(const Rows &rows, const QVector<int> &free, Parameters *p)
{
    GaussNewtonOutcome outcome;
    const int n = rows.B.size();
    const int m = free.size();
    QVector<double> r = residuals(rows, *p);
    double s = sumOfSquares(r);
    for (int iteration = 1; iteration <= maximumIterations; ++iteration) {
        const Eigen::MatrixXd J = jacobian(rows, free, *p);
        if (!J.allFinite()) {
            outcome.message = QObject::tr("the fit met non-finite values");
            return outcome;
        }
        // On the way a direction may be undetermined (with two frequencies and
        // beta = 2 the three terms look alike); the rank-revealing solve then
        // leaves it out of this step.  Whether the data determine the result is
        // judged at the end.
        const ScaledQR d = decompose(J);
        Eigen::VectorXd rv(n);
        for (int i = 0; i < n; ++i)
            rv[i] = r[i];
        const Eigen::VectorXd step = -truncatedSolve(d, rv);
        // Directional derivative of the sum of squares along the step.
        const double slope = 2.0 * rv.dot(J * step);
        if (!(slope < 0)) {
            outcome.ok = true; // nothing left to gain
            return outcome;
        }
        double w = 1.0;
        bool accepted = false;
        while (w >= smallestStepFactor) {
            Parameters trial = *p;
            for (int c = 0; c < m; ++c)
                trial[free[c]] += w * step[c];
            if (trial[Ke] < 0 && free.contains(Ke) && (*p)[Ke] <= 1e-300)
                outcome.keWantsNegative = true;
            if (admissible(trial)) {
                const QVector<double> rt = residuals(rows, trial);
                const double st = sumOfSquares(rt);
                if (std::isfinite(st) && st <= s + 1e-4 * w * slope) {
                    *p = trial;
                    r = rt;
                    const double previous = s;
                    s = st;
                    accepted = true;
                    outcome.iterations = iteration;
                    if (previous - s <= 1e-14 * previous) {
                        outcome.ok = true;
                        return outcome;
                    }
                    break;
                }
            }
            w *= 0.5;
        }
        if (!accepted) {
            // No step decreases the error any further: the current parameters
            // are the optimum within the admissible region.
            outcome.ok = true;
            return outcome;
        }
    }
    outcome.ok = true;
    return outcome;
}

// True when the data determine every free parameter at p.
bool determined(const Rows &rows, const QVector<int> &free, const Parameters &p)
{
    const Eigen::MatrixXd J = jacobian(rows, free, p);
    return J.allFinite() && decompose(J).qr.rank() == free.size();
}

} // namespace

double steinmetzLoss(const SteinmetzCoefficients &c, double frequency, double fluxDensity)
{
    return c.kh * std::pow(frequency, c.alfa) * std::pow(fluxDensity, c.beta)
           + c.ke * std::pow(frequency * fluxDensity, 2);
}

QVector<double> steinmetzResiduals(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                   double kh, double ke, double alfa, double beta)
{
    QVector<double> result(B.size());
    for (int i = 0; i < B.size(); ++i) {
        const double m = kh * std::pow(f[i], alfa) * std::pow(B[i], beta) + ke * std::pow(f[i] * B[i], 2);
        result[i] = (m - P[i]) / P[i];
    }
    return result;
}

QVector<double> steinmetzRelativeErrors(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                        double kh, double ke, double alfa, double beta)
{
    QVector<double> result = steinmetzResiduals(B, f, P, kh, ke, alfa, beta);
    for (double &v : result)
        v = std::abs(v);
    return result;
}

QVector<double> steinmetzDerivativeKh(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                      double, double, double alfa, double beta)
{
    QVector<double> result(B.size());
    for (int i = 0; i < B.size(); ++i)
        result[i] = std::pow(f[i], alfa) * std::pow(B[i], beta) / P[i];
    return result;
}

QVector<double> steinmetzDerivativeKe(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                      double, double, double, double)
{
    QVector<double> result(B.size());
    for (int i = 0; i < B.size(); ++i)
        result[i] = std::pow(f[i] * B[i], 2) / P[i];
    return result;
}

QVector<double> steinmetzDerivativeAlpha(const QVector<double> &B, const QVector<double> &f,
                                         const QVector<double> &P, double kh, double, double alfa, double beta)
{
    QVector<double> result(B.size());
    for (int i = 0; i < B.size(); ++i)
        result[i] = kh * std::pow(f[i], alfa) * std::pow(B[i], beta) * std::log(f[i]) / P[i];
    return result;
}

QVector<double> steinmetzDerivativeBeta(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                        double kh, double, double alfa, double beta)
{
    QVector<double> result(B.size());
    for (int i = 0; i < B.size(); ++i)
        result[i] = kh * std::pow(f[i], alfa) * std::pow(B[i], beta) * std::log(B[i]) / P[i];
    return result;
}

SteinmetzFitResult fitSteinmetzCoefficients(const IronLossDescribe &table)
{
    SteinmetzFitResult result;
    const int count = std::min({table.frequency.size(), table.fluxDensity.size(), table.loss.size()});
    Rows rows;
    QSet<double> frequencies;
    QSet<double> fluxDensities;
    for (int i = 0; i < count; ++i) {
        const double f = table.frequency.at(i);
        const double B = table.fluxDensity.at(i);
        const double P = table.loss.at(i);
        if (!(std::isfinite(f) && std::isfinite(B) && std::isfinite(P) && f > 0 && B > 0 && P > 0))
            continue;
        rows.f.append(f);
        rows.B.append(B);
        rows.P.append(P);
        frequencies.insert(f);
        fluxDensities.insert(B);
    }
    result.rowsUsed = rows.B.size();

    QVector<int> free = {Kh, Ke, Alfa, Beta};
    Parameters p = {1.0, 0.0, 1.0, 2.0};
    if (frequencies.size() == 1) {
        // One frequency says nothing about how the losses grow with it: keep
        // the hysteresis law (alfa = 1, no eddy term) and fit Kh and beta.
        free = {Kh, Beta};
        result.message = QObject::tr("Single frequency: a = 1 and Ke = 0 assumed, only Kh and b fitted");
    } else {
        result.frequencyDependenceFitted = true;
    }
    if (fluxDensities.size() < 2 || result.rowsUsed < free.size()) {
        result.frequencyDependenceFitted = false;
        result.message = result.rowsUsed == 0
                             ? QObject::tr("Fit failed: no usable rows in the loss table")
                             : QObject::tr("Fit failed: the loss table needs at least two flux densities and "
                                           "one row per coefficient");
        qDebug().noquote() << "Steinmetz fit failed:" << result.message;
        return result;
    }

    GaussNewtonOutcome outcome;
    bool started = startValues(rows, free, &p);
    if (started)
        outcome = gaussNewton(rows, free, &p);
    if (started && outcome.ok && outcome.keWantsNegative && free.contains(Ke)) {
        // The data ask for a negative eddy-current term: fit without it.
        free.removeAll(Ke);
        p[Ke] = 0.0;
        started = startValues(rows, free, &p);
        if (started)
            outcome = gaussNewton(rows, free, &p);
    }
    result.iterations = outcome.iterations;
    if (started && outcome.ok && !determined(rows, free, p)) {
        outcome.ok = false;
        outcome.message = QObject::tr("the loss table does not determine the coefficients");
    }
    if (!started || !outcome.ok || !admissible(p)) {
        result.frequencyDependenceFitted = false;
        result.message = QObject::tr("Fit failed: %1")
                             .arg(outcome.message.isEmpty() ? QObject::tr("no admissible coefficients found")
                                                            : outcome.message);
        qDebug().noquote() << "Steinmetz fit failed:" << result.message;
        return result;
    }

    const QVector<double> errors = steinmetzRelativeErrors(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
    if (!allFinite(errors)) {
        result.frequencyDependenceFitted = false;
        result.message = QObject::tr("Fit failed: the fit met non-finite values");
        return result;
    }
    double sum = 0.0;
    for (double e : errors) {
        sum += e;
        result.maximumError = std::max(result.maximumError, e);
    }
    result.averageError = sum / errors.size();
    result.coefficients = {p[Kh], p[Ke], p[Alfa], p[Beta]};
    result.ok = true;
    qDebug() << "Steinmetz average error:" << result.averageError << ", maximum error:" << result.maximumError;
    return result;
}

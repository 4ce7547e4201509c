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

double largest(const QVector<double> &values)
{
    // The first of equal maxima; a NaN counts as larger than everything.
    double m = -std::numeric_limits<double>::infinity();
    for (double v : values) {
        if (std::isnan(v))
            return v;
        if (v > m)
            m = v;
    }
    return m;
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

double largestRelativeError(const Rows &rows, const Parameters &p)
{
    return largest(steinmetzRelativeErrors(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]));
}

struct GaussNewtonOutcome
{
    int iterations = 0;  // accepted steps
    bool nonFinite = false;
};

// The damped Gauss-Newton iteration on the relative residuals over the free
// parameters.  Each iteration solves J s = r in the least-squares sense with a
// column-pivoting Householder QR of the n x m Jacobian, freshly decomposed,
// and steps by -W s: W starts at 1 and is halved until the largest relative
// error M falls to E with M - E >= (W / 2) M.  When W falls below 1e-9 the
// iteration ends with the parameters it had; it also ends after 50 steps.
GaussNewtonOutcome gaussNewton(const Rows &rows, const QVector<int> &free, Parameters *p)
{
    GaussNewtonOutcome outcome;
    const int n = rows.B.size();
    const int m = free.size();
    double M = largestRelativeError(rows, *p);
    if (!std::isfinite(M)) {
        outcome.nonFinite = true;
        return outcome;
    }
    for (int iteration = 1; iteration <= maximumIterations; ++iteration) {
        Eigen::MatrixXd J(n, m);
        for (int c = 0; c < m; ++c) {
            const QVector<double> column = derivative(free[c], rows, *p);
            for (int i = 0; i < n; ++i)
                J(i, c) = column[i];
        }
        const QVector<double> residuals =
            steinmetzResiduals(rows.B, rows.f, rows.P, (*p)[Kh], (*p)[Ke], (*p)[Alfa], (*p)[Beta]);
        Eigen::VectorXd r(n);
        for (int i = 0; i < n; ++i)
            r[i] = residuals[i];
        if (!J.allFinite() || !r.allFinite()) {
            outcome.nonFinite = true;
            return outcome;
        }
        const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(J);
        const Eigen::VectorXd step = -qr.solve(r);

        bool accepted = false;
        for (double W = 1.0; W >= smallestStepFactor; W /= 2) {
            Parameters trial = *p;
            for (int c = 0; c < m; ++c)
                trial[free[c]] += W * step[c];
            const double E = largestRelativeError(rows, trial);
            if (std::isfinite(E) && M - E >= (W / 2) * M) {
                *p = trial;
                M = E;
                accepted = true;
                break;
            }
        }
        if (!accepted)
            return outcome;
        outcome.iterations = iteration;
    }
    return outcome;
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
    // Rows whose losses, frequencies or flux densities the model cannot take
    // (zero or negative values under its divisions and logarithms, values
    // that are not finite) are left out.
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

    // Start values: all four coefficients 1.
    Parameters p = {1.0, 1.0, 1.0, 1.0};
    QVector<int> free = {Kh, Ke, Alfa, Beta};
    if (frequencies.size() == 1) {
        // One frequency says nothing about how the losses grow with it: the
        // hysteresis law (alfa = 1, no eddy term) is kept and Kh and beta are
        // fitted.  (Repeating the table at 5 and 10 times the frequency with
        // the same losses would claim losses that do not grow with the
        // frequency, and drive alfa and Ke towards 0.)
        free = {Kh, Beta};
        p[Ke] = 0.0;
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

    const GaussNewtonOutcome outcome = gaussNewton(rows, free, &p);
    result.iterations = outcome.iterations;
    const QVector<double> errors = steinmetzRelativeErrors(rows.B, rows.f, rows.P, p[Kh], p[Ke], p[Alfa], p[Beta]);
    double sum = 0.0;
    for (double e : errors)
        sum += e;
    result.averageError = sum / errors.size();
    result.maximumError = largest(errors);
    qDebug() << "Steinmetz average error:" << result.averageError << ", maximum error:" << result.maximumError;

    const bool finite = std::all_of(p.cbegin(), p.cend(), [](double v) { return std::isfinite(v); })
                        && std::isfinite(result.averageError) && std::isfinite(result.maximumError);
    if (outcome.nonFinite || !finite || outcome.iterations == 0) {
        // No step improved on the start values (or the table drove the model
        // out of the numbers): the start values are no fit.
        result.frequencyDependenceFitted = false;
        result.message = outcome.iterations == 0 && !outcome.nonFinite
                             ? QObject::tr("Fit failed: no step improved on the start values")
                             : QObject::tr("Fit failed: the fit met non-finite values");
        return result;
    }
    result.coefficients = {p[Kh], p[Ke], p[Alfa], p[Beta]};
    result.ok = true;
    return result;
}

#pragma once

#include "materials/materialirondescribe.h"

#include <QString>
#include <QVector>

// Coefficients of the iron-loss model
//     P = Kh * f^alfa * B^beta + Ke * (f * B)^2
// (f frequency, B peak flux density, P specific loss).
struct SteinmetzCoefficients
{
    double kh = 0.0;
    double ke = 0.0;
    double alfa = 0.0;
    double beta = 0.0;
};

// Outcome of fitting the model to a measured loss table.
struct SteinmetzFitResult
{
    // False when the table does not determine the coefficients (too few usable
    // rows, a single flux density, ...), when no step improved on the start
    // values or the fit met values that are not finite; `coefficients` then
    // carry nothing and `message` says why.
    bool ok = false;
    SteinmetzCoefficients coefficients;
    // False when the table holds a single frequency: alfa = 1 and Ke = 0 are
    // then assumed and only Kh and beta are fitted (see `message`).
    bool frequencyDependenceFitted = false;
    int rowsUsed = 0;      // rows with positive, finite frequency, flux density and loss
    int iterations = 0;    // Gauss-Newton steps accepted, at most 50
    double averageError = 0.0; // mean |model - P| / P over the rows used
    double maximumError = 0.0; // the largest of them
    QString message;
};

// Damped Gauss-Newton fit of the model to the table on the relative deviation
// (model - P) / P of every row, from the start values Kh = Ke = alfa = beta = 1:
// each step is the least-squares solution of J s = r (column-pivoting
// Householder QR), halved until the largest relative error M falls by at
// least W/2 M for the step factor W; the fit ends when W falls below 1e-9 or
// after 50 steps, and logs its average and largest relative error.  Rows with
// a non-positive or non-finite value are left out; at a single frequency alfa
// stays 1 and Ke 0.  A pure computation: the table is not changed.
SteinmetzFitResult fitSteinmetzCoefficients(const IronLossDescribe &table);

// Model loss at one point.
double steinmetzLoss(const SteinmetzCoefficients &c, double frequency, double fluxDensity);

// Row functions of the fit: one value per row i of the vectors B, f, P, with
// m_i the model loss of row i.
// (m_i - P_i) / P_i
QVector<double> steinmetzResiduals(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                   double kh, double ke, double alfa, double beta);
// |m_i - P_i| / P_i
QVector<double> steinmetzRelativeErrors(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                        double kh, double ke, double alfa, double beta);
// Partial derivatives of the residual by Kh, Ke, alfa and beta.
QVector<double> steinmetzDerivativeKh(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                      double kh, double ke, double alfa, double beta);
QVector<double> steinmetzDerivativeKe(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                      double kh, double ke, double alfa, double beta);
QVector<double> steinmetzDerivativeAlpha(const QVector<double> &B, const QVector<double> &f,
                                         const QVector<double> &P, double kh, double ke, double alfa, double beta);
QVector<double> steinmetzDerivativeBeta(const QVector<double> &B, const QVector<double> &f, const QVector<double> &P,
                                        double kh, double ke, double alfa, double beta);

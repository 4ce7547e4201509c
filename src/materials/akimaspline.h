#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// Samples an Akima spline through the points (x[i], y[i]): n + 1 abscissae
// evenly spaced from the smallest to the largest x, and the spline's values
// there.  The points may come in any order.
//
// The spline needs at least two points with finite values and distinct
// abscissae.  Otherwise (or when the spline library refuses the data) both
// vectors are empty and `error`, when given, says why; nothing is thrown.
QPair<QVector<double>, QVector<double>> akimaSplineSamples(const QVector<double> &x, const QVector<double> &y, int n,
                                                           QString *error = nullptr);

// The same spline's values at the given abscissae, under the same conditions
// (an empty result and `error` when the spline cannot be built).
QVector<double> akimaSplineAt(const QVector<double> &x, const QVector<double> &y, const QVector<double> &at,
                              QString *error = nullptr);

// The points sorted by abscissa (stable, so equal abscissae keep their order).
void sortPointsByAbscissa(QVector<double> *x, QVector<double> *y);

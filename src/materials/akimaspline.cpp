#include "materials/akimaspline.h"

#include <libalglib/interpolation.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AkimaSpline", text);
}

} // namespace

void sortPointsByAbscissa(QVector<double> *x, QVector<double> *y)
{
    const int n = std::min(x->size(), y->size());
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [x](int a, int b) { return x->at(a) < x->at(b); });
    QVector<double> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
        xs[i] = x->at(order[i]);
        ys[i] = y->at(order[i]);
    }
    *x = xs;
    *y = ys;
}

namespace {

// The points sorted by abscissa, once they are fit for a spline; otherwise
// false with the reason.
bool splinePoints(const QVector<double> &x, const QVector<double> &y, QVector<double> *xs, QVector<double> *ys,
                  QString *error)
{
    if (x.size() != y.size()) {
        *error = tr("The curve has %1 abscissae but %2 values.").arg(x.size()).arg(y.size());
        return false;
    }
    for (int i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            *error = tr("The curve holds a value that is not a finite number.");
            return false;
        }
    }
    if (x.size() < 2) {
        *error = tr("The curve needs at least two points.");
        return false;
    }
    *xs = x;
    *ys = y;
    sortPointsByAbscissa(xs, ys);
    for (int i = 1; i < xs->size(); ++i) {
        if (xs->at(i) == xs->at(i - 1)) {
            *error = tr("Two points of the curve share the abscissa %1.").arg(xs->at(i));
            return false;
        }
    }
    return true;
}

// The spline through fit points (sorted) at the abscissae.
QVector<double> splineValues(const QVector<double> &xs, const QVector<double> &ys, const QVector<double> &at,
                             QString *error)
{
    try {
        alglib::real_1d_array ax, ay;
        ax.setcontent(xs.size(), xs.constData());
        ay.setcontent(ys.size(), ys.constData());
        alglib::spline1dinterpolant spline;
        alglib::spline1dbuildakima(ax, ay, spline);
        QVector<double> values;
        values.reserve(at.size());
        for (double t : at)
            values.append(alglib::spline1dcalc(spline, t));
        return values;
    } catch (const alglib::ap_error &e) {
        *error = tr("The spline cannot be built: %1").arg(QString::fromStdString(e.msg));
        return {};
    }
}

} // namespace

QPair<QVector<double>, QVector<double>> akimaSplineSamples(const QVector<double> &x, const QVector<double> &y, int n,
                                                           QString *error)
{
    QString why;
    QVector<double> xs, ys;
    if (n < 1)
        why = tr("No samples asked for.");
    QPair<QVector<double>, QVector<double>> samples;
    if (why.isEmpty() && splinePoints(x, y, &xs, &ys, &why)) {
        const double xMin = xs.first();
        const double xMax = xs.last();
        const double step = std::abs(xMax - xMin) / n;
        samples.first.reserve(n + 1);
        for (int i = 0; i <= n; ++i)
            samples.first.append(i == n ? xMax : xMin + i * step);
        samples.second = splineValues(xs, ys, samples.first, &why);
        if (!why.isEmpty())
            samples = {};
    }
    if (error)
        *error = why;
    return samples;
}

QVector<double> akimaSplineAt(const QVector<double> &x, const QVector<double> &y, const QVector<double> &at,
                              QString *error)
{
    QString why;
    QVector<double> xs, ys, values;
    if (splinePoints(x, y, &xs, &ys, &why))
        values = splineValues(xs, ys, at, &why);
    if (error)
        *error = why;
    return values;
}

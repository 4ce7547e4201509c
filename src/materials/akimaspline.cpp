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

QPair<QVector<double>, QVector<double>> akimaSplineSamples(const QVector<double> &x, const QVector<double> &y, int n,
                                                           QString *error)
{
    QPair<QVector<double>, QVector<double>> samples;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QPair<QVector<double>, QVector<double>>();
    };
    if (error)
        error->clear();
    if (x.size() != y.size())
        return fail(tr("The curve has %1 abscissae but %2 values.").arg(x.size()).arg(y.size()));
    if (n < 1)
        return fail(tr("No samples asked for."));
    for (int i = 0; i < x.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return fail(tr("The curve holds a value that is not a finite number."));
    }
    if (x.size() < 2)
        return fail(tr("The curve needs at least two points."));
    QVector<double> xs = x, ys = y;
    sortPointsByAbscissa(&xs, &ys);
    for (int i = 1; i < xs.size(); ++i) {
        if (xs[i] == xs[i - 1])
            return fail(tr("Two points of the curve share the abscissa %1.").arg(xs[i]));
    }

    try {
        alglib::real_1d_array ax, ay;
        ax.setcontent(xs.size(), xs.constData());
        ay.setcontent(ys.size(), ys.constData());
        alglib::spline1dinterpolant spline;
        alglib::spline1dbuildakima(ax, ay, spline);
        const double xMin = xs.first();
        const double xMax = xs.last();
        const double step = std::abs(xMax - xMin) / n;
        samples.first.reserve(n + 1);
        samples.second.reserve(n + 1);
        for (int i = 0; i <= n; ++i) {
            const double t = i == n ? xMax : xMin + i * step;
            samples.first.append(t);
            samples.second.append(alglib::spline1dcalc(spline, t));
        }
    } catch (const alglib::ap_error &e) {
        return fail(tr("The spline cannot be built: %1").arg(QString::fromStdString(e.msg)));
    }
    return samples;
}

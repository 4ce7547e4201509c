#include "base/localefreenumber.h"

#include <QLocale>

double localeFreeToDouble(const QString &text)
{
    double value = 0.0;
    return localeFreeToDouble(text, &value) ? value : 0.0;
}

bool localeFreeToDouble(const QString &text, double *value)
{
    const QLocale c = QLocale::c();
    QString normalized = text;
    normalized.replace(QLatin1Char(','), c.decimalPoint());
    normalized.replace(QLatin1Char('.'), c.decimalPoint());
    bool ok = false;
    const double number = c.toDouble(normalized, &ok);
    if (ok)
        *value = number;
    return ok;
}

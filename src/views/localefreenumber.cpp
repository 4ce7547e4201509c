#include "views/localefreenumber.h"

#include <QLocale>

double localeFreeToDouble(const QString &text)
{
    const QLocale c = QLocale::c();
    QString normalized = text;
    normalized.replace(QLatin1Char(','), c.decimalPoint());
    normalized.replace(QLatin1Char('.'), c.decimalPoint());
    bool ok = false;
    const double value = c.toDouble(normalized, &ok);
    return ok ? value : 0.0;
}

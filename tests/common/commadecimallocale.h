#pragma once

#include <QLocale>
#include <QString>

#include <clocale>

// Switches the process to German number formatting: the C library's numbers
// (printf, strtod) and Qt's default locale then write and read "2,5".  File
// readers must give the same results under it.  Call it after the application
// object exists (its constructor sets the C locale from the environment).
// Returns false, with the reason, when the system lacks the locale
// (scripts/install-deps generates it).
inline bool useCommaDecimalLocale(QString *why)
{
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8")) {
        *why = QStringLiteral("the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)");
        return false;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return true;
}

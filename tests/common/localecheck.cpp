// A test run under a comma-decimal locale first makes sure that the locale is
// in force, for Qt and for the C library alike: a run that fell back to "C"
// (the locale not installed on the machine) would test nothing.
#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {
void checkTestLocale()
{
    const QByteArray expected = qgetenv("KX_TEST_DECIMAL_POINT");
    if (expected.isEmpty())
        return;
    const QByteArray qt = QString(QLocale().decimalPoint()).toUtf8();
    const QByteArray c = std::localeconv()->decimal_point;
    if (qt == expected && c == expected)
        return;
    std::fprintf(stderr,
                 "The test locale %s is not in force: decimal point '%s' in Qt, '%s' in the C library, '%s' expected\n",
                 qgetenv("LC_ALL").constData(), qt.constData(), c.constData(), expected.constData());
    std::exit(1);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(checkTestLocale)

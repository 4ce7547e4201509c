/*
 * Strips prefix and suffix from the text and parses the rest independently of the locale. Both
 * validate and valueFromText take this path, so a text is judged and read in the same way.
 */
#include "views/numberspinbox.h"

#include "base/localefreenumber.h"

#include <QRegularExpression>

NumberSpinBox::NumberSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    // One edited value is one change: nothing is reported while typing.
    setKeyboardTracking(false);
}

QString NumberSpinBox::numberPart(const QString &text) const
{
    QString number = text;
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    return number.trimmed();
}

QValidator::State NumberSpinBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    const QString number = numberPart(input);
    // One sign, digits and one separator at most: 1e5 and 1.234,5 are refused, while a lone sign
    // passes as the start of a number.
    static const QRegularExpression partial(QStringLiteral("^[+-]?[0-9]*([.,][0-9]*)?$"));
    if (!partial.match(number).hasMatch())
        return QValidator::Invalid;
    const int separator = number.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    // With two decimals, 1,234 is refused at its third decimal digit.
    if (separator >= 0 && number.size() - separator - 1 > decimals())
        return QValidator::Invalid;
    double value = 0;
    if (!localeFreeToDouble(number, &value))
        return QValidator::Intermediate;
    // Out of range is only unfinished: with a minimum of 10, the 1 of 12 must be typable.
    if (value < minimum() || value > maximum())
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

double NumberSpinBox::valueFromText(const QString &text) const
{
    double value = 0;
    localeFreeToDouble(numberPart(text), &value);
    return value;
}

#include "views/customvalidator.h"

CustomValidator::CustomValidator(double bottom, double top, int decimals, QObject *parent)
    : QDoubleValidator(bottom, top, decimals, parent)
    , m_separators({QStringLiteral("."), QStringLiteral(",")})
{
}

QValidator::State CustomValidator::validate(QString &input, int &position) const
{
    // The check runs on a copy, so the separator the user typed stays in the edit.
    QString copy = input;
    const QString decimalPoint = locale().decimalPoint();
    for (const QString &separator : m_separators)
        copy.replace(separator, decimalPoint);
    return QDoubleValidator::validate(copy, position);
}

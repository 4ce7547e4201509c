#pragma once

#include <QDoubleValidator>
#include <QStringList>

// A double validator that takes "." and "," alike as the decimal separator.
class CustomValidator : public QDoubleValidator
{
public:
    CustomValidator(double bottom, double top, int decimals, QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &position) const override;

private:
    QStringList m_separators;
};

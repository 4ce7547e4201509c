#pragma once

#include <QDoubleSpinBox>

// A spin box for a model value that reads "." or "," as decimal separator in
// any locale, as NumberEdit does: "120.5" typed under a comma locale is 120.5.
class NumberSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit NumberSpinBox(QWidget *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;

private:
    QString numberPart(const QString &text) const;
};

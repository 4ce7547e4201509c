#pragma once

#include <QLineEdit>

class CustomValidator;

// A line edit for a model value: it accepts "." or "," as decimal separator in
// any locale, marks the text while it differs from the value the model holds, and
// reports a new value only when editing ends with a value that really differs.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    void setRange(double bottom, double top, int decimals);
    void setValue(double value);
    void setAcceptedValue(double value);
    void setDisplayText(const QString &text);
    double value() const;

    double acceptedValue() const { return m_acceptedValue; }
    QString acceptedText() const { return m_acceptedText; }
    bool isHighlighted() const;
    // Never narrower than the number it shows.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void valueEditingFinished(double value);

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void highlight(bool on);
    void textWasEdited(const QString &text);
    void editingWasFinished();
    void revertToAcceptedText();

    CustomValidator *m_validator;
    double m_acceptedValue = 0;
    QString m_acceptedText;
};

#pragma once

#include <QSpinBox>

// A spin box for slot counts: multiples of 3 from 6 to the most slots the
// model accepts.
class NumberSlotSpinBox : public QSpinBox
{
public:
    explicit NumberSlotSpinBox(QWidget *parent = nullptr);

    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A count typed and not confirmed is taken when the box is hidden (its
    // page left), as when it loses the focus: the spin box would otherwise
    // drop it as unfinished.
    void hideEvent(QHideEvent *event) override;
};

/*
 * Turns typed text into the nearest multiple of 3 within the range. Return, Enter, loss of focus
 * and hiding put the raw text through valueFromText and setValue before the base class handles the
 * event, so that it finds a rounded count.
 */
#include "views/numberslotspinbox.h"

#include "base/modellimits.h"

#include <QKeyEvent>
#include <QLineEdit>

NumberSlotSpinBox::NumberSlotSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    setSingleStep(3);
    // Every count of three phases the model accepts (the forms set no range
    // of their own).
    setRange(6, ModelLimits::kMaximumStatorSlots / 3 * 3);
}

int NumberSlotSpinBox::valueFromText(const QString &text) const
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    // Text that is no whole number counts as 0 and so ends at the minimum.
    const int value = ok ? number : 0;
    int rounded = (value / 3) * 3;
    // Remainder 1 goes down and 2 goes up: 13 gives 12, 14 gives 15.
    if (value % 3 == 2)
        rounded += 3;
    return qBound(minimum(), rounded, maximum());
}

QValidator::State NumberSlotSpinBox::validate(QString &text, int &position) const
{
    if (position < 3)
        return QValidator::Intermediate;
    return QSpinBox::validate(text, position);
}

void NumberSlotSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        setValue(valueFromText(lineEdit()->text()));
    QSpinBox::keyPressEvent(event);
}

void NumberSlotSpinBox::focusOutEvent(QFocusEvent *event)
{
    setValue(valueFromText(lineEdit()->text()));
    QSpinBox::focusOutEvent(event);
}

void NumberSlotSpinBox::hideEvent(QHideEvent *event)
{
    if (lineEdit()->text() != textFromValue(value()))
        setValue(valueFromText(lineEdit()->text()));
    QSpinBox::hideEvent(event);
}

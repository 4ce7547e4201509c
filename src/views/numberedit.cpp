/*
 * Keeps the text on show apart from the last accepted value and its six-digit text. Typing
 * compares the two texts and marks a difference; when editing finishes, the text is parsed and
 * either reported as a new value or replaced by the accepted text. Reporting does not accept a
 * value: that takes a call of setValue or setAcceptedValue, without which loss of focus brings the
 * old text back.
 */
#include "views/numberedit.h"

#include "views/customvalidator.h"
#include "base/localefreenumber.h"

#include <QDebug>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <limits>

namespace {
const char HighlightStyle[] = "background-color: rgb(255, 252, 207);";

QString valueText(double value)
{
    // Six significant digits, so the text can be coarser than the value: 1234567 reads
    // 1.23457e+06.
    return QString::number(value, 'g', 6);
}
} // namespace

NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_validator(new CustomValidator(-1.7976931348623157e308, 1.7976931348623157e308, 15, this))
{
    setValidator(m_validator);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::textWasEdited);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::editingWasFinished);
    // A longer number asks the layout for more room.
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
}

QSize NumberEdit::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    // QLineEdit keeps two pixels on either side of its text, and a cursor.
    const QSize text(fontMetrics().horizontalAdvance(this->text()) + margins.left() + margins.right() + 2 * 2 + 1,
                     hint.height());
    const QSize need = style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
    return QSize(qMax(hint.width(), need.width()), hint.height());
}

void NumberEdit::setRange(double bottom, double top, int decimals)
{
    m_validator->setRange(bottom, top, decimals);
}

void NumberEdit::setValue(double value)
{
    m_acceptedValue = value;
    m_acceptedText = valueText(value);
    setText(m_acceptedText);
    highlight(false);
}

void NumberEdit::setAcceptedValue(double value)
{
    // The text stays as typed: after 2.50 the accepted text is 2.5, which replaces it when the
    // focus goes.
    m_acceptedValue = value;
    m_acceptedText = valueText(value);
    highlight(false);
}

void NumberEdit::setDisplayText(const QString &text)
{
    highlight(false);
    setText(text);
}

double NumberEdit::value() const
{
    return localeFreeToDouble(text());
}

bool NumberEdit::isHighlighted() const
{
    return !styleSheet().isEmpty();
}

void NumberEdit::highlight(bool on)
{
    setStyleSheet(on ? QString::fromLatin1(HighlightStyle) : QString());
}

void NumberEdit::textWasEdited(const QString &edited)
{
    highlight(edited != m_acceptedText);
}

void NumberEdit::revertToAcceptedText()
{
    highlight(false);
    setText(m_acceptedText);
}

void NumberEdit::editingWasFinished()
{
    // Compared as text first: the rounded text of an untouched value may parse to another number
    // and would be reported as a change.
    if (text() == m_acceptedText)
        return;
    const double parsed = localeFreeToDouble(text());
    // The same number spelled differently, such as 2,50 for 2.5, is no change.
    if (std::abs(m_acceptedValue - parsed) <= std::numeric_limits<double>::epsilon()) {
        revertToAcceptedText();
        return;
    }
    qDebug() << "DoubleLineEdit::valueEditingFinished" << parsed;
    Q_EMIT valueEditingFinished(parsed);
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The base class has emitted editingFinished by now if the input was acceptable; text that is
    // still not the accepted one is dropped.
    if (text() != m_acceptedText)
        revertToAcceptedText();
}

/*
 * Rewraps a button's caption whenever the button is resized or shown. fit() keeps the one-line
 * caption apart from the text last set, so it can tell its own line breaks from a caption set by
 * others.
 */
#include "views/buttontextwrap.h"

#include <QAbstractButton>
#include <QEvent>
#include <QRegularExpression>

// Being a child of the button, the object is deleted with it.
ButtonTextWrap::ButtonTextWrap(QAbstractButton *button)
    : QObject(button)
    , m_button(button)
    , m_text(button->text())
    , m_shown(button->text())
{
    button->installEventFilter(this);
    fit();
}

void ButtonTextWrap::fit()
{
    // A caption set from elsewhere is the new one-line caption.
    if (m_button->text() != m_shown)
        m_text = m_button->text();
    const QFontMetrics metrics = m_button->fontMetrics();
    // What the button draws besides its text: indicator, spacing, margins.
    const int around = m_button->sizeHint().width() - metrics.size(Qt::TextShowMnemonic, m_button->text()).width();
    const QStringList words = m_text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    int widestWord = 0;
    for (const QString &word : words)
        widestWord = qMax(widestWord, metrics.size(Qt::TextShowMnemonic, word).width());
    m_lineWidth = around + metrics.size(Qt::TextShowMnemonic, m_text).width();
    // Set only when it differs, since a new minimum can resize the button and lead back here.
    if (m_button->minimumWidth() != around + widestWord)
        m_button->setMinimumWidth(around + widestWord);

    // Not shown yet, the button has no width of its own: one line.
    const int room = m_button->isVisible() ? m_button->width() - around : QWIDGETSIZE_MAX;
    QStringList lines;
    for (const QString &word : words) {
        const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        // With room for 100, words of 60, 50 and 30 and a space of 4, the second starts a new line
        // (114) and the third joins it (84). A word wider than the room gets its own line.
        if (!lines.isEmpty() && metrics.size(Qt::TextShowMnemonic, longer).width() <= room)
            lines.last() = longer;
        else
            lines << word;
    }
    const QString shown = room >= metrics.size(Qt::TextShowMnemonic, m_text).width() ? m_text : lines.join(QLatin1Char('\n'));
    // Stored before setText(), so that a nested fit() does not take the wrapped text for a new
    // caption.
    m_shown = shown;
    if (m_button->text() != shown)
        m_button->setText(shown);
}

bool ButtonTextWrap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, event);
}

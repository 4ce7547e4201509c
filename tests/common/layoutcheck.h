#pragma once

// Finds what a person cannot read in a laid-out window: labels, buttons, combo
// boxes and line edits that show less than their text (too small, or cut by a
// parent), and scroll areas that scroll sideways.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QWidget>

namespace layoutcheck {

inline QString describe(const QWidget *widget)
{
    QString path;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
            path = w->objectName() + (path.isEmpty() ? QString() : QStringLiteral("/") + path);
            if (path.count(QLatin1Char('/')) >= 2)
                break;
        }
    return QStringLiteral("%1 '%2'").arg(QLatin1String(widget->metaObject()->className()), path);
}

inline QString plainText(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return QString(text).remove(QLatin1Char('&'));
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The part of the widget that its parents leave visible, in its own
// coordinates; `scrolled` tells whether a scroll area's viewport clipped it.
inline QRect visiblePart(const QWidget *widget, bool *scrolled)
{
    QRect rect = widget->rect();
    *scrolled = false;
    QPoint offset;
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        const QRect inParent = rect.translated(offset);
        const QRect clipped = inParent & parent->rect();
        if (clipped != inParent && qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())
            && static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent)
            *scrolled = true;
        rect = clipped.translated(-offset);
        if (rect.isEmpty())
            return rect;
    }
    return rect;
}

// Width the widget needs to show its whole text, or 0 when it holds none.
inline int neededWidth(const QWidget *widget, int *available)
{
    const QFontMetrics fm = widget->fontMetrics();
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || label->wordWrap())
            return 0;
        *available = label->width();
        return label->sizeHint().width();
    }
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        if (button->text().isEmpty())
            return 0;
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        *available = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        int need = fm.horizontalAdvance(plainText(button->text()));
        if (!button->icon().isNull())
            need += button->iconSize().width() + 4;
        return need;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return 0;
        *available = button->width();
        return button->sizeHint().width();
    }
    if (auto *combo = qobject_cast<const QComboBox *>(widget)) {
        if (combo->isEditable())
            return 0; // its line edit is looked at on its own
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        *available =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        int need = 0;
        for (int i = 0; i < combo->count(); ++i) {
            int w = fm.horizontalAdvance(combo->itemText(i));
            if (!combo->itemIcon(i).isNull())
                w += combo->iconSize().width() + 4;
            need = qMax(need, w);
        }
        return need;
    }
    if (auto *box = qobject_cast<const QGroupBox *>(widget)) {
        if (box->title().isEmpty())
            return 0;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The title is drawn from its label rectangle on; it must end inside the box.
        *available = box->width() - label.left();
        return fm.horizontalAdvance(plainText(box->title()));
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return 0;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        const QMargins margins = edit->textMargins();
        // QLineEdit keeps two pixels on either side of its text.
        *available = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width()
                     - margins.left() - margins.right() - 4;
        return fm.horizontalAdvance(text);
    }
    return 0;
}

// Everything under `root` that shows less than its text, or scrolls sideways.
inline QStringList faults(QWidget *root)
{
    QStringList found;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->window() != root->window())
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            if (!qobject_cast<QGraphicsView *>(area) && area->horizontalScrollBar()->isVisible())
                found << describe(widget) + QStringLiteral(" scrolls sideways");
            continue;
        }
        // A pane its splitter collapsed, or a part scrolled out of sight,
        // shows nothing at all.
        bool collapsed = false;
        for (const QWidget *w = widget; w && w != root; w = w->parentWidget())
            collapsed = collapsed || w->width() <= 0 || w->height() <= 0;
        if (collapsed)
            continue;
        bool scrolled = false;
        const QRect seen = visiblePart(widget, &scrolled);
        if (seen.height() <= 0 && scrolled)
            continue;
        if (seen.width() < widget->width()) {
            found << describe(widget) + QStringLiteral(" cut at the side (%1 of %2 px seen)").arg(seen.width()).arg(widget->width());
            continue;
        }
        if (seen.height() < widget->height() && !scrolled) {
            found << describe(widget) + QStringLiteral(" cut at top or bottom (%1 of %2 px seen)").arg(seen.height()).arg(widget->height());
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->wordWrap() && !label->text().isEmpty() && label->height() < label->heightForWidth(label->width())) {
                found << describe(widget) + QStringLiteral(" wraps to %1 px in %2 px: '%3'")
                                                .arg(label->heightForWidth(label->width()))
                                                .arg(label->height())
                                                .arg(plainText(label->text()));
                continue;
            }
            if (!label->wordWrap() && !label->text().isEmpty() && label->height() < label->minimumSizeHint().height()) {
                found << describe(widget) + QStringLiteral(" is %1 px high for %2 px: '%3'")
                                                .arg(label->height())
                                                .arg(label->minimumSizeHint().height())
                                                .arg(plainText(label->text()));
                continue;
            }
        }
        int available = 0;
        const int need = neededWidth(widget, &available);
        if (need > available)
            found << describe(widget) + QStringLiteral(" shows %1 of %2 px of its text").arg(available).arg(need);
    }
    return found;
}

} // namespace layoutcheck

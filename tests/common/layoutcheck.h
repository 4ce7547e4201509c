#pragma once

// Finds what a person cannot read or reach in a laid-out window: labels,
// buttons, combo boxes and line edits that show less than their text (too
// small, or cut by a parent), widgets squeezed below their least size, visible
// widgets lying over one another, scroll areas that scroll sideways, and
// windows that do not fit the screen they are on.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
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

// The height of a word-wrapping label's text on one line.
inline int oneLineHeight(const QLabel *label)
{
    return label->heightForWidth(label->fontMetrics().horizontalAdvance(label->text()) + 10);
}

// The least size the widget needs to be shown whole, as Qt's layouts work it
// out: the minimum size hint (or the size hint where the policy does not let
// it shrink), overridden by a minimum size set on the widget.  A maximum size
// below that does not lower the need: the widget is cut by it.
inline QSize leastSize(const QWidget *widget)
{
    const QSizePolicy policy = widget->sizePolicy();
    const QSize hint = widget->sizeHint();
    const QSize minHint = widget->minimumSizeHint();
    QSize least(0, 0);
    if (policy.horizontalPolicy() != QSizePolicy::Ignored)
        least.setWidth(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? minHint.width()
                                                                           : qMax(hint.width(), minHint.width()));
    if (policy.verticalPolicy() != QSizePolicy::Ignored)
        least.setHeight(policy.verticalPolicy() & QSizePolicy::ShrinkFlag ? minHint.height()
                                                                         : qMax(hint.height(), minHint.height()));
    if (widget->minimumWidth() > 0)
        least.setWidth(widget->minimumWidth());
    if (widget->minimumHeight() > 0)
        least.setHeight(widget->minimumHeight());
    return least.expandedTo(QSize(0, 0));
}

// Why the widget is smaller than it can be shown whole, or "".  The height of
// a widget whose height follows its width (wrapped text) is judged at its width.
inline QString squeezed(const QWidget *widget)
{
    const QSize least = leastSize(widget);
    if (widget->width() < least.width())
        return QStringLiteral("%1 px wide for at least %2 px").arg(widget->width()).arg(least.width());
    if (widget->hasHeightForWidth()) {
        const int need = widget->heightForWidth(widget->width());
        if (widget->height() < need)
            return QStringLiteral("%1 px high for %2 px at its width").arg(widget->height()).arg(need);
    } else if (widget->height() < least.height()) {
        return QStringLiteral("%1 px high for at least %2 px").arg(widget->height()).arg(least.height());
    }
    return QString();
}

// Pairs of visible children of `parent` that lie over one another.  The
// overlays of a scroll area (read-outs, banners, buttons laid over a drawing)
// lie over its viewport by design, not over each other.
inline QStringList overlaps(const QWidget *parent)
{
    QList<const QWidget *> children;
    for (const QObject *object : parent->children())
        if (object->isWidgetType()) {
            const auto *child = static_cast<const QWidget *>(object);
            if (child->isVisible() && !child->isWindow() && child->width() > 0 && child->height() > 0)
                children << child;
        }
    const auto *area = qobject_cast<const QAbstractScrollArea *>(parent);
    QStringList found;
    for (int i = 0; i < children.size(); ++i)
        for (int j = i + 1; j < children.size(); ++j) {
            const QWidget *a = children.at(i);
            const QWidget *b = children.at(j);
            if (area && (a == area->viewport() || b == area->viewport()))
                continue;
            const QRect common = a->geometry() & b->geometry();
            if (!common.isEmpty())
                found << QStringLiteral("%1 and %2 overlap by %3 x %4 px")
                             .arg(describe(a), describe(b))
                             .arg(common.width())
                             .arg(common.height());
        }
    return found;
}

// The frame a window manager drew around `window` (KX_WINDOW_FRAMES set).
// Qt's X11 plugin keeps the frame it read last, and may have read it before
// the window manager had finished it (no frame, or a frame window of 1 x 1)
// and get no event to read it again: then the X server is asked, for the
// window's place and the frame's extents.
inline QRect drawnFrame(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (!qEnvironmentVariableIsSet("KX_WINDOW_FRAMES") || (frame != client && frame.contains(client)))
        return frame;
    const QString id = QString::number(window->winId());
    const auto ask = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished() ? QString::fromLocal8Bit(process.readAllStandardOutput()) : QString();
    };
    const QString info = ask(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto field = [&info](const char *name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : INT_MIN;
    };
    const QRect drawn(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
    // left, right, top, bottom
    const QRegularExpressionMatch extents =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
            .match(ask(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (drawn.x() == INT_MIN || drawn.y() == INT_MIN || drawn.width() <= 0 || drawn.height() <= 0 || !extents.hasMatch())
        return frame;
    return drawn.marginsAdded(QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(),
                                       extents.captured(2).toInt(), extents.captured(4).toInt()));
}

// Why the window does not fit the screen it is on (frame included), or
// cannot be made to fit there, or "".
inline QString offScreen(const QWidget *window)
{
    const QRect available = window->screen() ? window->screen()->availableGeometry() : QRect();
    const QRect frame = drawnFrame(window);
    if (!available.contains(frame))
        return QStringLiteral("%1 (%2 x %3 at %4, %5 with its frame) is not inside the screen's %6 x %7 at %8, %9")
            .arg(QLatin1String(window->metaObject()->className()))
            .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
            .arg(available.width()).arg(available.height()).arg(available.x()).arg(available.y());
    const QSize margins = frame.size() - window->size();
    const QSize least = window->minimumSize().expandedTo(window->isWindow() && window->layout()
                                                             ? window->layout()->totalMinimumSize()
                                                             : QSize());
    if (least.width() + margins.width() > available.width() || least.height() + margins.height() > available.height())
        return QStringLiteral("%1 cannot be made smaller than %2 x %3, the screen's area is %4 x %5")
            .arg(QLatin1String(window->metaObject()->className()))
            .arg(least.width()).arg(least.height()).arg(available.width()).arg(available.height());
    return QString();
}

// Everything under `root` that shows less than its text, is squeezed below
// its least size, lies over a sibling, or scrolls sideways.
inline QStringList faults(QWidget *root)
{
    QStringList found;
    found << overlaps(root);
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->window() != root->window())
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
            if (!qobject_cast<QGraphicsView *>(area) && area->horizontalScrollBar()->isVisible())
                found << describe(widget) + QStringLiteral(" scrolls sideways");
            found << overlaps(widget);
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
        found << overlaps(widget);
        // A spin box or combo box sizes its own line edit; its text is judged
        // below.
        const bool owned = qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())
                           || qobject_cast<const QComboBox *>(widget->parentWidget());
        const QString small = owned ? QString() : squeezed(widget);
        if (!small.isEmpty()) {
            found << describe(widget) + QStringLiteral(" is ") + small;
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

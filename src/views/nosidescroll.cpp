#include "views/nosidescroll.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

NoSideScroll::NoSideScroll(QScrollArea *area)
    : QObject(area)
    , m_area(area)
{
    setObjectName(QStringLiteral("NoSideScroll"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contents = area->widget();
    if (m_contents)
        m_contents->installEventFilter(this);
    fit();
}

void NoSideScroll::guardAll(QObject *root)
{
    QList<QScrollArea *> areas = root->findChildren<QScrollArea *>();
    if (auto *area = qobject_cast<QScrollArea *>(root))
        areas.prepend(area);
    for (QScrollArea *area : areas)
        if (!area->findChild<NoSideScroll *>(QStringLiteral("NoSideScroll"), Qt::FindDirectChildrenOnly))
            new NoSideScroll(area);
}

int NoSideScroll::widthHint(const QWidget *root)
{
    int more = 0;
    for (const QScrollArea *area : root->findChildren<QScrollArea *>()) {
        const QWidget *contents = area->widget();
        if (!contents || !area->widgetResizable() || !area->isVisibleTo(root))
            continue;
        int width = contents->sizeHint().width() + 2 * area->frameWidth();
        if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            width += area->verticalScrollBar()->sizeHint().width();
        more = qMax(more, width - area->sizeHint().width());
    }
    return root->sizeHint().width() + more;
}

bool NoSideScroll::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::LayoutRequest || type == QEvent::Resize) && watched == m_contents && m_area->widget() == m_contents) {
        if (type == QEvent::LayoutRequest)
            fit();
        fitHeight();
    }
    return QObject::eventFilter(watched, event);
}

void NoSideScroll::fitHeight()
{
    // The scroll area asks wrapped contents for their height at its whole
    // width, then narrows them by its scroll bar: one more line of wrapped
    // text each, which it never gives them.  Their least height is taken at
    // the width they are given.
    QWidget *contents = m_area->widget();
    if (!contents || !contents->hasHeightForWidth() || !m_area->widgetResizable())
        return;
    const int height = contents->heightForWidth(contents->width());
    if (height > 0 && height != contents->minimumHeight())
        contents->setMinimumHeight(height);
}

void NoSideScroll::fit()
{
    QWidget *contents = m_area->widget();
    if (!contents)
        return;
    const int bar = m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area->verticalScrollBar());
    // A least width set on the contents stands for their hint, as the scroll
    // area itself takes it (a wrapped form asks for less than it shows).
    const int contentsLeast = contents->minimumWidth() > 0 ? contents->minimumWidth() : contents->minimumSizeHint().width();
    const int least = contentsLeast + bar + 2 * m_area->frameWidth();
    if (least != m_area->minimumWidth())
        m_area->setMinimumWidth(least);
}

#include "app/consolewidgetitemdelegate.h"

ConsoleWidgetItemDelegate::ConsoleWidgetItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

void ConsoleWidgetItemDelegate::drawFocus(QPainter *, const QStyleOptionViewItem &, const QRect &) const
{
}

#pragma once

#include <QItemDelegate>

// Draws console rows without the focus rectangle of the current cell.
class ConsoleWidgetItemDelegate : public QItemDelegate
{
public:
    explicit ConsoleWidgetItemDelegate(QObject *parent = nullptr);

protected:
    void drawFocus(QPainter *painter, const QStyleOptionViewItem &option, const QRect &rect) const override;
};

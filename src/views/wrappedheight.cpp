#include "views/wrappedheight.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

WrappedHeight::WrappedHeight(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
}

bool WrappedHeight::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fit();
    return QObject::eventFilter(watched, event);
}

void WrappedHeight::fit()
{
    QLayout *layout = m_widget->layout();
    if (!layout || !layout->hasHeightForWidth() || m_widget->width() <= 0)
        return;
    const int height = layout->totalHeightForWidth(m_widget->width());
    if (height > 0 && height != m_widget->minimumHeight())
        m_widget->setMinimumHeight(height);
}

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
    if (height > 0 && height != m_widget->minimumHeight()) {
        // Growing to the new least height resizes the widget while its
        // resize is still being handled: its layout then has to follow.
        m_widget->setMinimumHeight(height);
        layout->setGeometry(m_widget->contentsRect());
    }
}

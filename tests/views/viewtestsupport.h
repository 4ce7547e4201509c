#pragma once

// Mouse input for views: events sent straight to a viewport, with the held
// buttons stated, so that drags behave the same on every platform plugin.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace ViewTest {

inline void send(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(widget, QEvent::MouseButtonPress, pos, button, button);
}

inline void move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    send(widget, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

inline void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

// Press, move in a few steps with the button held, release.
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    press(widget, from);
    for (int i = 1; i <= 4; ++i)
        move(widget, from + (to - from) * i / 4, Qt::LeftButton);
    release(widget, to);
}

} // namespace ViewTest

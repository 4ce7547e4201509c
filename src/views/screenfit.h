#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

// Keeps every top-level window and dialog of the application, its frame
// included, inside the available geometry of the screen it opens on: a window
// whose form is larger than a small screen opens smaller, and one placed
// partly off the screen is moved onto it.  A window that belongs to another
// one and has no place of its own opens centred over it.  The window manager
// adds the frame only once a window is shown, so a window is fitted with the
// frame of the windows already framed, and fitted again once its own frame is
// known.
class ScreenFit : public QObject
{
    Q_OBJECT
public:
    // Watches all windows of the application from now on, until `owner` is
    // destroyed.  Installing it twice changes nothing.  An owner that is a
    // window places itself for the screen and is left alone, unless it asks
    // with fitWhenShown().
    static void install(QObject *owner);
    // Has the owner window fitted, with its frame, when it next shows, unless
    // its geometry is changed before.
    static void fitWhenShown(QWidget *window);

    // The frame rectangle closest to `frame` that lies inside `available`:
    // no larger than it, moved onto it.  An empty `available` leaves `frame`.
    static QRect fitted(const QRect &frame, const QRect &available);

    // Fits `window` (a top-level widget) now, with `margins` as its frame.
    static void fit(QWidget *window, const QMargins &margins);

    // The frame a window manager adds around `window`, as far as it is known:
    // its own once framed, otherwise that of another framed window.
    static QMargins frameMargins(const QWidget *window);

    // Where a window's own frame is read from: its frame geometry, unless a
    // test stands in for the window manager (an empty function restores it).
    using FrameProbe = std::function<QMargins(const QWidget *)>;
    static void setFrameProbe(FrameProbe probe);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenFit(QObject *owner);

    // A window fitted without its own frame, or with a frame the window
    // system may still correct.
    struct Placing {
        QPointer<QWidget> window;
        // The frame it was last placed with: none while it awaits its own.
        QMargins margins;
        bool centred = false;
    };

    void awaitFrame(QWidget *window, bool centred);
    Placing *placing(const QWidget *window);
    // Fits a window again with its own frame, as the window system reports
    // it now.
    void frameKnown(Placing &placing, const QMargins &margins);
    // Places again each window whose own frame differs from the one it was
    // placed with.
    void checkFrames(const QWidget *only = nullptr);
    void checkAwaitedFrames();

    QPointer<QWidget> m_owner;
    QList<Placing> m_placing;
    // A window manager may frame a window without any event telling the
    // window (no move, resize or activation follows), and the window system
    // may first report a frame half made: the frames of windows shown lately
    // are looked at on this timer's ticks too, for a while.
    QTimer m_frameTimer;
    int m_frameTicksLeft = 0;
};

#include "views/screenfit.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace {

const char InstalledProperty[] = "kxScreenFitInstalled";
const char FitOwnerProperty[] = "kxScreenFitWhenShown";

bool isFittedWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

ScreenFit::FrameProbe &frameProbe()
{
    static ScreenFit::FrameProbe probe;
    return probe;
}

// Looked at every 50 ms for ten seconds after a window shows unframed.
constexpr int FrameTickMs = 50;
constexpr int FrameTicks = 200;

QMargins ownFrame(const QWidget *window)
{
    QMargins margins;
    if (frameProbe()) {
        margins = frameProbe()(window);
    } else {
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        margins = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    // X11 may report the frame window before the window manager has sized
    // it (a frame of 1 x 1 inside the window): that is no frame yet.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return margins;
}

// A window of the studio's own (a chart, a viewer) that has not been placed
// yet opens centred over the window it belongs to, not wherever the window
// system starts new windows.  Dialogs centre themselves.

void placeOverParent(QWidget *window, const QMargins &margins)
{
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible())
        return;
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveCenter(parent->frameGeometry().center());
    // move() places the frame.
    window->move(frame.topLeft());
}

// Whether it was centred: it is placed again once its own frame is known,
// since before, a window system may take the place of the frame for that of
// the window.
bool centreOverParent(QWidget *window, const QMargins &margins)
{
    if (window->windowType() != Qt::Window || window->testAttribute(Qt::WA_Moved))
        return false;
    placeOverParent(window, margins);
    return true;
}

} // namespace

ScreenFit::ScreenFit(QObject *owner)
    : QObject(owner)
    , m_owner(qobject_cast<QWidget *>(owner))
{
    qApp->installEventFilter(this);
    m_frameTimer.setInterval(FrameTickMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &ScreenFit::checkAwaitedFrames);
}

void ScreenFit::setFrameProbe(FrameProbe probe)
{
    frameProbe() = std::move(probe);
}

void ScreenFit::awaitFrame(QWidget *window, bool centred)
{
    Placing *known = placing(window);
    if (!known) {
        m_placing.append(Placing{window, QMargins(), centred});
    } else {
        known->margins = QMargins();
        known->centred = centred;
    }
    m_frameTicksLeft = FrameTicks;
    m_frameTimer.start();
}

ScreenFit::Placing *ScreenFit::placing(const QWidget *window)
{
    for (Placing &p : m_placing)
        if (p.window == window)
            return &p;
    return nullptr;
}

void ScreenFit::frameKnown(Placing &placing, const QMargins &margins)
{
    QWidget *window = placing.window;
    placing.margins = margins;
    if (window == m_owner)
        window->setProperty(FitOwnerProperty, QSize());
    if (placing.centred)
        placeOverParent(window, margins);
    if (isFittedWindow(window))
        fit(window, margins);
}

void ScreenFit::checkFrames(const QWidget *only)
{
    for (int i = 0; i < m_placing.size(); ++i) {
        QWidget *window = m_placing[i].window;
        if (!window || (only && window != only) || !window->isVisible())
            continue;
        const QMargins margins = ownFrame(window);
        if (!margins.isNull() && margins != m_placing[i].margins)
            frameKnown(m_placing[i], margins);
    }
}

void ScreenFit::checkAwaitedFrames()
{
    m_placing.erase(std::remove_if(m_placing.begin(), m_placing.end(), [](const Placing &p) { return !p.window; }),
                    m_placing.end());
    checkFrames();
    if (m_placing.isEmpty() || --m_frameTicksLeft <= 0) {
        // A window never framed (none drawn around it) keeps its place, and
        // a frame is taken as it is from now on.
        m_placing.clear();
        m_frameTimer.stop();
    }
}

void ScreenFit::install(QObject *owner)
{
    if (!qApp || qApp->property(InstalledProperty).toBool())
        return;
    qApp->setProperty(InstalledProperty, true);
    auto *fit = new ScreenFit(owner);
    connect(fit, &QObject::destroyed, qApp, [] { qApp->setProperty(InstalledProperty, false); });
}

void ScreenFit::fitWhenShown(QWidget *window)
{
    window->setProperty(FitOwnerProperty, window->size());
}

QRect ScreenFit::fitted(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    QRect r(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

QMargins ScreenFit::frameMargins(const QWidget *window)
{
    const QMargins own = ownFrame(window);
    if (!own.isNull())
        return own;
    // Not framed yet: the window manager frames it as it framed the others.
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent && parent->isVisible() && !ownFrame(parent).isNull())
        return ownFrame(parent);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows)
        if (other != window && other->isVisible() && isFittedWindow(other) && !ownFrame(other).isNull())
            return ownFrame(other);
    return QMargins();
}

void ScreenFit::fit(QWidget *window, const QMargins &margins)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->geometry().marginsAdded(margins);
    const QRect target = fitted(frame, screen->availableGeometry());
    if (target == frame)
        return;
    if (target.size() != frame.size())
        window->resize(target.size().shrunkBy(margins));
    // move() places the frame.
    if (target.topLeft() != frame.topLeft())
        window->move(target.topLeft());
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate)
        && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        // The owner places itself for the screen, unless it asked to be
        // fitted when it shows.
        // A geometry set since then (a program's or a test's own) is kept.
        const bool fitted = window != m_owner || window->property(FitOwnerProperty).toSize() == window->size();
        if (type == QEvent::Show && fitted && isFittedWindow(window)) {
            const bool centred = centreOverParent(window, frameMargins(window));
            fit(window, frameMargins(window));
            if (ownFrame(window).isNull()) {
                awaitFrame(window, centred);
            } else if (window == m_owner) {
                window->setProperty(FitOwnerProperty, QSize());
            }
        } else if (type != QEvent::Show) {
            checkFrames(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "views/splittershare.h"

#include <QDataStream>
#include <QEvent>
#include <QSplitter>

namespace {
int leastWidth(const QWidget *widget)
{
    return qMax(widget->minimumWidth(), widget->minimumSizeHint().width());
}
} // namespace

int SplitterShare::slack()
{
    int width = 0;
    for (const QWidget *inner = m_splitter; inner && !inner->isWindow(); inner = inner->parentWidget()) {
        auto *outer = qobject_cast<QSplitter *>(inner->parentWidget());
        if (!outer || outer->orientation() != m_splitter->orientation())
            continue;
        // Their least widths grow as their contents are built.
        outer->installEventFilter(this);
        for (int i = 0; i < outer->count(); ++i)
            if (outer->widget(i) != inner)
                width += qMax(0, outer->widget(i)->width() - leastWidth(outer->widget(i)));
    }
    return width;
}

SplitterShare::SplitterShare(QSplitter *splitter, int pane, double largest, std::function<int()> need)
    : QObject(splitter)
    , m_splitter(splitter)
    , m_pane(pane)
    , m_largest(largest)
    , m_need(std::move(need))
{
    splitter->installEventFilter(this);
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        if (m_applying)
            return;
        const QList<int> sizes = m_splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0) {
            m_share = double(sizes.value(m_pane)) / total;
            m_userShare = true;
        }
        Q_EMIT moved();
    });
}

void SplitterShare::restore(const QByteArray &state, double fallback)
{
    m_share = fallback;
    m_userShare = false;
    if (!state.isEmpty() && m_splitter->restoreState(state)) {
        // The stored sizes are pixels of the screen they were made on; the
        // splitter reports them only once it is laid out, so they are read
        // from the state itself (marker, version, then the sizes).
        QDataStream stream(state);
        stream.setVersion(QDataStream::Qt_5_0);
        int marker = 0;
        int version = 0;
        QList<int> sizes;
        stream >> marker >> version >> sizes;
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0) {
            m_share = double(sizes.value(m_pane)) / total;
            // The user's own division: kept beyond the largest share.
            m_userShare = true;
        }
    }
    apply();
}

void SplitterShare::apply()
{
    if (m_splitter->count() != 2)
        return;
    const int total = m_splitter->width() - m_splitter->handleWidth();
    if (total <= 0)
        return;
    const QList<int> current = m_splitter->sizes();
    // A pane the user collapsed stays collapsed.
    if (m_userShare && current.value(m_pane) == 0 && !m_gaveWay)
        return;
    const int largest = int(total * m_largest);
    const int least = qMin(m_need ? m_need() : 0, largest);
    int pane = int(total * m_share + 0.5);
    pane = qMax(pane, least);
    if (!m_userShare)
        pane = qMin(pane, largest);
    pane = qMin(pane, total);
    // Too small a window for both panes, even where the panes around give
    // up all they can: the other one keeps its room.
    const int shown = qMax(pane, leastWidth(m_splitter->widget(m_pane)));
    m_gaveWay = !m_userShare && m_otherKeeps > 0
                && total + slack() - shown < int(m_splitter->window()->width() * m_otherKeeps);
    if (m_gaveWay)
        pane = 0;
    QList<int> sizes{total - pane, total - pane};
    sizes[m_pane] = pane;
    if (sizes == current)
        return;
    m_applying = true;
    m_splitter->setSizes(sizes);
    m_applying = false;
}

bool SplitterShare::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_splitter && event->type() == QEvent::Resize)
        || (watched != m_splitter && event->type() == QEvent::LayoutRequest && m_otherKeeps > 0))
        apply();
    return QObject::eventFilter(watched, event);
}

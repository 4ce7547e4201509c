#pragma once

#include <QObject>

#include <functional>

class QSplitter;

// Keeps one pane of a two-pane splitter at a share of the splitter's width,
// so that a division stored on one screen comes back as the same proportion
// on another.  The pane never gets less than the width its controls need
// (while the largest share allows); the default division also never more
// than that largest share.  A stored division, or one the user makes by
// moving the handle, keeps its share.
class SplitterShare : public QObject
{
    Q_OBJECT
public:
    // `pane` is 0 or 1; `need` gives the width the pane's controls ask for;
    // `largest` is the largest share the default division gets.
    SplitterShare(QSplitter *splitter, int pane, double largest, std::function<int()> need);

    // On a small screen the pane gives way entirely (it collapses; its
    // handle stays to pull it out again) where its least width would leave
    // the other pane less than `share` of the window's width, even with the
    // panes of the splitters around at their least widths.  It comes back as
    // the window widens.  A division the user made, now or stored, keeps the
    // pane.
    void setOtherKeeps(double share) { m_otherKeeps = share; }

    // Restores a state of QSplitter::saveState and takes its proportion; an
    // empty or unreadable state gives `fallback` as the share.
    void restore(const QByteArray &state, double fallback);
    double share() const { return m_share; }
    // Lays the panes out at the share for the splitter's current width.
    void apply();

Q_SIGNALS:
    // The user moved the handle.
    void moved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The width the panes beside this splitter's ancestors could give up.
    int slack();

    QSplitter *m_splitter;
    int m_pane;
    double m_largest;
    std::function<int()> m_need;
    double m_share = 0;
    double m_otherKeeps = 0;
    bool m_userShare = false;
    // The pane collapsed to leave the other its room.
    bool m_gaveWay = false;
    bool m_applying = false;
};

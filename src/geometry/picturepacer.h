#pragma once

#include <QtGlobal>

#include <functional>

class QGraphicsItem;

// Shares the window's thread among the items that make their pictures during
// one paint of a view, so that a machine of thousands of regions never holds
// the window for long: a view opens a slice around its paint, and once the
// slice is spent an item that still has to make its picture draws nothing and
// is drawn in a later turn of the event loop, with a fresh slice.  The first
// item of every slice draws, so each turn gets further.  Outside a view's
// paint (pictures and prints of a scene) every item draws at once.
// Window thread only.
class PicturePacer
{
public:
    using Clock = std::function<qint64()>; // milliseconds, steady

    // The longest a paint of a view spends making item pictures.
    static constexpr int kSliceMs = 50;

    // Open and close the slice of one paint of a view.
    static void beginPaint();
    static void endPaint();

    // Called by an item about to make its picture: false when it may draw
    // now; true when it must leave the picture to a later turn (and then
    // draws nothing).
    static bool postpone(QGraphicsItem *item);

    // Items shown in a scene that still wait for their picture.
    static int pending();

    // The clock slices are measured on; an empty clock restores the steady
    // clock.  For tests that drive time.
    static void setClock(Clock clock);
};

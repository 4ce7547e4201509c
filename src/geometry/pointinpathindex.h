#pragma once

#include <QPainterPath>
#include <QRectF>

#include <memory>

// Answers QPainterPath::contains for one path without walking every element:
// the edges of a polygonal path are sorted into horizontal bands, so that a
// test looks only at the edges that cross the point's height.  The answer is
// the one QPainterPath::contains gives, edge rule and fill rule included; a path
// with curves is handed to QPainterPath::contains as it is.
//
// The bands are made by the first question (or by build()), once, whichever
// threads ask at the same time; then they are read-only.  A drawing's regions are made by
// the thousand and most are never asked (a region search, an analysis), so
// their bands would be memory written for nothing.  Moved, never copied.
class PointInPathIndex
{
public:
    // Up to this many bytes, and while the copies would be no more than about
    // twice the edges, each band holds copies of its edges (the quickest to
    // scan); else the numbers of its edges.
    static constexpr qint64 DefaultCopyLimit = 4 << 20;

    PointInPathIndex();
    // Reads the path's bounds now, on the thread that makes the index, where
    // nothing else touches the path.
    explicit PointInPathIndex(const QPainterPath &path, qint64 copyLimit = DefaultCopyLimit);
    PointInPathIndex(PointInPathIndex &&other) noexcept;
    PointInPathIndex &operator=(PointInPathIndex &&other) noexcept;
    ~PointInPathIndex();

    bool contains(const QPointF &point) const;
    // Makes the bands now, unless a question has made them: for an index
    // whose first question would else wait for them on a thread that must
    // not (the window's).
    void build() const;

    // Whether a question has made the bands.
    bool isBuilt() const;
    // The bytes the edges and bands hold once made: the memory the first
    // question writes.
    qint64 bandBytes() const;
    // How many indexes of this process have made their bands: the work that
    // tests count.
    static quint64 builtCount();
    // How many of them have let their bands go.
    static quint64 freedCount();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

#pragma once

#include <QPointF>
#include <QVector>

#include <memory>
#include <vector>

class ArcSegment;

// An index over segments that may be long and lie close together: each
// segment is kept as a chain of small boxes along it (its cover) in a
// bounding-box tree, so that a search along another segment meets the
// segments near it and not every segment whose box overlaps its box (the
// parallel lines of a hatch, the arcs of a fan).  Items are identified by
// non-negative integers; queries return them ascending and once each.
class SegmentCoverTree
{
public:
    struct Box
    {
        double left;
        double bottom;
        double right;
        double top;
    };

    SegmentCoverTree();
    ~SegmentCoverTree();
    SegmentCoverTree(const SegmentCoverTree &) = delete;
    SegmentCoverTree &operator=(const SegmentCoverTree &) = delete;

    void clear();
    // Registers the item under the boxes (not finite boxes are left out).
    void insert(int id, const QVector<Box> &cover);
    // Empties the tree and registers every item at once (items[i] under
    // covers[i]), which packs the tree tighter and sooner than one insertion
    // after the other.
    void load(const QVector<int> &items, const QVector<QVector<Box>> &covers);
    // Forgets the item.
    void remove(int id);
    // The items whose boxes meet one of the boxes, ascending.
    QVector<int> query(const QVector<Box> &boxes) const;

    // Boxes along the line from a to b, each grown by `margin`, that hold
    // it: one box unless both its width and height exceed `piece`, else
    // pieces whose smaller side is about `piece` (at most a few hundred).
    static QVector<Box> lineCover(const QPointF &a, const QPointF &b, double margin, double piece);
    // Boxes along the arc, grown by `margin`: pieces about `piece` long (at
    // most a few hundred), one box for an arc no longer than that.
    static QVector<Box> arcCover(const ArcSegment &arc, double margin, double piece);

private:
    struct Tree;
    std::unique_ptr<Tree> m_tree;
    std::vector<QVector<Box>> m_covers;
    mutable std::vector<quint32> m_stamp;
    mutable quint32 m_query = 0;
};

Q_DECLARE_TYPEINFO(SegmentCoverTree::Box, Q_PRIMITIVE_TYPE);

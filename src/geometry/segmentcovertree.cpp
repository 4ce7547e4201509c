/*
 * Finds the segments near a given one by covering each with small boxes and searching those boxes
 * in a Boost R-tree. The static cover functions turn a line or arc into boxes, which callers
 * either register under an id or pass to a query. The boxes of each id are also kept in a vector
 * indexed by that id, because the tree can only delete a value it is given again exactly. A stamp
 * per id, compared with a running query number, keeps an item with several hit boxes from being
 * reported twice.
 */
#include "geometry/segmentcovertree.h"

#include "geometry/arcsegment.h"
#include "geometry/polarpoint.h"

#include <boost/function_output_iterator.hpp>
// The whole library: removing a box from the tree needs its box-in-box test.
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
// A segment is covered by no more boxes than this.
constexpr int kMaxPieces = 256;

using TreePoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TreeBox = bg::model::box<TreePoint>;
using TreeValue = std::pair<TreeBox, int>;

TreeBox treeBox(const SegmentCoverTree::Box &b)
{
    return TreeBox(TreePoint(b.left, b.bottom), TreePoint(b.right, b.top));
}

bool isFinite(const SegmentCoverTree::Box &b)
{
    return std::isfinite(b.left) && std::isfinite(b.bottom) && std::isfinite(b.right) && std::isfinite(b.top);
}

// The negated test also catches a NaN piece. Length 5 with piece 2 gives ceil(2.5) = 3 pieces;
// length 1000 with piece 1 is capped at 256.
int pieceCount(double length, double piece)
{
    if (!(piece > 0) || !std::isfinite(length) || length <= piece)
        return 1;
    return int(std::min<double>(kMaxPieces, std::ceil(length / piece)));
}
} // namespace

struct SegmentCoverTree::Tree
{
    bgi::rtree<TreeValue, bgi::quadratic<16>> rtree;
};

SegmentCoverTree::SegmentCoverTree() : m_tree(new Tree) {}

// Defaulted here and not in the header, since unique_ptr can delete a Tree only where that type is
// complete.
SegmentCoverTree::~SegmentCoverTree() = default;

void SegmentCoverTree::clear()
{
    m_tree->rtree.clear();
    m_covers.clear();
    m_stamp.clear();
    m_query = 0;
}

void SegmentCoverTree::insert(int id, const QVector<Box> &cover)
{
    if (id < 0)
        return;
    // The vectors grow to the largest id seen, so memory follows the highest id and not the number
    // of items; ids should stay dense.
    if (size_t(id) >= m_covers.size()) {
        m_covers.resize(size_t(id) + 1);
        m_stamp.resize(size_t(id) + 1, 0u);
    }
    QVector<Box> &kept = m_covers[size_t(id)];
    if (std::all_of(cover.cbegin(), cover.cend(), isFinite)) {
        kept = cover;
    } else {
        kept.clear();
        for (const Box &b : cover)
            if (isFinite(b))
                kept.append(b);
    }
    for (const Box &b : qAsConst(kept))
        m_tree->rtree.insert(TreeValue(treeBox(b), id));
}

void SegmentCoverTree::load(const QVector<int> &items, const QVector<QVector<Box>> &covers)
{
    // Starts from nothing, so ids registered earlier are gone even when they are not in items.
    // Entries beyond the shorter of the two lists are ignored.
    clear();
    std::vector<TreeValue> values;
    for (int i = 0; i < items.size() && i < covers.size(); ++i) {
        const int id = items[i];
        if (id < 0)
            continue;
        if (size_t(id) >= m_covers.size()) {
            m_covers.resize(size_t(id) + 1);
            m_stamp.resize(size_t(id) + 1, 0u);
        }
        for (const Box &b : covers[i])
            if (isFinite(b)) {
                // The record and the tree must receive the same boxes, or remove would later miss
                // some of them.
                m_covers[size_t(id)].append(b);
                values.emplace_back(treeBox(b), id);
            }
    }
    // The tree's packing constructor.
    m_tree->rtree = bgi::rtree<TreeValue, bgi::quadratic<16>>(values.begin(), values.end());
}

void SegmentCoverTree::remove(int id)
{
    if (id < 0 || size_t(id) >= m_covers.size())
        return;
    // The tree removes by equality of box and id, hence the boxes recorded at registration. The
    // emptied slot stays, so the other ids keep their index.
    for (const Box &b : qAsConst(m_covers[size_t(id)]))
        m_tree->rtree.remove(TreeValue(treeBox(b), id));
    m_covers[size_t(id)].clear();
}

QVector<int> SegmentCoverTree::query(const QVector<Box> &boxes) const
{
    QVector<int> result;
    // New stamps are 0, so 0 must not serve as a query number. When the counter wraps, the stamps
    // are wiped and numbering restarts at 1. Although const, a query writes the stamps and the
    // counter, so two queries on one object must not overlap in time.
    if (++m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_query = 1;
    }
    auto take = boost::make_function_output_iterator([&](const TreeValue &value) {
        quint32 &stamp = m_stamp[size_t(value.second)];
        if (stamp != m_query) {
            stamp = m_query;
            result.append(value.second);
        }
    });
    for (const Box &b : boxes)
        if (isFinite(b))
            m_tree->rtree.query(bgi::intersects(treeBox(b)), take);
    std::sort(result.begin(), result.end());
    return result;
}

QVector<SegmentCoverTree::Box> SegmentCoverTree::lineCover(const QPointF &a, const QPointF &b, double margin,
                                                           double piece)
{
    const int n = pieceCount(std::min(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())), piece);
    QVector<Box> cover;
    cover.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The outer ends use a and b themselves, free of rounding, and neighbouring pieces compute
        // their common cut from the same fraction, so the chain has no gap.
        const QPointF p = i == 0 ? a : a + (b - a) * (double(i) / n);
        const QPointF q = i == n - 1 ? b : a + (b - a) * (double(i + 1) / n);
        cover.append(Box{std::min(p.x(), q.x()) - margin, std::min(p.y(), q.y()) - margin,
                         std::max(p.x(), q.x()) + margin, std::max(p.y(), q.y()) + margin});
    }
    return cover;
}

QVector<SegmentCoverTree::Box> SegmentCoverTree::arcCover(const ArcSegment &arc, double margin, double piece)
{
    QVector<Box> cover;
    const int n = pieceCount(arc.length(), piece);
    const double span = arc.spanAngle();
    for (int i = 0; i < n; ++i) {
        const double from = arc.angle0 + span * i / n, to = arc.angle0 + span * (i + 1) / n;
        // Each part is built counter-clockwise, so the ends swap for a negative span: from 90 over
        // -90 in two pieces, the first part runs 45 to 90.
        const ArcSegment part(0, 1, arc.center, arc.radius, span > 0 ? from : to, span > 0 ? to : from, true);
        const QRectF box = n == 1 ? arc.boundingRect() : part.boundingRect();
        // QRectF's top is its smaller y, which is the bottom of a Box.
        cover.append(Box{box.left() - margin, box.top() - margin, box.right() + margin, box.bottom() + margin});
    }
    return cover;
}

/*
 * Finds the regions that hold each given point and stores the answers for later lookup by exact
 * coordinates. The constructor sorts the regions' bounds into a grid, then a parallel pass tests
 * each point against the regions of its cell, noting the first hit and whether there is a second.
 * A serial pass afterwards fills the hash, so the parallel tasks never touch it, and collects full
 * lists for points with several hits. regionsAt() only decodes what was stored.
 */
#include "geometry/regionsatpoints.h"

#include "base/concurrency.h"
#include "geometry/subdomain.h"

#include <QRectF>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {
// Cells per side at most.
constexpr int kMaxCellsPerSide = 512;

// The regions whose bounds reach each cell of a grid over them all.
class BoundsGrid
{
public:
    explicit BoundsGrid(const SubdomainList &regions)
    {
        std::vector<QRectF> bounds;
        bounds.reserve(size_t(regions.size()));
        for (const QSharedPointer<Subdomain> &region : regions) {
            bounds.push_back(region->boundingRect());
            m_extent |= bounds.back();
        }
        const double side = std::max(m_extent.width(), m_extent.height());
        // Written as !(side > 0) so that a NaN side also ends here; with no cells, candidates()
        // returns null and points are recorded as held by none.
        if (bounds.empty() || !(side > 0) || !std::isfinite(side))
            return;
        // About as many square cells as regions: 100 regions over 200 x 50 give perSide 10, cells
        // of 20, 10 columns and 3 rows.
        const int perSide =
            std::max(1, std::min(kMaxCellsPerSide, int(std::ceil(std::sqrt(double(bounds.size()))))));
        m_cellSize = side / perSide;
        m_columns = std::max(1, int(std::ceil(m_extent.width() / m_cellSize)));
        m_rows = std::max(1, int(std::ceil(m_extent.height() / m_cellSize)));
        m_cells.resize(size_t(m_columns) * size_t(m_rows));
        for (int i = 0; i < int(bounds.size()); ++i) {
            const QRectF &r = bounds[size_t(i)];
            const int c0 = column(r.left()), c1 = column(r.right());
            const int r0 = row(r.top()), r1 = row(r.bottom());
            for (int y = r0; y <= r1; ++y)
                for (int x = c0; x <= c1; ++x)
                    m_cells[size_t(y) * m_columns + x].push_back(i);
        }
    }

    // The regions that may hold the point: every region whose bounds hold it
    // is among them.
    const std::vector<int> *candidates(const QPointF &point) const
    {
        if (m_cells.empty() || !m_extent.contains(point))
            return nullptr;
        return &m_cells[size_t(row(point.y())) * m_columns + column(point.x())];
    }

private:
    int column(double x) const
    {
        // A coordinate on the far edge would land one past the last cell, so it is clamped back.
        // Bounds and points must share this mapping, or a point could miss the cells its region
        // was entered in.
        return std::clamp(int(std::floor((x - m_extent.left()) / m_cellSize)), 0, m_columns - 1);
    }
    int row(double y) const { return std::clamp(int(std::floor((y - m_extent.top()) / m_cellSize)), 0, m_rows - 1); }

    QRectF m_extent;
    double m_cellSize = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<int>> m_cells;
};
} // namespace

RegionsAtPoints::RegionsAtPoints(const SubdomainList &regions, const QVector<QPointF> &points,
                                 const std::function<bool()> &cancelled)
    : m_regionCount(regions.size())
{
    if (points.isEmpty())
        return;
    const BoundsGrid grid(regions);
    // Per point: the first region holding it (or -1), and whether another does.
    std::vector<int> first(size_t(points.size()), -1);
    // Char, not bool: vector<bool> packs neighbours into one byte, which parallel writes to
    // different points would race on.
    std::vector<char> more(size_t(points.size()), 0);
    std::atomic<bool> stopped {false};
    Concurrency::parallel_for(0, int(points.size()), [&](int i) {
        if (stopped.load(std::memory_order_relaxed))
            return;
        if (cancelled && cancelled()) {
            stopped = true;
            return;
        }
        const QPointF point = points.at(i);
        if (const std::vector<int> *candidates = grid.candidates(point)) {
            for (int k : *candidates) {
                if (!regions.at(k)->contains(point))
                    continue;
                // A second hit settles that a list is needed, so the remaining candidates are
                // skipped.
                if (first[size_t(i)] >= 0) {
                    more[size_t(i)] = 1;
                    break;
                }
                first[size_t(i)] = k;
            }
        }
    });
    // Cancelled: m_answers stays empty, so regionsAt() returns false for every point, though
    // regionCount() is already set.
    if (stopped)
        return;
    m_answers.reserve(points.size());
    for (int i = 0; i < points.size(); ++i) {
        const QPointF point = points.at(i);
        int answer = first[size_t(i)];
        if (more[size_t(i)]) {
            // Few points: asked again for the whole list.
            QVector<int> holding;
            for (int k : *grid.candidates(point))
                if (regions.at(k)->contains(point))
                    holding << k;
            std::sort(holding.begin(), holding.end());
            // Taken before the append, so it encodes the new list's index: the first list gets -2,
            // the second -3, which regionsAt() turns back into 0 and 1.
            answer = -2 - m_several.size();
            m_several << holding;
        }
        m_answers.insert(qMakePair(point.x(), point.y()), answer);
    }
}

bool RegionsAtPoints::regionsAt(const QPointF &point, QVector<int> &regions) const
{
    regions.clear();
    const auto it = m_answers.constFind(qMakePair(point.x(), point.y()));
    if (it == m_answers.cend())
        return false;
    if (*it >= 0)
        regions << *it;
    else if (*it <= -2)
        regions = m_several.at(-2 - *it);
    return true;
}

#include "geometry/pointinpathindex.h"

#include <QVector>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {
// More bands than this buy nothing for the paths of a cross-section.
constexpr int kMaxBands = 1 << 16;

std::atomic<quint64> builtIndexes {0};
std::atomic<quint64> freedIndexes {0};
} // namespace

struct PointInPathIndex::State
{
    // An edge that is not horizontal, its ends ordered by y, with its change
    // of x per unit of y; dir is +1 when the path runs upwards along it, -1
    // when downwards.
    struct Edge
    {
        double x1;
        double y1;
        double y2;
        double slope;
        int dir;
    };

    State(const QPainterPath &path, qint64 copyLimit)
        : path(path), rect(path.controlPointRect()), windingFill(path.fillRule() == Qt::WindingFill),
          copyLimit(copyLimit)
    {
    }
    ~State()
    {
        if (built.load(std::memory_order_relaxed))
            ++freedIndexes;
    }

    void build();
    int bandOf(double y) const;
    bool bandsContain(const QPointF &point) const;

    // Read where the index is made: a path shares its data with its copies,
    // and a paint of one of them on another thread writes the cached bounds
    // beside the fill rule.
    const QPainterPath path;
    const QRectF rect;
    const bool windingFill;
    const qint64 copyLimit;
    std::once_flag once;
    std::atomic<bool> built {false};

    // Made once by build().
    bool polygonal = false;
    double bottom = 0;
    double bandHeight = 1;
    int bandCount = 0;
    // The edges of band b are edges[bandStart[b] .. bandStart[b + 1]), or,
    // when bandEdges is filled, edges at the numbers
    // bandEdges[bandStart[b] .. bandStart[b + 1]).
    QVector<int> bandStart;
    QVector<int> bandEdges;
    QVector<Edge> edges;
};

PointInPathIndex::PointInPathIndex() = default;

PointInPathIndex::PointInPathIndex(const QPainterPath &path, qint64 copyLimit)
    : m_state(std::make_unique<State>(path, copyLimit))
{
}

PointInPathIndex::PointInPathIndex(PointInPathIndex &&other) noexcept = default;
PointInPathIndex &PointInPathIndex::operator=(PointInPathIndex &&other) noexcept = default;
PointInPathIndex::~PointInPathIndex() = default;

bool PointInPathIndex::isBuilt() const
{
    return m_state && m_state->built.load(std::memory_order_acquire);
}

qint64 PointInPathIndex::bandBytes() const
{
    if (!isBuilt())
        return 0;
    const State &state = *m_state;
    return qint64(state.edges.size()) * qint64(sizeof(State::Edge))
        + qint64(state.bandEdges.size() + state.bandStart.size()) * qint64(sizeof(int));
}

quint64 PointInPathIndex::builtCount()
{
    return builtIndexes.load();
}

quint64 PointInPathIndex::freedCount()
{
    return freedIndexes.load();
}

void PointInPathIndex::build() const
{
    if (!m_state)
        return;
    State &state = *m_state;
    std::call_once(state.once, [&state] {
        state.build();
        state.built.store(true, std::memory_order_release);
        ++builtIndexes;
    });
}

bool PointInPathIndex::contains(const QPointF &point) const
{
    if (!m_state)
        return false;
    build();
    return m_state->bandsContain(point);
}

void PointInPathIndex::State::build()
{
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i)
        if (path.elementAt(i).isCurveTo())
            return; // curves: QPainterPath::contains answers
    polygonal = true;
    if (path.isEmpty())
        return;

    // The edges as QPainterPath::contains walks them: every subpath closed,
    // horizontal edges left out.
    QVector<Edge> found;
    found.reserve(count + 1);
    auto addEdge = [&found](const QPointF &a, const QPointF &b) {
        if (qFuzzyCompare(a.y(), b.y()))
            return;
        if (b.y() < a.y())
            found.append(Edge{b.x(), b.y(), a.y(), (a.x() - b.x()) / (a.y() - b.y()), -1});
        else
            found.append(Edge{a.x(), a.y(), b.y(), (b.x() - a.x()) / (b.y() - a.y()), 1});
    };
    QPointF last;
    QPointF start;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (i > 0)
                addEdge(last, start);
            start = last = QPointF(e);
        } else {
            addEdge(last, QPointF(e));
            last = QPointF(e);
        }
    }
    if (last != start)
        addEdge(last, start);

    // About one band per edge, fewer where long edges would be listed in too
    // many bands.
    bottom = rect.top();
    const double height = rect.height();
    int bands = std::max(1, std::min(int(found.size()), kMaxBands));
    const qint64 budget = 8 * qint64(found.size()) + 64;
    for (;;) {
        bandCount = bands;
        bandHeight = height / bands;
        if (!(bandHeight > 0) || !std::isfinite(bandHeight)) {
            bandCount = 1;
            bandHeight = 1;
            break;
        }
        qint64 listed = 0;
        for (const Edge &edge : qAsConst(found))
            listed += bandOf(edge.y2) - bandOf(edge.y1) + 1;
        if (listed <= budget || bands == 1)
            break;
        bands = std::max(1, bands / 2);
    }

    bandStart.fill(0, bandCount + 1);
    for (const Edge &edge : qAsConst(found))
        for (int b = bandOf(edge.y1), last = bandOf(edge.y2); b <= last; ++b)
            ++bandStart[b + 1];
    for (int b = 0; b < bandCount; ++b)
        bandStart[b + 1] += bandStart[b];
    const qint64 listed = bandStart[bandCount];
    QVector<int> fill = bandStart;
    // Copies where most edges lie in one band or two; numbers where steep
    // edges (the ends of a thin crescent, the sides of a circle) cross many
    // bands, whose copies would be memory written for little gain.
    if (listed * qint64(sizeof(Edge)) <= copyLimit && listed <= 2 * qint64(found.size()) + 64) {
        QVector<Edge> copies(static_cast<int>(listed));
        for (const Edge &edge : qAsConst(found))
            for (int b = bandOf(edge.y1), last = bandOf(edge.y2); b <= last; ++b)
                copies[fill[b]++] = edge;
        edges = std::move(copies);
        return;
    }
    // Numbers, not copies, where long steep runs (the teeth of a large
    // machine at the top and bottom of its bore) would list an edge in
    // hundreds of bands: a number is a tenth of an edge's size.
    bandEdges.resize(int(listed));
    for (int i = 0; i < found.size(); ++i)
        for (int b = bandOf(found[i].y1), last = bandOf(found[i].y2); b <= last; ++b)
            bandEdges[fill[b]++] = i;
    edges = std::move(found);
}

int PointInPathIndex::State::bandOf(double y) const
{
    const double f = std::floor((y - bottom) / bandHeight);
    if (!(f >= 0))
        return 0;
    if (f >= bandCount - 1)
        return bandCount - 1;
    return int(f);
}

bool PointInPathIndex::State::bandsContain(const QPointF &point) const
{
    if (!polygonal)
        return path.contains(point);
    if (edges.isEmpty())
        return false;
    if (!rect.contains(point))
        return false;
    const double y = point.y();
    const int band = bandOf(y);
    int winding = 0;
    const auto cross = [&](const Edge &e) {
        if (y >= e.y1 && y < e.y2 && e.x1 + e.slope * (y - e.y1) <= point.x())
            winding += e.dir;
    };
    const Edge *list = edges.constData();
    const int begin = bandStart[band];
    const int end = bandStart[band + 1];
    if (bandEdges.isEmpty()) {
        for (int i = begin; i < end; ++i)
            cross(list[i]);
    } else {
        const int *numbers = bandEdges.constData();
        for (int i = begin; i < end; ++i)
            cross(list[numbers[i]]);
    }
    return windingFill ? winding != 0 : (winding % 2) != 0;
}

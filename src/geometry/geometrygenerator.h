#pragma once

#include "geometry/geometrydata.h"
#include "geometry/geometrynode.h"
#include "geometry/jsshape.h"
#include "geometry/segmentlist.h"
#include "geometry/subdomainlist.h"

#include <QHash>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class ArcSegment;
struct ArcRangeFrame;
class GraphBuildState;
class JsArc;
class LineSegment;
class Segment;

// The branches already chosen at the far node of an incoming segment.
struct BranchChoice
{
    QSharedPointer<Segment> left;
    QSharedPointer<Segment> right;
};

// Turns a list of script shapes into a planar graph of nodes and segments and
// finds the closed regions of that graph.  A plain object made by its caller for
// one or more generations; one thread uses it at a time.
class GeometryGenerator
{
public:
    GeometryGenerator();
    ~GeometryGenerator();
    GeometryGenerator(const GeometryGenerator &) = delete;
    GeometryGenerator &operator=(const GeometryGenerator &) = delete;

    // Generation entry points.
    // Graph and regions (sorted by area, numbered from 1); tolerance 0 asks for
    // the automatic one; resolveHoles cuts enclosed regions out of those around
    // them; mergeNodesOnly only joins end points into shared nodes.
    GeometryData generate(const JsShapePtrList &shapes, double tolerance, bool resolveHoles, bool mergeNodesOnly);
    // The graph only: tolerance, nodes and segments.
    GeometryData generateSegments(const JsShapePtrList &shapes, const double &tolerance);

    // Asked now and then while the graph is built and its regions are
    // searched; once it answers true, the generation stops and leaves no graph
    // and no regions.  It may be asked from the generator's thread only.
    void setCancelCheck(const std::function<bool()> &cancelled) { m_cancelCheck = cancelled; }
    // The cancel check stopped the last generation.
    bool wasCancelled() const { return m_cancelled; }
    // True once the generation was cancelled or the drawing refused; counts
    // `steps` steps of the work and asks the cancel check once per 64 of
    // them.  The steps of the region search outside the generator (the hole
    // resolution) are counted here too.
    bool stopping(int steps = 1);
    // Stops the generation, logging why the drawing is not used (refusal);
    // the hole resolution refuses through it too.
    void refuse(const QString &why);
    // Pieces the last setShapes inserted where nodes split segments: the
    // splitting's work, which stays within a small multiple of the drawing's
    // nodes times its segments.
    qint64 insertedPieces() const { return m_pieces; }
    // Candidates the last setShapes looked at: nodes and segments that an
    // index gave as near a node or segment, and pairs the thin-place search
    // examined.  The searches' work, which grows with the segments and their
    // crossings, not with the square of the segments.
    qint64 candidatePairs() const { return m_candidates; }
    // Pairs of segments the last setShapes searched for crossing points
    // precisely, of the candidates near each inserted segment: those that
    // may meet elsewhere than at their common ends.
    qint64 crossingChecks() const { return m_crossingChecks; }
    // How many contours orientation gave to the full simplicity test (a
    // sweep over its edges); a convex one needs none, nor a crescent that
    // is simple as seen from the centre of one of its arcs.
    qint64 simplicitySweeps() const { return m_simplicitySweeps; }
    // How many contour paths Qt's simplification (QPainterPath::simplified)
    // made; a simple contour whose points lie well apart and turn at every
    // point needs none.
    qint64 pathSimplifications() const { return m_pathSimplifications; }

    // Building the graph from shapes.
    void setShapes(const JsShapePtrList &shapes, double tolerance, bool mergeNodesOnly);
    void addArc(double angle0, double angle1, double radius, const QPointF &center);

    // Finding regions.
    SubdomainList buildSubdomains();
    GeometryData makeData(bool resolveHoles);
    QList<QPointF> findFreeSegments();
    SegmentList walkChain(QSharedPointer<Segment> segment);
    SegmentList walkContour(QSharedPointer<Segment> segment);
    QSharedPointer<Segment> nextSegment(QSharedPointer<Segment> incoming);
    QLineF directionAtNode(QSharedPointer<Segment> segment, const qint64 &node) const;
    QList<QPointF> contourPoints(const SegmentList &segments) const;
    QPainterPath contourPath(const SegmentList &segments) const;

    // Graph predicates and helpers.
    bool isSameNode(const GeometryNode &a, const GeometryNode &b) const;
    bool isPointOnLine(const GeometryNode &p, const LineSegment &line) const;
    bool isPointOnArc(const GeometryNode &p, const ArcSegment &arc) const;
    // Positions in `segments` of the segments with an end at the node, ascending.
    QList<int> segmentsAtNode(qint64 node) const;
    SegmentList orientCounterClockwise(const SegmentList &chain) const;
    SegmentList orientClockwise(const SegmentList &chain) const;

    // Debug texts.
    QString segmentText(const Segment *segment, bool verbose) const;
    QString segmentText(const QSharedPointer<Segment> &segment, bool verbose) const;
    QString lineText(const LineSegment *line, bool verbose) const;
    QString arcText(const ArcSegment *arc, bool verbose) const;
    QString segmentListText(const SegmentList &list, bool verbose, const QString &separator) const;

    double maxArcSpan = 45.0;
    // The most pieces setShapes inserts before it refuses the drawing; 0: a
    // small multiple of the drawing's nodes times its segments.
    qint64 maxPieces = 0;
    // The most work the hole resolution lets the measuring of one region's
    // rings take (ringDepthWork) before it refuses the drawing; 0: a small
    // multiple of the region's vertices, and no less than a fixed minimum.
    qint64 maxRingWork = 0;
    double maxMergedArcSpan = 90.0;
    QHash<QPair<qint64, qint64>, BranchChoice> branchCache;
    qint32 walkSide = -1;
    double tolerance = 0;
    // Where the drawing given to setShapes is thinner than twice the tolerance
    // (findThinPlaces): the generation joins the two sides there, so that the
    // regions there merge, split or vanish.
    QList<QPointF> thinPlaces;
    // Why setShapes refused the drawing, saying where; empty when it did
    // not.  A refused drawing leaves no graph.
    QString refusal;
    QList<GeometryNode> nodes;
    SegmentList segments;
    SegmentList freeSegments;
    SubdomainList subdomains;

private:
    friend class GraphBuildState;
    class BuildScope;

    // One oriented pass over a segment: from node0 to node1 when forward.
    struct HalfEdge
    {
        int index = -1;
        bool forward = true;
        bool operator==(const HalfEdge &o) const { return index == o.index && forward == o.forward; }
    };
    // Direction of a half-edge where it leaves its origin node, for ordering the
    // half-edges around a node counter-clockwise.
    struct DirectedKey
    {
        double angle = 0;
        double curvature = 0;
        HalfEdge edge;
    };
    // Every active half-edge leaving each node, counter-clockwise.
    struct AngularOrder
    {
        QVector<QVector<HalfEdge>> atNode;
        QVector<int> position;
    };

    // Counts one inserted piece; false (the drawing refused) beyond the limit.
    bool spendPiece(const QPointF &where);
    // The node within the tolerance of the given one; -1 when there is none.
    qint64 findNode(const GeometryNode &node) const;
    qint64 findOrAddNodeImpl(const GeometryNode &node, bool mergeNodesOnly, int depth);
    // `met`: the nodes, ascending, that the segment is not split at again,
    // as its parent was split at them already.
    bool insertLineImpl(const GeometryNode &a, const GeometryNode &b, bool mergeNodesOnly, int depth,
                        const QVector<int> &met);
    bool insertArcImpl(const GeometryNode &a, const GeometryNode &b, const QPointF &center, double radius,
                       double angle0, double angle1, bool ccw, bool mergeNodesOnly, int depth,
                       const QVector<int> &met);
    // The crossings the insertions found, each made a node that splits the
    // segments through it.
    void splitAtCrossings();
    // False when the crossings of two arcs need no precise search: every
    // point where their circles cross lies off one of the arcs or at an end
    // node they share that a crossing of the current batch goes to already.
    // `bRange` is b's range frame; `circleCrossings` is scratch space.
    bool needsCrossingSearch(const ArcSegment &a, const JsArc &aShape, const ArcSegment &b, const JsArc &bShape,
                             const ArcRangeFrame &bRange, QVector<QPointF> &circleCrossings);
    // Notes the shared end nodes of two segments that crossings found for
    // them surely go to (see m_claimed).
    void claimCrossingNodes(const QList<QPointF> &found, const Segment &a, const Segment &b);
    // No lower live node within four times the tolerance of the node.
    bool isLoneNode(qint64 node);
    void mergeSegmentsImpl();
    // One warning for each kind of empty arc the last setShapes left out,
    // with their number: a drawing may hold thousands of them.
    void logEmptyArcs() const;

    QPointF nodePoint(qint64 node) const;
    qint64 halfEdgeTarget(const HalfEdge &h) const;
    // Tangent direction (degrees) and signed curvature of a segment where it
    // leaves the node it starts from (node0 when fromStart, else node1).
    DirectedKey directedKey(const Segment &segment, bool fromStart) const;
    static void sortCounterClockwise(QVector<DirectedKey> &keys);
    QVector<int> activeSegmentsAt(qint64 node) const;
    AngularOrder angularOrder() const;
    HalfEdge nextHalfEdge(const HalfEdge &incoming, int side, const AngularOrder &order) const;
    QVector<HalfEdge> walkFace(const HalfEdge &start, int side, const AngularOrder &order) const;
    QSharedPointer<Segment> orientedCopy(const HalfEdge &h) const;
    QVector<bool> activeSegments() const;
    QVector<int> chainIndices(int start);
    int indexOf(const Segment *segment) const;
    SegmentList orient(const SegmentList &chain, bool counterClockwise) const;
    // The same for a chain whose contourPoints are known; *reversed tells
    // whether the copy runs against the chain (else its points are those),
    // *simple whether the chain passes through distinct nodes and the
    // simplicity test found its polygon simple.
    SegmentList orient(const SegmentList &chain, bool counterClockwise, const QVector<QPointF> &points,
                       bool *reversed, bool *simple = nullptr) const;
    // contourPoints as a vector, and contourPath of the segments whose
    // points these are.
    QVector<QPointF> contourPointVector(const SegmentList &segments) const;
    QPainterPath pathThrough(const QVector<QPointF> &points) const;
    // pathThrough of the points of a contour that the simplicity test
    // passed: the polygon itself when the simplification would give it back
    // unchanged.
    QPainterPath simplePolygonPath(const QVector<QPointF> &points) const;
    const QVector<QList<int>> &adjacency() const;

    std::unique_ptr<GraphBuildState> m_build;
    std::function<bool()> m_cancelCheck;
    bool m_cancelled = false;
    // Cancelled or refused: every step of the build returns at once.
    bool m_stopped = false;
    int m_stepsToCheck = 0;
    qint64 m_pieces = 0;
    mutable qint64 m_candidates = 0;
    qint64 m_crossingChecks = 0;
    mutable std::atomic<qint64> m_simplicitySweeps{0};
    mutable std::atomic<qint64> m_pathSimplifications{0};
    qint64 m_pieceLimit = 0;
    // Arcs setShapes left out as empty: by their ends, by their angles.
    int m_emptyArcsByEnds = 0;
    int m_emptyArcsByAngles = 0;
    // Crossings found by insertions, not yet made nodes.
    QList<QPointF> m_crossings;
    // Nodes that a crossing of the pending batch goes to (findNode gives
    // them): splitAtCrossings takes each node once per batch, so later
    // crossings at them change nothing.
    QSet<qint64> m_claimed;
    QHash<qint64, bool> m_loneNodes;
    // Segments taking part in region building (dangling trees pruned); empty
    // outside region building, meaning every segment.
    QVector<bool> m_active;
    mutable SegmentList m_adjacencySource;
    mutable QVector<QList<int>> m_adjacency;
};

#pragma once

#include "base/modellimits.h"
#include "exchange/dxfentities.h"
#include "geometry/jsshape.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>

#include <functional>

// Turns the entities of a drawing into script shapes in the drawing plane,
// one entity kind per source file (lines and the common steps here; arcs,
// circles and bulges; ellipses; polylines; splines; block insertions).
//
// Every entity is given the map from its coordinates to the drawing plane: its
// own plane's map (extrusion) and the maps of the insertions that brought it
// in.  Where that map keeps circles circles (a similarity, mirrored or not)
// arcs stay arcs; otherwise curves are sampled into lines.  End points within
// 1e-5 of an axis are put on it; repeated vertices and non-finite values give
// nothing.  Lines and arcs equal to ones already made are dropped.  A drawing
// with a line or arc that reaches beyond the largest machine is refused.
class DxfShapeBuilder
{
    Q_DECLARE_TR_FUNCTIONS(DXF_Reader)

public:
    // Insertions nest at most this deep; a deeper (or circular) nesting is
    // reported and not followed.
    static constexpr int kMaxInsertDepth = 16;
    // One insertion brings in at most this many copies (columns x rows); a
    // larger array is reported and not followed.
    static constexpr int kMaxArrayCopies = 10000;
    // A drawing that expands to more shapes is refused: the import's
    // analysis of this many lines and arcs takes a few seconds.
    static constexpr int kMaxShapes = 100000;
    // A drawing whose entities and insertion copies (every copy of every
    // entity its insertions bring in, copies of empty blocks too) are more
    // is refused before any is made: each copy is work, shape or not.
    static constexpr qint64 kMaxExpandedEntities = 1000000;
    // Lines and arcs reach at most this far along either axis (drawing
    // units).  It is the largest machine's diameter in millimetres, the
    // smallest unit the import offers: nothing farther out belongs to a slot
    // or pole in any unit, and the region builder's sums fail on such sizes.
    static constexpr double kMaxCoordinate = ModelLimits::kMaximumDiameter;
    // Sampled curves stray from the true curve by at most this fraction of
    // the curve's size.
    static constexpr double kCurveTolerance = 1e-4;
    // Segments per full turn of an ellipse.
    static constexpr int kEllipseParts = 32;

    explicit DxfShapeBuilder(const QHash<QString, DxfBlock> &blocks);

    // Asked now and then on the way; when it answers true, the drawing is
    // refused as cancelled.
    void setCancelCheck(const std::function<bool()> &cancelled) { m_cancelled = cancelled; }

    // The shapes of the model space; nothing when it expands too far (with
    // the error text naming the block whose insertions are too many).
    void addDrawing(const QVector<DxfEntity> &modelSpace);
    void addEntities(const QVector<DxfEntity> &entities, const QTransform &map, int depth);
    void addEntity(const DxfEntity &entity, const QTransform &map, int depth);

    // One function per entity kind.
    void addLine(const DxfLineEntity &line, const QTransform &map);
    void addArc(const DxfArcEntity &arc, const QTransform &map);
    void addCircle(const DxfCircleEntity &circle, const QTransform &map);
    void addEllipse(const DxfEllipseEntity &ellipse, const QTransform &map);
    void addPolyline(const DxfPolylineEntity &polyline, const QTransform &map);
    void addSpline(const DxfSplineEntity &spline, const QTransform &map);
    void addInsert(const DxfInsertEntity &insert, const QTransform &map, int depth);

    // Drawing-plane primitives.
    // A line between two points (snapped); nothing for coincident points.
    void appendLine(const QPointF &a, const QPointF &b);
    // The counter-clockwise arc from a to b whose bulge (tangent of a quarter
    // of its included angle) is the given non-negative value.
    void addBulgeArc(const QPointF &a, const QPointF &b, double bulge);
    // Lines through the points in order (and back to the first when closed).
    void appendPolyline(const QVector<QPointF> &points, bool closed, bool snap = true);

    // The shapes made so far, each once.
    JsShapePtrList shapes() const;
    QString errorText() const { return m_errorText; }
    QStringList warnings() const;

    // Helpers shared by the entity kinds.
    static bool isSimilarity(const QTransform &map, double *scale = nullptr);
    static bool isFinite(const QPointF &p);
    static bool samePoint(const QPointF &a, const QPointF &b);
    // Direction (degrees) into which the map turns the direction `angle`.
    static double mapAngle(const QTransform &map, double angle);
    // Points along the arc about `center` (entity coordinates) from `start`
    // over `span` degrees (negative: clockwise), mapped into the drawing plane,
    // so close that the chords follow the mapped curve within the curve
    // tolerance.
    static QVector<QPointF> sampledArc(const QPointF &center, double radius, double start, double span,
                                       const QTransform &map);
    void warn(const QString &what);

    // The copies an insertion brings in; 0 (with the reason) when it is not
    // followed: no such block, values that are not finite, a scale of 0, an
    // array of more than kMaxArrayCopies.
    int insertCopies(const DxfInsertEntity &insert, QString *reason) const;
    // The entities one copy of the block expands to, nested insertions
    // multiplied out; a block inserting itself adds nothing more.
    double blockExpansion(const QString &key);

private:
    // True once the drawing was refused (the error text says why).
    bool full();
    // Counts one entity or copy visited; false (with the error text) beyond
    // kMaxExpandedEntities.
    bool spend();
    void appendShape(JsShape *shape);
    // The entity being made into shapes, as messages name it.
    QString entityName() const;

    const QHash<QString, DxfBlock> &m_blocks;
    std::function<bool()> m_cancelled;
    JsShapePtrList m_shapes;
    QString m_errorText;
    QHash<QString, int> m_warnings;
    QStringList m_insertChain;
    const char *m_entityType = "";
    // blockExpansion by block key, and the blocks being counted.
    QHash<QString, double> m_expansion;
    QStringList m_countChain;
    // Entities and insertion copies visited so far.
    qint64 m_visited = 0;
};

// The vertices of an ellipse (or elliptical arc) as a polyline: one vertex per
// 2 pi / parts of the parameter from the start parameter and one at the end.
// An end parameter at or below the start is taken one turn later; the span is
// at most a full turn, which gives a closed polyline whose last vertex (equal
// to the first) is left out.  Non-finite data or parts < 1 give no vertex.
void ellipseToPolyline(const DxfEllipseEntity &ellipse, DxfPolylineEntity &polyline, int parts);

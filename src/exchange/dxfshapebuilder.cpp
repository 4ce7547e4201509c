#include "exchange/dxfshapebuilder.h"

#include "geometry/geometryutils.h"
#include "geometry/jsarc.h"

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>
#include <cmath>

DxfShapeBuilder::DxfShapeBuilder(const QHash<QString, DxfBlock> &blocks)
    : m_blocks(blocks)
{
}

void DxfShapeBuilder::addEntities(const QVector<DxfEntity> &entities, const QTransform &map, int depth)
{
    for (const DxfEntity &entity : entities) {
        if (full())
            return;
        addEntity(entity, map, depth);
    }
}

void DxfShapeBuilder::addEntity(const DxfEntity &entity, const QTransform &map, int depth)
{
    if (!spend())
        return;
    static const char *const types[] = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "POLYLINE", "SPLINE", "INSERT"};
    static_assert(sizeof types / sizeof *types == std::variant_size_v<DxfEntity>, "one name per entity kind");
    m_entityType = types[entity.index()];
    if (const auto *line = std::get_if<DxfLineEntity>(&entity))
        addLine(*line, map);
    else if (const auto *arc = std::get_if<DxfArcEntity>(&entity))
        addArc(*arc, map);
    else if (const auto *circle = std::get_if<DxfCircleEntity>(&entity))
        addCircle(*circle, map);
    else if (const auto *ellipse = std::get_if<DxfEllipseEntity>(&entity))
        addEllipse(*ellipse, map);
    else if (const auto *polyline = std::get_if<DxfPolylineEntity>(&entity))
        addPolyline(*polyline, map);
    else if (const auto *spline = std::get_if<DxfSplineEntity>(&entity))
        addSpline(*spline, map);
    else if (const auto *insert = std::get_if<DxfInsertEntity>(&entity))
        addInsert(*insert, map, depth);
}

// LINE: drawn in world coordinates; only the insertions move it.
void DxfShapeBuilder::addLine(const DxfLineEntity &line, const QTransform &map)
{
    appendLine(map.map(line.p1), map.map(line.p2));
}

void DxfShapeBuilder::appendLine(const QPointF &a, const QPointF &b)
{
    if (!isFinite(a) || !isFinite(b)) {
        warn(tr("lines with coordinates that are not finite"));
        return;
    }
    const QPointF p = snapToZero(a), q = snapToZero(b);
    if (samePoint(p, q))
        return;
    appendShape(new JsLine(p, q));
}

void DxfShapeBuilder::appendPolyline(const QVector<QPointF> &points, bool closed, bool snap)
{
    QVector<QPointF> kept;
    kept.reserve(points.size());
    for (const QPointF &p : points) {
        if (!isFinite(p))
            continue;
        const QPointF q = snap ? snapToZero(p) : p;
        if (kept.isEmpty() || !samePoint(kept.last(), q))
            kept.append(q);
    }
    if (closed && kept.size() > 2 && samePoint(kept.first(), kept.last()))
        kept.removeLast();
    for (int i = 0; i + 1 < kept.size(); ++i)
        appendShape(new JsLine(kept[i], kept[i + 1]));
    if (closed && kept.size() > 2)
        appendShape(new JsLine(kept.last(), kept.first()));
}

void DxfShapeBuilder::appendShape(JsShape *shape)
{
    QSharedPointer<JsShape> kept(shape);
    if (full())
        return;
    QRectF extent(shape->p1(), shape->p2());
    if (shape->type() == JsShape::Arc) {
        const auto &arc = static_cast<const JsArc &>(*shape);
        const double r = std::abs(arc.radius());
        extent = QRectF(arc.center() - QPointF(r, r), arc.center() + QPointF(r, r));
    }
    const double reach = std::max({std::abs(extent.left()), std::abs(extent.right()), std::abs(extent.top()),
                                   std::abs(extent.bottom())});
    if (!(reach <= kMaxCoordinate)) {
        m_errorText = tr("%1 reaches %2 drawing units from the origin; a drawing may reach %3 (the largest machine "
                         "measures %3 mm across)")
                          .arg(entityName())
                          .arg(reach, 0, 'g', 6)
                          .arg(kMaxCoordinate, 0, 'g', 6);
        return;
    }
    if (m_shapes.size() >= kMaxShapes) {
        m_errorText = m_insertChain.isEmpty()
            ? tr("the drawing expands to more than %1 lines and arcs").arg(kMaxShapes)
            : tr("the drawing expands to more than %1 lines and arcs through the insertions of block %2")
                  .arg(kMaxShapes)
                  .arg(m_blocks.value(m_insertChain.first()).name);
        return;
    }
    m_shapes.append(kept);
}

QString DxfShapeBuilder::entityName() const
{
    const QString name = tr("the %1 entity").arg(QLatin1String(m_entityType));
    if (m_insertChain.isEmpty())
        return name;
    return tr("%1 of block %2").arg(name, m_insertChain.last());
}

bool DxfShapeBuilder::spend()
{
    // The count made before the walk bounds it; this holds the bound should
    // that count have fallen short (blocks that insert each other).
    if (m_cancelled && (m_visited & 0xfff) == 0 && m_cancelled()) {
        if (m_errorText.isEmpty())
            m_errorText = tr("the reading was cancelled");
        return false;
    }
    if (++m_visited <= kMaxExpandedEntities)
        return true;
    if (m_errorText.isEmpty())
        m_errorText = m_insertChain.isEmpty()
            ? tr("the drawing holds more than %1 entities").arg(kMaxExpandedEntities)
            : tr("the insertions of block %1 expand to more than %2 entities")
                  .arg(m_blocks.value(m_insertChain.first()).name)
                  .arg(kMaxExpandedEntities);
    return false;
}

bool DxfShapeBuilder::full()
{
    return !m_errorText.isEmpty();
}

JsShapePtrList DxfShapeBuilder::shapes() const
{
    JsShapePtrList unique;
    appendUniqueShapes(unique, m_shapes);
    return unique;
}

void DxfShapeBuilder::warn(const QString &what)
{
    ++m_warnings[what];
}

QStringList DxfShapeBuilder::warnings() const
{
    QStringList lines;
    for (auto it = m_warnings.constBegin(); it != m_warnings.constEnd(); ++it)
        lines << (it.value() > 1 ? QStringLiteral("%1 (%2 times)").arg(it.key()).arg(it.value()) : it.key());
    lines.sort();
    return lines;
}

bool DxfShapeBuilder::isSimilarity(const QTransform &map, double *scale)
{
    const double l1 = std::hypot(map.m11(), map.m12());
    const double l2 = std::hypot(map.m21(), map.m22());
    const double dot = map.m11() * map.m21() + map.m12() * map.m22();
    if (scale)
        *scale = std::sqrt(std::abs(map.determinant()));
    if (!(l1 > 0) || !(l2 > 0) || !std::isfinite(l1) || !std::isfinite(l2))
        return false;
    return std::abs(l1 - l2) <= 1e-9 * std::max(l1, l2) && std::abs(dot) <= 1e-9 * l1 * l2;
}

bool DxfShapeBuilder::isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool DxfShapeBuilder::samePoint(const QPointF &a, const QPointF &b)
{
    const double scale = std::max({1.0, std::abs(a.x()), std::abs(a.y()), std::abs(b.x()), std::abs(b.y())});
    return std::abs(a.x() - b.x()) <= 1e-9 * scale && std::abs(a.y() - b.y()) <= 1e-9 * scale;
}

double DxfShapeBuilder::mapAngle(const QTransform &map, double angle)
{
    const double r = qDegreesToRadians(angle);
    const double vx = std::cos(r), vy = std::sin(r);
    return normalizeAngle(qRadiansToDegrees(std::atan2(map.m12() * vx + map.m22() * vy, map.m11() * vx + map.m21() * vy)));
}

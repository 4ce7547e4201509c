#include "exchange/dxfdrawinganalysis.h"

#include "base/concurrency.h"
#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/segmentsides.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "geometry/uniqueshapeindex.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include <QDebug>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

bool fuzzyEqual(double a, double b)
{
    return qFuzzyCompare(a, b) || (qFuzzyIsNull(a) && qFuzzyIsNull(b));
}

bool hasMaterial(const Subdomain *region)
{
    return region && region->material() && region->material()->type() != AbstractMaterial::EmptyType;
}

} // namespace

DxfDrawingAnalysis::DxfDrawingAnalysis(int kind) : m_kind(kind == RotorPole ? RotorPole : StatorSlot) {}

void DxfDrawingAnalysis::setShapes(const JsShapePtrList &shapes)
{
    m_shapes = shapes;
    m_drawingBounds = shapesBoundingRect(m_shapes);
}

bool DxfDrawingAnalysis::originInMiddle() const
{
    const QRectF &r = m_drawingBounds;
    const QRectF middle(r.x() + 0.4 * r.width(), r.y() + 0.4 * r.height(), 0.2 * r.width(), 0.2 * r.height());
    return middle.contains(QPointF(0, 0));
}

bool DxfDrawingAnalysis::build(int divisionFactor, double tolerance)
{
    // The regions of the last data stay alive (the data owns them) until the
    // new data replaces it, but they are no longer the analysis's.
    m_regions.clear();
    m_regionGrid.reset(1);
    m_inSector.clear();
    m_refusal.clear();
    m_work = 0;
    m_graphWork = 0;

    const QRectF r = m_drawingBounds;
    JsShapePtrList work = m_shapes;
    const int d = std::max(divisionFactor, 1);
    QPainterPath clip;
    double rho = 0;
    if (d > 1) {
        rho = std::max(r.width(), r.height()) / 2 * std::sqrt(2.0);
        appendUniqueShape(work, JsShapePtr(new JsLine(QPointF(0, 0), PolarPoint(rho, 90 - 360.0 / d).toPoint())));
        appendUniqueShape(work, JsShapePtr(new JsLine(QPointF(0, 0), PolarPoint(rho, 90).toPoint())));
        QPainterPath pie;
        pie.moveTo(0, 0);
        pie.lineTo(0, rho);
        pie.arcTo(QRectF(-rho, -rho, 2 * rho, 2 * rho), -90, 360.0 / d);
        pie.lineTo(0, 0);
        QPainterPath bounds;
        bounds.addRect(r);
        pie = pie.intersected(bounds);
        QPainterPathStroker stroker;
        stroker.setWidth(0.02);
        stroker.setJoinStyle(Qt::MiterJoin);
        clip = pie.united(stroker.createStroke(pie));
    } else {
        clip.addRect(r.adjusted(-0.02, -0.02, 0.02, 0.02));
    }

    if (m_cancelled && m_cancelled())
        return false;
    GeometryGenerator generator;
    generator.setCancelCheck(m_cancelled);
    m_geometryData = generator.generate(work, tolerance, false, false);
    if (generator.wasCancelled() || (m_cancelled && m_cancelled()))
        return false;
    m_refusal = generator.refusal;
    m_graphWork = generator.candidatePairs();

    // Regions outside the imported sector, and the outside of the whole
    // drawing, lie under all others.
    const int n = m_geometryData.subdomains.size();
    const QRectF clipBounds = clip.boundingRect();
    QList<QPair<double, Subdomain *>> stacked;
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_geometryData.subdomains)) {
        const QPainterPath path = region->path();
        const QRectF bounds = path.boundingRect();
        const bool inside = clipBounds.contains(bounds) && (d == 1 || clip.contains(path));
        const bool selectable = inside && !region->isOuterContour();
        if (selectable)
            m_inSector.insert(region.data());
        stacked << qMakePair(region->zValue() - (selectable ? 0 : n), region.data());
    }
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const QPair<double, Subdomain *> &a, const QPair<double, Subdomain *> &b) {
                         return a.first < b.first;
                     });
    for (const auto &entry : qAsConst(stacked))
        m_regions << entry.second;
    std::vector<double> extents;
    extents.reserve(size_t(m_regions.size()));
    QVector<QRectF> boxes;
    boxes.reserve(m_regions.size());
    for (const Subdomain *region : qAsConst(m_regions)) {
        boxes << region->path().boundingRect();
        extents.push_back(std::max(boxes.last().width(), boxes.last().height()));
    }
    m_regionGrid.reset(SpatialGrid::typicalCellSize(extents, std::max(r.width(), r.height()) * 1e-6));
    for (int i = 0; i < boxes.size(); ++i)
        m_regionGrid.insert(i, boxes[i].left(), boxes[i].top(), boxes[i].right(), boxes[i].bottom());

    if (d > 1 && !m_geometryData.freeNodes.isEmpty()) {
        // The outer ends of the two cutting lines dangle by design.
        const QPointF p1 = PolarPoint(rho, 90 - 360.0 / d).toPoint(), p2 = PolarPoint(rho, 90).toPoint();
        auto isCutEnd = [&](const QPointF &p) { return fuzzyComparePoints(p, p1) || fuzzyComparePoints(p, p2); };
        SegmentList kept;
        for (const QSharedPointer<Segment> &s : qAsConst(m_geometryData.freeSegments))
            if (!isCutEnd(m_geometryData.nodePoint(s->node0)) && !isCutEnd(m_geometryData.nodePoint(s->node1)))
                kept << s;
        m_geometryData.freeSegments = kept;
        QList<QPointF> nodes;
        for (const QPointF &p : qAsConst(m_geometryData.freeNodes))
            if (!isCutEnd(p))
                nodes << p;
        m_geometryData.freeNodes = nodes;
    }
    return true;
}

Subdomain *DxfDrawingAnalysis::regionAt(const QPointF &point) const
{
    qint64 tests = 0;
    Subdomain *region = findRegion(point, tests);
    m_work += tests;
    return region;
}

Subdomain *DxfDrawingAnalysis::findRegion(const QPointF &point, qint64 &tests) const
{
    // The regions whose bounds may hold the point, topmost first.
    const QVector<int> candidates = m_regionGrid.queryPoint(point.x(), point.y());
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        ++tests;
        if (m_regions.at(*it)->contains(point))
            return m_regions.at(*it);
    }
    return nullptr;
}

void DxfDrawingAnalysis::setError(Check &check, Problem problem, const QString &message, bool logged) const
{
    check.problem = problem;
    check.message = message;
    check.logged = logged;
}

DxfDrawingAnalysis::Check DxfDrawingAnalysis::check()
{
    Check result;
    m_sectorKnown = false;
    m_sectorShapes.clear();
    {
        UniqueShapeIndex sector(m_sectorShapes);
        for (Subdomain *region : qAsConst(m_regions))
            if (inSector(region))
                sector.append(m_geometryData.subdomainShapes(region));
        m_work += sector.comparisons();
    }

    if (m_sectorShapes.isEmpty()) {
        // Without a region nothing can be imported: say why.
        if (!m_refusal.isEmpty())
            setError(result, NoRegion, m_refusal, false);
        else if (!m_geometryData.freeNodes.isEmpty())
            setError(result, NoRegion, tr("Some lines do not connect properly"), false);
        else if (m_shapes.isEmpty())
            setError(result, NoRegion, tr("The drawing holds no lines or arcs."), false);
        else
            setError(result, NoRegion, tr("The lines of the drawing enclose no region."), false);
        return result;
    }
    if (!m_geometryData.freeNodes.isEmpty()) {
        setError(result, OpenContour, tr("Some lines do not connect properly"), false);
        return result;
    }

    // A whole cross-section symmetric about the origin needs no sector.
    const QRectF b = shapesBoundingRect(m_sectorShapes);
    if (b.width() > 0 && b.height() > 0 && b.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).contains(QPointF(0, 0))) {
        const double ax = std::abs(std::abs(b.x() + b.width()) - std::abs(b.x())) / b.width() * 0.5;
        const double ay = std::abs(std::abs(b.y() + b.height()) - std::abs(b.y())) / b.height() * 0.5;
        if (std::max(ax, ay) <= 0.01) {
            result.wholeCrossSection = true;
            return result;
        }
    }

    snapToSector();
    const PolarBounds bounds = shapesPolarBounds(m_sectorShapes);
    const double rMin = bounds.min.radius, rMax = bounds.max.radius;
    const double m = normalizeAngle(bounds.min.angle), o = normalizeAngle(bounds.max.angle);
    const double t = o - m;
    if (std::abs(t) <= 1e-5 || std::abs(t - 360) <= 1e-5) {
        setError(result, NoSectorAngle,
                 isStator() ? tr("Incorrect geometry: not possible to determine the angle of a slot.")
                            : tr("Incorrect geometry: not possible to determine the angle of a pole."),
                 true);
        return result;
    }
    const bool endsOnAxis = std::abs(o - 90) <= 1e-5;
    const bool startsInQuadrant = (m >= 0 || fuzzyEqual(m, 0)) && (m < 90 || fuzzyEqual(m, 90));
    if (!endsOnAxis || !startsInQuadrant) {
        const int k = roundHalfUp(360 / t);
        if (k >= 1)
            result.markers = pointsOutsideSector(m_sectorShapes, 90 - 360.0 / k, 90);
        setError(result, OffSector,
                 isStator()
                     ? tr("The drawing is incorrect. The stator geometry being imported must include one half of a slot "
                          "pitch with a center line of the slot being aligned with the y-axis. Center of the stator must "
                          "coincide with the origin (0, 0).")
                     : tr("The drawing is incorrect. The rotor geometry being imported must include one half of a pole "
                          "pitch with a center line of the pole being aligned with the y-axis. Center of the rotor must "
                          "coincide with the origin (0, 0)."),
                 true);
        return result;
    }
    const int count = roundHalfUp(180 / t);
    const double deviation = std::abs(180 / t - count);
    if (count < 1 || deviation > 1e-5 || fuzzyEqual(deviation, 1e-5)) {
        const QString text =
            isStator()
                ? QStringLiteral("Incorrect geometry: not possible to determine an integer number %1 of slots for slot "
                                 "pitch angle of %2°. For %1 slots the slot pitch angle must be %3° (deviation %4°).")
                      .arg(QString::number(count, 'g', 6), QString::number(2 * t, 'g', 8),
                           QString::number(360.0 / std::max(count, 1), 'g', 8),
                           QString::number(std::abs(t - 180.0 / std::max(count, 1)), 'g', 8))
                : QStringLiteral("Incorrect geometry: not possible to determine an integer number %1 of poles for "
                                 "geometry angle %2° (pole pitch angle %3°). For %1 poles the pole pitch must be %4° "
                                 "(deviation %5°).")
                      .arg(QString::number(count, 'g', 6), QString::number(t, 'g', 8), QString::number(2 * t, 'g', 8),
                           QString::number(360.0 / std::max(count, 1), 'g', 8),
                           QString::number(std::abs(t - 180.0 / std::max(count, 1)), 'g', 8));
        setError(result, NoWholeCount, text, true);
        // The border that misses a whole count: its end points are marked.
        for (const QPointF &p : uniqueEndPoints(m_sectorShapes)) {
            const bool near = std::any_of(result.markers.cbegin(), result.markers.cend(), [&](const QPointF &q) {
                return QLineF(p, q).length() <= 2 * m_geometryData.tolerance;
            });
            if (near || PolarPoint(p).isNull() || angleDistance(PolarPoint(p).angle, m) > 1e-5)
                continue;
            result.markers << p;
        }
        return result;
    }
    if (std::abs(rMin - rMax) <= 1e-5) {
        setError(result, EqualRadii, tr("Incorrect geometry: inner and outer radius cannot be equal."), true);
        return result;
    }
    m_minAngle = m;
    m_maxAngle = o;
    m_sectorKnown = true;
    result.count = isStator() ? slotCount() : polePairs();
    return result;
}

void DxfDrawingAnalysis::snapToSector()
{
    const PolarBounds bounds = shapesPolarBounds(m_sectorShapes);
    const double a = bounds.min.angle, b = bounds.max.angle;
    if (fuzzyInRange(0, a, 90) && std::abs(b - 90) > 1e-5)
        return;
    const double s = b - a;
    if (std::abs(s) <= 1e-5 || std::abs(s - 360) <= 1e-5)
        return;
    const int k = roundHalfUp(360 / s);
    if (k < 1)
        return;
    const double a1 = 90 - 360.0 / k, a2 = 90;
    snapShapesToSectorBorders(m_sectorShapes, a1, a2, m_geometryData.tolerance);
    m_geometryData.snapNodesToSectorBorders(a1, a2);
}

bool DxfDrawingAnalysis::hasSector() const
{
    const double span = m_maxAngle - m_minAngle;
    return m_sectorKnown && span > 1e-5 && span < 360 - 1e-5;
}

int DxfDrawingAnalysis::slotCount() const
{
    return hasSector() ? roundHalfUp(180 / (m_maxAngle - m_minAngle)) : 0;
}

int DxfDrawingAnalysis::polePairs() const
{
    return hasSector() ? roundHalfUp(90 / (m_maxAngle - m_minAngle)) : 0;
}

bool DxfDrawingAnalysis::updateRadii()
{
    m_materialAtOrigin = false;
    JsShapePtrList shapes;
    UniqueShapeIndex unique(shapes);
    bool any = false;
    for (Subdomain *region : qAsConst(m_regions)) {
        if (!inSector(region) || !hasMaterial(region))
            continue;
        any = true;
        unique.append(m_geometryData.subdomainShapes(region));
        if (m_materialAtOrigin)
            continue;
        for (const QSharedPointer<Segment> &s : region->segments())
            if (s->type == Segment::Line
                && (PolarPoint(m_geometryData.nodePoint(s->node0)).isNull()
                    || PolarPoint(m_geometryData.nodePoint(s->node1)).isNull())) {
                m_materialAtOrigin = true;
                break;
            }
    }
    m_work += unique.comparisons();
    if (!any)
        return false;
    const PolarBounds bounds = shapesPolarBounds(shapes);
    m_outerRadius = bounds.max.radius;
    m_innerRadius = m_materialAtOrigin ? 0.0 : bounds.min.radius;
    return true;
}

SectorBorderSides DxfDrawingAnalysis::sectorBorderSides(const Subdomain *region) const
{
    const BorderSidesFound found = findBorderSides(region);
    m_work += found.tests;
    for (int i = 0; i < found.sameRegion; ++i)
        qCritical() << "leftSubdomain == rightSubdomain";
    return found.sides;
}

DxfDrawingAnalysis::BorderSidesFound DxfDrawingAnalysis::findBorderSides(const Subdomain *region) const
{
    BorderSidesFound found;
    SectorBorderSides &sides = found.sides;
    if (!region)
        return found;
    for (const QSharedPointer<Segment> &segment : region->segments()) {
        const QPair<QPointF, QPointF> probes =
            probePointsBesideSegment(segment, m_geometryData.nodes, 2 * m_geometryData.tolerance);
        if (probes.first == probes.second)
            continue;
        const Subdomain *left = findRegion(probes.first, found.tests);
        const Subdomain *right = findRegion(probes.second, found.tests);
        if (left == right)
            ++found.sameRegion;
        if (!(hasMaterial(left) || hasMaterial(right)) || segment->type != Segment::Line)
            continue;
        const PolarPoint a(m_geometryData.nodePoint(segment->node0)), b(m_geometryData.nodePoint(segment->node1));
        if (onBorderRay(a, m_maxAngle, kFuzzyZero) && onBorderRay(b, m_maxAngle, kFuzzyZero))
            sides.left = true;
        if (onBorderRay(a, m_minAngle, kFuzzyZero) && onBorderRay(b, m_minAngle, kFuzzyZero))
            sides.right = true;
    }
    return found;
}

bool DxfDrawingAnalysis::layersInSequence() const
{
    QList<int> layers;
    for (Subdomain *region : qAsConst(m_regions))
        if (const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data()))
            layers << winding->layer;
    std::sort(layers.begin(), layers.end());
    for (int i = 0; i < layers.size(); ++i)
        if (layers[i] != i + 1)
            return false;
    return true;
}

bool DxfDrawingAnalysis::windingChecks(QString *message, bool *dividerForced) const
{
    bool forced = false;
    bool passed = true;
    if (!layersInSequence()) {
        *message = tr("The layer numbers must start with 1 and be in sequence");
        passed = false;
    }
    bool centreChecked = false;
    // The winding regions from the top down, their sides found on the pool's
    // threads (whose lookups make the point indexes of the regions they ask).
    QVector<const Subdomain *> windings;
    for (auto it = m_regions.crbegin(); it != m_regions.crend(); ++it)
        if ((*it)->material() && (*it)->material()->type() == AbstractMaterial::WindingType)
            windings << *it;
    QVector<BorderSidesFound> found(windings.size());
    Concurrency::parallel_for(0, int(windings.size()), [&](int i) { found[i] = findBorderSides(windings.at(i)); });
    for (const BorderSidesFound &f : qAsConst(found)) {
        m_work += f.tests;
        for (int i = 0; i < f.sameRegion; ++i)
            qCritical() << "leftSubdomain == rightSubdomain";
        const SectorBorderSides &sides = f.sides;
        if (!sides.left && !sides.right)
            forced = true;
        if (passed && !centreChecked && sides.right && !sides.left) {
            *message = tr("Incorrect stator geometry: center of slot should coincide with the y-axis.");
            passed = false;
            centreChecked = true;
        }
    }
    if (dividerForced)
        *dividerForced = forced;
    return passed;
}

DxfImportGeometry DxfDrawingAnalysis::collectImportGeometry(
    double unitFactor, bool verticalDivider, const QHash<Subdomain *, MagnetBorderChoice> &magnetBorders) const
{
    DxfImportGeometry result;
    const double f = unitFactor > 0 ? unitFactor : 1.0;
    const double tolerance = m_geometryData.tolerance;
    QHash<const Subdomain *, MaterialPoint> points;
    QList<const Subdomain *> order;
    UniqueShapeIndex imported(result.shapes);
    auto imports = [](const Subdomain *region) {
        return region->material() && region->material()->type() != AbstractMaterial::EmptyType;
    };

    // The regions beside every segment of the imported regions, looked up on
    // the pool's threads: the lookups make the point indexes of the regions
    // they ask, one region after another on this thread otherwise.  The
    // lookups only read the regions, the grid and the nodes.
    QVector<QSharedPointer<Segment>> segments;
    for (const Subdomain *region : qAsConst(m_regions))
        if (inSector(region) && imports(region))
            for (const QSharedPointer<Segment> &segment : region->segments())
                segments << segment;
    struct Beside
    {
        QPair<QPointF, QPointF> probes;
        const Subdomain *first = nullptr;
        const Subdomain *second = nullptr;
        qint64 tests = 0;
    };
    QVector<Beside> beside(segments.size());
    const QList<GeometryNode> &nodes = m_geometryData.nodes;
    Concurrency::parallel_for(0, int(segments.size()), [&](int i) {
        Beside &b = beside[i];
        b.probes = probePointsBesideSegment(segments.at(i), nodes, 2 * tolerance);
        if (b.probes.first == b.probes.second)
            return;
        b.first = findRegion(b.probes.first, b.tests);
        b.second = findRegion(b.probes.second, b.tests);
    });

    int next = 0;
    for (Subdomain *region : qAsConst(m_regions)) {
        if (!region->material())
            continue;
        const int type = region->material()->type();
        if (type == AbstractMaterial::WindingType)
            ++result.windingLayers;
        if (!inSector(region) || !imports(region))
            continue;
        for (const QSharedPointer<Segment> &segment : region->segments()) {
            const Beside &looked = beside.at(next++);
            m_work += looked.tests;
            const QPair<QPointF, QPointF> &probes = looked.probes;
            if (probes.first == probes.second)
                continue;
            const Subdomain *first = looked.first;
            const Subdomain *second = looked.second;
            if (first == second)
                qCritical() << "leftSubdomain == rightSubdomain";
            if (!points.contains(region) && (first == region || second == region)) {
                // The material point lies beside the boundary, inside the
                // region; a magnet's centre is scaled with the drawing.
                QSharedPointer<AbstractMaterial> material = region->material()->clone();
                if (auto *magnet = dynamic_cast<MagnetMaterial *>(material.data()))
                    magnet->center *= f;
                points.insert(region, MaterialPoint{true, (first == region ? probes.first : probes.second) * f, material});
                order << region;
            }

            const QPointF a = m_geometryData.nodePoint(segment->node0), b = m_geometryData.nodePoint(segment->node1);
            const bool line = segment->type == Segment::Line;
            const PolarPoint pa(a), pb(b);
            const bool leftBorder =
                line && onBorderRay(pa, m_maxAngle, kFuzzyZero) && onBorderRay(pb, m_maxAngle, kFuzzyZero);
            const bool rightBorder =
                line && onBorderRay(pa, m_minAngle, kFuzzyZero) && onBorderRay(pb, m_minAngle, kFuzzyZero);
            const MagnetBorderChoice choice = magnetBorders.value(region);
            const auto *magnet = dynamic_cast<const MagnetMaterial *>(region->material().data());
            bool exported = true;
            if (leftBorder) {
                if (type == AbstractMaterial::WindingType && verticalDivider) {
                    qDebug() << "save left border for winding with vertical slot divider";
                    exported = true;
                } else {
                    exported = magnet && (choice.addLeft || magnet->isMirrorAsymmetric());
                }
            } else if (rightBorder) {
                exported = magnet && (choice.addRight || !magnet->isMirrorAsymmetric());
            }
            if (!exported)
                continue;
            if (line) {
                imported.append(JsShapePtr(new JsLine(a * f, b * f)));
            } else if (segment->type == Segment::Arc) {
                const ArcSegment &arc = static_cast<const ArcSegment &>(*segment);
                const double angle1 = arc.ccw ? arc.angle0 : arc.angle1;
                const double angle2 = arc.ccw ? arc.angle1 : arc.angle0;
                imported.append(JsShapePtr(new JsArc(angle1, angle2, arc.radius * f, arc.center * f, true)));
            }
        }
    }
    m_work += imported.comparisons();
    // The snapping distance is the analysis tolerance, in millimetres.  The
    // borders are those the document snaps the stored shapes to when it opens
    // the project, 90 degrees and one half pitch below: the drawing's own
    // smallest angle is off by the rounding of its cut, and shapes left there
    // would move when the saved project is opened again.
    const int count = isStator() ? slotCount() : 2 * polePairs();
    const double border1 = count >= 1 ? 90.0 - 180.0 / count : m_minAngle;
    const double border2 = count >= 1 ? 90.0 : m_maxAngle;
    snapShapesToSectorBorders(result.shapes, border1, border2, tolerance * f);
    for (const Subdomain *region : qAsConst(order))
        result.points << points.value(region);

    const PolarBounds bounds = shapesPolarBounds(result.shapes);
    result.outerDiameter = 2 * bounds.max.radius;
    result.innerDiameter = 2 * (m_materialAtOrigin ? 0.0 : bounds.min.radius);
    result.count = isStator() ? slotCount() : polePairs();
    if (verticalDivider)
        result.windingLayers *= 2;
    result.layersOrientation =
        verticalDivider ? Winding::LayersOrientation::LeftRight : Winding::LayersOrientation::UpperLower;
    return result;
}

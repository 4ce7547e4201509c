// The closed outline of one rotor pole and the material points of a whole
// pole and of a whole slot.
#include "core/document.h"

#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QTransform>

namespace {
// A line of the pole drawing that lies on the border ray at `angle`: both of
// its ends at the origin or on that ray.
bool onBorder(const PolarPoint &a, const PolarPoint &b, double angle)
{
    auto at = [angle](const PolarPoint &p) { return p.isNull() || angleDistance(p.angle, angle) <= kFuzzyZero; };
    return at(a) && at(b);
}

QSharedPointer<AbstractMaterial> mirroredMaterial(const QSharedPointer<AbstractMaterial> &material)
{
    QSharedPointer<AbstractMaterial> copy = material->clone();
    if (copy->type() == AbstractMaterial::MagnetType) {
        auto *magnet = dynamic_cast<MagnetMaterial *>(copy.data());
        if (magnet && magnet->isMirrorAsymmetric())
            magnet->setMagnet(magnet->mirrored());
    }
    return copy;
}
} // namespace

JsShapePtrList Document::closeRotorPoleGeometry(double outerRadius, double innerRadius, const JsShapePtrList &shapes,
                                                const MaterialPointList &points)
{
    const PolarBounds bounds = shapesPolarBounds(shapes);
    const double aMin = bounds.min.angle;
    const double aMax = bounds.max.angle;

    // The drawing closed by the arcs of the two radii and the two border lines.
    JsShapePtrList work = shapes;
    if (!shapes.isEmpty()) {
        // A rotor without a bore has no inner arc; its border lines end at the origin.
        if (!isFuzzyZero(innerRadius))
            appendUniqueNewShape(work, new JsArc(aMin, aMax, innerRadius, QPointF(), true));
        appendUniqueNewShape(work, new JsArc(aMin, aMax, outerRadius, QPointF(), true));
        appendUniqueNewShape(work, new JsLine(PolarPoint(outerRadius, aMin).toPoint(),
                                              PolarPoint(innerRadius, aMin).toPoint()));
        appendUniqueNewShape(work, new JsLine(PolarPoint(outerRadius, aMax).toPoint(),
                                              PolarPoint(innerRadius, aMax).toPoint()));
    }

    // The scene goes after the regions, which belong to the data and leave it
    // as they go.
    QGraphicsScene scene;
    GeometryGenerator generator;
    const GeometryData data = generator.generate(work, 0, true, false);

    // The regions take the materials of the points inside them, the first point
    // of a region winning.
    for (const QSharedPointer<Subdomain> &region : data.subdomains)
        scene.addItem(region.data());
    for (const MaterialPoint &point : points) {
        auto *region = dynamic_cast<Subdomain *>(scene.itemAt(point.position, QTransform()));
        if (!region) {
            qCritical() << "At" << pointToString(point.position) << "not found item";
            continue;
        }
        if (point.material && region->material()->type() == AbstractMaterial::EmptyType)
            region->setMaterial(point.material.data());
    }

    // The outline of every region with a material.  The border lines of the half
    // pole are dropped, except where a magnet continues differently across them:
    // on the pole axis (aMax) when its mirror image has another magnetisation,
    // between two poles (aMin) when it has not (the neighbouring pole is
    // magnetised the other way).  Shapes shared by two regions appear once.
    JsShapePtrList result;
    for (const QGraphicsItem *item : scene.items(Qt::DescendingOrder)) {
        const auto *region = dynamic_cast<const Subdomain *>(item);
        if (!region)
            continue;
        if (!(region->flags() & QGraphicsItem::ItemIsSelectable))
            continue;
        const QSharedPointer<AbstractMaterial> material = region->material();
        if (!material || material->type() == AbstractMaterial::EmptyType)
            continue;
        const auto *magnet = dynamic_cast<const MagnetMaterial *>(material.data());
        for (const QSharedPointer<Segment> &segment : region->segments()) {
            if (segment->type == Segment::Line) {
                const QPointF p1 = data.nodePoint(segment->node0);
                const QPointF p2 = data.nodePoint(segment->node1);
                const PolarPoint a(p1), b(p2);
                const bool maxBorder = onBorder(a, b, aMax);
                const bool minBorder = onBorder(a, b, aMin);
                if (maxBorder || minBorder) {
                    const bool keep = magnet
                        && ((maxBorder && magnet->isMirrorAsymmetric())
                            || (minBorder && !maxBorder && !magnet->isMirrorAsymmetric()));
                    if (!keep)
                        continue;
                }
                appendUniqueNewShape(result, new JsLine(p1, p2));
            } else if (segment->type == Segment::Arc) {
                if (const auto *arc = dynamic_cast<const ArcSegment *>(segment.data()))
                    appendUniqueNewShape(result, new JsArc(*arc));
            }
        }
    }

    // The regions belong to the generator's result, not to the scene.
    for (const QSharedPointer<Subdomain> &region : data.subdomains)
        scene.removeItem(region.data());
    return result;
}

MaterialPointList Document::rotorPoleMaterialPoints()
{
    const QTransform mirror = QTransform::fromScale(-1, 1);
    MaterialPointList result;
    for (const MaterialPoint &point : rotorMaterialPoints()) {
        if (!point.material)
            continue;
        result.append(MaterialPoint{point.valid, point.position, point.material->clone()});
        const QPointF m = mirror.map(point.position);
        if (m == point.position)
            continue;
        result.append(MaterialPoint{true, m, mirroredMaterial(point.material)});
    }
    return result;
}

MaterialPointList Document::statorSlotMaterialPoints()
{
    const MaterialPointList points = statorMaterialPoints();
    int windingPoints = 0;
    for (const MaterialPoint &point : points)
        if (point.material && point.material->type() == AbstractMaterial::WindingType)
            ++windingPoints;

    const QTransform mirror = QTransform::fromScale(-1, 1);
    const int layers = m_winding->numberLayers();
    const bool leftRight = m_winding->layersOrientation() == Winding::LayersOrientation::LeftRight;
    MaterialPointList result;
    for (const MaterialPoint &point : points) {
        if (!point.material)
            continue;
        result.append(point);
        const QPointF m = mirror.map(point.position);
        if (m == point.position)
            continue;
        if (point.material->type() != AbstractMaterial::WindingType) {
            result.append(MaterialPoint{true, m, point.material});
            continue;
        }
        // A single layer fills the whole slot from the half slot's points; two
        // or more layers mirror them, side by side into the next layer numbers.
        if (layers < 2)
            continue;
        QSharedPointer<AbstractMaterial> material = point.material;
        if (leftRight) {
            material = point.material->clone();
            if (auto *winding = dynamic_cast<WindingMaterial *>(material.data()))
                winding->layer += windingPoints;
        }
        result.append(MaterialPoint{true, m, material});
    }
    return result;
}

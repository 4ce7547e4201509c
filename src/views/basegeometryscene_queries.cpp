// The region queries and segment painters of BaseGeometryScene.
#include "views/basegeometryscene.h"

#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"

#include <QPainter>
#include <QPen>

// Looks at one item only, the one topItemAt() returns. If that is not a Subdomain the cast gives
// null.
Subdomain *BaseGeometryScene::subdomainAt(const QPointF &pos)
{
    return dynamic_cast<Subdomain *>(topItemAt(pos));
}

QList<Subdomain *> BaseGeometryScene::subdomains(Qt::SortOrder order) const
{
    QList<Subdomain *> result;
    // DescendingOrder lists the topmost item first, AscendingOrder the lowest first; the result
    // keeps that order.
    for (QGraphicsItem *item : items(order)) {
        if (isHelperItem(item))
            continue;
        if (auto *subdomain = dynamic_cast<Subdomain *>(item))
            result << subdomain;
    }
    return result;
}

QList<Subdomain *> BaseGeometryScene::subdomainsOfMaterialType(AbstractMaterial::Type type) const
{
    QList<Subdomain *> result;
    // A subdomain without a material is left out for every requested type, EmptyType included.
    for (Subdomain *subdomain : subdomains(Qt::DescendingOrder))
        if (subdomain->material() && subdomain->material()->type() == type)
            result << subdomain;
    return result;
}

// A null material and one of EmptyType both count as unassigned; the first other one ends the
// search.
bool BaseGeometryScene::hasAssignedSubdomains() const
{
    for (Subdomain *subdomain : subdomains(Qt::DescendingOrder))
        if (subdomain->material() && subdomain->material()->type() != AbstractMaterial::EmptyType)
            return true;
    return false;
}

QList<Subdomain *> BaseGeometryScene::selectedSubdomains() const
{
    QList<Subdomain *> result;
    for (QGraphicsItem *item : selectedItems())
        if (auto *subdomain = dynamic_cast<Subdomain *>(item))
            result << subdomain;
    return result;
}

// Several selected subdomains give null just as an empty selection does, so callers needing to
// tell these apart use selectedSubdomains().
Subdomain *BaseGeometryScene::selectedSubdomain() const
{
    const QList<Subdomain *> selected = selectedSubdomains();
    return selected.size() == 1 ? selected.first() : nullptr;
}

void BaseGeometryScene::drawSegments(QPainter *painter, const QRectF &exposed, const JsShapePtrList &shapes)
{
    painter->save();
    for (const JsShapePtr &shape : shapes) {
        if (!shape)
            continue;
        const QColor color = shape->type() == JsShape::Arc ? QColor(255, 0, 255) : QColor(0, 0, 255);
        QPen pen(QBrush(color), 1, Qt::SolidLine, Qt::RoundCap);
        // A cosmetic pen keeps its width in pixels at every zoom.
        pen.setCosmetic(true);
        painter->strokePath(shape->painterPath(), pen);
    }
    // Drawn after all the strokes, so that the end points lie on top of them.
    drawShapeEndPoints(shapes, painter, exposed, 2);
    painter->restore();
}

void BaseGeometryScene::drawProblemSegments(QPainter *painter, const QRectF &exposed, const JsShapePtrList &shapes)
{
    Q_UNUSED(exposed)
    painter->save();
    // Alpha 32 of 255 is about 13 percent, so what lies beneath the wide band still shows through;
    // where bands cross, the red gets stronger.
    QPen pen(QBrush(QColor(255, 0, 0, 32)), 9, Qt::SolidLine, Qt::RoundCap);
    pen.setCosmetic(true);
    for (const JsShapePtr &shape : shapes)
        if (shape)
            painter->strokePath(shape->painterPath(), pen);
    painter->restore();
}

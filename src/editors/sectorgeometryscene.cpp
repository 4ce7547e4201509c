#include "editors/sectorgeometryscene.h"

#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materials/emptymaterial.h"
#include "views/ruler.h"
#include "views/rulezoomviewer.h"

#include <QDebug>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
constexpr int RegenerateInterval = 250;

QPen overlayPen(const QColor &color, double width, Qt::PenStyle style)
{
    QPen pen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// The path through the points of an arc's polyline, continuing `path`.
void lineThrough(QPainterPath &path, const JsArc &arc, bool start)
{
    const QList<QPointF> points = arc.toPolyline();
    for (int i = 0; i < points.size(); ++i) {
        if (start && i == 0)
            path.moveTo(points.at(i));
        else
            path.lineTo(points.at(i));
    }
}

QLineF radialLine(double angle, double r1, double r2)
{
    return QLineF(PolarPoint(r1, angle).toPoint(), PolarPoint(r2, angle).toPoint());
}
} // namespace

SectorGeometryScene::SectorGeometryScene(Document *document, const QString &sourceRegionToolTip, QObject *parent)
    : BaseGeometryScene(document, parent)
{
    m_sectorOutlineItem.setPen(overlayPen(Qt::gray, 0.5, Qt::DashLine));
    m_sectorOutlineItem.setBrush(Qt::NoBrush);
    m_sectorOutlineItem.setZValue(-1000);

    m_materialRegionItem.setPen(overlayPen(QColor(128, 128, 255, 255), 1, Qt::SolidLine));
    m_materialRegionItem.setBrush(QBrush(QColor(128, 128, 255, 32), Qt::SolidPattern));
    m_materialRegionItem.setZValue(2000);
    m_materialRegionItem.setToolTip(tr("Region of material points"));

    m_sourceRegionItem.setPen(overlayPen(QColor(128, 128, 255, 255), 1, Qt::DashLine));
    m_sourceRegionItem.setBrush(QBrush(QColor(128, 128, 255, 32), Qt::SolidPattern));
    m_sourceRegionItem.setZValue(2001);
    m_sourceRegionItem.setToolTip(sourceRegionToolTip);

    m_regenerateTimer.setSingleShot(true);
    m_regenerateTimer.setInterval(RegenerateInterval);
    connect(&m_regenerateTimer, &QTimer::timeout, this, &SectorGeometryScene::generateGeometry);

    if (document) {
        connect(document, &Document::modeChanged, this, &SectorGeometryScene::regenerateIfCurrent);
        connect(document, &Document::documentLoaded, this, &SectorGeometryScene::regenerateIfCurrent);
    }
    connect(this, &BaseGeometryScene::visibleMaterialAssignedPointsChanged, this,
            &SectorGeometryScene::visibleMaterialAssignedPointsChanged);
    connect(this, &BaseGeometryScene::visibleBasePointsChanged, this,
            &SectorGeometryScene::visibleBasePointsChanged);
    // A page is built when it first shows, its mode already set: the scene
    // then starts as a change of mode would start it (once the page it
    // belongs to is made).
    QTimer::singleShot(0, this, &SectorGeometryScene::regenerateIfCurrent);
}

SectorGeometryScene::~SectorGeometryScene()
{
    m_regenerateTimer.stop();
    // The overlays are members: none of them may be left for QGraphicsScene
    // to delete (the regions are taken out by the base scene).
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(&m_materialRegionItem),
                                static_cast<QGraphicsItem *>(&m_sourceRegionItem),
                                static_cast<QGraphicsItem *>(&m_sectorOutlineItem)})
        if (item->scene() == this)
            removeItem(item);
    m_geometryData.clear();
}

double SectorGeometryScene::halfPitch() const
{
    const int n = pitchCount();
    return n >= 1 ? 180.0 / n : 0.0;
}

void SectorGeometryScene::invalidateGeometry()
{
    m_geometryInvalid = true;
    if (document() && document()->mode() == pageMode())
        m_regenerateTimer.start();
}

void SectorGeometryScene::regenerateIfCurrent()
{
    if (document() && document()->mode() == pageMode())
        m_regenerateTimer.start();
}

void SectorGeometryScene::generateGeometry()
{
    if (!m_geometryInvalid)
        return;
    if (m_generating) {
        qInfo() << skipMessage();
        return;
    }
    Document *doc = document();
    if (!doc)
        return;
    doc->updateGeometryErrors();
    m_geometryInvalid = false;
    m_generating = true;
    if (clearsBeforeGeneration()) {
        clearSelection();
        m_geometryData.clear();
    }
    notifyGenerationStarted();

    m_scriptShapes.clear();
    m_scriptShapesCached = false;
    m_outsideShapes.clear();
    m_outsideShapesCached = false;

    const int count = pitchCount();
    const double e = halfPitch();
    const double ro = outerRadius();
    const double ri = innerRadius();
    // Without a pitch there is no sector to show (the count's error says why).
    m_sourceGeometry = count >= 1 ? sideGeometry() : JsShapePtrList();

    JsShapePtrList shapes;
    if (isSideGeometryValid() && !m_sourceGeometry.isEmpty()) {
        // The whole pitch from its right half, re-read from the merged graph,
        // and its clockwise neighbour.
        JsShapePtrList pitch = m_sourceGeometry;
        appendUniqueShapes(pitch, mirrorShapes(pitch));
        GeometryGenerator merger;
        const GeometryData merged = merger.generateSegments(pitch, 0);
        pitch = merged.shapesOf(merged.segments);
        appendUniqueShapes(shapes, pitch);
        appendUniqueShapes(shapes, rotateShapes(pitch, -2.0 * e));
    }

    const JsArc outer(90.0 - 3.0 * e, 90.0 + e, ro, QPointF(), true);
    const JsArc inner(90.0 - 3.0 * e, 90.0 + e, ri, QPointF(), true);
    const bool bordersDiffer = std::abs(normalizeAngle(90.0 - 3.0 * e) - normalizeAngle(90.0 + e)) > 1e-5;
    if (!m_sourceGeometry.isEmpty() && bordersDiffer) {
        appendUniqueNewShape(shapes, new JsLine(outer.p1(), inner.p1()));
        appendUniqueNewShape(shapes, new JsLine(outer.p2(), inner.p2()));
    }

    GeometryGenerator generator;
    m_geometryData = generator.generate(shapes, 0, true, false);

    for (QGraphicsItem *item : geometryItems())
        removeItem(item);
    // The outside of a drawing only repeats the borders of the regions it
    // surrounds: it is no region of the machine and would only catch clicks.
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_geometryData.subdomains))
        if (!region->isOuterContour())
            addItem(region.data());

    QPainterPath outline;
    if (count >= 1) {
        outline.addPath(outer.painterPath());
        outline.addPath(inner.painterPath());
        if (bordersDiffer || outlineHasRadialBorders()) {
            outline.addPath(JsLine(outer.p1(), inner.p1()).painterPath());
            outline.addPath(JsLine(outer.p2(), inner.p2()).painterPath());
        }
    }
    m_sectorOutlineItem.setPath(outline);
    addItem(&m_sectorOutlineItem);

    QPainterPath materialRegion;
    if (count >= 1) {
        const double rmin = std::min(ri, ro);
        const double rmax = std::max(ri, ro);
        lineThrough(materialRegion, JsArc(90.0 - e, 90.0, rmin, QPointF(), true), true);
        lineThrough(materialRegion, JsArc(90.0, 90.0 - e, rmax, QPointF(), false), false);
        materialRegion.closeSubpath();
    }
    m_materialRegionItem.setPath(materialRegion);
    m_materialRegionItem.setVisible(materialRegionShown());
    addItem(&m_materialRegionItem);

    m_sourceRegionItem.setPath(count >= 1 ? sideRegionPath() : QPainterPath());
    addItem(&m_sourceRegionItem);

    updateSceneRect();
    applyMaterialPoints();

    m_generating = false;
    notifyGenerationFinished();
    visibleBasePointsChanged(visibleBasePoints());
}

bool SectorGeometryScene::materialRegionShown() const
{
    if (!document())
        return false;
    const MaterialErrors errors = sideMaterialErrors();
    return visibleMaterialAssignedPoints()
           && (errors & (MaterialError::NoSubdomain | MaterialError::MultiplePoints)) != 0;
}

void SectorGeometryScene::visibleBasePointsChanged(bool b)
{
    Q_UNUSED(b)
    const double opacity = visibleBasePoints() ? 0.3 : 1.0;
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_geometryData.subdomains))
        region->setOpacity(opacity);
    m_sectorOutlineItem.setOpacity(opacity);
    m_sourceRegionItem.setVisible(visibleBasePoints()
                                  || (document() && !m_sourceGeometry.isEmpty() && !isSideGeometryValid()));
    update();
}

void SectorGeometryScene::visibleMaterialAssignedPointsChanged(bool b)
{
    Q_UNUSED(b)
    m_materialRegionItem.setVisible(materialRegionShown());
    updateSceneRect();
    update();
}

void SectorGeometryScene::hideOverlays(bool visible[4])
{
    QGraphicsItem *items[4] = {&m_sectorOutlineItem, &m_sourceRegionItem, &m_materialRegionItem, ruler()};
    for (int i = 0; i < 4; ++i) {
        visible[i] = items[i] && items[i]->isVisible();
        if (items[i])
            items[i]->setVisible(false);
    }
}

void SectorGeometryScene::restoreOverlays(const bool visible[4])
{
    QGraphicsItem *items[4] = {&m_sectorOutlineItem, &m_sourceRegionItem, &m_materialRegionItem, ruler()};
    for (int i = 0; i < 4; ++i)
        if (items[i])
            items[i]->setVisible(visible[i]);
}

Subdomain *SectorGeometryScene::regionAt(const QPointF &pos)
{
    bool visible[4];
    hideOverlays(visible);
    auto *region = dynamic_cast<Subdomain *>(topItemAt(pos));
    restoreOverlays(visible);
    return region;
}

void SectorGeometryScene::applyMaterialPoints()
{
    if (m_geometryInvalid || m_sourceGeometry.isEmpty())
        return;
    // The assignment asks the scene for the region under each point: the
    // overlays must not answer.
    bool visible[4];
    hideOverlays(visible);
    const EmptyMaterial empty;
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_geometryData.subdomains))
        region->setMaterial(empty);
    if (assignSideMaterials(-2.0 * halfPitch()))
        Q_EMIT subdomainsMaterialChanged();
    Q_EMIT selectionChanged();
    restoreOverlays(visible);
    // The assignment may have changed the material errors the overlay follows.
    m_materialRegionItem.setVisible(materialRegionShown());
}

void SectorGeometryScene::assignMaterialAt(const QPointF &scenePos, const AbstractMaterial &material)
{
    Document *doc = document();
    if (!doc || pitchCount() < 1)
        return;
    const double e = halfPitch();
    // Fold the point into the half-pitch sector on the right of +y: the
    // neighbouring pitch turns one pitch counter-clockwise, the left half is
    // mirrored onto the right one.
    const PolarPoint polar(scenePos);
    double a = polar.angle;
    // The shown sector runs from 90 - 3e to 90 + e and may cross 0 degrees:
    // take the angle within it before folding.
    if (a > 90.0 + e)
        a -= 360.0;
    if (a < 90.0 - e)
        a += 2.0 * e;
    if (a > 90.0)
        a = 180.0 - a;
    const QPointF q = PolarPoint(polar.radius, a).toPoint();

    Subdomain *target = regionAt(q);
    if (!target) {
        qCritical() << "Critical: not found subdomain at" << pointToString(q);
        return;
    }
    const bool remove = material.type() == AbstractMaterial::EmptyType;
    bool found = false;
    MaterialPointList points;
    for (const MaterialPoint &point : sideMaterialPoints()) {
        Subdomain *region = regionAt(point.position);
        if (!region) {
            qCritical() << "Critical: not found subdomain at" << pointToString(point.position);
            continue;
        }
        if (region != target) {
            points << point;
            continue;
        }
        found = true;
        if (!remove)
            points << MaterialPoint{true, q, material.clone()};
    }
    // Removing the material of a region that holds no point leaves the list as it is.
    if (!found && !remove)
        points << MaterialPoint{true, q, material.clone()};
    setSideMaterialPoints(points);
}

void SectorGeometryScene::updateSceneRect()
{
    if (!document())
        return;
    QRectF rect = m_sectorOutlineItem.scene() == this ? m_sectorOutlineItem.sceneBoundingRect() : QRectF();
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_geometryData.subdomains))
        if (region->isVisible() && region->scene() == this)
            rect |= region->sceneBoundingRect();
    if (visibleMaterialAssignedPoints()) {
        for (const MaterialPoint &point : sideMaterialPoints())
            rect |= QRectF(point.position, point.position + QPointF(1, 1));
    }
    if (rect.isEmpty()) {
        // Nothing to show yet: the circle of the side keeps the view in scale.
        const double r = std::max(std::abs(outerRadius()), std::abs(innerRadius()));
        if (!(r > 0) || !std::isfinite(r))
            return;
        rect |= QRectF(-r, -r, 2 * r, 2 * r);
    }
    const double m = std::max(rect.width(), rect.height()) / 10.0;
    setSceneRect(rect.adjusted(-m, -m, m, m));
}

void SectorGeometryScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    Document *doc = document();
    if (!doc || !painter)
        return;
    painter->save();
    const bool basePoints = visibleBasePoints();
    if (basePoints)
        painter->setOpacity(0.3);
    for (Subdomain *region : selectedSubdomains())
        paintSelectionOutline(region, painter);

    if (basePoints || !isSideGeometryValid()) {
        if (!m_scriptShapesCached) {
            m_scriptShapes = sideScriptGeometry();
            m_scriptShapesCached = true;
        }
        if (!m_outsideShapesCached) {
            m_outsideShapes = sideOutsideShapes();
            m_outsideShapesCached = true;
        }
        painter->save();
        if (basePoints)
            painter->setOpacity(1.0);
        if (visibleProblemSegments())
            drawProblemSegments(painter, rect, m_outsideShapes);
        drawSegments(painter, rect, m_scriptShapes);
        painter->restore();
    }

    if (visibleMaterialAssignedPoints() && !m_sourceGeometry.isEmpty() && !m_regenerateTimer.isActive())
        drawMaterialAssignedPoints(painter, sideMaterialPoints());

    if (!basePoints)
        drawGuideLines(painter);
    painter->restore();
}

void SectorGeometryScene::drawGuideLines(QPainter *painter)
{
    if (pitchCount() < 1)
        return;
    const double s = sceneScale(painter);
    if (!(s > 0) || !std::isfinite(s))
        return;
    const double e = halfPitch();
    const double rmin = std::min(innerRadius(), outerRadius());
    const double rmax = std::max(innerRadius(), outerRadius());
    const QColor color(140, 140, 255);

    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(overlayPen(color, 0, Qt::DashLine));
    painter->drawLine(radialLine(90.0 - e, rmin, rmax));
    if (drawsOppositeBorder())
        painter->drawLine(radialLine(180.0, rmin, rmax));

    QPen dashDot = overlayPen(color, 0, Qt::SolidLine);
    static const QVector<qreal> pattern{16, 3, 2, 3};
    dashDot.setDashPattern(pattern);
    painter->setPen(dashDot);
    const double beyond = 10.0 / s;
    for (double angle : {90.0, 90.0 - 2.0 * e})
        painter->drawLine(radialLine(angle, rmin - beyond, rmax + beyond));
    painter->restore();
}

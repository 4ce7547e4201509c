#include "views/motorgeometryscene.h"

#include "core/document.h"
#include "core/materialplacement.h"
#include "geometry/geometryutils.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "views/materialassignment.h"
#include "views/ruler.h"
#include "views/stepwiserelease.h"

#include <QDebug>
#include <QPainter>
#include <QPen>

namespace {
// From this many regions on, the page draws them from pictures.
constexpr int kRegionsDrawnFromPictures = 500;
QPen outlinePen()
{
    QPen pen(QBrush(Qt::gray, Qt::SolidPattern), 0.5, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}
} // namespace

MotorGeometryScene::MotorGeometryScene(Document *document, QObject *parent)
    : BaseGeometryScene(document, parent)
{
    setItemIndexMethod(QGraphicsScene::NoIndex);
    if (document) {
        connect(document, &Document::generateMotorGeometryStarted, this, &MotorGeometryScene::holdSubdomains);
        connect(document, &Document::generateMotorGeometryFinished, this, &MotorGeometryScene::reloadSubdomains);
    }
    connect(this, &BaseGeometryScene::visibleMaterialAssignedPointsChanged, this,
            &MotorGeometryScene::updateSceneRect);
    readSettings(QStringLiteral("MotorGeometryScene"));
}

MotorGeometryScene::~MotorGeometryScene()
{
    writeSettings(QStringLiteral("MotorGeometryScene"));
    m_held.clear();
}

void MotorGeometryScene::setCurrentScale(double scale)
{
    if (qFuzzyCompare(m_currentScale, scale))
        return;
    m_currentScale = scale;
    if (scale > 0)
        Subdomain::pickMargin = 10.0 / scale;
    Q_EMIT currentScaleChanged(m_currentScale);
}

void MotorGeometryScene::holdSubdomains()
{
    m_regenerating = true;
    if (document() && !m_held.isSharedWith(document()->subdomains()))
        m_held = document()->subdomains();
}

void MotorGeometryScene::reloadSubdomains()
{
    m_regenerating = false;
    clearSelection();
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_held))
        if (region->scene() == this)
            removeItem(region.data());
    // The earlier generation's regions, often held here alone by now, go
    // over the next turns of the event loop.
    StepwiseRelease::release(m_held);
    m_held.clear();
    if (document()) {
        const SubdomainList regions = document()->subdomains();
        // A large machine's regions are drawn from pictures made off the
        // window's thread: its first paint would make thousands of them here.
        const bool pictures = regions.size() >= kRegionsDrawnFromPictures;
        for (const QSharedPointer<Subdomain> &region : regions) {
            region->setDrawnFromPictures(pictures);
            if (region->scene() != this)
                addItem(region.data());
        }
    }
    assignMaterials();
    updateSceneRect();
}

void MotorGeometryScene::assignMaterials()
{
    Document *doc = document();
    if (!doc)
        return;
    const bool rulerVisible = ruler() && ruler()->isVisible();
    if (ruler())
        ruler()->setVisible(false);

    const SubdomainList regions = doc->subdomains();
    const EmptyMaterial empty;
    for (const QSharedPointer<Subdomain> &region : regions)
        region->setMaterial(empty);

    if (doc->airgap() > 0) {
        const QPointF middle = PolarPoint(doc->airgapMiddleRadius(), 90.0).toPoint();
        if (Subdomain *gap = subdomainAt(middle)) {
            if (gap->scope() != -1 && gap->scope() != Subdomain::Airgap)
                qWarning() << "At" << pointToString(middle) << "found item scope" << Subdomain::scopeName(gap->scope());
            gap->setScope(Subdomain::Airgap);
            gap->setMaterial(GeneralMaterial());
        } else {
            qCritical() << "At" << pointToString(middle) << "not found item airgap";
        }
    }

    bool statorChanged = false;
    bool rotorChanged = false;
    if (doc->isStatorGeometryValid() && doc->statorNumberSlots() >= 1)
        statorChanged = assignStatorMaterials(copyAngles(doc->statorNumberSlots()));
    if (doc->isRotorGeometryValid() && doc->rotorNumberPolePairs() >= 1)
        rotorChanged = assignRotorMaterials(copyAngles(2 * doc->rotorNumberPolePairs()));

    if (Subdomain *centre = subdomainAt(QPointF(0, 0))) {
        if (centre->scope() == -1) {
            if (doc->isInnerRotor()) {
                centre->setScope(Subdomain::Rotor);
                rotorChanged = true;
            } else {
                centre->setScope(Subdomain::Stator);
                statorChanged = true;
            }
        }
    }

    for (const QSharedPointer<Subdomain> &region : regions) {
        if (region->scope() == -1 && region->material()->type() != AbstractMaterial::EmptyType)
            qWarning() << "Subdomain" << region->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' '))
                       << "without scope";
    }

    // The winding takes the stator's regions once they carry their materials;
    // regions of an earlier generation are dropped as well.
    if (statorChanged || !doc->statorWindingRegions().isEmpty())
        doc->setStatorWindingRegions(doc->collectStatorWindingRegions());
    if (rotorChanged)
        Q_EMIT doc->rotorSubdomainsMaterialChanged();

    for (const QSharedPointer<Subdomain> &region : regions)
        if (region->scope() == -1)
            region->setVisible(false);
    if (ruler())
        ruler()->setVisible(rulerVisible);
}

void MotorGeometryScene::updateSceneRect()
{
    QRectF rect;
    const QList<QGraphicsItem *> items = geometryItems();
    for (QGraphicsItem *item : items)
        rect |= item->sceneBoundingRect();
    if (!items.isEmpty()) {
        const double m = std::min(std::max(rect.width(), rect.height()) / 10.0, 10.0);
        rect.adjust(-m, -m, m, m);
    }
    Document *doc = document();
    if (doc) {
        const double r = doc->isInnerRotor() ? doc->statorOuterDiameter() / 2.0 : doc->rotorOuterDiameter() / 2.0;
        rect |= QRectF(-r, -r, 2 * r, 2 * r);
        if (visibleMaterialAssignedPoints()) {
            for (const MaterialPoint &p : doc->statorMaterialPoints())
                rect |= QRectF(p.position, p.position + QPointF(1, 1));
            for (const MaterialPoint &p : doc->rotorMaterialPoints())
                rect |= QRectF(p.position, p.position + QPointF(1, 1));
        }
    }
    setSceneRect(rect);
}

void MotorGeometryScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect)
    Document *doc = document();
    if (m_regenerating || !doc || !painter)
        return;
    const bool rotorMissing = !doc->isRotorGeometryValid() || doc->rotorPoleGeometry().isEmpty();
    const bool statorMissing = !doc->isStatorGeometryValid() || doc->statorSlotGeometry().isEmpty();
    if (rotorMissing || statorMissing) {
        painter->save();
        painter->setPen(outlinePen());
        painter->setBrush(Qt::NoBrush);
        auto circle = [painter](double radius) {
            if (!isFuzzyZero(radius))
                painter->drawEllipse(QPointF(0, 0), radius, radius);
        };
        if (rotorMissing) {
            circle(doc->rotorOuterDiameter() / 2.0);
            circle(doc->rotorInnerDiameter() / 2.0);
        }
        if (statorMissing) {
            circle(doc->statorOuterDiameter() / 2.0);
            circle(doc->statorInnerDiameter() / 2.0);
        }
        painter->restore();
    }
    drawAirgapBorders(painter);
    for (Subdomain *region : selectedSubdomains())
        paintSelectionOutline(region, painter);
    if (visibleMaterialAssignedPoints() && !doc->isGeneratingMotorGeometry()) {
        drawMaterialAssignedPoints(painter, doc->statorMaterialPoints());
        drawMaterialAssignedPoints(painter, doc->rotorMaterialPoints());
    }
}

void MotorGeometryScene::drawAirgapBorders(QPainter *painter)
{
    Document *doc = document();
    if (!doc || doc->subdomains().isEmpty())
        return;
    QPainterPath path;
    auto circle = [&path](double radius) { path.addEllipse(QPointF(0, 0), radius, radius); };
    const bool stator = !doc->statorSlotGeometry().isEmpty();
    const bool rotor = !doc->rotorPoleGeometry().isEmpty();
    if (doc->machineType() == Document::MachineType::InnerRotor) {
        if (stator)
            circle(doc->statorInnerDiameter() / 2.0);
        if (rotor)
            circle(doc->rotorOuterDiameter() / 2.0);
    } else if (doc->machineType() == Document::MachineType::OuterRotor) {
        if (stator)
            circle(doc->statorOuterDiameter() / 2.0);
        if (rotor)
            circle(doc->rotorInnerDiameter() / 2.0);
    }
    painter->save();
    painter->strokePath(path, outlinePen());
    painter->restore();
}

// The DXF import dialog: analysis of the drawing.  Its shapes become regions,
// the regions of the imported sector are marked, and the drawing is checked
// against the rule that it holds one half of a slot (pole) pitch ending on the
// y axis and centred on the origin; the slot or pole count and the radii
// follow from it.

#include "exchange/dxfgeometrydlg.h"

#include "exchange/animcircle.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"
#include "geometry/segmentsides.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "geometry/subdomaingeneration.h"
#include "materials/windingmaterial.h"

#include "ui_dxfgeometrydlg.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPainterPathStroker>
#include <QTimeLine>

#include <algorithm>
#include <cmath>

namespace {

bool fuzzyEqual(double a, double b)
{
    return qFuzzyCompare(a, b) || (qFuzzyIsNull(a) && qFuzzyIsNull(b));
}

} // namespace

void DxfGeometryDlg::reanalyse()
{
    const int d = divisionFactor();
    ui->labelAnglePieValue->setText(QStringLiteral("%1°").arg(360.0 / d, 0, 'g', 6));
    buildGeometry();
    checkDrawing();
    updateDiameters();
    m_analysed = true;
    updateControls();
}

void DxfGeometryDlg::buildGeometry()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
    updateControls();

    // The previous regions (owned by m_geometryData) leave the scene; the
    // markers (owned by the scene) go.
    for (QGraphicsItem *item : m_scene->geometryItems()) {
        if (dynamic_cast<AnimCircle *>(item))
            delete item;
        else
            m_scene->removeItem(item);
    }
    m_magnetBorders.clear();

    const QRectF r = m_drawingBounds;
    JsShapePtrList work = m_shapes;
    if (!originInMiddle()) {
        // A sector, not a whole cross-section: nothing to cut.
        const QSignalBlocker blocker(ui->comboBoxDivisionFactor);
        ui->comboBoxDivisionFactor->setCurrentIndex(ui->comboBoxDivisionFactor->findData(1));
    }
    const int d = divisionFactor();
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

    const double tolerance = ui->checkBoxAutoTolerantDistance->isChecked() ? 0.0 : ui->editTolerantDistance->value();
    GeometryGenerator generator;
    m_geometryData = generateSubdomainsBlocking(&generator, work, tolerance, false, false);

    const int n = m_geometryData.subdomains.size();
    const QRectF clipBounds = clip.boundingRect();
    for (const QSharedPointer<Subdomain> &region : qAsConst(m_geometryData.subdomains)) {
        m_scene->addItem(region.data());
        // Regions outside the imported sector, and the outside of the whole
        // drawing, can be neither selected nor given a material.
        const QPainterPath path = region->path();
        const bool inside = d > 1 ? clip.contains(path) : clipBounds.contains(path.boundingRect());
        if (!inside || region->isOuterContour()) {
            region->setFlag(QGraphicsItem::ItemIsSelectable, false);
            region->setZValue(region->zValue() - n);
        }
    }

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

    for (const QPointF &p : qAsConst(m_geometryData.freeNodes))
        addMarker(p);

    ui->graphicsView->setTolerantDistance(m_geometryData);
    {
        const QSignalBlocker blocker(ui->editTolerantDistance);
        ui->editTolerantDistance->setValue(m_geometryData.tolerance);
    }
    m_busy = false;
    QGuiApplication::restoreOverrideCursor();
}

void DxfGeometryDlg::checkDrawing()
{
    m_sectorShapes.clear();
    for (Subdomain *region : m_scene->subdomains(Qt::AscendingOrder))
        if (region->flags() & QGraphicsItem::ItemIsSelectable)
            appendUniqueShapes(m_sectorShapes, m_geometryData.subdomainShapes(region));

    if (m_sectorShapes.isEmpty()) {
        m_valid = false;
        m_sectorKnown = false;
        updateSceneRect();
        // Without a region nothing can be imported; say why, unless the file
        // could not be read at all (its reason stands already).
        if (!m_readFailed) {
            if (!m_geometryData.freeNodes.isEmpty())
                setError(tr("Some lines do not connect properly"), false);
            else if (m_shapes.isEmpty())
                setError(tr("The drawing holds no lines or arcs."), false);
            else
                setError(tr("The lines of the drawing enclose no region."), false);
        }
        return;
    }
    updateSceneRect();
    if (!m_geometryData.freeNodes.isEmpty()) {
        setError(tr("Some lines do not connect properly"), false);
        m_valid = false;
        m_sectorKnown = false;
        return;
    }

    // A whole cross-section symmetric about the origin needs no sector.
    const QRectF b = shapesBoundingRect(m_sectorShapes);
    if (b.width() > 0 && b.height() > 0 && b.adjusted(-1e-12, -1e-12, 1e-12, 1e-12).contains(QPointF(0, 0))) {
        const double ax = std::abs(std::abs(b.x() + b.width()) - std::abs(b.x())) / b.width() * 0.5;
        const double ay = std::abs(std::abs(b.y() + b.height()) - std::abs(b.y())) / b.height() * 0.5;
        if (std::max(ax, ay) <= 0.01) {
            ui->labelStatorNumberSlots->setText(tr("N/A"));
            ui->labelRotorPolePairs->setText(tr("N/A"));
            m_sectorKnown = false;
            ui->labelErrorMessage->clear();
            m_valid = true;
            return;
        }
    }

    snapToSector();
    const PolarBounds bounds = shapesPolarBounds(m_sectorShapes);
    const double rMin = bounds.min.radius, rMax = bounds.max.radius;
    const double m = normalizeAngle(bounds.min.angle), o = normalizeAngle(bounds.max.angle);
    const double t = o - m;
    m_valid = false;
    m_sectorKnown = false;
    if (std::abs(t) <= 1e-5 || std::abs(t - 360) <= 1e-5) {
        setError(isStator() ? tr("Incorrect geometry: not possible to determine the angle of a slot.")
                            : tr("Incorrect geometry: not possible to determine the angle of a pole."),
                 true);
        return;
    }
    const bool endsOnAxis = std::abs(o - 90) <= 1e-5;
    const bool startsInQuadrant = (m >= 0 || fuzzyEqual(m, 0)) && (m < 90 || fuzzyEqual(m, 90));
    if (!endsOnAxis || !startsInQuadrant) {
        const int k = roundHalfUp(360 / t);
        if (k >= 1) {
            for (const QPointF &p : pointsOutsideSector(m_sectorShapes, 90 - 360.0 / k, 90))
                addMarker(p);
        }
        setError(isStator()
                     ? tr("The drawing is incorrect. The stator geometry being imported must include one half of a slot "
                          "pitch with a center line of the slot being aligned with the y-axis. Center of the stator must "
                          "coincide with the origin (0, 0).")
                     : tr("The drawing is incorrect. The rotor geometry being imported must include one half of a pole "
                          "pitch with a center line of the pole being aligned with the y-axis. Center of the rotor must "
                          "coincide with the origin (0, 0)."),
                 true);
        return;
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
        setError(text, true);
        // The border that misses a whole count: its end points are marked.
        QList<QPointF> marked;
        for (const QPointF &p : uniqueEndPoints(m_sectorShapes)) {
            const bool near = std::any_of(marked.cbegin(), marked.cend(), [&](const QPointF &q) {
                return QLineF(p, q).length() <= 2 * m_geometryData.tolerance;
            });
            if (near || PolarPoint(p).isNull() || angleDistance(PolarPoint(p).angle, m) > 1e-5)
                continue;
            marked << p;
            addMarker(p);
        }
        return;
    }
    if (std::abs(rMin - rMax) <= 1e-5) {
        setError(tr("Incorrect geometry: inner and outer radius cannot be equal."), true);
        return;
    }
    m_minAngle = m;
    m_maxAngle = o;
    m_sectorKnown = true;
    if (isStator())
        ui->labelStatorNumberSlots->setText(QString::number(roundHalfUp(180 / t)));
    else
        ui->labelRotorPolePairs->setText(QString::number(roundHalfUp(90 / t)));
    ui->labelErrorMessage->clear();
    m_valid = true;
}

void DxfGeometryDlg::snapToSector()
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

void DxfGeometryDlg::updateDiameters()
{
    m_materialAtOrigin = false;
    JsShapePtrList shapes;
    bool any = false;
    for (Subdomain *region : m_scene->subdomains(Qt::AscendingOrder)) {
        if (!(region->flags() & QGraphicsItem::ItemIsSelectable) || !region->material()
            || region->material()->type() == AbstractMaterial::EmptyType)
            continue;
        any = true;
        appendUniqueShapes(shapes, m_geometryData.subdomainShapes(region));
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
    QLabel *outer = isStator() ? ui->labelStatorOuterDiameter : ui->labelRotorOuterDiameter;
    QLabel *inner = isStator() ? ui->labelStatorInnerDiameter : ui->labelRotorInnerDiameter;
    if (!any) {
        for (QLabel *label : {outer, inner}) {
            label->setText(tr("N/A"));
            label->setToolTip(tr("No subdomains with materials"));
        }
        return;
    }
    const PolarBounds bounds = shapesPolarBounds(shapes);
    m_outerRadius = bounds.max.radius;
    m_innerRadius = m_materialAtOrigin ? 0.0 : bounds.min.radius;
    inner->setText(QString::number(2 * m_innerRadius, 'g', 6));
    outer->setText(QString::number(2 * m_outerRadius, 'g', 6));
    inner->setToolTip(QString());
    outer->setToolTip(QString());
}

SectorBorderSides DxfGeometryDlg::sectorBorderSides(Subdomain *subdomain)
{
    SectorBorderSides sides;
    if (!subdomain)
        return sides;
    for (const QSharedPointer<Segment> &segment : subdomain->segments()) {
        const QPair<QPointF, QPointF> probes =
            probePointsBesideSegment(segment, m_geometryData.nodes, 2 * m_geometryData.tolerance);
        if (probes.first == probes.second)
            continue;
        Subdomain *left = m_scene->subdomainAt(probes.first);
        Subdomain *right = m_scene->subdomainAt(probes.second);
        if (left == right)
            qCritical() << "leftSubdomain == rightSubdomain";
        const auto assigned = [](const Subdomain *s) {
            return s && s->material() && s->material()->type() != AbstractMaterial::EmptyType;
        };
        if (!(assigned(left) || assigned(right)) || segment->type != Segment::Line)
            continue;
        const PolarPoint a(m_geometryData.nodePoint(segment->node0)), b(m_geometryData.nodePoint(segment->node1));
        if (onBorderRay(a, m_maxAngle, kFuzzyZero) && onBorderRay(b, m_maxAngle, kFuzzyZero))
            sides.left = true;
        if (onBorderRay(a, m_minAngle, kFuzzyZero) && onBorderRay(b, m_minAngle, kFuzzyZero))
            sides.right = true;
    }
    return sides;
}

bool DxfGeometryDlg::layersInSequence() const
{
    QList<int> layers;
    for (Subdomain *region : m_scene->subdomains(Qt::AscendingOrder))
        if (const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data()))
            layers << winding->layer;
    std::sort(layers.begin(), layers.end());
    for (int i = 0; i < layers.size(); ++i)
        if (layers[i] != i + 1)
            return false;
    return true;
}

void DxfGeometryDlg::updateSceneRect()
{
    QRectF rect = shapesBoundingRect(m_sectorShapes);
    if ((m_scene->visibleProblemSegments() || m_sectorShapes.isEmpty()) && !m_geometryData.freeNodes.isEmpty()
        && !m_geometryData.nodes.isEmpty()) {
        QPolygonF points;
        for (const GeometryNode &node : qAsConst(m_geometryData.nodes))
            points << node.point;
        rect = rect.isNull() ? points.boundingRect().normalized() : rect.united(points.boundingRect().normalized());
    }
    if (rect.isNull())
        return;
    const double c = std::max(rect.width(), rect.height()) / 10;
    m_scene->setSceneRect(rect.adjusted(-c, -c, c, c));
    if (layout())
        layout()->update();
}

void DxfGeometryDlg::addMarker(const QPointF &point)
{
    startMarkerAnimation();
    auto *marker = new AnimCircle(point, m_timeLine);
    marker->setVisible(ui->checkboxShowProblemSegments->isChecked());
    m_scene->addItem(marker);
}

void DxfGeometryDlg::startMarkerAnimation()
{
    if (m_timeLine)
        return;
    m_timeLine = new QTimeLine(1000, this);
    m_timeLine->setFrameRange(0, 100);
    m_timeLine->setEasingCurve(QEasingCurve::InCurve);
    connect(m_timeLine, &QTimeLine::finished, m_timeLine, &QTimeLine::start);
    connect(m_timeLine, &QTimeLine::frameChanged, m_scene, &QGraphicsScene::advance);
    m_timeLine->start();
}

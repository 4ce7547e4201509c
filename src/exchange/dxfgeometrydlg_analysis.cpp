// The DXF import dialog: the analysis of the drawing (DxfDrawingAnalysis)
// shown in the preview and the controls.  Its regions go into the scene,
// those outside the imported sector neither selectable nor on top; its
// problems become the error text and markers, its counts and radii the
// summary labels.

#include "exchange/dxfgeometrydlg.h"

#include "exchange/animcircle.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"

#include "ui_dxfgeometrydlg.h"

#include <QGuiApplication>
#include <QTimeLine>

#include <algorithm>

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

    // The previous regions (owned by the analysis's data) leave the scene;
    // the markers (owned by the scene) go.
    for (QGraphicsItem *item : m_scene->geometryItems()) {
        if (dynamic_cast<AnimCircle *>(item))
            delete item;
        else
            m_scene->removeItem(item);
    }
    m_magnetBorders.clear();

    if (!m_analysis.originInMiddle()) {
        // A sector, not a whole cross-section: nothing to cut.
        const QSignalBlocker blocker(ui->comboBoxDivisionFactor);
        ui->comboBoxDivisionFactor->setCurrentIndex(ui->comboBoxDivisionFactor->findData(1));
    }
    const double tolerance = ui->checkBoxAutoTolerantDistance->isChecked() ? 0.0 : ui->editTolerantDistance->value();
    m_analysis.build(divisionFactor(), tolerance);

    // Regions outside the imported sector, and the outside of the whole
    // drawing, can be neither selected nor given a material, and lie under
    // the others.
    const int n = m_analysis.geometryData().subdomains.size();
    for (const QSharedPointer<Subdomain> &region : m_analysis.geometryData().subdomains) {
        m_scene->addItem(region.data());
        if (!m_analysis.inSector(region.data())) {
            region->setFlag(QGraphicsItem::ItemIsSelectable, false);
            region->setZValue(region->zValue() - n);
        }
    }

    for (const QPointF &p : m_analysis.geometryData().freeNodes)
        addMarker(p);

    ui->graphicsView->setTolerantDistance(m_analysis.geometryData());
    {
        const QSignalBlocker blocker(ui->editTolerantDistance);
        ui->editTolerantDistance->setValue(m_analysis.geometryData().tolerance);
    }
    m_busy = false;
    QGuiApplication::restoreOverrideCursor();
}

void DxfGeometryDlg::checkDrawing()
{
    const DxfDrawingAnalysis::Check check = m_analysis.check();
    updateSceneRect();
    for (const QPointF &p : check.markers)
        addMarker(p);
    if (check.problem == DxfDrawingAnalysis::NoRegion) {
        m_valid = false;
        // Unless the file could not be read at all: its reason stands already.
        if (!m_readFailed)
            setError(check.message, check.logged);
        return;
    }
    if (!check.passed()) {
        setError(check.message, check.logged);
        m_valid = false;
        return;
    }
    if (check.wholeCrossSection) {
        ui->labelStatorNumberSlots->setText(tr("N/A"));
        ui->labelRotorPolePairs->setText(tr("N/A"));
    } else if (isStator()) {
        ui->labelStatorNumberSlots->setText(QString::number(check.count));
    } else {
        ui->labelRotorPolePairs->setText(QString::number(check.count));
    }
    ui->labelErrorMessage->clear();
    m_valid = true;
}

void DxfGeometryDlg::updateDiameters()
{
    QLabel *outer = isStator() ? ui->labelStatorOuterDiameter : ui->labelRotorOuterDiameter;
    QLabel *inner = isStator() ? ui->labelStatorInnerDiameter : ui->labelRotorInnerDiameter;
    if (!m_analysis.updateRadii()) {
        for (QLabel *label : {outer, inner}) {
            label->setText(tr("N/A"));
            label->setToolTip(tr("No subdomains with materials"));
        }
        return;
    }
    inner->setText(QString::number(2 * m_analysis.innerRadius(), 'g', 6));
    outer->setText(QString::number(2 * m_analysis.outerRadius(), 'g', 6));
    inner->setToolTip(QString());
    outer->setToolTip(QString());
}

void DxfGeometryDlg::updateSceneRect()
{
    const GeometryData &data = m_analysis.geometryData();
    const JsShapePtrList &sector = m_analysis.sectorShapes();
    QRectF rect = shapesBoundingRect(sector);
    if ((m_scene->visibleProblemSegments() || sector.isEmpty()) && !data.freeNodes.isEmpty() && !data.nodes.isEmpty()) {
        QPolygonF points;
        for (const GeometryNode &node : data.nodes)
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

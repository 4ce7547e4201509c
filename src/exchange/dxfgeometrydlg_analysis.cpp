// The DXF import dialog: the analysis of the drawing, run by a
// DxfAnalysisJob on the thread pool while the dialog shows its progress, and
// its result shown in the preview and the controls.  The regions go into the
// scene, those outside the imported sector neither selectable nor on top;
// the problems become the error text and markers, the counts and radii the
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
    // A newer request replaces one still running.
    if (m_job) {
        DxfAnalysisJob *old = m_job;
        m_job = nullptr;
        old->disconnect(this);
        old->cancel();
        old->deleteLater();
    }
    const int d = divisionFactor();
    ui->labelAnglePieValue->setText(QStringLiteral("%1°").arg(360.0 / d, 0, 'g', 6));

    DxfAnalysisJob::Request request;
    request.kind = m_kind;
    if (m_readState == ReadState::Read)
        request.shapes = m_analysis.shapes();
    else if (m_readState == ReadState::NotRead)
        request.fileName = m_fileName;
    request.divisionFactor = d;
    request.tolerance = ui->checkBoxAutoTolerantDistance->isChecked() ? 0.0 : ui->editTolerantDistance->value();
    m_job = new DxfAnalysisJob(request, this);
    connect(m_job, &DxfAnalysisJob::progressChanged, ui->labelProgress, &QLabel::setText);
    connect(m_job, &DxfAnalysisJob::finished, this, &DxfGeometryDlg::analysisFinished);
    ui->labelProgress->setText(m_readState == ReadState::NotRead ? tr("Reading the drawing")
                                                                 : tr("Finding the regions"));
    setBusy(true);
    m_job->start();
}

void DxfGeometryDlg::cancelAnalysis()
{
    if (m_job)
        m_job->cancel();
}

QString DxfGeometryDlg::progressText() const
{
    return m_busy ? ui->labelProgress->text() : QString();
}

void DxfGeometryDlg::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    ui->widgetProgress->setVisible(busy);
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    updateControls();
}

DxfGeometryDlg::AnalysisControls DxfGeometryDlg::currentControls() const
{
    return {ui->comboBoxDivisionFactor->currentIndex(), ui->checkBoxAutoTolerantDistance->isChecked(),
            ui->editTolerantDistance->value()};
}

void DxfGeometryDlg::setControls(const AnalysisControls &controls)
{
    const QSignalBlocker division(ui->comboBoxDivisionFactor), automatic(ui->checkBoxAutoTolerantDistance),
        edit(ui->editTolerantDistance);
    ui->comboBoxDivisionFactor->setCurrentIndex(controls.divisionIndex);
    ui->checkBoxAutoTolerantDistance->setChecked(controls.autoTolerance);
    ui->editTolerantDistance->setValue(controls.tolerance);
    const int d = divisionFactor();
    ui->labelAnglePieValue->setText(QStringLiteral("%1°").arg(360.0 / d, 0, 'g', 6));
}

void DxfGeometryDlg::analysisFinished()
{
    DxfAnalysisJob *job = m_job;
    if (!job)
        return;
    m_job = nullptr;
    job->deleteLater();
    if (job->wasCancelled()) {
        if (m_readState == ReadState::NotRead) {
            // Nothing was read: nothing to show or import.
            setError(tr("Reading the drawing was cancelled."), false);
            m_valid = false;
        } else {
            // Back to the analysis on show, with the controls that gave it.
            setControls(m_analysedControls);
        }
        setBusy(false);
        updateControls();
        return;
    }
    DxfAnalysisJob::Result &result = job->result();
    if (!result.analysis) {
        // The work stopped short: the last analysis stays, but not as valid.
        setError(tr("The drawing could not be analysed: %1").arg(result.failure), true);
        m_valid = false;
        setBusy(false);
        updateControls();
        return;
    }
    if (result.read)
        showReadResult(result);
    if (result.divisionFactor == 1 && divisionFactor() != 1) {
        // A sector, not a whole cross-section: nothing to cut.
        const QSignalBlocker blocker(ui->comboBoxDivisionFactor);
        ui->comboBoxDivisionFactor->setCurrentIndex(ui->comboBoxDivisionFactor->findData(1));
        ui->labelAnglePieValue->setText(QStringLiteral("%1°").arg(360.0, 0, 'g', 6));
    }

    // The previous regions (owned by the analysis's data) leave the scene
    // before the new analysis takes their place; the markers (owned by the
    // scene) go.
    for (QGraphicsItem *item : m_scene->geometryItems()) {
        if (dynamic_cast<AnimCircle *>(item))
            delete item;
        else
            m_scene->removeItem(item);
    }
    m_magnetBorders.clear();
    m_analysis = std::move(*result.analysis);
    result.analysis.reset();
    showRegions();
    showCheck(result.check);
    updateDiameters();
    m_analysedControls = currentControls();
    m_analysed = true;
    setBusy(false);
    updateControls();
}

void DxfGeometryDlg::showRegions()
{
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

    addMarkers(m_analysis.geometryData().freeNodes);

    ui->graphicsView->setTolerantDistance(m_analysis.geometryData());
    const QSignalBlocker blocker(ui->editTolerantDistance);
    ui->editTolerantDistance->setValue(m_analysis.geometryData().tolerance);
}

void DxfGeometryDlg::showCheck(const DxfDrawingAnalysis::Check &check)
{
    updateSceneRect();
    addMarkers(check.markers);
    if (check.problem == DxfDrawingAnalysis::NoRegion) {
        m_valid = false;
        // Unless the file could not be read at all: its reason stands already.
        if (m_readState != ReadState::Failed)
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

void DxfGeometryDlg::addMarkers(const QList<QPointF> &points)
{
    // Each marker pulses on every frame of the time line; thousands of them
    // would hold the window up.  The first ones show where to look.
    const int room = std::max(0, kMaxMarkers - int(markers().size()));
    for (int i = 0; i < points.size() && i < room; ++i) {
        startMarkerAnimation();
        auto *marker = new AnimCircle(points.at(i), m_timeLine);
        marker->setVisible(ui->checkboxShowProblemSegments->isChecked());
        m_scene->addItem(marker);
    }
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

/*
 * Shows the import preview with zoom buttons, a tolerance label and hint lines that follow the
 * cursor. The buttons and the label are children of the viewport, so they stay in place while the
 * scene scrolls, and placeOverlays positions them again after a resize or a new text. Scale
 * changes from the base viewer refresh the buttons, hint lines and marker sizes. Pressing a mouse
 * button hides the hint lines until it is released.
 */
#include "exchange/dxfgeometryview.h"

#include "exchange/animcircle.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/geometrydata.h"
#include "views/zoompanel.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

DxfGeometryView::DxfGeometryView(QWidget *parent)
    : RuleZoomViewer(parent)
{
    m_zoomPanel = new ZoomPanel(viewport());
    m_tolerantDistanceLabel = new QLabel(viewport());
    m_tolerantDistanceLabel->setMargin(5);
    m_tolerantDistanceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tolerantDistanceLabel->setStyleSheet(QStringLiteral("color: rgb(164, 164, 164);"));

    // Both buttons go through the same call; a factor below 1 zooms out.
    connect(m_zoomPanel, &ZoomPanel::zoomIn, this, [this] { RuleZoomViewer::zoomIn(1.2); });
    connect(m_zoomPanel, &ZoomPanel::zoomOut, this, [this] { RuleZoomViewer::zoomIn(0.8); });
    connect(m_zoomPanel, &ZoomPanel::zoomFit, this, &RuleZoomViewer::setZoomAutoFit);
    connect(this, &RuleZoomViewer::zoomAutoFitChanged, this, &DxfGeometryView::updateZoomButtons);
    connect(this, &RuleZoomViewer::scaleChanged, this, &DxfGeometryView::updateZoomButtons);
    connect(this, &RuleZoomViewer::scaleChanged, this, &DxfGeometryView::updateOverlayItems);
    connect(horizontalScrollBar(), &QScrollBar::sliderPressed, this, &DxfGeometryView::hideHintLines);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &DxfGeometryView::hideHintLines);
    // No signal has arrived yet, so the first button states and positions are set by hand.
    updateZoomButtons();
    placeOverlays();
}

void DxfGeometryView::setGeometryScene(DxfGeometryScene *scene)
{
    if (scene == m_scene)
        return;
    m_scene = scene;
    RuleZoomViewer::setScene(scene);
}

void DxfGeometryView::setTolerantDistance(const GeometryData &data)
{
    // Six significant digits, with an exponent for very small values: 0.00001 reads as 1e-05. The
    // label must be resized to the new text before it is placed.
    m_tolerantDistanceLabel->setText(tr("Tolerant distance: %1").arg(data.tolerance, 0, 'g', 6));
    m_tolerantDistanceLabel->adjustSize();
    placeOverlays();
}

void DxfGeometryView::updateZoomButtons()
{
    // The buttons are looked up by object name, and one that is not found is skipped. At the end
    // of the scale range the matching button is turned off.
    if (auto *in = m_zoomPanel->findChild<QToolButton *>(QStringLiteral("buttonZoomIn")))
        in->setEnabled(scale() < MaximumScale);
    if (auto *out = m_zoomPanel->findChild<QToolButton *>(QStringLiteral("buttonZoomOut")))
        out->setEnabled(scale() > MinimumScale);
    m_zoomPanel->setZoomFitChecked(isZoomAutoFit());
}

QRectF DxfGeometryView::visibleSceneRect() const
{
    return mapToScene(viewport()->rect()).boundingRect();
}

// Hint lines at the cursor after a zoom, and markers of 50 pixels at any scale.
void DxfGeometryView::updateOverlayItems()
{
    if (!m_scene)
        return;
    const QRectF visible = visibleSceneRect();
    const QPointF cursor = mapToScene(viewport()->mapFromGlobal(QCursor::pos()));
    if (visible.contains(cursor))
        m_scene->showHintLines(visible, cursor);
    else
        m_scene->hideHintLines();
    // The radius is in scene units, so dividing by the scale keeps the size on screen: at scale 2
    // it is 25 units, which again cover 50 pixels.
    for (QGraphicsItem *item : m_scene->items())
        if (auto *marker = dynamic_cast<AnimCircle *>(item))
            marker->setMaxRadius(50.0 / scale());
}

void DxfGeometryView::showHintLinesAt(const QPointF &scenePos)
{
    if (m_scene)
        m_scene->showHintLines(visibleSceneRect(), scenePos);
}

void DxfGeometryView::hideHintLines()
{
    if (m_scene)
        m_scene->hideHintLines();
}

void DxfGeometryView::mousePressEvent(QMouseEvent *event)
{
    // Set before the base class handles the press, so moves during a drag do not bring the hint
    // lines back.
    m_buttonDown = true;
    hideHintLines();
    RuleZoomViewer::mousePressEvent(event);
}

void DxfGeometryView::mouseMoveEvent(QMouseEvent *event)
{
    RuleZoomViewer::mouseMoveEvent(event);
    if (!m_buttonDown)
        showHintLinesAt(mapToScene(event->pos()));
}

void DxfGeometryView::mouseReleaseEvent(QMouseEvent *event)
{
    RuleZoomViewer::mouseReleaseEvent(event);
    m_buttonDown = false;
    showHintLinesAt(mapToScene(event->pos()));
}

void DxfGeometryView::wheelEvent(QWheelEvent *event)
{
    // The base class zooms first, so the lines are laid out for the area visible afterwards.
    RuleZoomViewer::wheelEvent(event);
    showHintLinesAt(mapToScene(viewport()->mapFromGlobal(QCursor::pos())));
}

void DxfGeometryView::leaveEvent(QEvent *event)
{
    hideHintLines();
    RuleZoomViewer::leaveEvent(event);
}

void DxfGeometryView::resizeEvent(QResizeEvent *event)
{
    RuleZoomViewer::resizeEvent(event);
    placeOverlays();
}

void DxfGeometryView::placeOverlays()
{
    const QRect area = viewport()->rect();
    m_zoomPanel->adjustSize();
    const QSize panel = m_zoomPanel->size();
    // QRect::bottom() is one less than top plus height, hence the 1. In a viewport 400 high, a
    // panel of 30 starts at 370 and ends exactly at the lower edge.
    m_zoomPanel->move(area.center().x() - panel.width() / 2, area.bottom() + 1 - panel.height());
    // In the bottom-right corner; where the picture is too narrow for it
    // beside the zoom buttons, just above them.
    QRect label(QPoint(), m_tolerantDistanceLabel->size());
    label.moveBottomRight(area.bottomRight());
    if (label.intersects(m_zoomPanel->geometry()))
        label.moveBottom(m_zoomPanel->geometry().top() - 1);
    m_tolerantDistanceLabel->move(label.topLeft());
}

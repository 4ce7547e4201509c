#include "views/rulezoomviewer.h"

#include "views/qcornerruler.h"
#include "views/qdruler.h"

#include "geometry/regionpicturemaker.h"

#include <QDebug>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTimeLine>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

double sceneScale(QPainter *painter)
{
    const QRectF unit = painter->worldTransform().map(QPolygonF(QRectF(0, 0, 1, 1))).boundingRect();
    return qMax(unit.width(), unit.height());
}

namespace {
// Room for the pictures the items of the views keep.
constexpr int kItemPicturesKiB = 256 * 1024;
} // namespace

RuleZoomViewer::RuleZoomViewer(QWidget *parent)
    : QGraphicsView(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setInteractive(true);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setCacheMode(QGraphicsView::CacheBackground);
    // The items keep their pictures at the view's zoom in the pixmap cache:
    // the regions of a large machine, the mesh, each as large as the view.
    QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), kItemPicturesKiB));
    setDragMode(QGraphicsView::NoDrag);
    setRubberBandSelectionMode(Qt::ContainsItemShape);

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(2);
    setSizePolicy(policy);
    viewport()->setSizePolicy(policy);

    setViewportMargins(20, 20, 0, 0);

    m_horizontalRuler = new QDRuler(QDRuler::Horizontal, this);
    m_verticalRuler = new QDRuler(QDRuler::Vertical, this);
    m_horizontalRuler->setMouseTrack(true);
    m_verticalRuler->setMouseTrack(true);
    m_corner = new QCornerRuler(this);

    auto *layout = new QGridLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_corner, 0, 0);
    layout->addWidget(m_horizontalRuler, 0, 1);
    layout->addWidget(m_verticalRuler, 1, 0);
    layout->addWidget(viewport(), 1, 1);
    setLayout(layout);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_horizontalRuler, QOverload<>::of(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_verticalRuler, QOverload<>::of(&QWidget::update));
    connect(this, &RuleZoomViewer::scaleChanged, m_horizontalRuler, QOverload<>::of(&QWidget::update));
    connect(this, &RuleZoomViewer::scaleChanged, m_verticalRuler, QOverload<>::of(&QWidget::update));
}

RuleZoomViewer::~RuleZoomViewer() = default;

void RuleZoomViewer::setScene(QGraphicsScene *newScene)
{
    QGraphicsScene *old = scene();
    if (newScene == old)
        return;
    if (old) {
        disconnect(old, &QGraphicsScene::sceneRectChanged, m_horizontalRuler, nullptr);
        disconnect(old, &QGraphicsScene::sceneRectChanged, m_verticalRuler, nullptr);
        disconnect(old, &QGraphicsScene::selectionChanged, this, nullptr);
    }
    QGraphicsView::setScene(newScene);
    if (newScene) {
        connect(newScene, &QGraphicsScene::sceneRectChanged, m_horizontalRuler, QOverload<>::of(&QWidget::update));
        connect(newScene, &QGraphicsScene::sceneRectChanged, m_verticalRuler, QOverload<>::of(&QWidget::update));
        connect(newScene, &QGraphicsScene::selectionChanged, this, QOverload<>::of(&QWidget::update));
    }
}

void RuleZoomViewer::setScale(double s)
{
    double clamped = s;
    if (clamped > MaximumScale)
        clamped = MaximumScale;
    if (!(clamped > MinimumScale)) // also catches NaN
        clamped = MinimumScale;

    if (qFuzzyCompare(clamped, m_scale))
        return;

    if (m_immediate) {
        setTransform(QTransform::fromScale(clamped, -clamped));
        if (!qFuzzyCompare(clamped, m_scale)) {
            m_scale = clamped;
            Q_EMIT scaleChanged(clamped);
        }
        return;
    }

    // Animate from the current scale to the new one; every step comes back here
    // with the immediate flag set and so applies its intermediate scale at once.
    // The flag and the end points are set before the time line starts, so that a
    // step can never see stale end points.
    auto *timeLine = new QTimeLine(250, this);
    connect(timeLine, &QTimeLine::valueChanged, this, [this](qreal x) {
        // The last step lands exactly on the target, so that a zoom to a limit
        // ends on the limit and not a rounding error beside it.
        setScale(x >= 1.0 ? m_animationTargetScale
                          : m_animationStartScale + (m_animationTargetScale - m_animationStartScale) * x);
    });
    connect(timeLine, &QTimeLine::finished, this, [this, timeLine]() {
        timeLine->deleteLater();
        m_timeLine = nullptr;
        m_immediate = false;
        // The items draw themselves again at the new zoom.
        viewport()->update();
    });
    takeStandIn();
    m_immediate = true;
    m_animationStartScale = m_scale;
    m_animationTargetScale = clamped;
    m_timeLine = timeLine;
    timeLine->start();
}

void RuleZoomViewer::fitSceneInView()
{
    if (!scene())
        return;
    const QRectF r = sceneRect();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (!(r.width() > 0) || !(r.height() > 0)) {
        qCritical() << "Error: scene rect is invalid";
        return;
    }
    const QRectF v = QRectF(viewport()->rect().adjusted(2, 2, -2, -2));
    if (v.width() <= 0 || v.height() <= 0)
        return;

    double xratio = v.width() / r.width();
    if (xratio < 0.00001) {
        qCritical() << "xratio < 0.00001";
        xratio = 0.00001;
    }
    if (xratio > 10000) {
        qCritical() << "xratio > 10000";
        xratio = 10000;
    }
    double yratio = v.height() / r.height();
    if (yratio < 0.00001) {
        qCritical() << "yratio < 0.00001";
        yratio = 0.00001;
    }
    if (yratio > 10000) {
        qCritical() << "yratio > 10000";
        yratio = 10000;
    }
    setScale(xratio < yratio ? xratio : yratio);
    centerOn(r.center());
}

void RuleZoomViewer::fitSceneInViewImmediately()
{
    const bool wasImmediate = m_immediate;
    m_immediate = true;
    fitSceneInView();
    if (!wasImmediate)
        m_immediate = false;
}

void RuleZoomViewer::multiplyScale(double factor)
{
    if (m_timeLine)
        m_animationTargetScale *= factor;
    else
        setScale(m_scale * factor);
}

void RuleZoomViewer::zoomIn(double factor)
{
    if (std::abs(factor) <= 1e-5) {
        qCritical() << "Error: zoom factor is null";
        return;
    }
    if (m_zoomAutoFit)
        setZoomAutoFit(false);
    multiplyScale(factor);
}

void RuleZoomViewer::zoomIn()
{
    zoomIn(1.2);
}

void RuleZoomViewer::zoomOut(double factor)
{
    zoomIn(factor);
}

void RuleZoomViewer::zoomOut()
{
    zoomOut(0.8);
}

void RuleZoomViewer::zoomFit()
{
    fitSceneInViewImmediately();
}

void RuleZoomViewer::setZoomAutoFit(bool b)
{
    if (b == m_zoomAutoFit)
        return;
    m_zoomAutoFit = b;
    Q_EMIT zoomAutoFitChanged(b);
    fitSceneInView();
}

QPointF RuleZoomViewer::visibleSceneCenter() const
{
    return mapToScene(viewport()->rect()).boundingRect().center();
}

void RuleZoomViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::MiddleButton) {
        m_savedDragMode = dragMode();
        setDragMode(QGraphicsView::ScrollHandDrag);
        setInteractive(false);
        m_pressScenePoint = mapToScene(event->pos());
        m_panCenter = visibleSceneCenter();
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void RuleZoomViewer::mouseMoveEvent(QMouseEvent *event)
{
    m_horizontalRuler->setCursorPos(event->globalPos());
    m_verticalRuler->setCursorPos(event->globalPos());
    if (event->buttons() & Qt::MiddleButton) {
        centerOn(m_pressScenePoint - mapToScene(event->pos()) + m_panCenter);
        m_panCenter = visibleSceneCenter();
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void RuleZoomViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        setDragMode(m_savedDragMode);
        setInteractive(true);
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void RuleZoomViewer::wheelEvent(QWheelEvent *event)
{
    if (event->buttons() == Qt::MiddleButton || !(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    if (m_zoomAutoFit)
        setZoomAutoFit(false);
    const double factor = event->angleDelta().y() < 0 ? 0.9 : 1.1;
    multiplyScale(factor);
    event->accept();
}

void RuleZoomViewer::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (m_zoomAutoFit)
        fitSceneInViewImmediately();
}

void RuleZoomViewer::takeStandIn()
{
    // A zoom that follows another before its pictures came keeps the frame
    // of the first: it is placed by the transform it was taken with.
    if (!m_standIn.isNull() || !isVisible() || viewport()->size().isEmpty())
        return;
    m_standIn = viewport()->grab().toImage();
    m_standInTransform = viewportTransform();
    // Drawn beneath the items after the zoom, the frame must not be kept as
    // the cached background.
    m_cacheModeBeforeStandIn = cacheMode();
    setCacheMode(QGraphicsView::CacheNone);
}

void RuleZoomViewer::dropStandIn()
{
    m_standIn = QImage();
    setCacheMode(m_cacheModeBeforeStandIn);
    viewport()->update();
}

QTransform RuleZoomViewer::standInPlacement() const
{
    return m_standInTransform.inverted() * viewportTransform();
}

void RuleZoomViewer::paintEvent(QPaintEvent *event)
{
    if (m_standIn.isNull()) {
        QGraphicsView::paintEvent(event);
        return;
    }
    if (isScaleAnimationRunning()) {
        QPainter painter(viewport());
        QBrush background = backgroundBrush();
        if (background.style() == Qt::NoBrush && scene())
            background = scene()->backgroundBrush();
        if (background.style() == Qt::NoBrush)
            background = viewport()->palette().brush(viewport()->backgroundRole());
        painter.fillRect(event->rect(), background);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(standInPlacement());
        painter.drawImage(QPointF(0, 0), m_standIn);
        return;
    }
    // Items whose picture of this zoom is still to come draw nothing where
    // the stand-in lies beneath them.
    const QSizeF size = QSizeF(m_standIn.size()) / m_standIn.devicePixelRatio();
    const QRect covered = standInPlacement().mapRect(QRectF(QPointF(0, 0), size)).toAlignedRect().adjusted(1, 1, -1, -1);
    ViewPicture::setStandInRect(viewport(), covered);
    QGraphicsView::paintEvent(event);
    ViewPicture::setStandInRect(viewport(), QRect());
    if (!RegionPictureMaker::isMaking(scene()))
        dropStandIn();
}

void RuleZoomViewer::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (m_standIn.isNull())
        return;
    painter->save();
    painter->setWorldTransform(standInPlacement());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QPointF(0, 0), m_standIn);
    painter->restore();
}

void RuleZoomViewer::drawForeground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawForeground(painter, rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(255, 0, 0, 64));
    pen.setWidth(0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    const double s = sceneScale(painter);
    if (s > 0 && std::isfinite(s)) {
        painter->setTransform(QTransform::fromScale(1.0 / s, 1.0 / s), true);
        painter->drawLine(QLine(-10, 0, 10, 0));
        painter->drawLine(QLine(0, -10, 0, 10));
    }
    painter->restore();
}

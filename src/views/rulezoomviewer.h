#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QPointF>
#include <QPointer>

class QCornerRuler;
class QDRuler;
class QPainter;
class QTimeLine;

// Device pixels per scene unit of a painter: the larger side of the unit square
// mapped through the painter's world transform.
double sceneScale(QPainter *painter);

// A graphics view that shows its scene with the y axis pointing up, zooms with
// Ctrl + wheel and the zoom slots (animated), pans with the middle button, fits the
// scene rectangle on request or after every resize while auto-fit is on, and
// carries rulers along its top and left edges.
class RuleZoomViewer : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr double MinimumScale = 0.001;
    static constexpr double MaximumScale = 1000000.0;

    explicit RuleZoomViewer(QWidget *parent = nullptr);
    ~RuleZoomViewer() override;

    // Replaces the scene and moves the ruler and selection connections to it.
    void setScene(QGraphicsScene *scene);

    double scale() const { return m_scale; }
    bool isZoomAutoFit() const { return m_zoomAutoFit; }

    // The only way the view's transform changes: clamped, animated over 250 ms
    // unless an animation runs or a caller asked for an immediate change.
    void setScale(double s);

    // Fits the scene rectangle into the viewport.
    virtual void fitSceneInView();

    QDRuler *horizontalRuler() const { return m_horizontalRuler; }
    QDRuler *verticalRuler() const { return m_verticalRuler; }
    bool isScaleAnimationRunning() const { return !m_timeLine.isNull(); }
    // A zoom shows the view's last frame, scaled, while it runs, and after it
    // beneath the items until the pictures they make of the new zoom are all
    // at hand: a frame costs one image, however many items the scene holds.
    bool isShowingStandIn() const { return !m_standIn.isNull(); }

Q_SIGNALS:
    void scaleChanged(double scale);
    void zoomAutoFitChanged(bool on);

public Q_SLOTS:
    void zoomIn(double factor);
    void zoomIn();
    void zoomOut(double factor);
    void zoomOut();
    void zoomFit();
    void setZoomAutoFit(bool b);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void paintEvent(QPaintEvent *event) override;

    // Runs the fit with the immediate flag set, so the new scale applies at once.
    void fitSceneInViewImmediately();

private:
    void multiplyScale(double factor);
    QPointF visibleSceneCenter() const;
    void takeStandIn();
    void dropStandIn();
    // Where the stand-in is drawn on the viewport now.
    QTransform standInPlacement() const;

    QPointF m_pressScenePoint;
    QPointF m_panCenter;
    QCornerRuler *m_corner = nullptr;
    QDRuler *m_horizontalRuler = nullptr;
    QDRuler *m_verticalRuler = nullptr;
    bool m_zoomAutoFit = true;
    double m_scale = 1.0;
    bool m_immediate = false;
    double m_animationStartScale = 0.0;
    double m_animationTargetScale = 0.0;
    QGraphicsView::DragMode m_savedDragMode = QGraphicsView::NoDrag;
    QPointer<QTimeLine> m_timeLine;
    QImage m_standIn;
    QTransform m_standInTransform; // scene to viewport when it was taken
    QGraphicsView::CacheMode m_cacheModeBeforeStandIn = QGraphicsView::CacheNone;
};

#pragma once

#include "views/rulezoomviewer.h"

#include <QPointer>

class DxfGeometryScene;
class QLabel;
class ZoomPanel;
struct GeometryData;

// The zoomable preview of the DXF import dialog: a y-up view with rulers, a
// zoom panel at the bottom centre and the tolerance used at the bottom right,
// cursor hint lines across the picture, and markers that keep their size on
// the screen.
class DxfGeometryView : public RuleZoomViewer
{
    Q_OBJECT
public:
    explicit DxfGeometryView(QWidget *parent = nullptr);

    void setGeometryScene(DxfGeometryScene *scene);
    DxfGeometryScene *geometryScene() const { return m_scene; }
    // Shows the tolerance the last analysis used.
    void setTolerantDistance(const GeometryData &data);

    ZoomPanel *zoomPanel() const { return m_zoomPanel; }
    QLabel *tolerantDistanceLabel() const { return m_tolerantDistanceLabel; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateZoomButtons();
    void updateOverlayItems();
    void placeOverlays();
    void showHintLinesAt(const QPointF &scenePos);
    void hideHintLines();
    QRectF visibleSceneRect() const;

    QPointer<DxfGeometryScene> m_scene;
    bool m_buttonDown = false;
    ZoomPanel *m_zoomPanel;
    QLabel *m_tolerantDistanceLabel;
};

#pragma once

#include "views/basegeometryviewer.h"

#include <QPointer>

class LayersWidget;
class Document;
class MotorGeometryScene;
class QTimer;
class ZoomPanel;

// The view of the motor page: the whole cross-section of the document's
// machine.  It drives the motor geometry's regeneration (the "Geometry
// modified" banner with "Apply", or by itself 500 ms after an edit while
// changes apply right away), shows progress while the document generates,
// refreshes the material frames of the layers panel, hands the selected
// region's material to the panel, selects all copies of a region with Shift
// and a click, and shows the document's errors.
class MotorGeometryViewer : public BaseGeometryViewer
{
    Q_OBJECT
public:
    // The page's layers panel (null when the view has none).
    LayersWidget *layersWidget() const;
    // Shows the scene given (which the caller keeps), or one of its own.
    MotorGeometryViewer(Document *document, LayersWidget *layers, QWidget *parent = nullptr,
                        MotorGeometryScene *scene = nullptr);
    ~MotorGeometryViewer() override;

    Document *document() const { return m_document; }
    MotorGeometryScene *motorScene() const { return m_motorScene; }
    QTimer *frameTimer() const { return m_frameTimer; }
    QTimer *regenerationTimer() const { return m_regenerationTimer; }
    ZoomPanel *zoomPanel() const { return m_zoomPanel; }

    void showSelectedMaterial();
    void updateMaterialFrames();
    void updateWarning();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeZoomPanel();

    QPointer<Document> m_document;
    MotorGeometryScene *m_motorScene = nullptr;
    QTimer *m_frameTimer = nullptr;
    QTimer *m_regenerationTimer = nullptr;
    ZoomPanel *m_zoomPanel = nullptr;

private:
    QPointer<LayersWidget> m_layers;
};

#pragma once

#include "views/basegeometryviewer.h"

#include <QPointer>
#include <QTimer>

class LayersWidget;
class Document;
class WindingScene;

// The zoomable view of the winding page.  It shows the "Geometry modified"
// banner while the generated geometry is out of date (or regenerates it 500 ms
// after the change when changes apply right away), the progress of a
// generation, and the geometry, material and winding problems that keep the
// winding from being drawn.
class WindingViewer : public BaseGeometryViewer
{
    Q_OBJECT
public:
    static constexpr int RegenerationDelay = 500; // ms
    // The page's layers panel (null when the view has none).
    LayersWidget *layersWidget() const;

    WindingViewer(Document *document, LayersWidget *layers, QWidget *parent = nullptr);
    ~WindingViewer() override;

    WindingScene *windingScene() const { return m_scene; }
    bool isRegenerationScheduled() const { return m_regenerationTimer.isActive(); }

    void updateWarning();
    void updateLayers();

private:
    Document *m_document = nullptr;
    WindingScene *m_scene = nullptr;
    QTimer m_regenerationTimer;

private:
    QPointer<LayersWidget> m_layers;
};

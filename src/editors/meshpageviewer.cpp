#include "editors/meshpageviewer.h"

#include "editors/layerswidget.h"
#include "editors/meshviewer.h"

#include <QGridLayout>

MeshPageViewer::MeshPageViewer(Document *document, QWidget *parent, MeshScene *scene)
    : PageViewer(new LayersWidget, parent)
{
    m_viewer = new MeshViewer(document, static_cast<LayersWidget *>(widgetLayers), this, scene);
    viewLayout->addWidget(m_viewer);
    connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    connect(m_viewer, &RuleZoomViewer::zoomAutoFitChanged, this, &PageViewer::zoomAutoFitChanged);
}

MeshPageViewer::~MeshPageViewer() = default;

RuleZoomViewer *MeshPageViewer::viewer() const
{
    return m_viewer;
}

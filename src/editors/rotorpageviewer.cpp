#include "editors/rotorpageviewer.h"

#include "editors/layerswidget.h"
#include "editors/rotorgeometryviewer.h"

#include <QGridLayout>

RotorPageViewer::RotorPageViewer(Document *document, QWidget *parent)
    : PageViewer(new LayersWidget, parent)
{
    m_viewer = new RotorGeometryViewer(document, static_cast<LayersWidget *>(widgetLayers), this);
    viewLayout->addWidget(m_viewer);
    connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    connect(m_viewer, &RuleZoomViewer::zoomAutoFitChanged, this, &PageViewer::zoomAutoFitChanged);
}

RotorPageViewer::~RotorPageViewer() = default;

RuleZoomViewer *RotorPageViewer::viewer() const
{
    return m_viewer;
}

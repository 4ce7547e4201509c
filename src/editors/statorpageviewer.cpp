#include "editors/statorpageviewer.h"

#include "editors/layerswidget.h"
#include "editors/statorgeometryviewer.h"

#include <QGridLayout>

StatorPageViewer::StatorPageViewer(Document *document, QWidget *parent)
    : PageViewer(new LayersWidget, parent)
{
    m_viewer = new StatorGeometryViewer(document, static_cast<LayersWidget *>(widgetLayers), this);
    viewLayout->addWidget(m_viewer);
    connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    connect(m_viewer, &RuleZoomViewer::zoomAutoFitChanged, this, &PageViewer::zoomAutoFitChanged);
}

StatorPageViewer::~StatorPageViewer() = default;

RuleZoomViewer *StatorPageViewer::viewer() const
{
    return m_viewer;
}

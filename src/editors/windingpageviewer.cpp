#include "editors/windingpageviewer.h"

#include "editors/layerswidget.h"
#include "editors/windingviewer.h"

#include <QGridLayout>

WindingPageViewer::WindingPageViewer(Document *document, QWidget *parent)
    : PageViewer(new LayersWidget, parent)
{
    m_viewer = new WindingViewer(document, static_cast<LayersWidget *>(widgetLayers), widgetView);
    viewLayout->addWidget(m_viewer, 0, 0);
    connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    connect(m_viewer, &RuleZoomViewer::zoomAutoFitChanged, this, &PageViewer::zoomAutoFitChanged);
}

WindingPageViewer::~WindingPageViewer() = default;

RuleZoomViewer *WindingPageViewer::viewer() const
{
    return m_viewer;
}

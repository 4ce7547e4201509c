#include "editors/motorpageviewer.h"

#include "editors/layerswidget.h"
#include "editors/motorgeometryviewer.h"

#include <QGridLayout>

MotorPageViewer::MotorPageViewer(Document *document, QWidget *parent, MotorGeometryScene *scene)
    : PageViewer(new LayersWidget, parent)
{
    m_viewer = new MotorGeometryViewer(document, static_cast<LayersWidget *>(widgetLayers), this, scene);
    viewLayout->addWidget(m_viewer);
    connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    connect(m_viewer, &RuleZoomViewer::zoomAutoFitChanged, this, &PageViewer::zoomAutoFitChanged);
}

MotorPageViewer::~MotorPageViewer() = default;

RuleZoomViewer *MotorPageViewer::viewer() const
{
    return m_viewer;
}

#include "editors/rotorpageviewer.h"

#include "editors/rotorgeometryviewer.h"

#include <QGridLayout>

RotorPageViewer::RotorPageViewer(Document *document, QWidget *parent)
    : PageViewer(parent)
{
    m_viewer = new RotorGeometryViewer(document, widgetLayers, this);
    viewLayout->addWidget(m_viewer);
    connect(m_viewer, &RuleZoomViewer::scaleChanged, this, &PageViewer::scaleChanged);
    connect(m_viewer, &RuleZoomViewer::zoomAutoFitChanged, this, &PageViewer::zoomAutoFitChanged);
}

RotorPageViewer::~RotorPageViewer() = default;

RuleZoomViewer *RotorPageViewer::viewer() const
{
    return m_viewer;
}

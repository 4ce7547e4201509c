#pragma once

#include "views/pageviewer.h"

class Document;
class StatorGeometryViewer;

// The stator page of a document window: the stator view beside its layers panel.
class StatorPageViewer : public PageViewer
{
public:
    StatorPageViewer(Document *document, QWidget *parent = nullptr);
    ~StatorPageViewer() override;

    RuleZoomViewer *viewer() const override;
    StatorGeometryViewer *geometryViewer() const { return m_viewer; }

private:
    StatorGeometryViewer *m_viewer = nullptr;
};

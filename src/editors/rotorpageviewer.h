#pragma once

#include "views/pageviewer.h"

class Document;
class RotorGeometryViewer;

// The rotor page of a document window: the rotor view beside its layers panel.
class RotorPageViewer : public PageViewer
{
public:
    RotorPageViewer(Document *document, QWidget *parent = nullptr);
    ~RotorPageViewer() override;

    RuleZoomViewer *viewer() const override;
    RotorGeometryViewer *geometryViewer() const { return m_viewer; }

private:
    RotorGeometryViewer *m_viewer = nullptr;
};

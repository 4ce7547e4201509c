#pragma once

#include "views/pageviewer.h"

class Document;
class MeshScene;
class MeshViewer;

// The mesh page of a document window (the page of the Mesh mode): the mesh
// view without a layers panel.
class MeshPageViewer : public PageViewer
{
public:
    // Shows the scene given (which the caller keeps), or one of its own.
    MeshPageViewer(Document *document, QWidget *parent = nullptr, MeshScene *scene = nullptr);
    ~MeshPageViewer() override;

    RuleZoomViewer *viewer() const override;
    MeshViewer *meshViewer() const { return m_viewer; }

private:
    MeshViewer *m_viewer = nullptr;
};

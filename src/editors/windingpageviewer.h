#pragma once

#include "views/pageviewer.h"

class Document;
class WindingViewer;

// The winding page of a document window: the winding view beside the layers
// panel.
class WindingPageViewer : public PageViewer
{
    Q_OBJECT
public:
    WindingPageViewer(Document *document, QWidget *parent = nullptr);
    ~WindingPageViewer() override;

    RuleZoomViewer *viewer() const override;
    WindingViewer *windingViewer() const { return m_viewer; }

private:
    WindingViewer *m_viewer = nullptr;
};

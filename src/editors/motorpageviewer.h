#pragma once

#include "views/pageviewer.h"

class Document;
class MotorGeometryScene;
class MotorGeometryViewer;

// The motor page of a document window: the whole-motor view beside the
// page's layers panel.
class MotorPageViewer : public PageViewer
{
public:
    // Shows the scene given (which the caller keeps), or one of its own.
    MotorPageViewer(Document *document, QWidget *parent = nullptr, MotorGeometryScene *scene = nullptr);
    ~MotorPageViewer() override;

    RuleZoomViewer *viewer() const override;
    MotorGeometryViewer *motorViewer() const { return m_viewer; }

private:
    MotorGeometryViewer *m_viewer = nullptr;
};

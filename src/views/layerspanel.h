#pragma once

#include <QWidget>

class Document;

// The side panel of a page as the views know it: the switches of the scene's
// point layers and the document it shows.  The editors' layers panel
// implements it with its material pickers and summaries.
class LayersPanel : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The document the panel shows (not owned); null detaches the panel.
    virtual void setDocument(Document *document) = 0;
    virtual void setVisibleBasePoints(bool on) = 0;
    virtual void setVisibleMaterialAssignedPoints(bool on) = 0;

Q_SIGNALS:
    void visibleBasePointsChanged(bool visible);
    void visibleMaterialAssignedPointsChanged(bool visible);
};

#pragma once

#include <QWidget>

class LayersPanel;
class QGridLayout;
class QSplitter;
class RuleZoomViewer;
class SplitterShare;

namespace Ui {
class PageViewer;
}

// The base of every page of a document window: the page's view on the left of a
// splitter, the layers panel (widgetLayers) on the right, and the zoom interface
// through which the main window's zoom actions reach the page.  The division of
// the splitter is remembered across runs.
class PageViewer : public QWidget
{
    Q_OBJECT
public:
    // The page takes its side panel (the layers panel of the editors).
    explicit PageViewer(LayersPanel *layers, QWidget *parent = nullptr);
    ~PageViewer() override;

    virtual RuleZoomViewer *viewer() const = 0;
    virtual bool canZoomIn() const;
    virtual bool canZoomOut() const;
    virtual bool canZoomFit() const;
    virtual bool isZoomAutoFit() const;
    virtual void zoomIn();
    virtual void zoomOut();
    virtual void setZoomAutoFit(bool b);

Q_SIGNALS:
    void aboutToUpdateUI();
    void scaleChanged(double scale);
    void zoomAutoFitChanged(bool on);

public:
    // The widgets of the page's form.
    QGridLayout *gridLayout = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *widgetView = nullptr;
    LayersPanel *widgetLayers = nullptr;

protected:
    // The layout of widgetView into which a page puts its viewer.
    QGridLayout *viewLayout = nullptr;

private:
    Ui::PageViewer *ui;
    SplitterShare *m_split = nullptr;
};

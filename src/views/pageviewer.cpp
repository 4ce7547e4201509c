#include "views/pageviewer.h"

#include "views/layerspanel.h"
#include "views/rulezoomviewer.h"
#include "views/splittershare.h"

#include "ui_pageviewer.h"

#include <QSettings>
#include <QSplitter>

namespace {
const char SplitterStateKey[] = "PageViewerSplitterState";
}

PageViewer::PageViewer(LayersPanel *layers, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PageViewer)
{
    ui->setupUi(this);
    gridLayout = ui->gridLayout;
    splitter = ui->splitter;
    widgetView = ui->widgetView;
    // The page's side panel comes from the page itself: the panel with the
    // material pickers belongs to the editors.
    widgetLayers = layers;
    widgetLayers->setObjectName(QStringLiteral("widgetLayers"));
    splitter->addWidget(widgetLayers);

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);

    viewLayout = new QGridLayout;
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setHorizontalSpacing(0);
    widgetView->setLayout(viewLayout);

    // The panel keeps its share of the page, at least the width its controls
    // ask for (up to nine twentieths of the page); the division the user
    // chooses is remembered as soon as it is made.
    // On a small screen the drawing keeps at least half the window: the
    // panel collapses where the editors beside the page cannot make room.
    m_split = new SplitterShare(splitter, 1, 9.0 / 20.0, [this] { return widgetLayers->sizeHint().width(); });
    m_split->setOtherKeeps(0.5);
    m_split->restore(QSettings().value(SplitterStateKey).toByteArray(), 0.0);
    connect(m_split, &SplitterShare::moved, this,
            [this] { QSettings().setValue(SplitterStateKey, splitter->saveState()); });
}

PageViewer::~PageViewer()
{
    delete ui;
}

bool PageViewer::canZoomIn() const
{
    const RuleZoomViewer *view = viewer();
    return view && view->scale() < RuleZoomViewer::MaximumScale;
}

bool PageViewer::canZoomOut() const
{
    const RuleZoomViewer *view = viewer();
    return view && view->scale() > RuleZoomViewer::MinimumScale;
}

bool PageViewer::canZoomFit() const
{
    return true;
}

bool PageViewer::isZoomAutoFit() const
{
    const RuleZoomViewer *view = viewer();
    return view && view->isZoomAutoFit();
}

void PageViewer::zoomIn()
{
    if (RuleZoomViewer *view = viewer())
        view->zoomIn(1.2);
}

void PageViewer::zoomOut()
{
    if (RuleZoomViewer *view = viewer())
        view->zoomOut(0.8);
}

void PageViewer::setZoomAutoFit(bool b)
{
    if (RuleZoomViewer *view = viewer())
        view->setZoomAutoFit(b);
}

#include "views/pageviewer.h"

#include "views/layerspanel.h"
#include "views/rulezoomviewer.h"

#include "ui_pageviewer.h"

#include <QEvent>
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

    const QByteArray state = QSettings().value(SplitterStateKey).toByteArray();
    if (!state.isEmpty()) {
        splitter->restoreState(state);
    } else {
        splitter->setSizes({200, 100});
        m_defaultSplit = true;
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, [this] { m_defaultSplit = false; });
    }
}

bool PageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == splitter && m_defaultSplit && event->type() == QEvent::Resize) {
        const int width = splitter->width() - splitter->handleWidth();
        const int panel = qMin(widgetLayers->sizeHint().width(), width * 2 / 5);
        if (width > 0 && panel > 0)
            splitter->setSizes({width - panel, panel});
    }
    return QWidget::eventFilter(watched, event);
}

PageViewer::~PageViewer()
{
    QSettings().setValue(SplitterStateKey, splitter->saveState());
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

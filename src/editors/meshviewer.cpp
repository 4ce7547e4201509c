#include "editors/meshviewer.h"

#include "core/document.h"
#include "editors/layerswidget.h"
#include "editors/meshscene.h"
#include "views/progressfadelabel.h"

#include <QShortcut>

MeshViewer::MeshViewer(Document *document, LayersWidget *layers, QWidget *parent, MeshScene *scene)
    : BaseGeometryViewer(layers, parent)
    , m_document(document)
{
    m_meshScene = scene ? scene : new MeshScene(document, this);
    setScene(m_meshScene);
    // The mesh page has no layers.
    if (layers) {
        layers->updateMaterialFrames(MaterialPointList(), MaterialPointList());
        layers->hide();
    }
    m_meshScene->setHintLinesEnabled(false);
    connect(m_meshScene, &QGraphicsScene::sceneRectChanged, this, &RuleZoomViewer::zoomFit);
    if (document) {
        connect(document, &Document::generateMotorGeometryStarted, this, [this] {
            progressLabel()->setText(tr("Generating geometry..."));
            showProgress();
        });
        connect(document, &Document::generateMotorGeometryFinished, this, &BaseGeometryViewer::hideProgress);
        // The mesh is built while the window goes on: the page says so.
        connect(document, &Document::buildingMeshChanged, this, [this](bool building) {
            if (building) {
                progressLabel()->setText(tr("Building mesh..."));
                progressLabel()->adjustSize();
                showProgress();
            } else {
                hideProgress();
            }
        });
        connect(document, &Document::meshErrorsChanged, this, &MeshViewer::updateWarning);
    }
    m_shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+V")), this);
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &MeshViewer::toggleExtendedDisplay);
    updateWarning();
}

MeshViewer::~MeshViewer() = default;

void MeshViewer::updateWarning()
{
    if (m_document && m_document->meshErrors() != 0)
        setWarning(m_document->meshErrorsText());
    else
        hideWarning();
}

void MeshViewer::toggleExtendedDisplay()
{
    m_meshScene->setExtendedDisplay(!m_meshScene->isExtendedDisplay());
}

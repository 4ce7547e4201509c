#include "editors/windingviewer.h"

#include "editors/layerswidget.h"
#include "core/document.h"
#include "editors/windingscene.h"
#include "materials/abstractmaterial.h"

WindingViewer::WindingViewer(Document *document, LayersWidget *layers, QWidget *parent)
    : BaseGeometryViewer(layers, parent)
    , m_document(document)
    , m_scene(new WindingScene(document, this))
{
    m_layers = layers;
    m_scene->setHintLinesEnabled(false);
    m_scene->setRulerEnabled(false);
    setScene(m_scene);

    m_regenerationTimer.setSingleShot(true);
    m_regenerationTimer.setInterval(RegenerationDelay);

    if (layers) {
        // The winding page draws no construction or material points.
        layers->setBasePointsWidgetVisible(false);
        layers->setMaterialAssignedPointsCheckBoxVisible(false);
        layers->setApplyChangesRightAwayVisible(true);
        layers->setWindingCoilsCheckBoxVisible(true);
        layers->setVisibleWindingCoils(m_scene->visibleWindingCoils());
        connect(layers, &LayersWidget::visibleWindingCoilsChanged, m_scene, &WindingScene::setVisibleWindingCoils);
    }
    connect(m_scene, &QGraphicsScene::sceneRectChanged, this, &RuleZoomViewer::zoomFit);
    // Texts and outlines keep their screen size: the scene's items follow the scale.
    connect(this, &RuleZoomViewer::scaleChanged, m_scene, &WindingScene::setPixelScale);
    m_scene->setPixelScale(scale());
    connect(m_scene, &WindingScene::windingReady, this, &WindingViewer::updateLayers);

    followGeometryModified(document, &m_regenerationTimer);
    if (document) {
        connect(document, &Document::generateMotorGeometryFinished, this, &BaseGeometryViewer::hideProgress);
        connect(document, &Document::geometryErrorsChanged, this, &WindingViewer::updateWarning);
        connect(document, &Document::statorMaterialErrorsChanged, this, &WindingViewer::updateWarning);
        connect(document, &Document::rotorMaterialErrorsChanged, this, &WindingViewer::updateWarning);
        connect(document, &Document::windingErrorsChanged, this, &WindingViewer::updateWarning);
    }
    updateWarning();
}

WindingViewer::~WindingViewer()
{
    m_regenerationTimer.stop();
    // The scene is a child of the viewer: detach it before the view goes.
    setScene(nullptr);
}

void WindingViewer::updateWarning()
{
    if (!m_document)
        return;
    QStringList lines;
    const GeometryErrors geometry = m_document->geometryErrors();
    if (geometry & GeometryError::StatorEmpty) {
        lines << geometryErrorText(GeometryError::StatorEmpty);
    } else if (geometry & GeometryError::StatorInvalid) {
        lines << geometryErrorText(GeometryError::StatorInvalid);
    } else {
        if (m_document->statorMaterialErrors() & MaterialError::StatorWinding)
            lines << materialErrorText(MaterialError::StatorWinding);
        if (m_document->windingErrors())
            lines << m_document->windingErrorsText();
    }
    setWarning(lines.join(QLatin1Char('\n')));
}

void WindingViewer::updateLayers()
{
    if (!m_layers || !m_document)
        return;
    MaterialPointList windingPoints;
    for (const MaterialPoint &point : m_document->statorMaterialPoints()) {
        if (point.material && point.material->type() == AbstractMaterial::WindingType)
            windingPoints << point;
    }
    m_layers->updateMaterialFrames(windingPoints, MaterialPointList());
}

LayersWidget *WindingViewer::layersWidget() const
{
    return m_layers;
}

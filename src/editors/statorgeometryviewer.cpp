#include "editors/statorgeometryviewer.h"

#include "editors/layerswidget.h"
#include "editors/statorgeometryscene.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/windingmaterial.h"

StatorGeometryViewer::StatorGeometryViewer(Document *document, LayersWidget *layers, QWidget *parent)
    : SectorGeometryViewer(layers, parent)
    , m_document(document)
    , m_scene(new StatorGeometryScene(document, this))
{
    setupSectorScene(m_scene, tr("View stator slot geometry"));
    if (layers)
        connect(layers, &LayersWidget::viewBasePointsClicked, this, &StatorGeometryViewer::viewSlotGeometryText);
    connect(m_scene, &StatorGeometryScene::generateStatorGeometryStarted, this, &StatorGeometryViewer::generationStarted);
    connect(m_scene, &StatorGeometryScene::generateStatorGeometryFinished, this,
            &StatorGeometryViewer::generationFinished);
    if (document)
        connect(document, &Document::statorMaterialErrorsChanged, this, &StatorGeometryViewer::updateWarning);
}

StatorGeometryViewer::~StatorGeometryViewer() = default;

void StatorGeometryViewer::viewSlotGeometryText()
{
    if (m_document)
        viewGeometryText(m_document->statorScriptGeometry(), QStringLiteral("_statorSlotGeometry.txt"));
}

QString StatorGeometryViewer::sideSource() const
{
    return m_document ? m_document->statorScript() : QString();
}

QList<QSharedPointer<AbstractMaterial>> StatorGeometryViewer::offeredMaterials() const
{
    return {QSharedPointer<AbstractMaterial>(new GeneralMaterial), QSharedPointer<AbstractMaterial>(new IronMaterial),
            QSharedPointer<AbstractMaterial>(new WindingMaterial(1))};
}

QList<GeometryErrors> StatorGeometryViewer::warningBits() const
{
    return {GeometryError::StatorSlotCount, GeometryError::StatorEmpty, GeometryError::StatorInvalid};
}

MaterialErrors StatorGeometryViewer::sideMaterialErrors() const
{
    return m_document ? m_document->statorMaterialErrors() : 0;
}

QString StatorGeometryViewer::sideMaterialErrorsText() const
{
    return m_document ? m_document->statorMaterialErrorsText() : QString();
}

void StatorGeometryViewer::refreshMaterialFrames()
{
    if (m_document && layersWidget())
        layersWidget()->updateMaterialFrames(m_document->statorMaterialPoints(), MaterialPointList());
}

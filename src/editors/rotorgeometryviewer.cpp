#include "editors/rotorgeometryviewer.h"

#include "editors/layerswidget.h"
#include "editors/rotorgeometryscene.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"

RotorGeometryViewer::RotorGeometryViewer(Document *document, LayersWidget *layers, QWidget *parent)
    : SectorGeometryViewer(layers, parent)
    , m_document(document)
    , m_scene(new RotorGeometryScene(document, this))
{
    setupSectorScene(m_scene, tr("View rotor pole geometry"));
    if (layers)
        connect(layers, &LayersWidget::viewBasePointsClicked, this, &RotorGeometryViewer::viewPoleGeometryText);
    connect(m_scene, &RotorGeometryScene::generateRotorGeometryStarted, this, &RotorGeometryViewer::generationStarted);
    connect(m_scene, &RotorGeometryScene::generateRotorGeometryFinished, this, &RotorGeometryViewer::generationFinished);
    if (document)
        connect(document, &Document::rotorMaterialErrorsChanged, this, &RotorGeometryViewer::updateWarning);
}

RotorGeometryViewer::~RotorGeometryViewer() = default;

void RotorGeometryViewer::viewPoleGeometryText()
{
    if (m_document)
        viewGeometryText(m_document->rotorScriptGeometry(), QStringLiteral("_rotorPoleGeometry.txt"));
}

QString RotorGeometryViewer::sideSource() const
{
    return m_document ? m_document->rotorScript() : QString();
}

QList<QSharedPointer<AbstractMaterial>> RotorGeometryViewer::offeredMaterials() const
{
    return {QSharedPointer<AbstractMaterial>(new GeneralMaterial), QSharedPointer<AbstractMaterial>(new IronMaterial),
            QSharedPointer<AbstractMaterial>(new MagnetMaterial(Magnet()))};
}

QList<GeometryErrors> RotorGeometryViewer::warningBits() const
{
    return {GeometryError::RotorPolePairCount, GeometryError::RotorEmpty, GeometryError::RotorInvalid};
}

MaterialErrors RotorGeometryViewer::sideMaterialErrors() const
{
    return m_document ? m_document->rotorMaterialErrors() : 0;
}

QString RotorGeometryViewer::sideMaterialErrorsText() const
{
    return m_document ? m_document->rotorMaterialErrorsText() : QString();
}

void RotorGeometryViewer::refreshMaterialFrames()
{
    if (m_document && layersWidget())
        layersWidget()->updateMaterialFrames(MaterialPointList(), m_document->rotorMaterialPoints());
}

#include "editors/statorgeometryscene.h"

namespace {
const char StatorSettingsName[] = "StatorGeometryScene";
}

StatorGeometryScene::StatorGeometryScene(Document *document, QObject *parent)
    : SectorGeometryScene(document, tr("Region of slot geometry"), parent)
{
    readSettings(QLatin1String(StatorSettingsName));
    if (!document)
        return;
    connect(document, &Document::statorScriptLoaded, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::machineTypeChanged, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::statorNumberSlotsChanged, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::statorOuterDiameterChanged, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::statorInnerDiameterChanged, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::statorScriptChanged, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::statorPropertyChanged, this, &StatorGeometryScene::invalidateGeometry);
    connect(document, &Document::statorSlotGeometryChanged, this, &StatorGeometryScene::invalidateGeometry);
    if (Winding *winding = document->winding()) {
        connect(winding, &Winding::numberLayersChanged, this, &StatorGeometryScene::invalidateGeometry);
        connect(winding, &Winding::layersOrientationChanged, this, &StatorGeometryScene::invalidateGeometry);
    }
    connect(document, &Document::statorMaterialPointsChanged, this, &StatorGeometryScene::applyMaterialPoints);
    connect(this, &SectorGeometryScene::subdomainsMaterialChanged, document,
            &Document::statorSubdomainsMaterialChanged);
}

StatorGeometryScene::~StatorGeometryScene()
{
    writeSettings(QLatin1String(StatorSettingsName));
}

int StatorGeometryScene::pitchCount() const
{
    const int count = document()->statorNumberSlots();
    return count >= 1 ? count : 0;
}

double StatorGeometryScene::outerRadius() const
{
    return document()->statorOuterDiameter() / 2.0;
}

double StatorGeometryScene::innerRadius() const
{
    return document()->statorInnerDiameter() / 2.0;
}

const JsShapePtrList &StatorGeometryScene::sideGeometry() const
{
    return document()->statorSlotGeometry();
}

bool StatorGeometryScene::isSideGeometryValid() const
{
    return document()->isStatorGeometryValid();
}

QPainterPath StatorGeometryScene::sideRegionPath() const
{
    return document()->statorSlotRegionPath();
}

JsShapePtrList StatorGeometryScene::sideScriptGeometry() const
{
    return document()->statorScriptGeometry();
}

JsShapePtrList StatorGeometryScene::sideOutsideShapes() const
{
    return document()->statorSlotOutsideShapes();
}

const MaterialPointList &StatorGeometryScene::sideMaterialPoints() const
{
    return document()->statorMaterialPoints();
}

void StatorGeometryScene::setSideMaterialPoints(const MaterialPointList &points)
{
    document()->setStatorMaterialPoints(points);
}

MaterialErrors StatorGeometryScene::sideMaterialErrors() const
{
    return document()->statorMaterialErrors();
}

bool StatorGeometryScene::assignSideMaterials(double neighbourAngle)
{
    assignStatorMaterials({0.0, neighbourAngle});
    return true;
}

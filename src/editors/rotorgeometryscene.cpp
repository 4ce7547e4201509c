#include "editors/rotorgeometryscene.h"

#include "geometry/geometryutils.h"

namespace {
const char RotorSettingsName[] = "RotorGeometryScene";
}

RotorGeometryScene::RotorGeometryScene(Document *document, QObject *parent)
    : SectorGeometryScene(document, tr("Region of pole geometry"), parent)
{
    readSettings(QLatin1String(RotorSettingsName));
    if (!document)
        return;
    connect(document, &Document::rotorScriptLoaded, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::machineTypeChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorNumberPolePairsChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorOuterDiameterChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorInnerDiameterChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorScriptChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorPropertyChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorPoleGeometryChanged, this, &RotorGeometryScene::invalidateGeometry);
    connect(document, &Document::rotorMaterialPointsChanged, this, &RotorGeometryScene::applyMaterialPoints);
    connect(this, &SectorGeometryScene::subdomainsMaterialChanged, document,
            &Document::rotorSubdomainsMaterialChanged);
}

RotorGeometryScene::~RotorGeometryScene()
{
    writeSettings(QLatin1String(RotorSettingsName));
}

int RotorGeometryScene::pitchCount() const
{
    const int p = document()->rotorNumberPolePairs();
    return p >= 1 ? 2 * p : 0;
}

double RotorGeometryScene::outerRadius() const
{
    return document()->rotorOuterDiameter() / 2.0;
}

double RotorGeometryScene::innerRadius() const
{
    return document()->rotorInnerDiameter() / 2.0;
}

const JsShapePtrList &RotorGeometryScene::sideGeometry() const
{
    return document()->rotorPoleGeometry();
}

bool RotorGeometryScene::isSideGeometryValid() const
{
    return document()->isRotorGeometryValid();
}

QPainterPath RotorGeometryScene::sideRegionPath() const
{
    return document()->rotorPoleRegionPath();
}

JsShapePtrList RotorGeometryScene::sideScriptGeometry() const
{
    return document()->rotorScriptGeometry();
}

JsShapePtrList RotorGeometryScene::sideOutsideShapes() const
{
    return document()->rotorPoleOutsideShapes();
}

const MaterialPointList &RotorGeometryScene::sideMaterialPoints() const
{
    return document()->rotorMaterialPoints();
}

void RotorGeometryScene::setSideMaterialPoints(const MaterialPointList &points)
{
    document()->setRotorMaterialPoints(points);
}

MaterialErrors RotorGeometryScene::sideMaterialErrors() const
{
    return document()->rotorMaterialErrors();
}

bool RotorGeometryScene::assignSideMaterials(double neighbourAngle)
{
    return assignRotorMaterials({0.0, normalizeAngle(neighbourAngle)});
}

bool RotorGeometryScene::drawsOppositeBorder() const
{
    return document()->rotorNumberPolePairs() == 1;
}

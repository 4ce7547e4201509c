#pragma once

#include "editors/sectorgeometryscene.h"

// The scene of the stator page: two neighbouring stator slot pitches built
// from the half-slot geometry of the stator script or import, with their
// materials, the allowed half-slot regions, the guide lines of the slot axes
// and borders and, on demand, the script segments and material points.
class StatorGeometryScene : public SectorGeometryScene
{
    Q_OBJECT
public:
    StatorGeometryScene(Document *document, QObject *parent = nullptr);
    ~StatorGeometryScene() override;

Q_SIGNALS:
    void generateStatorGeometryStarted();
    void generateStatorGeometryFinished();

protected:
    int pitchCount() const override;
    double outerRadius() const override;
    double innerRadius() const override;
    Document::Mode pageMode() const override { return Document::Mode::GeometryStator; }
    const char *skipMessage() const override { return "Geometry generating, skip apply change stator"; }
    const JsShapePtrList &sideGeometry() const override;
    bool isSideGeometryValid() const override;
    QPainterPath sideRegionPath() const override;
    JsShapePtrList sideScriptGeometry() const override;
    JsShapePtrList sideOutsideShapes() const override;
    const MaterialPointList &sideMaterialPoints() const override;
    void setSideMaterialPoints(const MaterialPointList &points) override;
    MaterialErrors sideMaterialErrors() const override;
    bool assignSideMaterials(double neighbourAngle) override;
    bool outlineHasRadialBorders() const override { return true; }
    bool drawsOppositeBorder() const override { return false; }
    bool clearsBeforeGeneration() const override { return true; }
    void notifyGenerationStarted() override { Q_EMIT generateStatorGeometryStarted(); }
    void notifyGenerationFinished() override { Q_EMIT generateStatorGeometryFinished(); }
};

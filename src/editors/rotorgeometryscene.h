#pragma once

#include "editors/sectorgeometryscene.h"

// The scene of the rotor page: two neighbouring rotor poles built from the
// half-pole geometry of the rotor script or import, with their materials, the
// allowed half-pole regions, the guide lines of the pole axes and borders and,
// on demand, the script segments and material points.
class RotorGeometryScene : public SectorGeometryScene
{
    Q_OBJECT
public:
    RotorGeometryScene(Document *document, QObject *parent = nullptr);
    ~RotorGeometryScene() override;

Q_SIGNALS:
    void generateRotorGeometryStarted();
    void generateRotorGeometryFinished();

protected:
    int pitchCount() const override;
    double outerRadius() const override;
    double innerRadius() const override;
    Document::Mode pageMode() const override { return Document::Mode::GeometryRotor; }
    const char *skipMessage() const override { return "geometry generating, skip"; }
    const JsShapePtrList &sideGeometry() const override;
    bool isSideGeometryValid() const override;
    QPainterPath sideRegionPath() const override;
    JsShapePtrList sideScriptGeometry() const override;
    JsShapePtrList sideOutsideShapes() const override;
    const MaterialPointList &sideMaterialPoints() const override;
    void setSideMaterialPoints(const MaterialPointList &points) override;
    MaterialErrors sideMaterialErrors() const override;
    bool assignSideMaterials(double neighbourAngle) override;
    bool outlineHasRadialBorders() const override { return false; }
    bool drawsOppositeBorder() const override;
    bool clearsBeforeGeneration() const override { return false; }
    void notifyGenerationStarted() override { Q_EMIT generateRotorGeometryStarted(); }
    void notifyGenerationFinished() override { Q_EMIT generateRotorGeometryFinished(); }
};

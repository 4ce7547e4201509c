#pragma once

#include "core/document.h"
#include "base/documenterrors.h"
#include "materials/materialpoint.h"
#include "geometry/geometrydata.h"
#include "geometry/jsshape.h"
#include "views/basegeometryscene.h"

#include <QGraphicsPathItem>
#include <QTimer>

class AbstractMaterial;

// What the rotor and stator pages share: a scene that shows two neighbouring
// pole (slot) pitches built from the half-pitch source geometry of one side of
// the machine, the pole (slot) on the +y axis and its clockwise neighbour, with
// the outline of that sector, the overlays of the allowed regions, guide lines
// at the pitch axes and borders, and on demand the raw source segments, the
// segments outside the half-pitch sector and the material points.  It
// regenerates 250 ms after the last change of its side, and only while its
// page is the document's mode.  RotorGeometryScene and StatorGeometryScene say
// which side it shows.
class SectorGeometryScene : public BaseGeometryScene
{
    Q_OBJECT
public:
    ~SectorGeometryScene() override;

    // Marks the geometry out of date and, while the page is current, (re)starts
    // the regeneration timer.
    void invalidateGeometry();
    // (Re)starts the regeneration timer while the page is current.
    void regenerateIfCurrent();
    // Gives the regions the side's materials from the document's material points.
    void applyMaterialPoints();
    // Stores the material for the region under a clicked point: the point is
    // folded into the half-pitch sector and replaces the stored point of that
    // region (the empty material removes it).  No undo command.
    void assignMaterialAt(const QPointF &scenePos, const AbstractMaterial &material);
    void updateSceneRect();

    bool isGeometryInvalid() const { return m_geometryInvalid; }
    bool isGenerating() const { return m_generating; }
    bool isRegenerationPending() const { return m_regenerateTimer.isActive(); }
    const GeometryData &generatedGeometry() const { return m_geometryData; }
    // The side's half-pitch source geometry taken at the last generation.
    const JsShapePtrList &sourceGeometry() const { return m_sourceGeometry; }
    QGraphicsPathItem *sectorOutlineItem() { return &m_sectorOutlineItem; }
    QGraphicsPathItem *sourceRegionItem() { return &m_sourceRegionItem; }
    QGraphicsPathItem *materialRegionItem() { return &m_materialRegionItem; }
    // The topmost region at a point; the overlays, hint lines and ruler never answer.
    Subdomain *regionAt(const QPointF &pos);

Q_SIGNALS:
    void subdomainsMaterialChanged();

public Q_SLOTS:
    // The base-points visibility rule (the scene's own flag is read).
    void visibleBasePointsChanged(bool b);
    void visibleMaterialAssignedPointsChanged(bool b);

protected:
    SectorGeometryScene(Document *document, const QString &sourceRegionToolTip, QObject *parent);

    // Runs one generation when the geometry is out of date and none runs.
    void generateGeometry();
    void drawForeground(QPainter *painter, const QRectF &rect) override;

    // The side the scene shows.
    virtual int pitchCount() const = 0;            // pole pairs times 2, or slots
    virtual double outerRadius() const = 0;
    virtual double innerRadius() const = 0;
    virtual Document::Mode pageMode() const = 0;
    virtual const char *skipMessage() const = 0;
    virtual const JsShapePtrList &sideGeometry() const = 0;
    virtual bool isSideGeometryValid() const = 0;
    virtual QPainterPath sideRegionPath() const = 0;
    virtual JsShapePtrList sideScriptGeometry() const = 0;
    virtual JsShapePtrList sideOutsideShapes() const = 0;
    virtual const MaterialPointList &sideMaterialPoints() const = 0;
    virtual void setSideMaterialPoints(const MaterialPointList &points) = 0;
    virtual MaterialErrors sideMaterialErrors() const = 0;
    // Assigns the material points over the shown pitches; true when
    // subdomainsMaterialChanged is to be emitted.
    virtual bool assignSideMaterials(double neighbourAngle) = 0;
    // Whether the radial borders belong to the sector outline for a single pitch.
    virtual bool outlineHasRadialBorders() const = 0;
    // Whether a dashed pitch border is also drawn at 180 degrees.
    virtual bool drawsOppositeBorder() const = 0;
    // The previous regions leave the scene before the new ones are built.
    virtual bool clearsBeforeGeneration() const = 0;
    virtual void notifyGenerationStarted() = 0;
    virtual void notifyGenerationFinished() = 0;

private:
    // Half a pitch in degrees; 0 for a count below 1.
    double halfPitch() const;
    bool materialRegionShown() const;
    void hideOverlays(bool hidden[4]);
    void restoreOverlays(const bool hidden[4]);
    void drawGuideLines(QPainter *painter);

    bool m_geometryInvalid = true;
    bool m_generating = false;
    QTimer m_regenerateTimer;
    GeometryData m_geometryData;
    JsShapePtrList m_scriptShapes;
    bool m_scriptShapesCached = false;
    JsShapePtrList m_outsideShapes;
    bool m_outsideShapesCached = false;
    JsShapePtrList m_sourceGeometry;
    QGraphicsPathItem m_sectorOutlineItem;
    QGraphicsPathItem m_sourceRegionItem;
    QGraphicsPathItem m_materialRegionItem;
};

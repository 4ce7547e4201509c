#pragma once

#include "mesh/meshdrawing.h"
#include "mesh/motormeshbuilder.h"
#include "views/basegeometryscene.h"

#include <memory>

// The scene of the mesh page: it draws the document's mesh and rebuilds it
// while the mesh page is the document's mode and something that shapes the
// mesh has changed since the last build.
class MeshScene : public BaseGeometryScene
{
    Q_OBJECT
public:
    MeshScene(Document *document, QObject *parent = nullptr);
    ~MeshScene() override;

    bool isDirty() const { return m_dirty; }
    bool isExtendedDisplay() const { return m_extendedDisplay; }
    // The extended display of the view (vertex levels, small faces), mirrored
    // into the drawing item, which is repainted.
    void setExtendedDisplay(bool on);
    MeshDrawing *meshItem() const { return m_meshItem.get(); }
    MotorMeshBuilder &builder() { return m_builder; }

    void invalidateMesh();
    // Builds when the mesh page is shown and the mesh is out of date; inside
    // a change of the model, once that change has ended.
    void updateMesh();
    // Builds the mesh when it is out of date.  The item tasks are awaited in a
    // local event loop, so the window stays responsive; an edit that arrives
    // meanwhile marks the mesh out of date again, the running build drops its
    // result and the mesh is built anew before this returns (while the mesh
    // page stays shown and the geometry is current).
    void createMotorMesh();
    bool isBuilding() const { return m_building; }

Q_SIGNALS:
    void generateMeshStart();
    void generateMeshFinished();

protected:
    void helpEvent(QGraphicsSceneHelpEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void onGeometryModifiedChanged(bool modified);
    bool canBuildNow() const;
    void buildOnce();
    // A view shows the scene, or will once the window shows the page.
    bool isShown() const;
    bool waitForItem(const QFuture<void> &task);
    void updateSceneRect();

    bool m_dirty = true;
    bool m_firstBuild = true;
    bool m_extendedDisplay = false;
    bool m_building = false;
    bool m_buildDeferred = false;
    // The mesh shown when the scene has no document.
    std::unique_ptr<CDT, CdtDeleter> m_emptyMesh;
    std::unique_ptr<MeshDrawing> m_meshItem;
    MotorMeshBuilder m_builder;
};

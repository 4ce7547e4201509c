#pragma once

#include "mesh/cdt.h"
#include "mesh/meshdrawing.h"

// The Qt item of the triangulation library needs the constrained Voronoi
// diagram for its dual drawing.
#include <CGAL/Constrained_voronoi_diagram_2.h>
#include <CGAL/Qt/DelaunayMeshTriangulationGraphicsItem.h>

// Draws the mesh of the machine sector: the faces of the domain filled and
// outlined, region boundaries in light red, ring and sector lines as ordinary
// edges, and in the extended display the vertex levels and very small faces.
class GraphicsMeshItem : public CGAL::Qt::DelaunayMeshTriangulationGraphicsItem<CDT>, public MeshDrawing
{
public:
    explicit GraphicsMeshItem(CDT *cdt);
    ~GraphicsMeshItem() override;

    QGraphicsItem *graphicsItem() override { return this; }
    void modelChanged() override;
    bool isExtendedDisplay() const override { return m_extendedDisplay; }
    void setExtendedDisplay(bool on) override { m_extendedDisplay = on; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void paintFaces(QPainter *painter);

    const QPen &constraintsPen() const { return this->constraints_pen; }

private:
    bool m_extendedDisplay = false;
};

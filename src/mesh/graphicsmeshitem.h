#pragma once

#include "mesh/cdt.h"
#include "mesh/meshdrawing.h"

// The Qt item of the triangulation library needs the constrained Voronoi
// diagram for its dual drawing.
#include <CGAL/Constrained_voronoi_diagram_2.h>
#include <CGAL/Qt/DelaunayMeshTriangulationGraphicsItem.h>

#include <memory>

// Draws the mesh of the machine sector: the faces of the domain filled and
// outlined, region boundaries in light red, ring and sector lines as ordinary
// edges, and in the extended display the vertex levels and very small faces.
//
// A mesh of several hundred thousand faces is drawn in a few batched calls
// from what the first paint after modelChanged() gathers: the outline of the
// domain for the fill, and every edge once (an edge of two faces as dark as
// two outlines make it), sorted into the cells of a grid so that a paint
// draws only the cells it exposes.  The item keeps its picture in device
// coordinates, so that a repaint that changes neither the mesh nor the zoom
// costs a copy.
class GraphicsMeshItem : public CGAL::Qt::DelaunayMeshTriangulationGraphicsItem<CDT>, public MeshDrawing
{
public:
    explicit GraphicsMeshItem(CDT *cdt);
    ~GraphicsMeshItem() override;

    QGraphicsItem *graphicsItem() override { return this; }
    void modelChanged() override;
    void prepareModel() override;
    bool isExtendedDisplay() const override { return m_extendedDisplay; }
    void setExtendedDisplay(bool on) override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Draws what lies in the exposed rectangle (item coordinates); a null
    // rectangle draws the whole mesh.
    void paintFaces(QPainter *painter, const QRectF &exposed = QRectF());

    const QPen &constraintsPen() const { return this->constraints_pen; }

private:
    struct Drawing;
    const Drawing &drawing();

    bool m_extendedDisplay = false;
    std::unique_ptr<Drawing> m_drawing;
    bool m_prepared = false; // m_drawing gathered for the next modelChanged()
};

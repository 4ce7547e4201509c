#include "mesh/graphicsmeshitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {
// Faces below this area (mm squared) are marked in the extended display.
constexpr double kSmallFaceArea = 0.001;

QPen roundPen(const QColor &color, double width, bool cosmetic)
{
    QPen pen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(cosmetic);
    return pen;
}

double signedArea(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return ((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2.0;
}
} // namespace

MeshDrawing::~MeshDrawing() = default;

std::unique_ptr<MeshDrawing> createMeshDrawing(CDT *cdt)
{
    return std::make_unique<GraphicsMeshItem>(cdt);
}

GraphicsMeshItem::GraphicsMeshItem(CDT *cdt)
    : CGAL::Qt::DelaunayMeshTriangulationGraphicsItem<CDT>(cdt)
{
    setVerticesPen(roundPen(QColor(0, 0, 255, 31), 5, false));
    setEdgesPen(roundPen(QColor(160, 160, 255), 0.5, true));
    setConstraintsPen(roundPen(QColor(255, 128, 128), 1.5, true));
    setFacesInDomainBrush(QBrush(QColor(255, 255, 255, 31), Qt::SolidPattern));
    setVisibleInsideEdges(true);
    update();
}

GraphicsMeshItem::~GraphicsMeshItem() = default;

void GraphicsMeshItem::modelChanged()
{
    if (t->number_of_vertices() == 0)
        hide();
    else if (!isVisible())
        show();
    // The library only lets the box grow: start afresh so that a smaller mesh
    // gets a smaller box.
    bb_initialized = false;
    updateBoundingBox();
    update();
}

void GraphicsMeshItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    painter->setPen(edgesPen());
    if (t->dimension() < 2 || option->exposedRect.contains(boundingRect()))
        paintFaces(painter);
}

void GraphicsMeshItem::paintFaces(QPainter *painter)
{
    const bool faces = visibleFacesInDomain();
    const bool outlines = visibleInsideEdges();
    if (faces || outlines) {
        painter->setBrush(faces ? facesInDomainBrush() : QBrush(Qt::NoBrush));
        painter->setPen(outlines ? edgesPen() : QPen(Qt::NoPen));
        const QBrush smallFaceBrush(QColor(200, 255, 200, 63), Qt::SolidPattern);
        for (auto f = t->finite_faces_begin(); f != t->finite_faces_end(); ++f) {
            if (!f->is_in_domain())
                continue;
            const QPointF p[3] = {CDT::toQPointF(f->vertex(0)->point()), CDT::toQPointF(f->vertex(1)->point()),
                                  CDT::toQPointF(f->vertex(2)->point())};
            if (m_extendedDisplay) {
                if (!faces)
                    painter->setBrush(Qt::NoBrush);
                else if (signedArea(p[0], p[1], p[2]) < kSmallFaceArea)
                    painter->setBrush(smallFaceBrush);
                else
                    painter->setBrush(facesInDomainBrush());
            }
            painter->drawPolygon(p, 3);
        }
    }

    if (visibleConstraints()) {
        painter->setBrush(Qt::NoBrush);
        for (auto e = t->finite_edges_begin(); e != t->finite_edges_end(); ++e) {
            if (!t->is_constrained(*e))
                continue;
            const auto a = e->first->vertex(CDT::ccw(e->second));
            const auto b = e->first->vertex(CDT::cw(e->second));
            const bool ring = a->level() == MeshLevel::Ring && b->level() == MeshLevel::Ring;
            painter->setPen(ring ? edgesPen() : constraintsPen());
            painter->drawLine(CDT::toQPointF(a->point()), CDT::toQPointF(b->point()));
        }
    }

    if (m_extendedDisplay) {
        const QTransform transform = painter->worldTransform();
        painter->resetTransform();
        const QPen levelPen = roundPen(QColor(255, 0, 0, 63), 9, false);
        for (auto v = t->finite_vertices_begin(); v != t->finite_vertices_end(); ++v) {
            painter->setPen(v->level() != MeshLevel::Free ? levelPen : verticesPen());
            painter->drawPoint(transform.map(CDT::toQPointF(v->point())));
        }
        painter->setPen(roundPen(QColor(0, 255, 0, 64), 7, false));
        for (auto f = t->finite_faces_begin(); f != t->finite_faces_end(); ++f) {
            if (!f->is_in_domain())
                continue;
            const QPointF a = CDT::toQPointF(f->vertex(0)->point());
            const QPointF b = CDT::toQPointF(f->vertex(1)->point());
            const QPointF c = CDT::toQPointF(f->vertex(2)->point());
            if (signedArea(a, b, c) < kSmallFaceArea)
                painter->drawPoint(transform.map((a + b + c) / 3.0));
        }
        painter->setWorldTransform(transform);
    }
}

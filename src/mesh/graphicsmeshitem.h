#pragma once

#include "mesh/cdt.h"
#include "mesh/meshdrawing.h"

// The Qt item of the triangulation library needs the constrained Voronoi
// diagram for its dual drawing.
#include <CGAL/Constrained_voronoi_diagram_2.h>
#include <CGAL/Qt/DelaunayMeshTriangulationGraphicsItem.h>

#include <QFutureWatcher>

#include <atomic>
#include <memory>

class QThreadPool;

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
//
// On a view, a mesh of many faces is drawn from a picture made off the
// window's thread at the view's zoom: until it is at hand (after a build, a
// zoom or a scroll beyond it) a paint shows the picture of before scaled, or
// the domain and its region boundaries, and the picture follows by itself.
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

    // Meshes of at least this many faces are drawn on views from a picture
    // made on the pool's threads (the global pool unless set).
    void setPictureThreshold(int faces);
    void setPicturePool(QThreadPool *pool);
    bool isPictureDrawn() const override;

private:
    struct Drawing;
    struct Style;
    // A picture to make of the item on a view; the one made holds its image.
    struct PictureRequest;
    using Picture = PictureRequest;
    const Drawing &drawing();
    Style style() const;
    bool usesPictures() const;
    void updatePictureMode();
    void paintFromPicture(QPainter *painter, const QRectF &exposed, QWidget *widget);
    void requestPicture(const PictureRequest &request);
    void startPicture();
    void pictureMade();
    // The domain is painted from its own argument: a picture task paints a
    // copy of the drawing's, which the window's thread paints meanwhile.
    static void paintDrawing(QPainter *painter, const Drawing &d, const QPainterPath &domain, const Style &style,
                             const QRectF &exposed);
    static Picture makePicture(const std::shared_ptr<const Drawing> &drawing, const QPainterPath &domain,
                               const PictureRequest &request);

    bool m_extendedDisplay = false;
    std::shared_ptr<Drawing> m_drawing;
    bool m_prepared = false; // m_drawing gathered for the next modelChanged()
    // Counts the drawings gathered: a picture is of the drawing of its number.
    std::atomic<quint64> m_drawingNumber {0};
    int m_pictureFaces = 60000;
    QThreadPool *m_pool = nullptr;
    std::unique_ptr<Picture> m_picture;           // the last one made
    std::unique_ptr<PictureRequest> m_wanted;     // what the next one shows
    std::unique_ptr<QFutureWatcher<Picture>> m_making;
    bool m_pictureDue = false; // a view waits for a picture of the mesh
};

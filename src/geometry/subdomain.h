#pragma once

#include "geometry/customgraphicsitem.h"
#include "geometry/pointinpathindex.h"
#include "geometry/regionmaterial.h"
#include "geometry/regionpicturemaker.h"
#include "geometry/segmentlist.h"

#include <QGraphicsPathItem>
#include <QPointer>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class AbstractMaterial;

// One closed region of the machine cross-section as a graphics item: its
// number (also its z value), scope, material, area, perimeter and the boundary
// contour it was built from.
//
// A region belongs to the shared pointers that hold it (made by create()),
// never to a scene that shows it: a scene takes its regions out before it
// goes (BaseGeometryScene).  Regions are made on the pool's threads and shown
// on the window's, and the last pointer may be let go on either: a region a
// scene has shown is then deleted on the window's thread, where its scene and
// its picture maker live (see base/threading.md).
class Subdomain : public QGraphicsPathItem, public CustomGraphicsItem
{
public:
    enum Scope { Stator = 0, Rotor = 1, Airgap = 2, StatorAirgap = 3, RotorAirgap = 4 };

    // A region without a path, scope -1, with a copy of the material (or none).
    explicit Subdomain(int id = 0, const RegionMaterial *material = nullptr);
    // A region with its boundary contour and path; area and perimeter from the path.
    Subdomain(int id, const SegmentList &segments, const QPainterPath &path);
    ~Subdomain() override;

    // A region held by a shared pointer that deletes it on the window's
    // thread once a scene has shown it.
    static QSharedPointer<Subdomain> create(int id, const SegmentList &segments, const QPainterPath &path);

    int id() const { return m_id; }
    // Tells this region from every other of the process, also from a later
    // one at the same address.
    quint64 serial() const { return m_serial; }
    int scope() const { return m_scope; }
    // The region's material as a class of the materials library, cast in the
    // caller, which knows that class; null when the region has none.
    template <class Material = AbstractMaterial>
    QSharedPointer<Material> material() const
    {
        return m_material.template dynamicCast<Material>();
    }
    double area() const { return m_area; }
    double perimeter() const { return m_perimeter; }
    // The centroid of the path, found when the path is set.
    QPointF centroid() const { return m_centroid; }
    const SegmentList &segments() const { return m_segments; }
    // True for a region traced around the outside of a connected drawing: it
    // covers the regions inside that outline.
    bool isOuterContour() const { return m_outerContour; }

    void setId(int id);
    void setScope(const int &scope);
    // Keeps a copy of the material unless it equals the current one.
    void setMaterial(const RegionMaterial *material);
    void setMaterial(const RegionMaterial &material);
    void setArea(const double &area);
    void setPath(const QPainterPath &path);
    void setSegmentsHidden(bool hidden);
    void setOuterContour(bool outer) { m_outerContour = outer; }
    // The region's tip: number, material and area.  Made when asked, not on
    // every change of a machine's thousands of regions; the item's own tip
    // (what the scene shows) is set when the mouse enters the region.
    QString toolTip() const;

    static QString scopeName(int scope);
    // Makes the material of a region that has none assigned; installed by the
    // materials library (registerMaterialClasses()).  Until then a new region
    // has no material.
    using EmptyMaterialFactory = QSharedPointer<RegionMaterial> (*)();
    static void setEmptyMaterialFactory(EmptyMaterialFactory factory);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    // Makes the index that answers contains() now, not at the first point
    // asked: by the task that made the region, for a region the window's
    // thread will ask at once.
    void makePointIndex() const { m_pathIndex.build(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Draws a region of the material (none: a plain grey fill), clipped to
    // its path; exposed is the part of the scene being drawn.
    static void paintRegion(QPainter *painter, const QPainterPath &path, const RegionMaterial *material, bool selected,
                            const QRectF &exposed);

    // On views, the region is drawn from a picture made off the window's
    // thread (RegionPictureMaker), with the picture of another zoom (or
    // nothing) until it is at hand; else the view keeps its picture.
    void setDrawnFromPictures(bool on);
    bool isDrawnFromPictures() const { return m_fromPictures; }
    // A picture has come (of whatever zoom).
    bool hasPicture() const { return m_picture != nullptr; }
    // The maker's delivery.
    void takePicture(const RegionPicture &picture);

    // Margin (scene units) by which a region's cached bounds exceed its path,
    // read whenever a path is set; the whole-motor scene follows its zoom.
    static std::atomic<double> pickMargin;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void initialize();
    void updateToolTip();
    static void release(Subdomain *region);
    void paintFromPicture(QPainter *painter, QWidget *widget);

    int m_id = 0;
    quint64 m_serial = 0;
    std::atomic<bool> m_shown {false}; // a scene has shown it
    int m_scope = -1;
    SegmentList m_segments;
    QSharedPointer<RegionMaterial> m_material;
    double m_area = 0;
    double m_perimeter = 0;
    QRectF m_bounds;
    QPointF m_centroid;
    PointInPathIndex m_pathIndex;
    bool m_outerContour = false;
    bool m_hovered = false;
    bool m_fromPictures = false;
    std::unique_ptr<RegionPicture> m_picture;
    std::unique_ptr<RegionPicture> m_wanted; // the last asked for, without its image
    QPointer<RegionPictureMaker> m_pictureMaker; // which makes the next one
};

#include "geometry/subdomain.h"

#include "geometry/geometryutils.h"

#include <QBrush>
#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QThreadPool>

#include <cmath>

std::atomic<double> Subdomain::pickMargin{1.0};

namespace {
// From this many path elements on, a region let go of on the window's thread
// leaves its boundary and its point index to a pool thread: a ring
// of a large machine (the yoke, the air gap) holds tens of megabytes in them,
// a hundredth of a second to free.
constexpr int kFreedOnThePool = 1024;

// What a large region leaves behind: plain data that no other thread reads
// once the region goes (the segments shared with others only through their
// atomic counts).  Its path is not among them: the item frees its own copy
// after this, so a second copy here would only move a count.
struct HeavyParts
{
    PointInPathIndex index;
    SegmentList segments;
};

// Constant-initialised, so a factory installed during static initialisation
// stays; atomic, since every document installs it again while the pool's
// threads make regions.
std::atomic<Subdomain::EmptyMaterialFactory> emptyMaterialFactory {nullptr};

QSharedPointer<RegionMaterial> emptyMaterial()
{
    const Subdomain::EmptyMaterialFactory factory = emptyMaterialFactory.load();
    return factory ? factory() : QSharedPointer<RegionMaterial>();
}
} // namespace

void Subdomain::setEmptyMaterialFactory(EmptyMaterialFactory factory)
{
    emptyMaterialFactory = factory;
}

Subdomain::Subdomain(int id, const RegionMaterial *material) : m_id(id)
{
    initialize();
    m_material = material ? material->regionCopy() : emptyMaterial();
    setZValue(m_id);
}

Subdomain::Subdomain(int id, const SegmentList &segments, const QPainterPath &path) : m_id(id)
{
    initialize();
    m_material = emptyMaterial();
    setZValue(m_id);
    m_segments = segments;
    markSegmentsHidden(m_segments, false);
    setPath(path);
    m_perimeter = path.length();
    setArea(pathArea(path));
}

Subdomain::~Subdomain()
{
    if (m_pictureMaker)
        m_pictureMaker->forget(this);
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread() && path().elementCount() >= kFreedOnThePool) {
        auto parts = std::make_shared<HeavyParts>();
        parts->index = std::move(m_pathIndex);
        parts->segments.swap(m_segments);
        QThreadPool::globalInstance()->start([parts = std::move(parts)]() mutable { parts.reset(); });
    }
}

QSharedPointer<Subdomain> Subdomain::create(int id, const SegmentList &segments, const QPainterPath &path)
{
    return QSharedPointer<Subdomain>(new Subdomain(id, segments, path), &Subdomain::release);
}

void Subdomain::release(Subdomain *region)
{
    // A pool task lets go of the regions it made (or a copy of them kept by
    // the task's result) whenever it ends, maybe after the window took them
    // over.  A region a scene has shown touches that scene and its picture
    // maker when it goes: it goes on the window's thread, also when the
    // application ends before its turn comes.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread() || !region->m_shown.load()) {
        delete region;
        return;
    }
    // The posted call alone holds it: deleted where the call is run, or
    // dropped with the application's events.
    std::shared_ptr<Subdomain> held(region);
    QMetaObject::invokeMethod(app, [held = std::move(held)] {}, Qt::QueuedConnection);
}

QVariant Subdomain::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged && value.value<QGraphicsScene *>())
        m_shown = true;
    return QGraphicsPathItem::itemChange(change, value);
}

void Subdomain::initialize()
{
    static std::atomic<quint64> serials {0};
    m_serial = ++serials;
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setFlag(QGraphicsItem::ItemIsSelectable, true);
    // A view draws a machine of thousands of regions again and again (the
    // cursor's hint lines, fading labels, hover): each region keeps its
    // picture at the view's zoom, clipped to its shape when it is drawn
    // (a clip the scene would set for every copy of the picture).
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, true);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, false);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    QPen pen(QBrush(Qt::lightGray), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    setPen(pen);
    setBrush(QBrush(QColor(250, 250, 250), Qt::SolidPattern));
}

void Subdomain::setId(int id)
{
    if (id == m_id)
        return;
    m_id = id;
    setZValue(id);
    updateToolTip();
}

void Subdomain::setScope(const int &scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
}

void Subdomain::setMaterial(const RegionMaterial *material)
{
    if (!material)
        return;
    if (m_material && m_material->sameAs(*material))
        return;
    m_material = material->regionCopy();
    updateToolTip();
    update(QRectF());
}

void Subdomain::setMaterial(const RegionMaterial &material)
{
    setMaterial(&material);
}

void Subdomain::setArea(const double &area)
{
    if (std::abs(area) <= kFuzzyZero)
        qCritical() << "set zero area";
    if (qFuzzyCompare(area, m_area))
        return;
    m_area = area;
    updateToolTip();
}

void Subdomain::setPath(const QPainterPath &path)
{
    if (path == this->path())
        return;
    QGraphicsPathItem::setPath(path);
    const double m = pickMargin.load();
    m_bounds = QGraphicsPathItem::boundingRect().adjusted(-m, -m, m, m);
    m_pathIndex = PointInPathIndex(path);
    m_centroid = pathCentroid(path);
}

void Subdomain::setSegmentsHidden(bool hidden)
{
    markSegmentsHidden(m_segments, hidden);
}

QString Subdomain::toolTip() const
{
    const QString description = m_material ? m_material->description() : QString();
    return QCoreApplication::translate("Subdomain", "Subdomain %1").arg(m_id)
        + QCoreApplication::translate("Subdomain", "\nMaterial: %1").arg(description)
        + QCoreApplication::translate("Subdomain", "\nArea: %1").arg(m_area, 0, 'g', 6) + QStringLiteral(" mm\u00b2");
}

void Subdomain::updateToolTip()
{
    // Only a region under the mouse shows its tip; the others take theirs
    // when the mouse comes.
    if (m_hovered)
        setToolTip(toolTip());
}

void Subdomain::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    setToolTip(toolTip());
    QGraphicsPathItem::hoverEnterEvent(event);
}

void Subdomain::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    QGraphicsPathItem::hoverLeaveEvent(event);
}

QString Subdomain::scopeName(int scope)
{
    switch (scope) {
    case Stator:
        return QCoreApplication::translate("Subdomain", "stator");
    case Rotor:
        return QCoreApplication::translate("Subdomain", "rotor");
    case Airgap:
        return QCoreApplication::translate("Subdomain", "airgap");
    case StatorAirgap:
        return QCoreApplication::translate("Subdomain", "Stator airgap");
    case RotorAirgap:
        return QCoreApplication::translate("Subdomain", "Rotor airgap");
    default:
        return QCoreApplication::translate("Subdomain", "Unknown scope");
    }
}

QRectF Subdomain::boundingRect() const
{
    return m_bounds;
}

QPainterPath Subdomain::shape() const
{
    return path();
}

bool Subdomain::contains(const QPointF &point) const
{
    if (!m_bounds.contains(point))
        return false;
    return m_pathIndex.contains(point);
}

void Subdomain::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const bool selectable = flags() & QGraphicsItem::ItemIsSelectable;
    if (m_fromPictures && widget && painter->worldTransform().type() <= QTransform::TxRotate)
        paintFromPicture(painter, widget);
    else {
        // Of a region that spans the machine (the yoke, the air gap) a paint
        // often exposes a small part.
        const QRectF exposed = option && !option->exposedRect.isNull() ? option->exposedRect : path().boundingRect();
        paintRegion(painter, path(), selectable ? m_material.data() : nullptr, selectable && isSelected(), exposed);
    }
    paintHighlight(this, painter, option);
}

void Subdomain::paintRegion(QPainter *painter, const QPainterPath &path, const RegionMaterial *material, bool selected,
                            const QRectF &exposed)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (material || selected) {
        const double level = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
        painter->setClipPath(path, Qt::IntersectClip);
        if (material)
            material->paint(painter, path, level, exposed, false);
        if (selected) {
            QBrush hatch(QColor(30, 44, 255, 48), Qt::BDiagPattern);
            hatch.setTransform(painter->worldTransform().inverted());
            painter->fillPath(path, hatch);
        }
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(QColor(242, 242, 242), Qt::SolidPattern));
        painter->drawPath(path);
    }
    painter->restore();
}

void Subdomain::setDrawnFromPictures(bool on)
{
    if (on == m_fromPictures)
        return;
    m_fromPictures = on;
    // The picture is the cache on views; what a paint exposes is not needed.
    setCacheMode(on ? QGraphicsItem::NoCache : QGraphicsItem::DeviceCoordinateCache);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, !on);
    if (!on) {
        m_picture.reset();
        m_wanted.reset();
    }
    update();
}

void Subdomain::paintFromPicture(QPainter *painter, QWidget *widget)
{
    const bool selectable = flags() & QGraphicsItem::ItemIsSelectable;
    const QTransform transform = painter->worldTransform();
    RegionPicture wanted;
    wanted.transform = transform;
    wanted.rect = transform.mapRect(boundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2) & widget->rect();
    wanted.pixelRatio = widget->devicePixelRatioF();
    wanted.selected = selectable && isSelected();
    wanted.material = selectable ? m_material.data() : nullptr;
    if (wanted.rect.isEmpty())
        return;
    const RegionPicture *picture = m_picture.get();
    const bool ofThisLook = picture && picture->material == wanted.material && picture->selected == wanted.selected
        && picture->pixelRatio == wanted.pixelRatio;
    if (ofThisLook && picture->sameZoom(transform)) {
        // The same zoom: the picture is moved by whole pixels.
        const QTransform place = picture->placement(transform);
        const QTransform moved = QTransform::fromTranslate(std::round(place.dx()), std::round(place.dy()));
        if (moved.mapRect(QRect(QPoint(0, 0), picture->rect.size())).contains(wanted.rect)) {
            painter->save();
            painter->setWorldTransform(moved);
            painter->drawImage(QPointF(0, 0), picture->image);
            painter->restore();
            return;
        }
    }

    RegionPictureMaker *maker = RegionPictureMaker::of(scene());
    const bool asked = m_wanted && m_pictureMaker == maker && maker->isPending(this)
        && m_wanted->transform == wanted.transform && m_wanted->rect == wanted.rect
        && m_wanted->material == wanted.material && m_wanted->selected == wanted.selected
        && m_wanted->pixelRatio == wanted.pixelRatio;
    if (maker && !asked) {
        m_wanted = std::make_unique<RegionPicture>(wanted);
        static std::atomic<quint64> tickets {0};
        RegionPictureMaker::Job job;
        job.region = this;
        job.ticket = ++tickets;
        job.path = path();
        job.material = selectable ? m_material : QSharedPointer<RegionMaterial>();
        job.hints = painter->renderHints();
        job.picture = wanted;
        if (m_pictureMaker && m_pictureMaker != maker)
            m_pictureMaker->forget(this);
        m_pictureMaker = maker;
        maker->request(std::move(job));
    }
    // Meanwhile the picture of another zoom, if any (filling thousands of
    // regions costs nearly what their pictures do), unless the view shows a
    // picture of the whole scene beneath.
    if (picture && picture->pixelRatio == wanted.pixelRatio && !ViewPicture::standInCovers(widget, wanted.rect)) {
        painter->save();
        painter->setWorldTransform(picture->placement(transform));
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(QPointF(0, 0), picture->image);
        painter->restore();
    }
}

void Subdomain::takePicture(const RegionPicture &picture)
{
    m_picture = std::make_unique<RegionPicture>(picture);
    update();
}


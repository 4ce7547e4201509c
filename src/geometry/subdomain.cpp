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

#include <cmath>

std::atomic<double> Subdomain::pickMargin{1.0};

namespace {
// Constant-initialised, so a factory installed during static initialisation stays.
Subdomain::EmptyMaterialFactory emptyMaterialFactory = nullptr;

QSharedPointer<RegionMaterial> emptyMaterial()
{
    return emptyMaterialFactory ? emptyMaterialFactory() : QSharedPointer<RegionMaterial>();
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
    updateToolTip();
}

Subdomain::Subdomain(int id, const SegmentList &segments, const QPainterPath &path) : m_id(id)
{
    initialize();
    m_material = emptyMaterial();
    setZValue(m_id);
    m_segments = segments;
    markSegmentsHidden(m_segments, false);
    updateToolTip();
    setPath(path);
    const double length = path.length();
    if (!qFuzzyCompare(length, m_perimeter)) {
        m_perimeter = length;
        updateToolTip();
    }
    setArea(pathArea(path));
}

Subdomain::~Subdomain() = default;

void Subdomain::initialize()
{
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
    updateToolTip();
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
}

void Subdomain::setSegmentsHidden(bool hidden)
{
    markSegmentsHidden(m_segments, hidden);
}

void Subdomain::updateToolTip()
{
    const QString description = m_material ? m_material->description() : QString();
    setToolTip(QCoreApplication::translate("Subdomain", "Subdomain %1").arg(m_id)
               + QCoreApplication::translate("Subdomain", "\nMaterial: %1").arg(description)
               + QCoreApplication::translate("Subdomain", "\nArea: %1").arg(m_area, 0, 'g', 6)
               + QStringLiteral(" mm\u00b2"));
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
    Q_UNUSED(widget)
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (flags() & QGraphicsItem::ItemIsSelectable) {
        const QPainterPath p = path();
        // Of a region that spans the machine (the yoke, the air gap) a paint
        // often exposes a small part.
        const QRectF exposed =
            option && !option->exposedRect.isNull() ? option->exposedRect : p.boundingRect();
        const double level = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
        painter->setClipPath(p, Qt::IntersectClip);
        if (m_material)
            m_material->paint(painter, p, level, exposed, false);
        if (isSelected()) {
            QBrush hatch(QColor(30, 44, 255, 48), Qt::BDiagPattern);
            hatch.setTransform(painter->worldTransform().inverted());
            painter->fillPath(p, hatch);
        }
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(QColor(242, 242, 242), Qt::SolidPattern));
        painter->drawPath(path());
    }
    painter->restore();
    paintHighlight(this, painter, option);
}

QVariant Subdomain::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == QGraphicsItem::ItemSceneHasChanged)
        updateToolTip();
    return value;
}

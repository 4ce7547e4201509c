#include "views/materialassignment.h"

#include "core/document.h"
#include "core/materialplacement.h"
#include "geometry/geometryutils.h"
#include "geometry/regionsatpoints.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materials/magnetmaterial.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/sceneitemlocator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <memory>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("BaseGeometryScene", text);
}

// The region under a point as SceneItemLocator finds it: the topmost visible
// item there, if that is a region.  Where the scene shows the document's
// regions alone, as they came from the generation (all visible, none moved),
// the regions that the generation found at a point are the items there, the
// one of highest z on top; a point it was not given, or where two of them
// share the highest z (stacked by the order they came in), is asked of the
// scene.
class RegionFinder
{
public:
    RegionFinder(const QGraphicsScene *scene, Document *document)
        : m_scene(scene)
        , m_regions(document->subdomains())
        , m_placement(document->materialPlacement())
    {
        m_placed = !m_placement.isEmpty() && m_placement.regionCount() == m_regions.size() && showsRegionsAlone();
    }

    Subdomain *at(const QPointF &point)
    {
        if (m_placed && m_placement.regionsAt(point, m_holding)) {
            // The topmost of them: the highest in z, unless two share it.
            Subdomain *top = nullptr;
            bool tie = false;
            for (int k : qAsConst(m_holding)) {
                Subdomain *region = m_regions.at(k).data();
                if (!top || region->zValue() > top->zValue()) {
                    top = region;
                    tie = false;
                } else if (region->zValue() == top->zValue()) {
                    tie = true;
                }
            }
            if (!tie)
                return top;
        }
        if (!m_locator)
            m_locator = std::make_unique<SceneItemLocator>(m_scene);
        return dynamic_cast<Subdomain *>(m_locator->itemAt(point));
    }

private:
    bool showsRegionsAlone() const
    {
        for (const QSharedPointer<Subdomain> &region : m_regions) {
            if (region->scene() != m_scene || !region->isVisible() || qFuzzyIsNull(region->effectiveOpacity())
                || !region->sceneTransform().isIdentity())
                return false;
        }
        // Nothing else of the scene can be hit.
        int visible = 0;
        for (const QGraphicsItem *item : m_scene->items())
            if (item->isVisible() && !qFuzzyIsNull(item->effectiveOpacity()))
                ++visible;
        return visible == m_regions.size();
    }

    const QGraphicsScene *m_scene;
    const SubdomainList m_regions;
    const RegionsAtPoints m_placement;
    bool m_placed = false;
    QVector<int> m_holding;
    std::unique_ptr<SceneItemLocator> m_locator;
};

ScriptConsole *consoleOf(Document *document)
{
    return document->scriptEngineManager() ? document->scriptEngineManager()->console() : nullptr;
}

void report(Document *document, const QString &text)
{
    if (ScriptConsole *console = consoleOf(document))
        Q_EMIT console->error(text);
}

// The magnet of a pole turned by `angle`: a radial centre turns with the pole
// and a parallel direction turns by the angle; every other pole is magnetised
// the other way.
QSharedPointer<AbstractMaterial> turnedMagnet(const MagnetMaterial &magnet, const QTransform &rotation,
                                              double angle, bool reverse)
{
    QSharedPointer<AbstractMaterial> copy = magnet.clone();
    auto *turned = dynamic_cast<MagnetMaterial *>(copy.data());
    if (!turned)
        return copy;
    if (turned->magnetization == Magnet::Magnetization::Radial)
        turned->center = rotation.map(turned->center);
    else if (turned->magnetization == Magnet::Magnetization::Parallel)
        turned->setAngle(normalizeAngle(angle + turned->angle()));
    if (reverse)
        turned->direction = reversedDirection(turned->direction);
    return copy;
}
} // namespace

bool assignRotorMaterialPoints(QGraphicsScene *scene, Document *document, const QList<double> &angles)
{
    if (!scene || !document)
        return false;
    MaterialErrors errors = document->rotorMaterialErrors() & ~quint32(MaterialError::NoSubdomain | MaterialError::MultiplePoints);
    bool result = false;
    const MaterialPointList points = document->rotorPoleMaterialPoints();
    RegionFinder finder(scene, document);
    for (int i = 0; i < angles.size(); ++i) {
        const double v = normalizeAngle(angles.at(i));
        const QTransform rotation = QTransform().rotate(v);
        for (const MaterialPoint &point : points) {
            if (!point.material)
                continue;
            const QPointF q = placedPoint(point.position, angles.at(i));
            Subdomain *region = finder.at(q);
            if (!region) {
                if (std::abs(v) <= 1e-5 && !point.valid) {
                    qWarning() << "For material point at" << pointToString(q) << "not found item";
                    report(document, tr("No subdomain found for material assignment point : '%1' %2")
                                         .arg(materialTypeName(point.material->type()), pointToString(q)));
                }
                errors |= MaterialError::NoSubdomain;
                continue;
            }
            if (region->scope() != -1 && region->scope() != Subdomain::Rotor)
                qWarning() << "At" << pointToString(q) << "found item score" << Subdomain::scopeName(region->scope());
            region->setScope(Subdomain::Rotor);

            QSharedPointer<AbstractMaterial> material = point.material;
            if (material->type() == AbstractMaterial::MagnetType) {
                if (const auto *magnet = dynamic_cast<const MagnetMaterial *>(material.data()))
                    material = turnedMagnet(*magnet, rotation, v, i % 2 == 1);
            }
            const QSharedPointer<AbstractMaterial> current = region->material();
            if (!current || current->type() == AbstractMaterial::EmptyType) {
                region->setMaterial(material.data());
                result = true;
            } else if (current->type() == AbstractMaterial::MagnetType
                       && material->type() == AbstractMaterial::MagnetType) {
                // Magnets of neighbouring poles may meet in one region.
            } else if (!material->equals(*current)) {
                report(document, tr("Expected material at point %1 is '%2' but '%3' has been assigned instead")
                                     .arg(pointToString(q), materialTypeName(material->type()),
                                          materialTypeName(current->type())));
                errors |= MaterialError::MultiplePoints;
            }
        }
    }
    document->setRotorMaterialErrors(errors);
    return result;
}

bool assignStatorMaterialPoints(QGraphicsScene *scene, Document *document, const QList<double> &angles)
{
    if (!scene || !document)
        return false;
    MaterialErrors errors = document->statorMaterialErrors() & ~quint32(MaterialError::NoSubdomain | MaterialError::MultiplePoints);
    bool result = false;
    const MaterialPointList points = document->statorSlotMaterialPoints();
    RegionFinder finder(scene, document);
    for (const MaterialPoint &point : points) {
        if (!point.material)
            continue;
        for (double angle : angles) {
            const QPointF q = placedPoint(point.position, angle);
            Subdomain *region = finder.at(q);
            if (!region) {
                if (std::abs(angle) <= 1e-5 && !point.valid) {
                    qWarning() << "For material point at" << pointToString(q) << "not found item";
                    report(document, tr("No subdomain found for material assignment point : '%1' %2")
                                         .arg(materialTypeName(point.material->type()), pointToString(q)));
                }
                errors |= MaterialError::NoSubdomain;
                continue;
            }
            if (region->scope() != -1 && region->scope() != Subdomain::Stator)
                qWarning() << "At" << pointToString(q) << "found item scope" << Subdomain::scopeName(region->scope());
            region->setScope(Subdomain::Stator);

            const QSharedPointer<AbstractMaterial> current = region->material();
            if (!current || current->type() == AbstractMaterial::EmptyType) {
                region->setMaterial(point.material.data());
                result = true;
            } else if (!point.material->equals(*current)) {
                report(document, tr("Expected material at point %1 is '%2' but '%3' has been assigned instead")
                                     .arg(pointToString(q), point.material->description(), current->description()));
                errors |= MaterialError::MultiplePoints;
            }
        }
    }
    document->setStatorMaterialErrors(errors);
    return result;
}

void paintMaterialPoints(QPainter *painter, const MaterialPointList &points, double scale)
{
    if (!painter || !(scale > 0))
        return;
    const double half = 5.0 / scale;
    const double dot = 1.0 / scale;
    painter->save();
    for (const MaterialPoint &point : points) {
        const QPointF p = point.position;
        const QRectF rect(QPointF(p.x() - half, p.y() - half), QPointF(p.x() + half, p.y() + half));
        const int type = point.material ? point.material->type() : AbstractMaterial::EmptyType;
        painter->fillRect(rect, AbstractMaterial::typeColor(type));

        const QColor color = point.valid ? QColor(Qt::blue) : QColor(Qt::red);
        QPen pen(QBrush(color), point.valid ? 1 : 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        pen.setCosmetic(true);
        painter->setPen(pen);
        const double mark = rect.width() / 4.0;
        const QPointF corners[4] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
        for (const QPointF &corner : corners) {
            const double dx = corner.x() < p.x() ? mark : -mark;
            const double dy = corner.y() < p.y() ? mark : -mark;
            painter->drawLine(corner, corner + QPointF(dx, 0));
            painter->drawLine(corner, corner + QPointF(0, dy));
        }
        painter->setBrush(QBrush(color, Qt::SolidPattern));
        painter->drawEllipse(p, dot, dot);
    }
    painter->restore();
}

#include "editors/motormaterialassignment.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "views/materialassignment.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QTransform>

namespace {
Subdomain *subdomainAt(QGraphicsScene *scene, const QPointF &point)
{
    return dynamic_cast<Subdomain *>(scene->itemAt(point, QTransform()));
}

// One angle per copy, clockwise from the source pitch on +y: 0, -360/N, ...
QList<double> copyAngles(int count)
{
    QList<double> angles;
    for (int i = 0; i < count; ++i)
        angles << assignmentAngle(i * (-360.0 / count));
    return angles;
}
} // namespace

void assignMotorMaterials(QGraphicsScene *scene, Document *document)
{
    if (!scene || !document)
        return;
    const SubdomainList regions = document->subdomains();
    const EmptyMaterial empty;
    for (const QSharedPointer<Subdomain> &region : regions)
        region->setMaterial(empty);

    if (document->airgap() > 0) {
        const QPointF middle = PolarPoint(document->airgapMiddleRadius(), 90.0).toPoint();
        if (Subdomain *gap = subdomainAt(scene, middle)) {
            if (gap->scope() != -1 && gap->scope() != Subdomain::Airgap)
                qWarning() << "At" << pointToString(middle) << "found item scope" << Subdomain::scopeName(gap->scope());
            gap->setScope(Subdomain::Airgap);
            gap->setMaterial(GeneralMaterial());
        } else {
            qCritical() << "At" << pointToString(middle) << "not found item airgap";
        }
    }

    bool statorChanged = false;
    bool rotorChanged = false;
    if (document->isStatorGeometryValid() && document->statorNumberSlots() >= 1)
        statorChanged = assignStatorMaterialPoints(scene, document, copyAngles(document->statorNumberSlots()));
    if (document->isRotorGeometryValid() && document->rotorNumberPolePairs() >= 1)
        rotorChanged = assignRotorMaterialPoints(scene, document, copyAngles(2 * document->rotorNumberPolePairs()));

    if (Subdomain *centre = subdomainAt(scene, QPointF(0, 0))) {
        if (centre->scope() == -1) {
            if (document->isInnerRotor()) {
                centre->setScope(Subdomain::Rotor);
                rotorChanged = true;
            } else {
                centre->setScope(Subdomain::Stator);
                statorChanged = true;
            }
        }
    }

    for (const QSharedPointer<Subdomain> &region : regions) {
        if (region->scope() == -1 && region->material() && region->material()->type() != AbstractMaterial::EmptyType)
            qWarning() << "Subdomain" << region->toolTip().replace(QLatin1Char('\n'), QLatin1Char(' ')) << "without scope";
    }

    // The winding reads the stator's regions once they carry their materials;
    // regions of an older generation are dropped as well.
    if (statorChanged || !document->statorWindingRegions().isEmpty())
        document->setStatorWindingRegions(document->collectStatorWindingRegions());
    if (rotorChanged)
        Q_EMIT document->rotorSubdomainsMaterialChanged();

    for (const QSharedPointer<Subdomain> &region : regions)
        if (region->scope() == -1)
            region->setVisible(false);
}

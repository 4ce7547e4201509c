// The stator slot on the +y axis, the summed areas of the generated regions
// and the winding regions that the winding builds its coil slots from.
#include "core/document.h"

#include "core/slotregions.h"
#include "geometry/geometryutils.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materials/windingmaterial.h"

#include <algorithm>

SubdomainList Document::statorSlotWindingSubdomains() const
{
    return topSlotSubdomains(m_geometryData.subdomains, m_statorNumberSlots, AbstractMaterial::WindingType);
}

SubdomainList Document::statorSlotAirSubdomains() const
{
    return topSlotSubdomains(m_geometryData.subdomains, m_statorNumberSlots, AbstractMaterial::GeneralType);
}

QPainterPath Document::statorSlotWindingPath() const
{
    QPainterPath path;
    for (const QSharedPointer<Subdomain> &region : statorSlotWindingSubdomains())
        path.addPath(region->path());
    return path;
}

QPainterPath Document::statorSlotPath() const
{
    return topSlotPath(m_geometryData.subdomains, m_statorNumberSlots);
}

double Document::statorSlotWindingArea() const
{
    double sum = 0.0;
    for (const QSharedPointer<Subdomain> &region : statorSlotWindingSubdomains())
        sum += region->area();
    return sum;
}

double Document::statorSlotArea() const
{
    const QPainterPath path = statorSlotPath();
    return path.isEmpty() ? statorSlotWindingArea() : pathArea(path);
}

double Document::statorIronArea() const
{
    return regionsArea(m_geometryData.subdomains, Subdomain::Stator, AbstractMaterial::IronType);
}

double Document::rotorIronArea() const
{
    return regionsArea(m_geometryData.subdomains, Subdomain::Rotor, AbstractMaterial::IronType);
}

double Document::rotorMagnetArea() const
{
    return regionsArea(m_geometryData.subdomains, Subdomain::Rotor, AbstractMaterial::MagnetType);
}

double Document::rotorConductorArea() const
{
    return regionsArea(m_geometryData.subdomains, Subdomain::Rotor, AbstractMaterial::ConductorType);
}

bool Document::hasSubdomains(int scope, int type) const
{
    return std::any_of(m_geometryData.subdomains.cbegin(), m_geometryData.subdomains.cend(),
                       [scope, type](const QSharedPointer<Subdomain> &region) {
                           // The scope first: the material is a cast, asked of
                           // thousands of regions whenever the weights are shown.
                           if (region->scope() != scope)
                               return false;
                           const QSharedPointer<AbstractMaterial> material = region->material();
                           return (material ? material->type() : int(AbstractMaterial::EmptyType)) == type;
                       });
}

SubdomainList Document::windingSlotRegions() const
{
    return orderedWindingRegions(m_geometryData.subdomains, m_statorNumberSlots, m_winding->numberLayers(),
                                 m_winding->layersOrientation());
}

StatorWindingRegions Document::collectStatorWindingRegions() const
{
    StatorWindingRegions regions;
    for (const QSharedPointer<Subdomain> &region : windingSlotRegions()) {
        regions.cells << region->path();
        regions.cellCentroids << region->centroid();
    }
    for (const QSharedPointer<Subdomain> &region : statorSlotWindingSubdomains()) {
        StatorWindingRegions::Region r;
        r.path = region->path();
        const auto *winding = dynamic_cast<const WindingMaterial *>(region->material().data());
        r.layer = winding ? winding->layer : 0;
        r.area = region->area();
        r.centroid = region->centroid();
        regions.topSlot << r;
    }
    regions.topSlotPath = statorSlotPath();
    return regions;
}

void Document::setStatorWindingRegions(const StatorWindingRegions &regions)
{
    m_statorWindingRegions = regions;
    Q_EMIT statorSubdomainsMaterialChanged();
}

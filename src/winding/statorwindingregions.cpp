#include "winding/statorwindingregions.h"

#include "winding/coilgeometry.h"

double StatorWindingRegions::windingArea() const
{
    double area = 0.0;
    for (const Region &region : topSlot)
        area += region.area;
    return area;
}

double StatorWindingRegions::slotArea() const
{
    if (topSlotPath.isEmpty())
        return windingArea();
    return CoilGeometry::pathArea(topSlotPath);
}

#pragma once

// Questions about generated regions that carry their scopes and materials:
// the regions of the stator slot on the +y axis, its outline, area sums and
// the winding regions in coil-slot order.

#include "geometry/subdomainlist.h"
#include "winding/winding.h"

#include <QPainterPath>

// Stator regions (scope 0) of the material type whose bounding-box centre and
// centroid both lie strictly inside the pitch (90 - 180/Ns, 90 + 180/Ns), in
// list order; none for fewer than 1 slot.
SubdomainList topSlotSubdomains(const SubdomainList &regions, int numberSlots, int materialType);
// The top slot: its winding regions together with the air regions of the same
// pitch that hold a winding centroid or lie across the line through them.
QPainterPath topSlotPath(const SubdomainList &regions, int numberSlots);
// Summed area of the regions of a scope and material type.
double regionsArea(const SubdomainList &regions, int scope, int materialType);
// Every region of winding material, the top slot first and the others
// clockwise, inside a slot by layer as the coil slots count them.
SubdomainList orderedWindingRegions(const SubdomainList &regions, int numberSlots, int layers,
                                    Winding::LayersOrientation orientation);

/*
 * Swaps the two end nodes of an edge and names its kind, with a fallback name.
 */
#include "geometry/segment.h"

#include <utility>

void Segment::reverse()
{
    std::swap(node0, node1);
}

QString Segment::typeName() const
{
    switch (type) {
    case Arc:
        return QStringLiteral("Arc");
    case Line:
        return QStringLiteral("Line");
    default:
        return QStringLiteral("UnknownType");
    }
}

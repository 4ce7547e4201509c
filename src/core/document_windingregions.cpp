// The stator winding regions handed to the winding after a geometry generation.
#include "core/document.h"

void Document::setStatorWindingRegions(const StatorWindingRegions &regions)
{
    m_statorWindingRegions = regions;
    Q_EMIT statorSubdomainsMaterialChanged();
}

/*
 * Paints the base foreground first, then the outlines of the selected regions, and last the
 * problem segments, so these stay on top.
 */
#include "exchange/dxfgeometryscene.h"

#include "geometry/geometrydata.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/subdomain.h"

#include <QPainter>

// The geometry data is not owned and must outlive the scene; null simply means no problems are
// drawn.
DxfGeometryScene::DxfGeometryScene(const GeometryData *geometryData, Document *document, QObject *parent)
    : BaseGeometryScene(document, parent)
    , m_geometryData(geometryData)
{
}

void DxfGeometryScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    BaseGeometryScene::drawForeground(painter, rect);
    for (Subdomain *region : selectedSubdomains())
        paintSelectionOutline(region, painter);
    if (visibleProblemSegments() && m_geometryData && !m_geometryData->freeSegments.isEmpty())
        m_geometryData->drawProblems(painter);
}

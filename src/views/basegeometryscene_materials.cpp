// The material assignment of BaseGeometryScene: material points on regions.
#include "views/basegeometryscene.h"

#include "views/materialassignment.h"
#include "views/rulezoomviewer.h"

// The outcome is held in a local so that the helper items come back whether the assignment
// succeeded or failed. The stator version keeps the same order.
bool BaseGeometryScene::assignRotorMaterials(const QList<double> &angles)
{
    setHelperItemsVisible(false);
    const bool result = assignRotorMaterialPoints(this, m_document, angles);
    restoreHelperItemsVisibility();
    return result;
}

bool BaseGeometryScene::assignStatorMaterials(const QList<double> &angles)
{
    setHelperItemsVisible(false);
    const bool result = assignStatorMaterialPoints(this, m_document, angles);
    restoreHelperItemsVisibility();
    return result;
}

void BaseGeometryScene::drawMaterialAssignedPoints(QPainter *painter, const MaterialPointList &points)
{
    // Both tests come before sceneScale(), which is handed the painter; with the points switched
    // off nothing is painted.
    if (!m_visibleMaterialAssignedPoints || !painter)
        return;
    paintMaterialPoints(painter, points, sceneScale(painter));
}

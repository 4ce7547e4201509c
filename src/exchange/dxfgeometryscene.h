#pragma once

#include "views/basegeometryscene.h"

struct GeometryData;

// The preview scene of the DXF import dialog: the regions of the analysed
// drawing, the outline of the selected ones, and the segments and end points
// that close no region.
class DxfGeometryScene : public BaseGeometryScene
{
    Q_OBJECT
public:
    DxfGeometryScene(const GeometryData *geometryData, Document *document, QObject *parent = nullptr);

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    const GeometryData *m_geometryData;
};

#pragma once

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QSharedPointer>

class AbstractMaterial;

// A material assignment point of a geometry script or an import: the region
// that contains the position takes the material.
struct MaterialPoint
{
    bool valid = false;                        // set by the document's sector checks
    QPointF position;                          // mm
    QSharedPointer<AbstractMaterial> material; // may be null
};

using MaterialPointList = QList<MaterialPoint>;

Q_DECLARE_METATYPE(MaterialPoint)
Q_DECLARE_METATYPE(MaterialPointList)

#pragma once

#include <QSharedPointer>
#include <QString>

class AbstractMaterial;
class QPainter;
class QPainterPath;
class QRectF;

// How a region reaches its material, whose classes live in the materials
// library above this one: that library installs the hooks (with its material
// classes, see materials/materialclasses.h).  Until then a new region has no
// material; no material object can exist before.
struct SubdomainMaterialHooks
{
    // A new material of a region that has none assigned.
    QSharedPointer<AbstractMaterial> (*makeEmpty)() = nullptr;
    QSharedPointer<AbstractMaterial> (*copy)(const AbstractMaterial &material) = nullptr;
    bool (*same)(const AbstractMaterial &a, const AbstractMaterial &b) = nullptr;
    QString (*describe)(const AbstractMaterial &material) = nullptr;
    void (*paint)(const AbstractMaterial &material, QPainter *painter, const QPainterPath &path, double scale,
                  const QRectF &exposedRect) = nullptr;
};

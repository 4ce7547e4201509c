#pragma once

#include <QPointF>
#include <QSharedPointer>
#include <QString>

class AbstractMaterial;

// One column of the segment table of a drawing in a project of the earlier
// analysis program: a line or a counter-clockwise arc, in millimetres, with
// the numbers of the regions on its two sides (0 for none).
struct LegacySegment
{
    int kind = 0; // 1 arc, 2 line
    QPointF start;
    QPointF end;
    int leftRegion = 0;
    int rightRegion = 0;
    QPointF center;
    double radius = 0;
    QSharedPointer<AbstractMaterial> leftMaterial;
    QSharedPointer<AbstractMaterial> rightMaterial;
};

// The material of one region of such a drawing as the program stored it.
struct LegacyRegionMaterial
{
    QString name;
    QString magnetization;
    QString direction;
    double centerX = 0; // mm
    double centerY = 0;
    double angle = 0;
    int layer = 0;
};

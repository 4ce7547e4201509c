#pragma once

// The drawing entities of a DXF file as the reader keeps them until the shapes
// are made: plain records in the drawing's units.  Entities drawn in their own
// coordinate system (ARC, CIRCLE, 2D polylines, INSERT) carry the map from
// that system to the drawing plane; the others are already in it.

#include <QPointF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <variant>

struct DxfLineEntity
{
    QPointF p1;
    QPointF p2;
};

struct DxfArcEntity
{
    QTransform ocs;
    QPointF center;
    double radius = 0;
    double startAngle = 0; // degrees, counter-clockwise in the entity's plane
    double endAngle = 0;
};

struct DxfCircleEntity
{
    QTransform ocs;
    QPointF center;
    double radius = 0;
};

// An ellipse in the drawing plane: centre + cos(t) major + sin(t) minor for
// the parameter t from startParameter to endParameter (radians).  The minor
// vector comes from the extrusion direction, so a mirrored ellipse runs the
// other way round.
struct DxfEllipseEntity
{
    QPointF center;
    QPointF majorAxis;
    QPointF minorAxis;
    double startParameter = 0;
    double endParameter = 0;
};

struct DxfPolylineVertex
{
    QPointF point;
    double bulge = 0;
};

struct DxfPolylineEntity
{
    QTransform ocs;
    QVector<DxfPolylineVertex> vertices;
    bool closed = false;
};

struct DxfSplineEntity
{
    int degree = 3;
    bool closed = false;
    QVector<QPointF> controlPoints;
    QVector<double> weights;
    QVector<double> knots;
    QVector<QPointF> fitPoints;
    QPointF startTangent;
    QPointF endTangent;
};

struct DxfInsertEntity
{
    QString blockName;
    QTransform ocs;
    QPointF insertionPoint;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0; // degrees
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0;
    double rowSpacing = 0;
};

using DxfEntity = std::variant<DxfLineEntity, DxfArcEntity, DxfCircleEntity, DxfEllipseEntity, DxfPolylineEntity,
                               DxfSplineEntity, DxfInsertEntity>;

// A block definition, or the model space itself.
struct DxfBlock
{
    QString name;
    QPointF basePoint;
    QVector<DxfEntity> entities;
};

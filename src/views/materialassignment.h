#pragma once

// Material points placed on the regions of a geometry scene: the points of one
// pole or slot, repeated at a list of rotation angles, give the regions under
// them their materials and their rotor or stator scope.  Misses and conflicts
// go to the document's script console and material error words.

#include "materials/materialpoint.h"

#include <QList>

class Document;
class QGraphicsScene;
class QPainter;

// The rotor pole's points at every angle (degrees, counter-clockwise), every
// second angle with the magnets reversed; true when a region took a material.
// The scene is queried as it is: hide items that must not catch a point first.
bool assignRotorMaterialPoints(QGraphicsScene *scene, Document *document, const QList<double> &angles);
// The stator slot's points at every angle.
bool assignStatorMaterialPoints(QGraphicsScene *scene, Document *document, const QList<double> &angles);

// Paints the points unrotated as squares of 10 pixels in their material's
// colour with corner marks and a centre dot (blue, or red for invalid points);
// `scale` is the painter's device pixels per scene unit.
void paintMaterialPoints(QPainter *painter, const MaterialPointList &points, double scale);

#pragma once

#include "core/materialpoint.h"
#include "geometry/jsshape.h"
#include "winding/winding.h"

#include <QString>

class Document;
class UndoCommand;

// What an imported drawing of one stator slot or one rotor pole determines of
// the machine, in millimetres: the half-pitch outline and its material points,
// the diameters, the slot or pole-pair count and, for a stator, the winding
// layers and their orientation.
struct GeometryImport
{
    enum Kind { Stator = 1, Rotor = 2 };

    int kind = Stator;
    // The drawing's path; its name without folder becomes the side's source.
    QString fileName;
    JsShapePtrList shapes;
    MaterialPointList points;
    double innerDiameter = 0;
    double outerDiameter = 0;
    // Slots of a stator, pole pairs of a rotor; below 1 the document's count stays.
    int count = 0;
    // Winding layers of a stator slot; below 1 the winding's count stays.
    int windingLayers = 0;
    Winding::LayersOrientation layersOrientation = Winding::LayersOrientation::UpperLower;
};

// The one undo step that writes an import into the document, with a child for
// each value that differs: the side's script parameters kept for undo, the
// winding layers and orientation (stator), the count, the diameters, the
// source name with the parameters before it, the outline and the material
// points.  Null when nothing differs.  Not pushed: the caller pushes it.
UndoCommand *createGeometryImportCommand(Document *document, const GeometryImport &import);

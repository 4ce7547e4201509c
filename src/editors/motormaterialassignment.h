#pragma once

class Document;
class QGraphicsScene;

// Gives the document's freshly generated regions, shown in the scene, their
// scopes and materials: the air gap at its middle radius, the stator points
// repeated over every slot, the rotor points over every pole, the centre
// region; then hands the stator regions to the winding and announces the
// changed sides.  Regions left without scope are hidden.  The scene is queried
// as it is: hide items that must not catch a point first.
void assignMotorMaterials(QGraphicsScene *scene, Document *document);

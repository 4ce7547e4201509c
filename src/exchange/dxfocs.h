#pragma once

#include <QTransform>

// The map from an entity's own coordinate system, given by its extrusion
// direction (the arbitrary-axis rule of DXF) and its elevation, to the drawing
// plane (x, y of the world coordinates).  The extrusion (0, 0, -1) mirrors x.
// `usable` turns false for a direction that lies in the drawing plane (the
// entity would be seen edge-on) or is not a direction at all.
QTransform dxfOcsToWorld(const double normal[3], double elevation, bool *usable = nullptr);

// The drawing-plane part of the vector n x v for the extrusion n, with v in
// world coordinates (used for the minor axis of an ellipse).
QPointF dxfNormalCross(const double normal[3], double vx, double vy, double vz);

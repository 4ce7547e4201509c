#pragma once

#include "geometry/geometrydata.h"
#include "geometry/jsshape.h"
#include "geometry/subdomainlist.h"

class GeometryGenerator;

// GeometryGenerator::generate run as one task on Qt's global thread pool (the
// graph, the regions, their contours and holes), while the calling thread
// waits in a local event loop that goes on delivering timers and paint events
// but holds back user input until the task has ended.  The generator belongs
// to the task meanwhile.
GeometryData generateSubdomainsBlocking(GeometryGenerator *generator, const JsShapePtrList &shapes,
                                        double tolerance, bool resolveHoles, bool mergeNodesOnly);
// The task: setShapes, then buildSubdomains.
SubdomainList generateSubdomainsTask(GeometryGenerator *generator, const JsShapePtrList &shapes, double tolerance,
                                     bool mergeNodesOnly);

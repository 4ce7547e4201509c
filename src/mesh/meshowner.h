#pragma once

#include "base/documenterrors.h"
#include "geometry/geometrydata.h"
#include "geometry/jsshapeptrlist.h"
#include "geometry/subdomainlist.h"
#include "mesh/cdtfwd.h"

class ScriptEngineManager;

// How the two borders of the mesh sector are tied, as the owner stores its
// boundary condition: the values are the owner's own.
namespace MeshBoundary {
enum : int { Antiperiodic = 0, Periodic = 1, None = 2 };
}

// What the mesh builder and the region search reach of the project that owns
// the mesh, which lies above this library: the machine's diameters, counts and
// sector, the mesh settings, the generated geometry and its error word, the
// triangulation the mesh is built into, the script console and the mesh error
// word.
class MeshOwner
{
public:
    virtual double statorOuterDiameter() const = 0;
    virtual double statorInnerDiameter() const = 0;
    virtual int statorNumberSlots() const = 0;
    virtual double rotorOuterDiameter() const = 0;
    virtual double rotorInnerDiameter() const = 0;
    virtual int rotorNumberPolePairs() const = 0;
    virtual bool isInnerRotor() const = 0;
    virtual int periodicity() const = 0;
    virtual double periodAngle() const = 0;
    virtual double airgap() const = 0;
    virtual double airgapMiddleRadius() const = 0;

    virtual double sizeBoundMesh() const = 0;
    virtual int airgapNumberLayers() const = 0;
    virtual double airgapMeshQuality() const = 0;
    virtual bool refineMeshInAirgap() const = 0;
    // One of MeshBoundary's values.
    virtual int meshBoundaryCondition() const = 0;

    virtual const JsShapePtrList &statorSlotGeometry() = 0;
    virtual const JsShapePtrList &rotorPoleGeometry() = 0;
    virtual bool isStatorGeometryValid() const = 0;
    virtual bool isRotorGeometryValid() const = 0;
    virtual GeometryErrors geometryErrors() const = 0;
    virtual const GeometryData &geometryData() const = 0;
    virtual const SubdomainList &subdomains() const = 0;

    virtual CDT &cdt() const = 0;
    virtual ScriptEngineManager *scriptEngineManager() const = 0;
    virtual void setMeshErrors(MeshErrors errors) = 0;
    virtual void setMeshErrorFlag(MeshErrors bits, bool on) = 0;

protected:
    ~MeshOwner() = default;
};

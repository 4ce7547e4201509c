#pragma once

#include "base/documenterrors.h"
#include "geometry/geometrydata.h"
#include "geometry/jsshapeptrlist.h"
#include "geometry/subdomainlist.h"
#include "mesh/airgapsettings.h"
#include "mesh/cdtfwd.h"
#include "mesh/meshsettings.h"

class ScriptEngineManager;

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

    virtual const MeshSettings &meshSettings() const = 0;
    virtual const AirGapSettings &airGapSettings() const = 0;
    // The settings' fields the builder reads, by the owner's names.
    double sizeBoundMesh() const { return meshSettings().sizeBound; }
    int airgapNumberLayers() const { return airGapSettings().numberLayers; }
    double airgapMeshQuality() const { return airGapSettings().meshQuality; }
    bool refineMeshInAirgap() const { return airGapSettings().refine; }
    // One of MeshBoundary's values.
    int meshBoundaryCondition() const { return meshSettings().boundaryCondition; }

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

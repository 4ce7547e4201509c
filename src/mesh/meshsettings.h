#pragma once

// How the two borders of the mesh sector are tied, as the owner stores its
// boundary condition: the values are the owner's own.
namespace MeshBoundary {
enum : int { Antiperiodic = 0, Periodic = 1, None = 2 };
}

// Whether the owner picks the boundary condition from the machine's symmetry
// or keeps the one set by hand.
namespace MeshBoundaryMode {
enum : int { Automatic = 0, Manual = 1 };
}

// The mesh settings a project stores: the upper bound of a triangle's side
// (0: no bound) and whether it follows the machine's size, and the boundary
// condition of the sector's borders with the way it is chosen.
struct MeshSettings
{
    bool autoSizeBound = true;
    double sizeBound = 10;
    int boundaryConditionMode = MeshBoundaryMode::Automatic; // one of MeshBoundaryMode's values
    int boundaryCondition = MeshBoundary::None;               // one of MeshBoundary's values
};

inline bool operator==(const MeshSettings &a, const MeshSettings &b)
{
    return a.autoSizeBound == b.autoSizeBound && a.sizeBound == b.sizeBound
        && a.boundaryConditionMode == b.boundaryConditionMode && a.boundaryCondition == b.boundaryCondition;
}

inline bool operator!=(const MeshSettings &a, const MeshSettings &b)
{
    return !(a == b);
}

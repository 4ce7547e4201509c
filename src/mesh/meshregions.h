#pragma once

// The region of every triangle of the mesh: which generated subdomain of the
// machine it lies in, for the MAT export and the checks of the mesh.

#include "geometry/subdomainlist.h"
#include "mesh/meshtables.h"

#include <QList>
#include <QPointF>
#include <QVector>

#include <array>

class MeshOwner;
class Subdomain;

// A triangle of the domain: its vertex numbers and the subdomain it lies in
// (null when none holds it).
struct MeshElement
{
    std::array<int, 3> vertices{{0, 0, 0}};
    Subdomain *subdomain = nullptr;
};

// What the region search reads of the owner of a mesh, taken on the owner's
// thread: the search may then run on another while the owner changes.  The
// regions' lazily computed path data are filled here.
struct MeshRegionFrame
{
    explicit MeshRegionFrame(const MeshOwner &owner);

    double statorOuterDiameter = 0;
    double statorInnerDiameter = 0;
    double rotorOuterDiameter = 0;
    double rotorInnerDiameter = 0;
    bool innerRotor = true;
    double periodAngle = 360;
    int statorNumberSlots = 0;
    int rotorNumberPolePairs = 0;
    SubdomainList subdomains;
};

// The scope of the ring a point lies in: 0 inside the stator's diameters, 1
// inside the rotor's, otherwise the half of the air gap (3 stator side, 4 rotor
// side) by the middle radius of the air gap.
int regionAt(const MeshOwner &owner, const QPointF &point);
int regionAt(const MeshRegionFrame &frame, const QPointF &point);

// The mesh's triangles with their subdomains.  The mesh sector's copies of the
// pole and slot sit half a pitch from the regions' when the sector holds an
// even number of them: the centroid of a rotor or stator triangle is turned
// back before the search.  Where regions overlap, the highest id wins.  The
// search runs in parallel over a grid of the regions' bounds; the regions'
// lazily computed path data are filled first, on the calling thread.  Then
// every area of the mesh that no constraint divides takes one region, as
// adoptRegionsOfAreas gives it.
QVector<MeshElement> meshElementSubdomains(const MeshOwner &owner, const MeshTables &tables);
QVector<MeshElement> meshElementSubdomains(const MeshRegionFrame &frame, const MeshTables &tables);

// Gives every triangle of an area that no constrained edge divides the region
// that holds most of that area.  A triangle whose centroid lies a little off
// its region (chords of an arc cut a micrometre across it, a corner where two
// boundaries touch) takes the region of the area that it belongs to.
void adoptRegionsOfAreas(const MeshTables &tables, QVector<MeshElement> &elements);

// The distinct subdomains of the elements with the scope, by ascending id.
QList<Subdomain *> distinctSubdomainsOfScope(const QVector<MeshElement> &elements, int scope);

// The centroid of a triangle of the tables.
QPointF triangleCentroid(const MeshTables &tables, const std::array<int, 3> &vertices);

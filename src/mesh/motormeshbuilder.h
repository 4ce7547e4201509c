#pragma once

#include "mesh/meshowner.h"
#include "geometry/jsshape.h"
#include "mesh/cdtfwd.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <exception>
#include <functional>
#include <memory>

namespace CGAL {
class Failure_exception;
}
struct GeometryData;

// One circular arc of a part's boundary while its item is built: the chord
// height its chords are cut with, and how many free vertices the last pass
// found close to it.  A copy keeps the arc and the factor and counts afresh.
struct ArcMesh
{
    static constexpr double initialFactor = 0.01048576;

    explicit ArcMesh(const JsArc *arc = nullptr) : arc(arc) {}
    ArcMesh(const ArcMesh &other) : arc(other.arc), factor(other.factor), maxChords(other.maxChords) {}
    ArcMesh &operator=(const ArcMesh &other)
    {
        arc = other.arc;
        factor = other.factor;
        maxChords = other.maxChords;
        freeVertexCount = -1;
        return *this;
    }

    const JsArc *arc = nullptr;
    double factor = initialFactor;
    // The most chords the arc is cut into (0: no limit): set where an end of
    // the arc meets another element in a cusp.
    int maxChords = 0;
    int freeVertexCount = -1;
};

// What the build of one item (the half-pole rotor or the half-slot stator)
// reads of the document; taken on the GUI thread before the item tasks start,
// so that the tasks never touch the document.
struct MeshItemInput
{
    bool rotor = true;
    QString name;             // "rotor" or "stator"
    // The span the item meshes half of and mirrors, degrees: a pole or slot
    // pitch, or a unit of several (where one pitch would force the air-gap
    // rings to far more chords than the air gap asks for).
    double pitch = 0;
    int unitPitches = 1;      // pole or slot pitches in that span
    double a1 = 0;            // 90 - pitch / 2
    double a2 = 90;
    double innerRadius = 0;
    double outerRadius = 0;
    double airgapRadius = 0;  // the part's radius at the air gap
    double farRadius = 0;     // its radius away from the air gap
    double layerHeight = 0;   // air gap / number of layers
    double firstRing = 0;     // the first air-gap ring next to the part
    int ringChords = 0;       // chords of that ring over half the pitch
    // Where the refinement cuts that ring's chords, the ring steps to the
    // next finer count among the coarsest setting's count (Low) grown in steps
    // and the finer settings' (High, Medium) counts, all over the same span;
    // every count a multiple of the unit (where the ring is a ring of the
    // sliding band, the other item's half spans must hold whole chords too).
    int baseRingChords = 0;
    QVector<int> finerRingChords;
    int ringChordsUnit = 1;
    int halfPitches = 0;      // halves of the span in the sector
    bool geometryValid = false;
    JsShapePtrList shapes;    // the part's geometry over half the span
    double tolerance = 0;     // of the document's generated geometry
    double sizeBound = 0;
    bool refineInAirgap = true;
    double periodAngle = 360;
    int condition = MeshBoundary::None;  // one of MeshBoundary's values
    int maxRefineSteps = 0;   // 0: no limit
    bool optimize = true;     // Lloyd optimisation (off only to look at the refined mesh)
};

// The passes of an item's arc interpolation before its first air-gap ring goes
// in: they read neither the ring nor anything the ring decides, so a mesh of
// the item against a finer ring within the same build starts where they
// ended, with the same cleaned shapes (the arcs' records point into them),
// the same chord heights and free vertex counts and the same pass count.
struct SettledArcs
{
    // The input they were found for, and whether they were found at all.
    MeshItemInput input;
    bool valid = false;
    JsShapePtrList cleaned;
    QVector<double> factors;
    QVector<int> freeVertexCounts;
    int passes = 0;
    // The graph of the chords the last of them cut (null when it failed).
    std::shared_ptr<const GeometryData> graph;

    // True when a run on that input would make the same passes: the inputs
    // differ at most in the ring and what follows it.
    bool fits(const MeshItemInput &other) const;
};

// The division of the rings of the sliding band where they are the items'
// first rings, and the pole or slot pitches in each item's span: every half
// span of either part holds a whole number of chords.
struct RingDivision
{
    int chords = 0;
    int statorPitches = 1;
    int rotorPitches = 1;
};

// One ring of the air gap as the last build laid it: its radius and the
// chords of equal angle it has over the sector.
struct AirgapRing
{
    double radius = 0;
    int chords = 0;
};

// Figures of the last build, for the bench and the console.
struct MeshBuildTimes
{
    qint64 statorItemMs = 0;
    qint64 rotorItemMs = 0;
    qint64 itemsMs = 0;       // both items, wall time
    qint64 statorLloydMs = 0;
    qint64 rotorLloydMs = 0;
    qint64 assemblyMs = 0;
    qint64 totalMs = 0;
    int statorSteps = 0;
    int rotorSteps = 0;
    // An item's refinement stopped at the memory budget of the sector: the
    // mesh is incomplete, and the build failed and left none.
    bool capped = false;
};

// Builds the finite-element mesh of the machine sector into the document's
// triangulation: the half-slot stator and half-pole rotor items (two pool
// tasks when the machine has two cores), merged stator first, the sector
// borders, the air-gap rings with their radial borders, the domain marks
// (the sliding band and the hole inside the innermost diameter left out), the
// diagonal order of the inner air-gap layers and the clean-up.  Failures of a
// step are collected on whatever thread finds them and reach the console and
// the document's mesh error word on the GUI thread when the build ends.
class MotorMeshBuilder
{
    Q_DECLARE_TR_FUNCTIONS(MotorMeshBuilder)

public:
    explicit MotorMeshBuilder(MeshOwner *owner);
    ~MotorMeshBuilder();
    MotorMeshBuilder(const MotorMeshBuilder &) = delete;
    MotorMeshBuilder &operator=(const MotorMeshBuilder &) = delete;

    MeshOwner *owner() const { return m_document; }

    // Why the document cannot be meshed now (a bad count, no air gap, a
    // geometry error); empty when it can.
    QString refusalReason() const;

    // Rebuilds the document's mesh on the GUI thread.  Clears the mesh error
    // word first; a refused build leaves an empty mesh, the NotBuilt bit and
    // the reason on the console.  threads < 1 takes the processors the
    // process may run on (usableThreadCount).
    void build(int threads = 0);
    const MeshBuildTimes &times() const { return m_times; }

    // How the build waits for each of its two item tasks: by default it
    // blocks; the mesh page passes a wait that keeps the window's events
    // flowing.  A wait that gives false drops the build once both tasks have
    // ended: the mesh stays empty and nothing is reported.
    using ItemWait = std::function<bool(const QFuture<void> &task)>;
    void setItemWait(ItemWait wait) { m_itemWait = std::move(wait); }
    // The last build was dropped by its item wait.
    bool wasDropped() const { return m_dropped; }
    // The chords of the two rings of the sliding band over the sector in the
    // last build: the count of airgapRingChords(), or (where the band's rings
    // are the items' first rings) a finer setting's count or a power of two
    // times it where a part's refinement needed a finer first ring next to it.
    int ringChords() const { return m_ringChords; }
    // Every ring of the last build from the inner air-gap boundary outwards:
    // the rings between the layers and, where an item's first ring is much
    // finer than the ring next to it, the rings that grade the layer between.
    const QVector<AirgapRing> &airgapRings() const { return m_rings; }
    // Whether the layer between the rings m + j h and m + (j + 1) h (j from 0)
    // is a layer of quadrilaterals: two rings of one division, nothing between.
    bool isStructuredLayer(int j) const { return j >= 0 && j < m_structured.size() && m_structured.at(j); }

    // Item inputs read from the document (GUI thread).
    MeshItemInput rotorInput() const;
    MeshItemInput statorInput() const;

    // The item builders: plain functions for pool tasks; they read only their
    // input and write only their own arc list, their own settled arcs and the
    // error collection.
    static CDT createRotorMeshItem(MotorMeshBuilder *builder);
    static CDT createStatorMeshItem(MotorMeshBuilder *builder);
    // Steps of an item: the passes of arc interpolation and refinement give the
    // refined half-pitch mesh (steps receives the last refinement's count, -1
    // when it failed); the passes before the first air-gap ring are taken
    // from the item's settled arcs where they fit the input, and kept there
    // otherwise; optimising smooths it and restores the angle bound
    // (true when that refinement met the step limit); finishing cleans up and
    // replicates it over the sector.
    CDT refineItem(const MeshItemInput &input, QList<ArcMesh> &arcs, int *steps);
    bool optimizeItem(CDT &refined, const MeshItemInput &input, int steps, qint64 *lloydMs);
    // Refines the item on towards the goal shape bound, unless that cuts its
    // first ring's chords further or meets the step limit.
    void refineTowardsGoal(CDT &refined, const MeshItemInput &input, int steps);
    CDT finishItem(CDT &refined, const MeshItemInput &input);
    // The item's first air-gap ring, as the input divides it, into the mesh.
    void insertFirstRing(CDT &work, const MeshItemInput &input);
    // A refined item meshed again against the input's ring in place of the
    // one it has: only the layer between the part and the ring is meshed
    // anew (steps grows by the refinement's count, -1 when it failed).
    void replaceFirstRing(CDT &work, const MeshItemInput &input, int *steps);
    // The most pieces the refinement cut one chord of the item's first air-gap
    // ring into: 1 while every chord is whole.
    static int ringChordPieces(const CDT &cdt, const MeshItemInput &input);
    // The count the item's first ring steps to when its chords are cut in up
    // to the given pieces.
    static qint64 nextRingChords(const MeshItemInput &input, int pieces);

    // The shape list with every arc replaced by chords, none shorter than the
    // shortest chord (0: no limit) unless the arc is shorter.
    JsShapePtrList interpolateShapes(const JsShapePtrList &shapes, const QList<ArcMesh> &arcs,
                                     double sizeBound, double shortestChord = 0);
    // True when no arc needs finer chords (a factor is halved otherwise).
    // The size bound and shortest chord are those the chords are cut with.
    static bool interpolateArcs(QList<ArcMesh> &arcs, const CDT &cdt, double sizeBound = 0,
                                double shortestChord = 0);
    // How many chords an arc is cut into at the factor: 1 where one chord
    // replaces it.
    static int chordCount(const ArcMesh &record, double sizeBound, double shortestChord);
    // Limits the chords of every arc that leaves a point of the shapes in
    // the direction a less curved one of them leaves it: the corner between
    // its first chord and that element, half the chord's angle, is kept at
    // twice the refinement's smallest angle where such chords stay within the
    // largest height of the arc.
    static void limitCuspChords(QList<ArcMesh> &arcs, const JsShapePtrList &shapes, double largestHeight);
    // The shapes' graph built with the tolerance (0: the graph's automatic one).
    static GeometryData constraintGraph(const JsShapePtrList &shapes, double tolerance = 0);
    // A new triangulation with the graph's segments as constraints (level 2).
    static CDT buildConstraintCdt(const GeometryData &graph);

    // The chords of the air-gap rings over the sector: the arc at the middle
    // of the air gap divided by the chord the air-gap quality asks for.  With
    // three layers and the first layers meshed by the items, the rings of the
    // sliding band are the items' first rings, which must have one division
    // (the band slides) and whole chords in each half span of either item:
    // the count is then a multiple of the half spans of both items in the
    // sector, the spans chosen so that it stays near the plain count.  With
    // five layers or more the items' first rings are rings of their own and
    // the count is the plain one.  0 when there is no air gap.
    int airgapRingChords() const;
    // That count with the spans of the two items.
    RingDivision ringDivision() const;
    // The same at the given air-gap quality.
    RingDivision ringDivision(double quality) const;
    // The division nearest the target count (chords over the sector) for the
    // given whole pitches of the stator and the rotor in the sector.  Chords
    // that divide the half pitches of both parts are taken while their count
    // stays within a factor of 1.5 of the target; otherwise an item meshes a
    // span of several pitches, the spans chosen for the least meshing work
    // (the share of each part that its item meshes) among those whose count
    // stays within that factor.  No count below the minimum is taken.
    static RingDivision chooseRingDivision(double target, int statorCopies, int rotorCopies, double minimum = 0);
    // The division nearest the target, not below the minimum, whose chords
    // divide the half pitches of spans of the given stator and rotor pitches.
    static RingDivision divisionOverSpans(double target, int statorCopies, int rotorCopies, int statorPitches,
                                          int rotorPitches, double minimum = 0);
    // The rings of the sliding band are the items' first rings (three layers,
    // refined in the air gap).
    bool bandRingsAreItemRings() const;
    // Chords of one air-gap ring at most.
    static constexpr int maxRingChords = 200000;
    // The chords of an item's first air-gap ring over half its span (degrees):
    // its share of the sector's rings, or (with rings of its own) the plain
    // count's share, at least one.
    int itemRingChords(double pitch, double quality) const;

    // Assembly steps (GUI thread).
    void createAirgapLayers(CDT &cdt);
    static void markRingVertices(CDT &cdt, double radius, double tolerance, int level);
    void reorderAirgapEdges(CDT &cdt);

    // Shared operations.
    // Reports a failed step: the text (with the failure's message) goes to the
    // critical log now and to the console and the mesh error word when the build
    // ends.  Safe on any thread.
    void logCgalError(const QString &message, const CGAL::Failure_exception *failure = nullptr);
    // The same with a reason of the program's own (", error: " and the reason).
    void logCgalError(const QString &message, const QString &reason);
    // Runs one step of the build: a failure of the triangulation library or
    // any other exception it throws is reported under the message (as
    // logCgalError does) and gives false.
    bool guarded(const QString &message, const std::function<void()> &step);
    void runLloydOptimization(CDT &cdt, const QString &name);
    // The half-pitch mesh and its mirror image, turned over the sector.
    // Copies that do not tile the sector are reported under the item's name.
    CDT replicateMesh(const CDT &half, double pitch, double periodAngle, int condition,
                      const QString &name);
    void removeRadialConstraints(CDT &cdt, double angle, double r1, double r2) const;
    static void removeRingConstraints(CDT &cdt, double radius, double tolerance);
    // The ring's vertices that hold no constraint; gives the work of the
    // removal (CDT::removeVertices).
    static std::size_t removeRingVertices(CDT &cdt, double radius, double tolerance);

    // Reports an item's refinement that met its step limit; the build is then
    // incomplete.
    void reportCapped(const QString &message, const MeshItemInput &input, int steps);
    // The last build was cut short at the memory budget: a failed build that
    // left no mesh.
    bool isIncomplete() const { return m_times.capped; }

    // The reports collected since the last build started.
    QStringList errors() const;
    // The warnings of the last build (sent to the console as warnings).
    QStringList warnings() const;
    // Sends the collected reports to the console and sets the mesh error bit;
    // GUI thread only.
    void publishErrors();

    // The memory a build may take, in bytes (0: the physical memory available
    // when the build starts).  A size bound whose mesh would need more is
    // refused before the build, with the estimate; a refinement that reaches
    // it all the same (the estimate is a mean) stops, and the build leaves no
    // mesh.
    void setMemoryBudget(qint64 bytes) { m_memoryBudget = bytes; }
    // What a build takes per vertex of the sector's mesh, in bytes: the
    // vertex and its two triangles held by the items, their copies over the
    // sector and the merged mesh at once.
    static qint64 buildBytesPerVertex();
    // The triangles the size bound gives the sector: its meshed area over the
    // mean area of a refined triangle of that longest side (0 without a size
    // bound, where the drawing decides).
    qint64 estimatedTriangles() const;
    // The memory budget as it is now, in bytes.
    qint64 budgetBytes() const;
    // The vertices of the sector the budget holds, as the last build took it.
    qint64 maxSectorVertices() const { return m_maxSectorVertices; }

private:
    CDT createItem(const MeshItemInput &input, QList<ArcMesh> &arcs, qint64 *elapsedMs, qint64 *lloydMs,
                   int *steps, int *ringChords);
    // The items, their agreement on the rings, the merge and the assembly,
    // into m_owner's triangulation; the items on two threads when parallel.
    void buildMesh(bool parallel);
    void agreeOnRings(CDT &stator, CDT &rotor);
    void layOutRings();
    MeshItemInput itemInput(bool rotor) const;
    void assemble(CDT &cdt);
    // Warns (console and log) of degenerate triangles between the radii,
    // where the air gap is not refined.
    void warnOfAirgapShape(const CDT &cdt, double inner, double outer);
    void removeOutsideVertices(CDT &cdt);

    MeshOwner *m_document = nullptr;
    // What the build reads: the document, or while a build runs the
    // document's settings as they were at its start.
    MeshOwner *m_owner = nullptr;
    QList<ArcMesh> m_rotorArcMeshes;
    QList<ArcMesh> m_statorArcMeshes;
    // Emptied at the start and at the end of every build.
    SettledArcs m_rotorSettledArcs;
    SettledArcs m_statorSettledArcs;
    MeshItemInput m_rotorInput;
    MeshItemInput m_statorInput;
    MeshBuildTimes m_times;
    int m_ringChords = 0;
    QVector<AirgapRing> m_rings;
    QVector<bool> m_structured;
    int m_statorRingChords = 0; // over half a pitch, as the items ended
    int m_rotorRingChords = 0;
    qint64 m_memoryBudget = 0;
    qint64 m_budgetBytes = 0;  // the last build's budget
    qint64 m_maxSectorVertices = 0;
    ItemWait m_itemWait;
    bool m_dropped = false;
    mutable QMutex m_errorMutex;
    QStringList m_errors;
    QStringList m_warnings;
};

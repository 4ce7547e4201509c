// The mesh triangulation and the operations the builders share: tolerant
// insertion, levels, merges, mirrored and rotated copies, the two queries, the
// replication over a sector, the clean-up of auxiliary constraints and the
// chords of the arcs.
#include "../common/logcapture.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "mesh/cdt.h"
#include "mesh/meshrefinement.h"
#include "mesh/meshshapes.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"

#include <QtTest>

#include <cmath>

namespace {
// A square of side `side` with both diagonals' end points, constrained outline.
CDT square(double side)
{
    CDT cdt;
    // Corners run counter-clockwise, and the modulo joins the last one back to the first.
    // Neighbouring segments name the same corner, so tolerant insertion must find it again for the
    // outline to end up with four vertices and not eight.
    const QPointF p[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int i = 0; i < 4; ++i)
        cdt.insertSegment(p[i], p[(i + 1) % 4], MeshLevel::Boundary);
    return cdt;
}

// Searches the constrained edges for one that joins a and b in either direction, within 1e-9. The
// edge has to match as a whole: a constraint split by a vertex between a and b is not found.
bool hasConstraint(const CDT &cdt, const QPointF &a, const QPointF &b)
{
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        // CGAL gives an edge as a face and the index of the vertex opposite to it, so the edge's
        // ends are the other two vertices, at ccw and cw of that index.
        const QPointF u = CDT::toQPointF(e->first->vertex(CDT::ccw(e->second))->point());
        const QPointF v = CDT::toQPointF(e->first->vertex(CDT::cw(e->second))->point());
        if ((QLineF(u, a).length() < 1e-9 && QLineF(v, b).length() < 1e-9)
            || (QLineF(u, b).length() < 1e-9 && QLineF(v, a).length() < 1e-9))
            return true;
    }
    return false;
}

// Total length of the constrained edges lying on the ray at the angle.
double constrainedLengthOnRay(const CDT &cdt, double angle)
{
    // Summing lengths makes the result independent of how refinement has split a side: the pieces
    // of a side from radius 10 to 20 still add up to 10. Both ends must lie on the ray. The angle
    // difference is not wrapped at a full turn, which the callers' rays, from 60 to 150 degrees,
    // do not need.
    double length = 0;
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        const QPointF u = CDT::toQPointF(e->first->vertex(CDT::ccw(e->second))->point());
        const QPointF v = CDT::toQPointF(e->first->vertex(CDT::cw(e->second))->point());
        if (std::abs(PolarPoint(u).angle - angle) < 1e-6 && std::abs(PolarPoint(v).angle - angle) < 1e-6)
            length += QLineF(u, v).length();
    }
    return length;
}

int constraintCount(const CDT &cdt)
{
    // The iterators filter the triangulation's edges and carry no size, so counting walks through
    // them.
    return int(std::distance(cdt.constrained_edges_begin(), cdt.constrained_edges_end()));
}

// An annular sector of a ring from r1 to r2 between angles a1 and a2, its
// edges constrained and refined.
CDT ringSector(double r1, double r2, double a1, double a2)
{
    CDT cdt;
    // Twelve chords on each radius: a sector from 60 to 90 degrees gets a corner every 2.5
    // degrees.
    const int n = 12;
    for (int k = 0; k < n; ++k) {
        for (double r : {r1, r2})
            cdt.insertSegment(PolarPoint(r, a1 + k * (a2 - a1) / n).toPoint(),
                              PolarPoint(r, a1 + (k + 1) * (a2 - a1) / n).toPoint(), MeshLevel::Boundary);
    }
    // The radial sides end at the first and last corners of the two chains. Those ends are
    // computed anew, so closing the outline relies on insertion joining points that differ by a
    // rounding error.
    cdt.insertSegment(PolarPoint(r1, a1).toPoint(), PolarPoint(r2, a1).toPoint(), MeshLevel::Boundary);
    cdt.insertSegment(PolarPoint(r1, a2).toPoint(), PolarPoint(r2, a2).toPoint(), MeshLevel::Boundary);
    // Refinement may add vertices on the sides as well as inside. Callers therefore compare with
    // counts and lengths taken from the mesh itself, not with the twelve chords.
    refineMeshCountingSteps(cdt, 0.125, 0, 0);
    return cdt;
}
} // namespace

// QtTest runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the function of the same name. The class has no fields, so the tests share no state and can
// be run singly.
class TestCdt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointText()
    {
        QCOMPARE(pointToString(QPointF(0, 0)), QStringLiteral("(0.000000000, 0.000000000)"));
        QCOMPARE(pointToString(QPointF(1.5, -2)), QStringLiteral("(1.500000000, -2.000000000)"));
    }

    // Brackets the joining distance around a lone vertex. The second point is about 7.1e-6 from
    // the first and gives back the same handle; the third is 1.1e-5 away and becomes a new vertex.
    void insertionNearOneVertex()
    {
        CDT cdt;
        const auto v = cdt.insertPoint(QPointF(1, 1));
        QCOMPARE(cdt.insertPoint(QPointF(1.000005, 1.000005)), v);
        QCOMPARE(cdt.number_of_vertices(), std::size_t(1));
        QVERIFY(cdt.insertPoint(QPointF(1.000011, 1)) != v);
        QCOMPARE(cdt.number_of_vertices(), std::size_t(2));
    }

    void insertionNearAVertexOfATriangulation()
    {
        CDT cdt = square(1);
        QCOMPARE(cdt.dimension(), 2);
        // Off the directions of the corner's edges: a vertex of its own.
        const auto corner = cdt.insertPoint(QPointF(1, 1));
        // The point is 5e-6 from the right side and 1e-5 from the top one, about 1.12e-5 from the
        // corner itself.
        const auto near = cdt.insertPoint(QPointF(0.999995, 0.999990));
        // A null handle would also differ from the corner and pass the next check, so it is ruled
        // out first.
        QVERIFY(near != CDT::Vertex_handle());
        QVERIFY(near != corner);
        QVERIFY(cdt.is_valid());

        // Collinearity is a distance from a line: with edges of a thousandth of
        // a millimetre a point 2e-5 beside a corner is still a vertex of its own,
        // while one a rounding error away is the corner.
        CDT tiny = square(0.001);
        const auto tinyCorner = tiny.insertPoint(QPointF(0, 0));
        // This point lies outside the square, about 2.8e-5 from the corner, which is small even
        // against sides of 0.001.
        const auto beside = tiny.insertPoint(QPointF(-2e-5, -2e-5));
        QVERIFY(beside != CDT::Vertex_handle() && beside != tinyCorner);
        QCOMPARE(tiny.insertPoint(QPointF(1e-13, -1e-13)), tinyCorner);
        // Four corners and the point beside one of them; the lookups of the corner added nothing.
        QCOMPARE(tiny.number_of_vertices(), std::size_t(5));
        QVERIFY(tiny.is_valid());
    }

    void segmentOfOnePoint()
    {
        CDT cdt;
        LogCapture log;
        // The ends are 4e-6 apart, so the second resolves to the vertex just made for the first.
        // No constraint can join a vertex to itself: the call logs the error, yet the vertex stays
        // and carries the segment's level.
        cdt.insertSegment(QPointF(0.5, 0.5), QPointF(0.500004, 0.5), MeshLevel::Ring);
        QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("Error: v1 == v2")));
        QCOMPARE(cdt.number_of_vertices(), std::size_t(1));
        QCOMPARE(constraintCount(cdt), 0);
        QCOMPARE(cdt.finite_vertices_begin()->level(), int(MeshLevel::Ring));
    }

    void segmentChainFromItsLastVertex()
    {
        // A ring of chords, each located from the end of the one before: the
        // returned vertex is the chord's end, and the ring is the same as one
        // inserted without hints.
        CDT hinted, plain;
        // A default-constructed handle means no hint, which is what the first chord passes.
        CDT::Vertex_handle last;
        const int n = 64;
        for (int k = 0; k < n; ++k) {
            // The last chord ends at 360 degrees, which must resolve to the vertex at 0 degrees.
            // That is why 64 chords give 64 vertices and not 65.
            const QPointF a = PolarPoint(10, k * 360.0 / n).toPoint(), b = PolarPoint(10, (k + 1) * 360.0 / n).toPoint();
            last = hinted.insertSegment(a, b, MeshLevel::Ring, last);
            QVERIFY(last != CDT::Vertex_handle());
            QVERIFY(QLineF(CDT::toQPointF(last->point()), b).length() < 1e-9);
            plain.insertSegment(a, b, MeshLevel::Ring);
        }
        QCOMPARE(hinted.number_of_vertices(), std::size_t(n));
        QCOMPARE(constraintCount(hinted), n);
        QCOMPARE(constraintCount(plain), n);
        QVERIFY(hinted.is_valid());
    }

    void levels()
    {
        CDT cdt;
        cdt.insertSegment(QPointF(0, 0), QPointF(2, 0), MeshLevel::Ring);
        cdt.insertSegment(QPointF(2, 0), QPointF(2, 2), MeshLevel::Boundary);
        // Inserting a point on an existing vertex returns that vertex with its level unchanged, so
        // insertPoint serves here as a lookup.
        QCOMPARE(cdt.insertPoint(QPointF(2, 0))->level(), int(MeshLevel::Boundary));
        // The last segment inserted decides the level of a shared end, not the highest one: the
        // vertex goes from Ring to Boundary and back to Ring.
        cdt.insertSegment(QPointF(2, 0), QPointF(0, 2), MeshLevel::Ring);
        QCOMPARE(cdt.insertPoint(QPointF(2, 0))->level(), int(MeshLevel::Ring));

        // A merge hands the incoming levels over shared vertices.
        CDT other;
        other.insertSegment(QPointF(2, 0), QPointF(3, 1), MeshLevel::Free);
        cdt.merge(other);
        QCOMPARE(cdt.insertPoint(QPointF(2, 0))->level(), int(MeshLevel::Free));
        QVERIFY(hasConstraint(cdt, QPointF(2, 0), QPointF(3, 1)));
        QVERIFY(cdt.is_valid());
    }

    void mergeMarks()
    {
        CDT source = square(1);
        // Refinement leaves marks on the faces of the domain. Asking for more than four marked
        // faces makes sure there is something to lose in the merges below.
        refineMeshCountingSteps(source, 0.125, 0.3, 0);
        int marked = 0;
        for (auto f = source.finite_faces_begin(); f != source.finite_faces_end(); ++f)
            marked += f->is_in_domain();
        QVERIFY(marked > 4);

        // Merging into an empty triangulation carries the marks of the faces over along with the
        // vertices.
        CDT empty;
        empty.merge(source);
        int copied = 0;
        for (auto f = empty.finite_faces_begin(); f != empty.finite_faces_end(); ++f)
            copied += f->is_in_domain();
        QCOMPARE(copied, marked);
        QCOMPARE(empty.number_of_vertices(), source.number_of_vertices());

        // With a vertex already present the merge brings vertices and constraints but leaves no
        // face marked, so after such a merge the domain has to be marked again. The point at (5,
        // 5) lies outside the unit square and accounts for the one extra vertex.
        CDT filled;
        filled.insertPoint(QPointF(5, 5));
        filled.merge(source);
        for (auto f = filled.finite_faces_begin(); f != filled.finite_faces_end(); ++f)
            QVERIFY(!f->is_in_domain());
        QCOMPARE(filled.number_of_vertices(), source.number_of_vertices() + 1);
        QCOMPARE(constraintCount(filled), constraintCount(source));
    }

    void moved()
    {
        CDT source = square(1);
        refineMeshCountingSteps(source, 0.125, 0.3, 0);
        const std::size_t vertices = source.number_of_vertices();
        const int constraints = constraintCount(source);
        // The handle is taken before the moves. It must stay usable after them, since a move hands
        // over the vertices themselves.
        const CDT::Vertex_handle kept = source.finite_vertices_begin();
        const QPointF keptPoint = CDT::toQPointF(kept->point());

        // Used after both moves. A failed check returns from the lambda, not from the test
        // function. The lambda also leaves one point in the triangulation that was moved from.
        auto checkTaken = [&](const CDT &taken, CDT &left) {
            QCOMPARE(taken.number_of_vertices(), vertices);
            QCOMPARE(constraintCount(taken), constraints);
            QVERIFY(taken.is_valid());
            // The same vertices, not copies of them.
            QVERIFY(&*taken.finite_vertices_begin() == &*kept);
            QCOMPARE(CDT::toQPointF(taken.finite_vertices_begin()->point()), keptPoint);
            // What was moved from is an empty triangulation that takes points.
            QCOMPARE(left.number_of_vertices(), std::size_t(0));
            QVERIFY(left.insertPoint(QPointF(2, 3)) != CDT::Vertex_handle());
            QCOMPARE(left.number_of_vertices(), std::size_t(1));
            QVERIFY(left.is_valid());
        };

        CDT constructed(std::move(source));
        checkTaken(constructed, source);

        // The target starts with a mesh of its own, so the counts also show that the assignment
        // drops the old vertices.
        CDT assigned = square(4);
        assigned = std::move(constructed);
        checkTaken(assigned, constructed);

        // Assigning a triangulation to itself must keep its content; a move that emptied its
        // target first would lose the mesh here.
        assigned = std::move(assigned);
        QCOMPARE(assigned.number_of_vertices(), vertices);
    }

    void mirroredAndRotated()
    {
        const CDT sector = ringSector(10, 20, 60, 90);
        // The mirror axis is the y axis: an angle a becomes 180 - a. The sector from 60 to 90
        // degrees lands on 90 to 120, so its side at 60 is looked for at 120.
        const CDT mirror = sector.mirrored();
        QVERIFY(mirror.is_valid());
        QCOMPARE(mirror.number_of_vertices(), sector.number_of_vertices());
        QCOMPARE(constraintCount(mirror), constraintCount(sector));
        QVERIFY(std::abs(constrainedLengthOnRay(mirror, 120) - 10) < 1e-9);
        // The mirrored copy lists its vertices in the order of the source, which lets the two
        // iterators walk in step and compare pairs.
        auto v = sector.finite_vertices_begin();
        auto w = mirror.finite_vertices_begin();
        for (; v != sector.finite_vertices_end(); ++v, ++w) {
            QCOMPARE(w->point().x(), -v->point().x());
            QCOMPARE(w->point().y(), v->point().y());
            QCOMPARE(w->level(), v->level());
        }

        // Fewer than three vertices: only the points move.
        CDT line;
        line.insertSegment(QPointF(1, 2), QPointF(3, 4), MeshLevel::Ring);
        const CDT lineMirror = line.mirrored();
        // Two points span a line, not a plane: the dimension is 1 and there are no faces to turn
        // over, a case apart from the sector above.
        QCOMPARE(lineMirror.dimension(), 1);
        QVERIFY(lineMirror.is_valid());
        QCOMPARE(CDT::toQPointF(lineMirror.finite_vertices_begin()->point()), QPointF(-1, 2));

        const MeshTables original = meshTables(sector);
        QCOMPARE(meshTables(sector.rotated(0)).points, original.points);
        // A full turn may leave a rounding error in the coordinates, so the points are compared by
        // distance.
        const MeshTables turned = meshTables(sector.rotated(360));
        for (int i = 0; i < original.points.size(); ++i)
            QVERIFY(QLineF(turned.points.at(i), original.points.at(i)).length() < 1e-12);
        // The side at 60 degrees moves to 150 and keeps its length of 10.
        const CDT quarter = sector.rotated(90);
        QVERIFY(quarter.is_valid());
        QVERIFY(std::abs(constrainedLengthOnRay(quarter, 150) - 10) < 1e-9);
    }

    void polarWindow()
    {
        CDT cdt;
        cdt.insertPoint(PolarPoint(9.9, 355).toPoint());
        cdt.insertPoint(PolarPoint(9.9, 5).toPoint());
        cdt.insertPoint(PolarPoint(9.9, 180).toPoint());
        cdt.insertPoint(PolarPoint(10, 0).toPoint());
        cdt.insertPoint(PolarPoint(9, 0).toPoint());
        // The arc runs from 350 degrees over 0 to 10, so the window crosses the point where angles
        // start again. The vertices at 355, 5 and 0 degrees with radii 9.9, 9.9 and 10 are
        // expected; the one at 180 falls out by its angle and the one of radius 9 by its radius.
        const QList<WindowVertex> window = cdt.verticesInPolarWindow(JsArc(350, 10, 10, QPointF()), 0.01);
        QCOMPARE(window.size(), 3);
        int onArc = 0;
        for (const WindowVertex &w : window) {
            QVERIFY(std::abs(PolarPoint(w.point).angle - 180) > 1);
            onArc += w.onArc;
        }
        // Of the three, the vertex at radius 10 is on the arc; those at 9.9 are in the window but
        // off it.
        QCOMPARE(onArc, 1);
    }

    void nearestOnRay()
    {
        CDT cdt;
        cdt.insertPoint(PolarPoint(10, 30).toPoint());
        // The one vertex has the right radius but lies on another ray. The query gives a null
        // handle and does not fall back to the nearest angle.
        QVERIFY(cdt.vertexOnRayNearestRadius(10, 45) == CDT::Vertex_handle());
        const auto first = cdt.insertPoint(PolarPoint(9, 45).toPoint());
        cdt.insertPoint(PolarPoint(11, 45).toPoint());
        // A tie: both vertices are 1 away from the radius asked for. The expected one is the inner
        // one, which was also inserted first.
        QCOMPARE(cdt.vertexOnRayNearestRadius(10, 45), first);
        // A ray given below 0 degrees is the same ray.
        const auto low = cdt.insertPoint(PolarPoint(5, 350).toPoint());
        QCOMPARE(cdt.vertexOnRayNearestRadius(5, -10), low);
    }

    void replication_data()
    {
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("period");
        QTest::addColumn<int>("condition");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("tiles");
        // The number of copies is the period over the pitch: 360 / 30 = 12 and 180 / 45 = 4. In
        // the last row 360 / 50 is 7.2, so seven copies cover 350 degrees and leave a gap, which
        // the builder must report.
        QTest::newRow("30 degrees in the full circle") << 30.0 << 360.0 << int(Document::None) << 12 << true;
        QTest::newRow("45 degrees in 180, antiperiodic") << 45.0 << 180.0 << int(Document::Antiperiodic) << 4 << true;
        QTest::newRow("50 degrees in the full circle") << 50.0 << 360.0 << int(Document::None) << 7 << false;
    }
    void replication()
    {
        QFETCH(double, pitch);
        QFETCH(double, period);
        QFETCH(int, condition);
        QFETCH(int, copies);
        QFETCH(bool, tiles);
        Document document;
        MotorMeshBuilder builder(&document);
        // The half pitch ends on the 90 degree ray, where its mirror image joins it: for a pitch
        // of 30 it covers 75 to 90 and the whole pitch 75 to 105.
        const CDT half = ringSector(10, 20, 90 - pitch / 2, 90);
        LogCapture log;
        const CDT whole = builder.replicateMesh(half, pitch, period, Document::BoundaryCondition(condition),
                                                QStringLiteral("rotor"));
        QVERIFY(whole.is_valid());
        QCOMPARE(builder.errors().isEmpty(), tiles);
        if (!tiles)
            QVERIFY(builder.errors().first().contains(QStringLiteral("7 copies of 50 degrees do not tile the sector of 360 degrees")));
        // The copies lie side by side: the vertices are the half's, twice, less
        // the shared borders, times the copies.
        int onBorder = 0;
        // Counts the vertices on the 90 degree ray, which the half and its mirror image share.
        for (auto v = half.finite_vertices_begin(); v != half.finite_vertices_end(); ++v)
            onBorder += std::abs(PolarPoint(CDT::toQPointF(v->point())).angle - 90) < 1e-6;
        // In a closed ring a copy also shares one outer border with its neighbour, hence the
        // second subtraction of onBorder below. That takes the two radial sides of the half to
        // have equally many vertices. A part of a circle would keep one border more, so its count
        // is not compared.
        const int perCopy = 2 * int(half.number_of_vertices()) - onBorder;
        if (tiles && qFuzzyCompare(period, 360.0))
            QCOMPARE(int(whole.number_of_vertices()), copies * (perCopy - onBorder));
        // The first copy sits at the counter-clockwise end of the sector.
        const double offset = condition == Document::None ? 0.0 : (period - pitch) / 2;
        double highest = -1e9;
        // Angles are measured from 90 degrees and brought to within half a turn either way, so
        // that vertices just below 0 degrees do not count as the highest.
        for (auto v = whole.finite_vertices_begin(); v != whole.finite_vertices_end(); ++v)
            highest = std::max(highest, normalizeAngle(PolarPoint(CDT::toQPointF(v->point())).angle - 90 + 180) - 180);
        if (!qFuzzyCompare(period, 360.0))
            QVERIFY(std::abs(highest - (offset + pitch / 2)) < 1e-6);
    }

    void ringVerticesWithConstraintsStay()
    {
        CDT cdt = ringSector(10, 20, 60, 90);
        // A ring at 15 with one chord left constrained.
        cdt.insertSegment(PolarPoint(15, 70).toPoint(), PolarPoint(15, 75).toPoint(), MeshLevel::Boundary);
        cdt.insertPoint(PolarPoint(15, 80).toPoint());
        LogCapture log;
        // CGAL can remove a vertex from a constrained triangulation only when no constraint meets
        // it. The free vertices of the band go, the one at 80 degrees among them, while the two
        // ends of the chord stay and cause the warning.
        MotorMeshBuilder::removeRingVertices(cdt, 15, 0.5);
        QVERIFY(cdt.is_valid());
        QVERIFY(log.contains(QtWarningMsg, QStringLiteral("are_there_incident_constraints")));
        QVERIFY(hasConstraint(cdt, PolarPoint(15, 70).toPoint(), PolarPoint(15, 75).toPoint()));
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            if (std::abs(PolarPoint(CDT::toQPointF(v->point())).radius - 15) < 0.5)
                QVERIFY(cdt.are_there_incident_constraints(v));

        // Constraints first, vertices second: once the chord is released its ends are free, and
        // the next removal can take them.
        MotorMeshBuilder::removeRingConstraints(cdt, 15, 0.5);
        QVERIFY(!hasConstraint(cdt, PolarPoint(15, 70).toPoint(), PolarPoint(15, 75).toPoint()));
        MotorMeshBuilder::removeRingVertices(cdt, 15, 0.5);
        // Only the vertices on the constrained sector edges are left.
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            if (std::abs(PolarPoint(CDT::toQPointF(v->point())).radius - 15) < 0.5)
                QVERIFY(cdt.are_there_incident_constraints(v));
        QVERIFY(cdt.is_valid());
    }

    void radialConstraints()
    {
        Document document;
        // Diameters, so the machine reaches from radius 10 (rotor inside) to 20 (stator outside),
        // the same as the sector below.
        document.setStatorOuterDiameter(40);
        document.setStatorInnerDiameter(30);
        document.setRotorOuterDiameter(28);
        document.setRotorInnerDiameter(20);
        MotorMeshBuilder builder(&document);
        CDT cdt = ringSector(10, 20, 60, 90);
        const int before = constraintCount(cdt);
        // Off the ray by more than 1e-5 degrees: stays.
        cdt.insertSegment(PolarPoint(12, 60).toPoint(), PolarPoint(13, 60.001).toPoint(), MeshLevel::Boundary);
        QVERIFY(std::abs(constrainedLengthOnRay(cdt, 90) - 10) < 1e-9);
        builder.removeRadialConstraints(cdt, 90, 10, 20);
        QCOMPARE(constrainedLengthOnRay(cdt, 90), 0.0);
        QVERIFY(std::abs(constrainedLengthOnRay(cdt, 60) - 10) < 1e-9);
        // Equal radii: the machine's whole radial extent (10 to 20 here).
        builder.removeRadialConstraints(cdt, 60, 0, 0);
        QCOMPARE(constrainedLengthOnRay(cdt, 60), 0.0);
        QVERIFY(hasConstraint(cdt, PolarPoint(12, 60).toPoint(), PolarPoint(13, 60.001).toPoint()));
        // The count falls below the first one even though the slanted segment was added, because
        // both radial sides are gone.
        QVERIFY(constraintCount(cdt) < before);
        QVERIFY(cdt.is_valid());
    }

    void chords_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::newRow("short arc: one chord") << 10.0 << ArcMesh::initialFactor << 1.0 << 1 << 1;
        QTest::newRow("arc of two steps") << 10.0 << 0.2 << 30.0 << 2 << 3;
        // A chord of 5 does not fit a circle of diameter 2. The step has to be limited before an
        // angle is taken from it, or the points would not be finite.
        QTest::newRow("factor beyond the diameter") << 1.0 << 5.0 << 90.0 << 2 << 3;
        // Such a factor would ask for billions of chords; the number stops at 20000, hence the
        // equal bounds.
        QTest::newRow("tiny factor on a large arc") << 1000.0 << 1e-9 << 359.0 << 20000 << 20000;
        QTest::newRow("zero radius") << 0.0 << ArcMesh::initialFactor << 90.0 << 0 << 0;
    }
    void chords()
    {
        QFETCH(double, radius);
        QFETCH(double, factor);
        QFETCH(double, span);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        Document document;
        MotorMeshBuilder builder(&document);
        // The centre is off the origin, so chords computed around the origin would fail the
        // distance check below.
        const JsShapePtrList shapes{JsShapePtr(new JsArc(10, 10 + span, radius, QPointF(1, 2), true))};
        // ArcMesh gets a plain pointer to the arc, which the list of shapes owns and keeps alive
        // for the whole test.
        QList<ArcMesh> arcs{ArcMesh(static_cast<const JsArc *>(shapes.first().data()))};
        arcs.first().factor = factor;
        // With 0 as the last argument there is no size bound and the factor alone sets the number
        // of chords.
        const JsShapePtrList chords = builder.interpolateShapes(shapes, arcs, 0);
        QVERIFY2(chords.size() >= minimum && chords.size() <= maximum, qPrintable(QString::number(chords.size())));
        for (const JsShapePtr &chord : chords) {
            QVERIFY(std::isfinite(chord->p1().x()) && std::isfinite(chord->p2().y()));
            QVERIFY(std::abs(QLineF(QPointF(1, 2), chord->p1()).length() - radius) < 1e-9);
        }
        // The size bound shortens the chords.
        if (radius > 1 && span > 10) {
            const JsShapePtrList bounded = builder.interpolateShapes(shapes, arcs, 0.5);
            // At 0.5 per chord the arc of 30 degrees and radius 10 is 5.24 long and needs at least
            // 10 - 1 = 9 chords. The one of 359 degrees and radius 1000 needs at least 12530,
            // still under the cap of 20000. The 1 taken off leaves room for rounding.
            QVERIFY(bounded.size() >= std::min(20000, int(span * M_PI / 180 * radius / 0.5) - 1));
        }
    }

    // A tooth tip's rounding that meets the bore where the bore goes on
    // across the slot opening: the bore at radius 63 from 70 to 80 degrees
    // (the tooth) and on to 90 (the opening), and the rounding tangent to it
    // at 80 degrees, on its far side.
    void cuspChords_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("span");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<int>("maxChords");
        // A maxChords of 0 means no limit. From the tangent at the tip, the far end of a rounding
        // of 89.5 degrees is about 0.198 away at radius 0.2 and 1.98 at radius 2, against a layer
        // height of 0.2.
        QTest::newRow("rounding into a cusp") << 0.2 << 89.5 << true << 1;
        QTest::newRow("rounding of a wide span") << 0.2 << 170.0 << true << 2;
        QTest::newRow("rounding whose chord leaves the layer height") << 2.0 << 89.5 << true << 0;
        QTest::newRow("rounding where the bore ends") << 0.2 << 89.5 << false << 0;
    }
    void cuspChords()
    {
        QFETCH(double, radius);
        QFETCH(double, span);
        QFETCH(bool, opening);
        QFETCH(int, maxChords);
        const double bore = 63, at = 80, layerHeight = 0.2;
        const QPointF tip = polarToPoint(bore, at);
        // The centre lies on the tip's own ray, one rounding radius beyond the bore, so the two
        // circles touch at the tip and share a tangent there. Seen from the centre the tip is at
        // 80 + 180 = 260 degrees, where the rounding ends. It leaves the tip towards the opening,
        // and the angle between the two curves starts from zero.
        const QPointF center = polarToPoint(bore + radius, at);
        auto *rounding = new JsArc(center, radius, at + 180.0 - span, at + 180.0, true);
        JsShapePtrList shapes{JsShapePtr(new JsArc(QPointF(), bore, 70, at, true)), JsShapePtr(rounding)};
        if (opening)
            shapes.append(JsShapePtr(new JsArc(QPointF(), bore, at, 90, true)));
        QList<ArcMesh> arcs;
        // The arcs keep the order of the shapes: tooth, rounding, opening. The checks below
        // address them by index.
        for (const JsShapePtr &shape : shapes)
            arcs.append(ArcMesh(static_cast<const JsArc *>(shape.data())));
        MotorMeshBuilder::limitCuspChords(arcs, shapes, layerHeight);
        QCOMPARE(arcs.at(1).maxChords, maxChords);
        // The bore is the less curved side of the cusp: its chords are the
        // factor's.
        QCOMPARE(arcs.at(0).maxChords, 0);
        if (opening)
            QCOMPARE(arcs.at(2).maxChords, 0);
        if (maxChords == 0)
            return;

        // The rounding's chord from the tip and the opening's first chord
        // make a corner of at least twice the refinement's smallest angle.
        Document document;
        MotorMeshBuilder builder(&document);
        const JsShapePtrList chords = builder.interpolateShapes(shapes, arcs, 0);
        QLineF fromTip, alongBore;
        for (const JsShapePtr &chord : chords) {
            const bool startsAtTip = QLineF(chord->p1(), tip).length() < 1e-9;
            const bool endsAtTip = QLineF(chord->p2(), tip).length() < 1e-9;
            if (!startsAtTip && !endsAtTip)
                continue;
            // Both lines are turned to start at the tip, since the angle between them is the
            // corner only when they share their origin.
            const QLineF line = startsAtTip ? QLineF(chord->p1(), chord->p2()) : QLineF(chord->p2(), chord->p1());
            // The far end tells the curves apart: on the bore's circle it belongs to a bore chord,
            // otherwise to the rounding. The tooth's chord also ends on the bore but at less than
            // 80 degrees, so it is passed over.
            const bool onBore = std::abs(QLineF(QPointF(), line.p2()).length() - bore) < 1e-9;
            if (!onBore)
                fromTip = line;
            else if (PolarPoint(line.p2()).angle > at)
                alongBore = line;
        }
        QVERIFY(!fromTip.isNull() && !alongBore.isNull());
        // angleTo runs counter-clockwise from 0 to 360, so the smaller of the two ways round is
        // the corner. A chord leaves the tangent by half the angle it spans: 89.5 / 2 = 44.75 for
        // one chord, 85 / 2 = 42.5 for two over 170 degrees. Three would give about 28, below the
        // bound. The bore's chord bends the other way and adds a little.
        const double corner = std::min(fromTip.angleTo(alongBore), 360.0 - fromTip.angleTo(alongBore));
        QVERIFY2(corner >= 41.4, qPrintable(QString::number(corner)));

        // A vertex near the limited rounding asks for no finer chords.
        CDT cdt;
        for (const JsShapePtr &chord : chords)
            cdt.insertSegment(chord->p1(), chord->p2(), 2);
        // The vertex sits at the middle of the rounding, a thousandth of the radius inside the
        // arc, close enough to call for finer chords on an arc without a limit.
        cdt.insert(CDT::Point(center.x() + 0.999 * radius * std::cos((at + 180 - span / 2) * M_PI / 180),
                              center.y() + 0.999 * radius * std::sin((at + 180 - span / 2) * M_PI / 180)));
        QList<ArcMesh> limited{arcs.at(1)};
        // True says that no arc needed finer chords, and the factor is still the initial one. The
        // same list is used again below with the limit taken off, so the limit is the one
        // difference between the two calls.
        QVERIFY(MotorMeshBuilder::interpolateArcs(limited, cdt));
        QCOMPARE(limited.first().factor, ArcMesh::initialFactor);
        // Without the limit the same vertex halves the factor.
        limited.first().maxChords = 0;
        QVERIFY(!MotorMeshBuilder::interpolateArcs(limited, cdt));
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included here,
// after the class.
QTEST_MAIN(TestCdt)
#include "tst_cdt.moc"

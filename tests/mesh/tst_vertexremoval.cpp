// The removal of an item's first air-gap ring: the vertices that stay, their
// levels and the constraints are those of the mesh before, and the work stays
// within a multiple of the mesh's size also where the hull closes over a
// concave ring (the stator's ring inside the bore), whose vertices share a few
// neighbours of very high degree.
#include "geometry/polarpoint.h"
#include "mesh/cdt.h"
#include "../common/cdtrecords.h"
#include "mesh/meshrefinement.h"
#include "mesh/motormeshbuilder.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace {
constexpr double kTolerance = 0.2;

// Half a span of 60 degrees of a part between r1 and r2 (8 chords on its far
// side, half the ring's on the air-gap side), its radial borders from the far
// side to the first ring at radius ring (chords of equal angle), refined as an
// item is.
CDT itemWithRing(double r1, double r2, double ring, int chords)
{
    const double a1 = 30, a2 = 90;
    const bool ringInside = ring < r1;
    const double near = ringInside ? r1 : r2, far = ringInside ? r2 : r1;
    CDT cdt;
    auto arc = [&cdt, a1, a2](double r, int n, int level) {
        CDT::Vertex_handle last;
        for (int k = 0; k < n; ++k)
            last = cdt.insertSegment(PolarPoint(r, a1 + k * (a2 - a1) / n).toPoint(),
                                     PolarPoint(r, a1 + (k + 1) * (a2 - a1) / n).toPoint(), level, last);
    };
    arc(far, 8, MeshLevel::Boundary);
    arc(near, std::max(1, chords / 2), MeshLevel::Boundary);
    for (double a : {a1, a2}) {
        cdt.insertSegment(PolarPoint(far, a).toPoint(), PolarPoint(near, a).toPoint(), MeshLevel::Boundary);
        cdt.insertSegment(PolarPoint(near, a).toPoint(), PolarPoint(ring, a).toPoint(), MeshLevel::Boundary);
    }
    arc(ring, chords, MeshLevel::Ring);
    refineMeshCountingSteps(cdt, 0.125, 0, 0);
    return cdt;
}

using cdtrecords::constraintRecords;
using cdtrecords::EdgeRecord;
using cdtrecords::PointRecord;
using cdtrecords::vertexRecords;

bool onRing(const CDT::Point &p, double ring)
{
    return std::abs(std::hypot(p.x(), p.y()) - ring) < kTolerance;
}
} // namespace

class TestVertexRemoval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ringRemoval_data()
    {
        QTest::addColumn<double>("r1");
        QTest::addColumn<double>("r2");
        QTest::addColumn<double>("ring");
        QTest::addColumn<int>("chords");
        QTest::newRow("ring inside the bore, 200 chords") << 20.0 << 30.0 << 19.0 << 200;
        QTest::newRow("ring inside the bore, 1200 chords") << 20.0 << 30.0 << 19.0 << 1200;
        QTest::newRow("ring outside the part, 1200 chords") << 10.0 << 20.0 << 21.0 << 1200;
    }

    void ringRemoval()
    {
        QFETCH(double, r1);
        QFETCH(double, r2);
        QFETCH(double, ring);
        QFETCH(int, chords);
        CDT cdt = itemWithRing(r1, r2, ring, chords);
        MotorMeshBuilder::removeRingConstraints(cdt, ring, kTolerance);
        QVERIFY(cdt.is_valid());
        // What must stay: every vertex off the ring or held by a constraint
        // (the ring's ends on the radial borders), and every constraint.
        const auto stays = [&cdt, ring](CDT::Vertex_handle v) {
            return !onRing(v->point(), ring) || cdt.are_there_incident_constraints(v);
        };
        const std::vector<PointRecord> staying = vertexRecords(cdt, stays);
        const std::size_t ringVertices = cdt.number_of_vertices() - staying.size();
        QVERIFY(ringVertices >= std::size_t(chords - 1));
        const std::vector<EdgeRecord> constraints = constraintRecords(cdt);
        const std::size_t vertices = cdt.number_of_vertices();

        const std::size_t work = MotorMeshBuilder::removeRingVertices(cdt, ring, kTolerance);

        QVERIFY(cdt.is_valid());
        QVERIFY(vertexRecords(cdt) == staying);
        QVERIFY(constraintRecords(cdt) == constraints);
        QCOMPARE(vertexRecords(cdt, stays).size(), cdt.number_of_vertices());
        // Linear in the mesh, not in the cube of the ring's chords.
        QVERIFY2(work <= 128 * vertices,
                 qPrintable(QStringLiteral("work %1 for %2 ring vertices in a mesh of %3")
                                .arg(work).arg(ringVertices).arg(vertices)));
    }
};

QTEST_APPLESS_MAIN(TestVertexRemoval)
#include "tst_vertexremoval.moc"

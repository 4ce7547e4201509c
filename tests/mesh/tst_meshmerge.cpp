// Merging a part's mesh into another's, as the assembly puts the rotor into
// the stator and the replication puts the copies of an item together: the
// result has both parts' vertices, levels and constraints, and the work of
// the insertions stays within a multiple of the incoming vertices also where
// the hull of the target closes over a concave boundary of many chords (the
// bore of a stator), whose faces all share one circumcircle.
#include "geometry/polarpoint.h"
#include "mesh/cdt.h"
#include "../common/cdtrecords.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {
using cdtrecords::constraintRecords;
using cdtrecords::EdgeRecord;
using cdtrecords::PointRecord;
using cdtrecords::vertexRecords;

// A closed circle of chords of equal angle.
void insertCircle(CDT &cdt, double radius, int chords, int level)
{
    CDT::Vertex_handle last;
    for (int k = 0; k < chords; ++k)
        last = cdt.insertSegment(PolarPoint(radius, 360.0 * k / chords).toPoint(),
                                 PolarPoint(radius, 360.0 * (k + 1) / chords).toPoint(), level, last);
}

// A ring between the bore and the outside, nothing inside the bore: the hull
// closes over the bore's chords.
CDT statorRing(double bore, int boreChords)
{
    CDT cdt;
    insertCircle(cdt, bore + 10, 64, MeshLevel::Boundary);
    insertCircle(cdt, bore, boreChords, MeshLevel::Boundary);
    return cdt;
}

// A disc with its surface cut into the given chords and vertices about a
// millimetre apart inside, made sector by sector around the circle (as the
// copies of a rotor's pole follow one another): its vertices are stored in
// that order.
CDT rotorDisc(double radius, int surfaceChords, int sectors)
{
    CDT cdt;
    const double sector = 360.0 / sectors;
    const int surfacePerSector = surfaceChords / sectors;
    for (int s = 0; s < sectors; ++s) {
        CDT::Vertex_handle last;
        for (int k = 0; k < surfacePerSector; ++k) {
            const double a = s * sector + sector * k / surfacePerSector;
            last = cdt.insertSegment(PolarPoint(radius, a).toPoint(),
                                     PolarPoint(radius, a + sector / surfacePerSector).toPoint(),
                                     MeshLevel::Boundary, last);
        }
        for (double r = radius - 1; r > 1; r -= 1) {
            const int n = std::max(1, int(r * 2 * M_PI / sectors));
            for (int k = 0; k < n; ++k)
                cdt.insertPoint(PolarPoint(r, s * sector + sector * (k + 0.5) / n).toPoint());
        }
    }
    return cdt;
}
} // namespace

class TestMeshMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rotorIntoStator_data()
    {
        QTest::addColumn<int>("boreChords");
        QTest::newRow("bore of 512 chords") << 512;
        QTest::newRow("bore of 4096 chords") << 4096;
    }

    void rotorIntoStator()
    {
        QFETCH(int, boreChords);
        const double bore = 50;
        CDT stator = statorRing(bore, boreChords);
        const CDT rotor = rotorDisc(bore - 1, boreChords, 32);
        std::vector<PointRecord> expectedPoints = vertexRecords(stator);
        const std::vector<PointRecord> rotorPoints = vertexRecords(rotor);
        expectedPoints.insert(expectedPoints.end(), rotorPoints.begin(), rotorPoints.end());
        std::sort(expectedPoints.begin(), expectedPoints.end());
        std::vector<EdgeRecord> expectedEdges = constraintRecords(stator);
        const std::vector<EdgeRecord> rotorEdges = constraintRecords(rotor);
        expectedEdges.insert(expectedEdges.end(), rotorEdges.begin(), rotorEdges.end());
        std::sort(expectedEdges.begin(), expectedEdges.end());

        const std::size_t work = stator.merge(rotor);

        QVERIFY(stator.is_valid());
        QVERIFY(vertexRecords(stator) == expectedPoints);
        QVERIFY(constraintRecords(stator) == expectedEdges);
        // A few faces per vertex on average, not the bore's chords for each.
        const std::size_t incoming = rotor.number_of_vertices();
        QVERIFY2(work <= 16 * incoming, qPrintable(QStringLiteral("work %1 for %2 incoming vertices")
                                                       .arg(work).arg(incoming)));
    }

    void sharedVertices()
    {
        // Copies that meet on a border share its vertices: the incoming ones
        // are those there, with the incoming levels, and cost no work.
        CDT left;
        left.insertSegment(QPointF(0, 0), QPointF(0, 10), MeshLevel::Boundary);
        left.insertSegment(QPointF(0, 0), QPointF(-10, 0), MeshLevel::Boundary);
        left.insertSegment(QPointF(0, 10), QPointF(-10, 0), MeshLevel::Boundary);
        CDT right;
        right.insertSegment(QPointF(0, 0), QPointF(0, 10), MeshLevel::Ring);
        right.insertSegment(QPointF(0, 0), QPointF(10, 0), MeshLevel::Ring);
        right.insertSegment(QPointF(0, 10), QPointF(10, 0), MeshLevel::Ring);

        const std::size_t work = left.merge(right);

        QVERIFY(left.is_valid());
        QCOMPARE(int(left.number_of_vertices()), 4);
        QCOMPARE(int(constraintRecords(left).size()), 5);
        for (auto v = left.finite_vertices_begin(); v != left.finite_vertices_end(); ++v)
            QCOMPARE(v->level(), v->point().x() < -1 ? int(MeshLevel::Boundary) : int(MeshLevel::Ring));
        // One new vertex, inserted outside the hull beside an edge: three faces.
        QVERIFY(work >= 2 && work <= 4);
    }
};

QTEST_APPLESS_MAIN(TestMeshMerge)
#include "tst_meshmerge.moc"

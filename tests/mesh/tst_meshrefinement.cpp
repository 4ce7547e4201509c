// The refinement towards a goal shape bound beyond the guaranteed one: it
// reaches the goal where it can, and where it cannot it stops within its
// budget of steps and leaves a mesh that keeps the guaranteed bound.
#include "mesh/cdt.h"
#include "mesh/meshrefinement.h"
#include "mesh/triangleangle.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kShapeBound = 0.125; // about 20.7 degrees

// The shape bound of a smallest angle in degrees.
double boundOf(double degrees)
{
    const double s = std::sin(degrees * M_PI / 180.0);
    return s * s;
}

// A plate with a round hole cut in chords: no input angle below 90 degrees
// on the outside, none below 160 on the hole.
CDT plateWithHole()
{
    CDT cdt;
    const QPointF corners[] = {{0, 0}, {40, 0}, {40, 25}, {0, 25}};
    for (int i = 0; i < 4; ++i)
        cdt.insertSegment(corners[i], corners[(i + 1) % 4], MeshLevel::Boundary);
    constexpr int kChords = 18;
    for (int k = 0; k < kChords; ++k) {
        const double a = 2 * M_PI * k / kChords, b = 2 * M_PI * (k + 1) / kChords;
        cdt.insertSegment(QPointF(14 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                          QPointF(14 + 6 * std::cos(b), 12 + 6 * std::sin(b)), MeshLevel::Boundary);
    }
    return cdt;
}

struct Shape
{
    double smallest = 180;
    int below25 = 0;
};

Shape shapeOf(const CDT &cdt)
{
    Shape shape;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const double angle = smallestAngle(CDT::toQPointF(f->vertex(0)->point()), CDT::toQPointF(f->vertex(1)->point()),
                                           CDT::toQPointF(f->vertex(2)->point()));
        shape.smallest = std::min(shape.smallest, angle);
        shape.below25 += angle < 25.0;
    }
    return shape;
}
} // namespace

class TestMeshRefinement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reachesTheGoal();
    void unreachableGoalKeepsTheBound();
    void goalLeavesHalfTheStepLimit();
};

void TestMeshRefinement::reachesTheGoal()
{
    // The guaranteed bound alone leaves triangles below 25 degrees on this
    // plate; the goal of 26 degrees leaves none.
    CDT plain = plateWithHole();
    refineMeshCountingSteps(plain, kShapeBound, 0, 0);
    QVERIFY(shapeOf(plain).below25 > 0);

    CDT cdt = plateWithHole();
    const RefinementResult r = refineMeshTowards(cdt, kShapeBound, boundOf(26), 0, 0);
    QVERIFY(!r.capped);
    QVERIFY(!r.goalMissed);
    QVERIFY(cdt.is_valid());
    const Shape shape = shapeOf(cdt);
    QCOMPARE(shape.below25, 0);
    QVERIFY2(shape.smallest >= 26 - 1e-6, qPrintable(QString::number(shape.smallest)));
}

void TestMeshRefinement::unreachableGoalKeepsTheBound()
{
    // No Delaunay refinement reaches 40 degrees: the goal is given up after
    // as many steps as the mesh had vertices (at least a thousand), and the
    // mesh is finished at the guaranteed bound, which takes a fraction of
    // those steps again.
    CDT before = plateWithHole();
    refineMeshCountingSteps(before, kShapeBound, 0, 0);
    const int vertices = int(before.number_of_vertices());

    CDT cdt = plateWithHole();
    const RefinementResult r = refineMeshTowards(cdt, kShapeBound, boundOf(40), 0, 0);
    QVERIFY(r.goalMissed);
    QVERIFY(!r.capped);
    QVERIFY(cdt.is_valid());
    QVERIFY2(int(cdt.number_of_vertices()) <= 2 * (vertices + std::max(vertices, 1000)),
             qPrintable(QStringLiteral("%1 vertices after, %2 before the goal").arg(cdt.number_of_vertices()).arg(vertices)));
    const Shape shape = shapeOf(cdt);
    QVERIFY2(shape.smallest >= 20.7 - 1e-6, qPrintable(QString::number(shape.smallest)));
}

void TestMeshRefinement::goalLeavesHalfTheStepLimit()
{
    // Under a step limit the goal takes at most half the steps the guaranteed
    // refinement left: a mesh that fits the limit at the guaranteed bound is
    // never cut short by the goal.
    CDT plain = plateWithHole();
    const int needed = refineMeshCountingSteps(plain, kShapeBound, 0, 0).steps;
    const int limit = needed + 40;

    CDT cdt = plateWithHole();
    const RefinementResult r = refineMeshTowards(cdt, kShapeBound, boundOf(40), 0, limit);
    QVERIFY(!r.capped);
    QVERIFY(r.goalMissed);
    QVERIFY2(r.steps <= limit, qPrintable(QStringLiteral("%1 steps, limit %2").arg(r.steps).arg(limit)));
    QVERIFY2(shapeOf(cdt).smallest >= 20.7 - 1e-6, qPrintable(QString::number(shapeOf(cdt).smallest)));
}

QTEST_MAIN(TestMeshRefinement)

#include "tst_meshrefinement.moc"

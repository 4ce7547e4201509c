// The motor mesh at every triangle size the settings allow: the bundled
// example and machines of the mesh table swept from coarse to fine sizes,
// each build a valid mesh without a failed step whose triangles keep the
// size outside the air gap.
#include "../common/meshmachine.h"
#include "../common/meshvalidity.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "mesh/cdt.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"

#include <QtTest>

#include <algorithm>
#include <initializer_list>
#include <cmath>

class TestMeshSizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeSweep_data();
    void sizeSweep();
};

void TestMeshSizes::sizeSweep_data()
{
    QTest::addColumn<MeshMachine>("machine");
    QTest::addColumn<double>("size");
    const auto in = MeshMachine::Type::InnerRotor, out = MeshMachine::Type::OuterRotor;
    MeshMachine example;
    example.example = true;
#ifdef KX_SANITIZED
    // Under the sanitizers (twenty times slower): one coarse size and the
    // fine one that once failed; the machines of the table once each.
    const std::initializer_list<double> exampleSizes{1.0, 0.25};
    const std::initializer_list<double> tableSizes{1.0};
    const std::initializer_list<double> periodicSizes{1.0};
#else
    const std::initializer_list<double> exampleSizes{2.0, 1.0, 0.5, 0.35, 0.25, 0.2};
    const std::initializer_list<double> tableSizes{1.0, 0.35};
    const std::initializer_list<double> periodicSizes{1.0, 0.35, 0.25};
#endif
    for (double size : exampleSizes) {
        example.sizeBound = size;
        QTest::addRow("example, %g mm", size) << example << size;
    }
    const MeshMachine outer{"open_rectangular_slot.js", "inset_magnet.js", out, 36, 3, 3, Document::None};
    const MeshMachine inner{"semi_closed_round_slot.js", "surface_magnet.js", in, 48, 4, 5, Document::Periodic};
    const MeshMachine single{"open_rectangular_slot.js", "interior_bar.js", in, 12, 1, 9, Document::None};
    // The whole-circle machines stop at 0.35 mm: finer, their copies of the
    // sector pass the vertex limit, which the build refuses on purpose.
    for (double size : tableSizes) {
        QTest::addRow("outer 36/3, 3 layers, %g mm", size) << outer << size;
        QTest::addRow("inner 12/1, 9 layers, %g mm", size) << single << size;
    }
    for (double size : periodicSizes)
        QTest::addRow("inner 48/4, 5 layers, %g mm", size) << inner << size;
}

void TestMeshSizes::sizeSweep()
{
    QFETCH(MeshMachine, machine);
    QFETCH(double, size);
    machine.sizeBound = size;
    Document document;
    setUpMeshMachine(document, machine);
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    if (!machine.example)
        document.setBoundaryCondition(machine.condition);
    QCOMPARE(document.geometryErrors(), 0u);
    QCOMPARE(document.sizeBoundMesh(), size);

    MotorMeshBuilder builder(&document);
    builder.build(2);
    QVERIFY2(builder.errors().isEmpty(), qPrintable(builder.errors().join('\n')));
    QCOMPARE(document.meshErrors(), 0u);
    QVERIFY(!builder.isIncomplete());
    const CDT &cdt = document.cdt();
    QVERIFY(isValidMesh(cdt));

    // Outside the air gap (whose rings keep the chord the air gap asks for)
    // no triangle side is longer than the size; none is degenerate.
    const double m = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
    const double gap = document.airgap();
    int triangles = 0;
    double longest = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        ++triangles;
        const QPointF a = CDT::toQPointF(f->vertex(0)->point());
        const QPointF b = CDT::toQPointF(f->vertex(1)->point());
        const QPointF c = CDT::toQPointF(f->vertex(2)->point());
        QVERIFY2((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()) > 0,
                 qPrintable(pointToString(a)));
        const double r = std::hypot((a + b + c).x() / 3, (a + b + c).y() / 3);
        if (r > m - 1e-9 && r < m + gap + 1e-9)
            continue;
        longest = std::max({longest, QLineF(a, b).length(), QLineF(b, c).length(), QLineF(c, a).length()});
    }
    QVERIFY(triangles > 100);
    QVERIFY2(longest <= size * (1 + 1e-9), qPrintable(QStringLiteral("a side of %1 mm").arg(longest)));
}

QTEST_MAIN(TestMeshSizes)

#include "tst_meshsizes.moc"

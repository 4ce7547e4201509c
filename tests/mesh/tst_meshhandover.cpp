// The end of a mesh build: the builder hands the caller's wait one task that
// ends with the finished mesh, built from the settings as they were when the
// build started, whatever the owner's thread changes while it waits.

#include "../common/meshmachine.h"

#include "core/document.h"
#include "mesh/cdt.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"

#include <QtTest>

class TestMeshHandOver : public QObject
{
    Q_OBJECT

private slots:
    void settingsHeldForTheBuild_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("air-gap layers") << QStringLiteral("layers");
        QTest::newRow("air-gap refinement") << QStringLiteral("refine");
        QTest::newRow("rotor diameter") << QStringLiteral("diameter");
    }

    void settingsHeldForTheBuild()
    {
        QFETCH(QString, setting);
        MeshMachine machine;
        machine.example = true;
        Document document;
        setUpMeshMachine(document, machine);
        QVERIFY(document.generateMotorGeometry());

        MotorMeshBuilder control(&document);
        control.build(1);
        const MeshTables expected = meshTables(document.cdt());
        QVERIFY(expected.triangles.size() > 100);
        const int rings = control.airgapRings().size();

        // Changed on this thread while the build waits, as an edit in the
        // window's event loop would: the build in hand is dropped by its
        // caller, but must not mix the old and the new settings meanwhile.
        MotorMeshBuilder builder(&document);
        int waits = 0;
        bool finished = false;
        builder.setItemWait([&](const QFuture<void> &task) {
            ++waits;
            if (setting == QLatin1String("layers"))
                document.setAirgapNumberLayers(document.airgapNumberLayers() + 2);
            else if (setting == QLatin1String("refine"))
                document.setRefineMeshInAirgap(!document.refineMeshInAirgap());
            else
                document.setRotorOuterDiameter(document.rotorOuterDiameter() - 0.5);
            QFuture<void> wait = task;
            wait.waitForFinished();
            // The task ends with the whole mesh: nothing is left for this thread.
            finished = wait.isFinished();
            return true;
        });
        builder.build(2);
        QCOMPARE(waits, 1);
        QVERIFY(finished);
        QVERIFY(builder.errors().isEmpty());
        QCOMPARE(builder.airgapRings().size(), rings);
        const MeshTables built = meshTables(document.cdt());
        QCOMPARE(built.points, expected.points);
        QVERIFY(built.triangles == expected.triangles);
        QVERIFY(built.constrainedEdges == expected.constrainedEdges);
    }
};

QTEST_MAIN(TestMeshHandOver)

#include "tst_meshhandover.moc"

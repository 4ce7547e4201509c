#pragma once

// Whole machines for the mesh tests: the bundled example, or an inner or outer
// rotor machine of the bundled scripts with its counts, air-gap layers,
// boundary condition and mesh size; and the table of machines the mesh is
// checked on (inner and outer rotor, 3 to 9 air-gap layers, every boundary
// condition, one pole pair, slot and pole counts without a common sector, a
// 400 mm machine).

#include "base/buildpaths.h"
#include "core/document.h"

#include <QtTest>

struct MeshMachine
{
    using Type = Document::MachineType;

    QString stator;
    QString rotor;
    Type type = Type::InnerRotor;
    int slotCount = 12;
    int polePairs = 2;
    int layers = 3;
    Document::BoundaryCondition condition = Document::Antiperiodic;
    bool refine = true;
    double sizeBound = 0; // 0: automatic
    bool example = false;
    double size = 200; // outer diameter of the outer part, mm; a 1 mm air gap
};

Q_DECLARE_METATYPE(MeshMachine)

inline void setUpMeshMachine(Document &document, const MeshMachine &m)
{
    if (m.example) {
        QVERIFY(document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    } else {
        document.setMachineType(m.type);
        if (m.type == MeshMachine::Type::InnerRotor) {
            document.setStatorOuterDiameter(m.size);
            document.setStatorInnerDiameter(0.63 * m.size);
            document.setRotorOuterDiameter(0.63 * m.size - 2);
            document.setRotorInnerDiameter(0.2 * m.size);
        } else {
            document.setRotorOuterDiameter(190);
            document.setRotorInnerDiameter(152);
            document.setStatorOuterDiameter(150);
            document.setStatorInnerDiameter(60);
        }
        document.setStatorNumberSlots(m.slotCount);
        document.setRotorNumberPolePairs(m.polePairs);
        document.setStatorScript(m.stator);
        document.setRotorScript(m.rotor);
        document.setAirgapNumberLayers(m.layers);
        document.setRefineMeshInAirgap(m.refine);
        document.setBoundaryConditionMode(Document::Manual);
    }
    if (m.sizeBound > 0) {
        document.setAutoSizeBoundMesh(false);
        document.setSizeBoundMesh(m.sizeBound);
    }
}

// The machine table, each machine with its row name.
inline QVector<QPair<QByteArray, MeshMachine>> meshMachineTable()
{
    const auto in = MeshMachine::Type::InnerRotor, out = MeshMachine::Type::OuterRotor;
    const auto anti = Document::Antiperiodic, per = Document::Periodic, none = Document::None;
    QVector<QPair<QByteArray, MeshMachine>> table;
    MeshMachine example;
    example.example = true;
    table.append({"example", example});
    table.append({"inner 48/4, 5 layers, periodic", MeshMachine{"semi_closed_round_slot.js", "surface_magnet.js", in, 48, 4, 5, per, true, 4}});
    table.append({"inner 12/1, 9 layers, none", MeshMachine{"open_rectangular_slot.js", "interior_bar.js", in, 12, 1, 9, none}});
    table.append({"outer 24/4, 7 layers, antiperiodic", MeshMachine{"parallel_tooth.js", "surface_magnet.js", out, 24, 4, 7, anti, true, 3}});
    table.append({"outer 36/3, 3 layers, none", MeshMachine{"open_rectangular_slot.js", "inset_magnet.js", out, 36, 3, 3, none}});
    table.append({"inner 48/4, 3 layers, semi-closed slots", MeshMachine{"semi_closed_round_slot.js", "interior_v.js", in, 48, 4, 3, anti}});
    table.append({"inner 24/2, 5 layers, no air-gap refinement", MeshMachine{"parallel_slot.js", "spoke.js", in, 24, 2, 5, anti, false}});
    // Five layers: the items' first rings beside layers of quadrilaterals.
    table.append({"inner 24/2, 5 layers, periodic", MeshMachine{"semi_closed_round_slot.js", "surface_magnet.js", in, 24, 2, 5, per}});
    // Slot and pole counts without a common sector: a ring division that held
    // whole chords in every half slot and half pole pitch would be a multiple
    // of 3,264, where the air gap asks for a few hundred.
    table.append({"inner 51/16, 3 layers, whole circle", MeshMachine{"parallel_slot.js", "interior_v.js", in, 51, 16, 3, none}});
    table.append({"outer 51/16, 3 layers, whole circle", MeshMachine{"parallel_slot.js", "surface_magnet.js", out, 51, 16, 3, none}});
    MeshMachine large{"semi_closed_round_slot.js", "interior_v.js", in, 72, 6, 9, anti};
    large.size = 400;
    table.append({"inner 72/6, 400 mm, 9 layers", large});
    return table;
}

// The machine table as rows of a "machine" column.
inline void addMeshMachineRows()
{
    QTest::addColumn<MeshMachine>("machine");
    for (const auto &row : meshMachineTable())
        QTest::newRow(row.first.constData()) << row.second;
}

// Writes the bundled example project: a 36-slot, 6-pole inner-rotor machine
// with V-shaped interior magnets, built from the bundled scripts and materials.
//   kx_makeexample <output.kst>
#include "core/document.h"
#include "materials/materials.h"
#include "views/motorgeometryscene.h"
#include "winding/winding.h"

#include <QApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        qCritical("usage: kx_makeexample <output.kst>");
        return 2;
    }

    Document document;
    // The motor page's scene gives the regions their materials, and from them
    // the winding its regions and its end-winding inductance.
    MotorGeometryScene scene(&document);
    document.setMachineType(Document::MachineType::InnerRotor);
    document.setStatorOuterDiameter(200);
    document.setStatorInnerDiameter(126);
    document.setStatorNumberSlots(36);
    document.setRotorOuterDiameter(124);
    document.setRotorInnerDiameter(40);
    document.setRotorNumberPolePairs(3);
    document.setLaminationLength(110);
    document.setStatorScript(QStringLiteral("parallel_slot.js"));
    document.setRotorScript(QStringLiteral("interior_v.js"));

    Materials *materials = document.materials();
    materials->setStatorIronMaterial(QStringLiteral("m270-35a"));
    materials->setRotorIronMaterial(QStringLiteral("m270-35a"));
    materials->setStatorWindingMaterial(QStringLiteral("copper"));
    materials->setStatorWindingTemperature(100);
    materials->setRotorMagnetMaterial(QStringLiteral("n45sh"));
    materials->setRotorMagnetTemperature(80);

    Winding *winding = document.winding();
    winding->setNumberLayers(2);
    winding->setNumberTurns(12);
    winding->setParallelPaths(1);

    document.markLoaded();
    // Generated once, so that what follows from the regions (the winding's
    // layout, the boundary condition) is stored as the studio shows it; the
    // end-winding inductance follows a moment later.
    document.generateMotorGeometry();
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    if (!(document.winding()->endInductance() > 0)) {
        qCritical("the end-winding inductance was not computed");
        return 1;
    }
    document.setModified(true);
    if (document.getGeometry(QStringLiteral("stator")).isEmpty() || document.getGeometry(QStringLiteral("rotor")).isEmpty()) {
        qCritical("the bundled scripts gave no geometry");
        return 1;
    }
    if (!document.save(args.at(1), nullptr)) {
        qCritical() << "cannot write" << args.at(1);
        return 1;
    }
    return 0;
}

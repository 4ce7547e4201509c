// Prints the time of the automatic layout, of the winding calculations and of
// the end-winding inductance for double-layer machines of 12, 48 and 96 slots.
#include "benchsupport.h"

#include "../tests/winding/statorregionsfixture.h"

#include "core/document.h"
#include "materials/materiallibrary.h"
#include "materials/materials.h"
#include "winding/winding.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Takes three machines in turn, each with a new document, and times three stages on its winding:
// the pole-pair setting that lays out the coils, five calculations, and the end inductance. A test
// fixture supplies the stator regions, which go into the document before the first stage. Each
// stage runs once, so a row holds single samples and no best or median.
struct Machine
{
    int numberSlots;
    int polePairs;
};

} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QCoreApplication> app(argc, argv, BenchLog::Warnings);

    // The bundled library's annealed copper.
    const QString copper = QStringLiteral("copper");
    // Checked before the table header, so a library without the material ends with 1 and prints no
    // table.
    if (!findConductorMaterial(copper)) {
        std::fprintf(stderr, "The material library has no copper\n");
        return 1;
    }

    std::printf("%6s %6s %8s %12s %16s %16s %14s  %s\n", "slots", "poles", "coils", "layout ms", "calculations ms",
                "inductance ms", "inductance H", "method");
    // All three have six slots per pole (12/2, 48/8, 96/16), so the rows differ in size but not in
    // that ratio.
    const Machine machines[] = {{12, 1}, {48, 4}, {96, 8}};
    for (const Machine &machine : machines) {
        StatorRegionsFixture fixture = fixtureFor(machine.numberSlots, 2);
        // The radius is 60 for 12 slots (2.2 * 12 is only 26.4), 105.6 for 48 and 211.2 for 96,
        // which leaves at least 2 * pi * 2.2, about 13.8, of circumference per slot.
        fixture.radius = std::max(60.0, 2.2 * machine.numberSlots);
        fixture.slotBottom = fixture.radius - 4;
        fixture.slotTopY = fixture.radius + fixture.layerStep + 4;
        const StatorWindingRegions regions = fixture.regions();

        Document document;
        QCoreApplication::processEvents();
        Winding *winding = document.winding();
        document.materials()->setStatorWindingMaterial(copper);
        winding->setNumberLayers(2);
        winding->setNumberTurns(10);
        // The slot count and regions go in before the timer starts, so their cost stays out of the
        // layout figure.
        document.setStatorNumberSlots(machine.numberSlots);
        document.setStatorWindingRegions(regions);

        QElapsedTimer timer;
        timer.start();
        document.setRotorNumberPolePairs(machine.polePairs); // lays the coils out anew
        const double layoutTime = milliseconds(timer);

        timer.restart();
        winding->calcWireDiameter();
        winding->calcFillFactors();
        winding->calcEndAxialOverhang();
        winding->calcWireLength();
        winding->calcPhaseResistance();
        const double calculationTime = milliseconds(timer);

        timer.restart();
        const QPair<double, QString> inductance = winding->calcEndInductance();
        const double inductanceTime = milliseconds(timer);

        // Counted after the last reading, over the coil lists of the phases, so the counting is in
        // none of the times.
        int coils = 0;
        for (const Winding::CoilList &phase : winding->coilLayouts())
            coils += phase.size();
        std::printf("%6d %6d %8d %12.3f %16.3f %16.3f %14.6g  %s\n", machine.numberSlots, 2 * machine.polePairs, coils,
                    layoutTime, calculationTime, inductanceTime, inductance.first, qPrintable(inductance.second));
    }
    return 0;
}

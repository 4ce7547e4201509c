// Prints the time a slot-count edit of a 96-slot, double-layer machine takes
// on the winding page: the motor regeneration it needs, and the rebuild of
// the winding scene (cells, labels, slot numbers, end turns) that follows.
// Then, for the grown bench machine of 768 slots: the rebuild, a full paint,
// and a return to the winding page from the motor page with nothing changed
// (the rebuilds it makes and the time until the window is idle again).
#include "benchmachine.h"
#include "benchsupport.h"

#include "core/document.h"
#include "editors/windingscene.h"
#include "materials/materials.h"
#include "views/motorgeometryscene.h"
#include "winding/winding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the winding scene in two parts that share no document. The first, in main, edits one
// machine back and forth between 96 and 90 slots, and for each edit times the motor regeneration,
// the scene rebuild and a full paint in that order, since each step draws on the one before. The
// second, largeMachine, builds its own document and scenes for 768 slots and also times returns to
// the winding page. A machine that fails its check ends the program with 1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // An even count gives the upper of the two middle values: six samples give index 3, the fourth
    // smallest. The argument is a copy, so sorting leaves the caller's samples in their order.
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

double paintMs(WindingScene &scene)
{
    // The image is made and filled before the timer starts, so the figure covers the painter's
    // set-up and the drawing but not the allocation.
    QImage image(1200, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = scene.sceneRect();
    // Pixels per scene unit with the longer side filling the image: a scene of 600 by 400 gets 2.
    // It is set before the render so that the scene draws for the scale it is shown at.
    scene.setPixelScale(1200.0 / std::max(rect.width(), rect.height()));
    scene.render(&painter, QRectF(image.rect()), rect);
    return milliseconds(timer);
}

int largeMachine()
{
    Document document;
    MotorGeometryScene motor(&document);
    WindingScene scene(&document);
    // 128 pole pairs are 256 poles, so this machine has three slots per pole.
    setUpScaledBenchMachine(document, 768, 128);
    document.markLoaded();
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    if (!document.generateMotorGeometry() || document.geometryErrors()) {
        std::fprintf(stderr, "The 768-slot machine was not generated\n");
        return 1;
    }
    // Switched before the loop, so the change of page is not part of the rebuild figures.
    document.setMode(Document::Mode::Winding);
    std::vector<double> rebuilds;
    std::vector<double> paints;
    std::vector<double> repaints;
    for (int run = 0; run < 3; ++run) {
        // No events are processed between the scheduling and the direct call, so the delay of a
        // scheduled rebuild stays out of the time.
        scene.scheduleRebuild();
        QElapsedTimer timer;
        timer.start();
        scene.rebuild();
        rebuilds.push_back(milliseconds(timer));
        paints.push_back(paintMs(scene));
        // Same scene with no rebuild in between, so the gap to the first paint shows what that
        // paint had to prepare.
        repaints.push_back(paintMs(scene));
    }
    std::vector<double> returns;
    int rebuildsOnReturn = 0;
    for (int run = 0; run < 3; ++run) {
        int ready = 0;
        // The lambda holds a reference to this run's counter, so the connection must be cut before
        // the counter goes out of scope at the end of the run.
        const QMetaObject::Connection counting =
            QObject::connect(&scene, &WindingScene::windingReady, [&ready] { ++ready; });
        QElapsedTimer timer;
        timer.start();
        // Both switches happen without a turn of the event loop between them; what they leave
        // pending is handled in the wait below and counts towards the time.
        document.setMode(Document::Mode::GeometryMotor);
        document.setMode(Document::Mode::Winding);
        // The rebuild a return schedules comes after its delay.
        while (scene.isRebuildScheduled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        // Needed even when no rebuild was scheduled and the loop above never ran: it handles the
        // events still waiting before the time is read.
        QCoreApplication::processEvents();
        returns.push_back(milliseconds(timer));
        QObject::disconnect(counting);
        // A return that emits no windingReady adds 0, so a total of 0 means the scene was kept
        // each time.
        rebuildsOnReturn += ready;
    }
    std::printf("768 slots (%d cells, %d coils): scene rebuild median %.1f ms, first paint median %.1f ms, "
                "repaint median %.1f ms; a return to the page rebuilt %d of 3 times, median %.1f ms to idle\n",
                int(scene.coilSlotItems().size()), int(scene.coilItems().size()), median(rebuilds), median(paints),
                median(repaints), rebuildsOnReturn, median(returns));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Warnings);

    Document document;
    MotorGeometryScene motor(&document);
    WindingScene scene(&document);
    QCoreApplication::processEvents();
    document.setMachineType(Document::MachineType::InnerRotor);
    document.setStatorOuterDiameter(500);
    // With the rotor's 374 this leaves a difference of 6 in diameter, an air gap of 3 on each
    // side.
    document.setStatorInnerDiameter(380);
    document.setRotorOuterDiameter(374);
    document.setRotorInnerDiameter(200);
    document.setStatorNumberSlots(96);
    document.setRotorNumberPolePairs(8);
    document.winding()->setNumberLayers(2);
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
    document.setRotorScript(QStringLiteral("surface_magnet.js"));
    // An untimed first generation, so that the first timed edit starts from a complete 96-slot
    // machine.
    document.generateMotorGeometry();
    document.setMode(Document::Mode::Winding);

    std::printf("%8s %8s %18s %16s %12s %8s %8s %8s\n", "slots", "to", "regeneration ms", "scene ms", "paint ms", "cells",
                "labels", "coils");
    std::vector<double> regenerations;
    std::vector<double> rebuilds;
    // Neighbouring values differ, and the first differs from the starting 96, so each step is a
    // real change. With 16 poles, 96 slots give 6 per pole and 90 give 5.625, so whole and
    // fractional windings alternate.
    const int counts[] = {90, 96, 90, 96, 90, 96};
    int from = 96;
    for (int to : counts) {
        QElapsedTimer timer;
        timer.start();
        document.setStatorNumberSlots(to); // the edit: the winding lays its coils out anew
        document.generateMotorGeometry();  // "Apply", or right away
        const double regeneration = milliseconds(timer);

        scene.scheduleRebuild();
        timer.restart();
        scene.rebuild();
        const double rebuild = milliseconds(timer);

        // One full drawing of the whole scene at the size of a page.
        QImage image(1200, 1200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        timer.restart();
        {
            // The inner block ends the painter before the time is read, so finishing the drawing
            // is included.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF rect = scene.sceneRect();
            const double s = 1200.0 / std::max(rect.width(), rect.height());
            scene.setPixelScale(s);
            scene.render(&painter, QRectF(image.rect()), rect);
        }
        const double paint = milliseconds(timer);
        // Two layers make two cells per slot: 180 for 90 slots, 192 for 96. The check comes after
        // the readings and before the row, so a machine that was not fully drawn prints no
        // figures.
        if (document.geometryErrors() || scene.coilSlotItems().size() != to * 2) {
            std::fprintf(stderr, "The %d-slot machine was not drawn (geometry errors %u)\n", to, document.geometryErrors());
            return 1;
        }
        std::printf("%8d %8d %18.1f %16.1f %12.1f %8d %8d %8d\n", from, to, regeneration, rebuild, paint,
                    int(scene.coilSlotItems().size()), int(scene.labelCoilItems().size()), int(scene.coilItems().size()));
        regenerations.push_back(regeneration);
        rebuilds.push_back(rebuild);
        from = to;
    }
    // Each median is taken over all six edits, three in each direction.
    std::printf("median: regeneration %.1f ms, winding scene rebuild %.1f ms (target below 100 ms)\n",
                median(regenerations), median(rebuilds));
    // The exit code is that of the large machine's part; the document and scenes above stay alive
    // while it runs.
    return largeMachine();
}

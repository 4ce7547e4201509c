// Prints the time a slot-count edit of a 96-slot, double-layer machine takes
// on the winding page: the motor regeneration it needs, and the rebuild of
// the winding scene (cells, labels, slot numbers, end turns) that follows.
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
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
    document.setStatorInnerDiameter(380);
    document.setRotorOuterDiameter(374);
    document.setRotorInnerDiameter(200);
    document.setStatorNumberSlots(96);
    document.setRotorNumberPolePairs(8);
    document.winding()->setNumberLayers(2);
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
    document.setRotorScript(QStringLiteral("surface_magnet.js"));
    document.generateMotorGeometry();
    document.setMode(Document::Mode::Winding);

    std::printf("%8s %8s %18s %16s %12s %8s %8s %8s\n", "slots", "to", "regeneration ms", "scene ms", "paint ms", "cells",
                "labels", "coils");
    std::vector<double> regenerations;
    std::vector<double> rebuilds;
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
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF rect = scene.sceneRect();
            const double s = 1200.0 / std::max(rect.width(), rect.height());
            scene.setPixelScale(s);
            scene.render(&painter, QRectF(image.rect()), rect);
        }
        const double paint = milliseconds(timer);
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
    std::printf("median: regeneration %.1f ms, winding scene rebuild %.1f ms (target below 100 ms)\n",
                median(regenerations), median(rebuilds));
    return 0;
}

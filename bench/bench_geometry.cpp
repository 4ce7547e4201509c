// Region building of whole motors: a stator slot and a rotor pole replicated
// over 12 to 192 slots, as the document assembles them, and the same shapes
// through the full graph build that a drawing import uses.  Prints the shape
// and region counts, the times (the motor's with the replication) and the
// ratio of each time to the previous one.
#include "benchsupport.h"

#include "core/document.h"
#include "geometry/geometrygenerator.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "geometry/subdomaingeneration.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
JsShapePtr line(const QPointF &a, const QPointF &b)
{
    return JsShapePtr(new JsLine(a, b));
}

JsShapePtr arc(double a1, double a2, double r, const QPointF &c = QPointF())
{
    return JsShapePtr(new JsArc(a1, a2, r, c));
}

QPointF polar(double r, double a)
{
    return PolarPoint(r, a).toPoint();
}

// The graph of one pitch, split at its crossings and joined at its nodes, as
// shapes again.
JsShapePtrList cleaned(const JsShapePtrList &half)
{
    JsShapePtrList whole = half;
    appendUniqueShapes(whole, mirrorShapes(half));
    GeometryGenerator generator;
    const GeometryData data = generator.generateSegments(whole, 0);
    return data.segmentShapes();
}

// Both parts replicated as the document does it, in one list.
JsShapePtrList replicatedMotor(const JsShapePtrList &slot, int slotCount, const JsShapePtrList &pole, int poles)
{
    JsShapePtrList all;
    appendUniqueShapes(all, replicateShapes(slot, slotCount));
    appendUniqueShapes(all, replicateShapes(pole, poles));
    return all;
}

// Right half of a semi-closed slot with a wedge and one winding region, on +y.
JsShapePtrList statorHalfSlot(int slotCount)
{
    const double ri = 50, ro = 90, pitch = 360.0 / slotCount;
    const double opening = 0.12 * pitch, width = 0.22 * 2 * M_PI * ri / slotCount;
    const QPointF tip0 = polar(ri, 90 - opening);
    const QPointF tip1(tip0.x(), tip0.y() + 0.5);
    const QPointF wall0(width, tip1.y() + 1.0);
    const QPointF wall1(width, ri + 0.45 * (ro - ri));
    return {arc(90 - pitch / 2, 90 - opening, ri),
            line(QPointF(0, tip0.y()), tip0),
            line(tip0, tip1),
            line(tip1, wall0),
            line(QPointF(0, wall0.y()), wall0),
            line(wall0, wall1),
            arc(0, 90, width, QPointF(0, wall1.y())),
            arc(90 - pitch / 2, 90, ro)};
}

// Right half of a surface-magnet pole on +y.
JsShapePtrList rotorHalfPole(int poles)
{
    const double shaft = 15, core = 45, outer = 48.5, pitch = 360.0 / poles, magnet = 0.4 * pitch;
    return {arc(90 - pitch / 2, 90, shaft),
            arc(90 - pitch / 2, 90 - magnet, core),
            arc(90 - magnet, 90, core),
            arc(90 - magnet, 90, outer),
            line(polar(core, 90 - magnet), polar(outer, 90 - magnet))};
}
} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QGuiApplication> app(argc, argv, BenchLog::Everything);
    QTextStream out(stdout);
    {
        // The thread pools start once, outside the measurements.
        GeometryGenerator warmUp;
        generateSubdomainsBlocking(&warmUp, replicateShapes(cleaned(statorHalfSlot(12)), 12), 0, true, true);
    }
    out << "Best of three runs each; regions as faces (+ outlines of connected drawings).\n";
    out << "slots  poles  shapes  regions  motor ms  ratio  import ms  ratio\n";
    double previousMotor = 0, previousImport = 0;
    for (int slotCount : {12, 48, 96, 192}) {
        const int poles = slotCount / 3;
        const JsShapePtrList slot = cleaned(statorHalfSlot(slotCount));
        const JsShapePtrList pole = cleaned(rotorHalfPole(poles));
        JsShapePtrList all;

        GeometryData data, imported;
        double motorMs = 1e300, importMs = 1e300;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            all = replicatedMotor(slot, slotCount, pole, poles);
            GeometryGenerator motor;
            data = generateSubdomainsBlocking(&motor, all, 0, true, true);
            motorMs = std::min(motorMs, milliseconds(timer));

            timer.restart();
            GeometryGenerator drawing;
            imported = drawing.generate(all, 0, true, false);
            importMs = std::min(importMs, milliseconds(timer));
        }

        int outlines = 0;
        for (const QSharedPointer<Subdomain> &s : data.subdomains)
            outlines += s->isOuterContour();
        out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                   .arg(slotCount, 5)
                   .arg(poles, 5)
                   .arg(all.size(), 6)
                   .arg(QStringLiteral("%1(+%2)").arg(data.subdomains.size() - outlines).arg(outlines), 8)
                   .arg(motorMs, 8, 'f', 1)
                   .arg(previousMotor > 0 ? QString::number(motorMs / previousMotor, 'f', 2) : QStringLiteral("-"), 5)
                   .arg(importMs, 9, 'f', 1)
                   .arg(previousImport > 0 ? QString::number(importMs / previousImport, 'f', 2) : QStringLiteral("-"),
                        5);
        out.flush();
        if (imported.subdomains.size() != data.subdomains.size())
            out << "  (the full build found " << imported.subdomains.size() << " regions)\n";
        previousMotor = motorMs;
        previousImport = importMs;
    }
    return 0;
}
